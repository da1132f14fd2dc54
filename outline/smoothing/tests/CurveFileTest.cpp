// The text output of the curve fitting: the nine-digit number fields and the
// LIN dump of a fitted curve, read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BSplineCurve.h"
#include "CurveFitting.h"
#include "TempDir.h"
#include "UtilityTools.h"

namespace {

// Runs the body with the current folder set to dir.
template <class Body>
void inFolder(const std::filesystem::path& dir, Body body) {
    // The current folder belongs to the whole process, so it has to be put back for later tests.
    // An ASSERT inside the body returns from the body alone, and the restore below still runs.
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    body();
    std::filesystem::current_path(old);
}

}  // namespace

TEST(UtilityTools, NumberFields) {
    // The less obvious rows: -0.0 gets no minus sign, 999999999.7 rounds up to a tenth digit and
    // so moves the exponent to 10, and -1e-120 needs three exponent digits, two being only the
    // minimum.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12.3456789, " .123456789E+02"}, {-12.3456789, "-.123456789E+02"}, {0.0, " .000000000E+00"},
        {-0.0, " .000000000E+00"},       {0.00123, " .123000000E-02"},   {1.0, " .100000000E+01"},
        {0.5, " .500000000E+00"},        {999999999.7, " .100000000E+10"}, {-1e-120, "-.100000000E-119"},
    };
    for (const auto& c : cases) EXPECT_EQ(UtilityTools::FormatNumber(c.value), c.text) << c.value;
    for (double v : {12.3456789, -0.00123, 3.25e17, -7.0}) {
        // The sign character is cut off and a 0 put before the point so that stod can read the
        // rest; the sign is then applied again.
        EXPECT_NEAR(std::stod("0" + UtilityTools::FormatNumber(v).substr(1)) * (v < 0 ? -1 : 1), v, std::fabs(v) * 1e-9);
    }

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // The single number ends no line, so it shares the first line with the two that follow.
    EXPECT_EQ(UtilityTools::WriteNumber(file, 1.0), 0);
    EXPECT_EQ(UtilityTools::WriteNumbers(file, 1.0, -2.0), 0);
    EXPECT_EQ(UtilityTools::WriteNumbers(file, 0.5, 0.0, 10.0), 0);
    // A stream open for both must be repositioned between writing and reading.
    std::rewind(file);
    char buffer[256] = {};
    const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer, read),
              "      .100000000E+01      .100000000E+01     -.200000000E+01\n"
              "      .500000000E+00      .000000000E+00      .100000000E+02\n");
}

TEST(CurveFitting, CurveFileHoldsCurvePointsAndControlPoints) {
    std::vector<double> xyz;
    for (int i = 0; i < 12; ++i) xyz.insert(xyz.end(), {3.0 * i, std::sin(0.5 * i), 0.25 * i});
    CurveFitting fit;
    // Without a fitted curve the call has to fail rather than write an empty file.
    EXPECT_EQ(fit.WriteCurveFile(1), -1);  // nothing fitted yet
    ASSERT_EQ(fit.Init(12, 3, xyz.data()), 0);
    ASSERT_EQ(fit.Fit(), 0);
    testsupport::TempDir dir("curvefile");
    // The file goes to the current folder and the argument becomes part of its name, here
    // Curve7.lin.
    inFolder(dir.path(), [&] { ASSERT_EQ(fit.WriteCurveFile(7), 0); });

    std::ifstream in(dir / "Curve7.lin");
    ASSERT_TRUE(in);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u + 31u + 1u + 2u * 12u);
    EXPECT_EQ(lines[0], "VELT DATA (LARGE FORMAT) ");
    EXPECT_EQ(lines[1], "PART GEOMET ");
    EXPECT_EQ(lines[2], "LINE      1");
    EXPECT_EQ(lines[34], "PART GEOMET2 ");
    const auto numbers = [](const std::string& line) {
        std::istringstream s(line);
        std::vector<double> v(3);
        s >> v[0] >> v[1] >> v[2];
        return v;
    };
    // The curve starts and ends at the end points; the control points follow in order.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(numbers(lines[3])[k], xyz[k], 1e-10);
        // Offset 33 is 3 * 11, the last of the 12 points.
        EXPECT_NEAR(numbers(lines[33])[k], xyz[33 + k], 1e-10);
    }
    EXPECT_EQ(lines[3].size(), 62u);
    const BSplineCurve& c = *fit.Curve();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(lines[35 + 2 * i], "LINE      0");
        const std::vector<double> p = numbers(lines[36 + 2 * i]);
        // The tolerance grows with the value, since a fixed number of digits gives a relative
        // precision, but never falls below 1e-10 near zero.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.controlPoints[3 * i + k], 1e-10 * (1 + std::fabs(p[k])));
    }
}
