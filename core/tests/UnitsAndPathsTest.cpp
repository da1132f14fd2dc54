/*
 * Checks the core library's unit conversions, strain formulas and its text and path helpers. The
 * first unit test holds the factors against fixed numbers and then converts there and back; the
 * second sets the same factors against the units table, whose chosen unit is kept between calls
 * and is therefore dropped after each case. The path tests work on plain strings, except the last,
 * which creates and deletes a real file in a temporary folder.
 */
#include "PathFunctions.h"
#include "TextFunctions.h"
#include "TempDir.h"
#include "Units.h"
#include "kestor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

TEST(Units, ExactFactorsAndRoundTrips)
{
    EXPECT_DOUBLE_EQ(InchToMillimetre(1.0), 25.4);
    EXPECT_DOUBLE_EQ(PoundForceToNewton(1.0), 4.4482216152605);
    // Doubles near 0.0069 lie about 8.7e-19 apart, so this tolerance allows an error of one step
    // at most.
    EXPECT_NEAR(PsiToMPa(1.0), 0.006894757293168361, 1e-18);
    EXPECT_NEAR(MPaToPsi(1.0), 145.03773773020923, 1e-10);
    EXPECT_DOUBLE_EQ(LengthUnitFactors::ToInch[QZV_UNIT_MILLIMETRE], 0.03937007874015748);
    EXPECT_DOUBLE_EQ(LengthUnitFactors::FromInch[QZV_UNIT_MILLIMETRE], 25.4);
    EXPECT_DOUBLE_EQ(LengthUnitFactors::InchToUnit(QZV_UNIT_INCH), 1.0);
    EXPECT_DOUBLE_EQ(LengthUnitFactors::UnitToInch(7), 1.0);
    // The tolerance grows with the value: 1e6 may come back off by 1e-6, while values below 1 in
    // size keep a fixed 1e-12, so that zero can pass as well.
    for (double v : {-1250.5, -1.0, 0.0, 1e-9, 0.04, 3.5, 1e6}) {
        EXPECT_NEAR(MillimetreToInch(InchToMillimetre(v)), v, 1e-12 * std::max(1.0, std::fabs(v)));
        EXPECT_NEAR(MPaToPsi(PsiToMPa(v)), v, 1e-12 * std::max(1.0, std::fabs(v)));
        EXPECT_NEAR(NewtonToPoundForce(PoundForceToNewton(v)), v, 1e-12 * std::max(1.0, std::fabs(v)));
        EXPECT_NEAR(ConvertLength(ConvertLength(v, 1, 2), 2, 1), v, 1e-12 * std::max(1.0, std::fabs(v)));
        EXPECT_NEAR(v * LengthUnitFactors::FromInch[2] * LengthUnitFactors::ToInch[2], v,
                    1e-12 * std::max(1.0, std::fabs(v)));
    }
    // A 1 mm sheet at 210 GPa expressed in the solver's units.
    EXPECT_NEAR(MillimetreToInch(1.0), 1.0 / 25.4, 1e-18);
    // 210 GPa are 210000 MPa, and 210000 * 145.0377377 gives 30457924.9 psi.
    EXPECT_NEAR(MPaToPsi(210000.0), 30457924.9, 0.1);
}

// The console programs' units table and the desktop's factors come from one table.
TEST(Units, ConsoleTableAndDesktopFactorsAgreeExactly)
{
    struct Case {
        int row;
        const char* unit;
        double desktop;  // one internal unit in the unit, as the desktop side converts it
    } cases[] = {
        {GF_UNITS_LENGTH, "mm", InchToMillimetre(1.0)},
        {GF_UNITS_LENGTH, "mm", LengthUnitFactors::InchToUnit(QZV_UNIT_MILLIMETRE)},
        {GF_UNITS_STRESS, "MPa", PsiToMPa(1.0)},
        {GF_UNITS_STRESS, "N/mm2", QZV_MPA_PER_PSI},
        {GF_UNITS_FORCE, "N", PoundForceToNewton(1.0)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(gfSelectUnit(c.row, c.unit), 0) << c.unit;
        // Compared without tolerance on purpose: a factor typed in a second time with fewer digits
        // would fail here.
        EXPECT_EQ(gfConvertFromInternal(1.0, c.row), c.desktop) << c.unit;
        gfSelectUnit(c.row, nullptr);
    }
    EXPECT_EQ(LengthUnitFactors::UnitToInch(QZV_UNIT_MILLIMETRE), 1.0 / 25.4);
}

TEST(Units, EngineeringAndTrueStrain)
{
    // The argument is in percent and the result is a plain logarithm: 10 gives ln(1 + 10/100) =
    // 0.0953.
    EXPECT_NEAR(EngineeringToTrueStrain(10.0), std::log(1.1), 1e-15);
    EXPECT_NEAR(EngineeringToTrueStrain(-50.0), std::log(0.5), 1e-15);
    // From -98 % downwards the result stays at -3.91, close to ln(0.02) = -3.912. Without that
    // limit -150 would ask for the logarithm of -0.5.
    EXPECT_DOUBLE_EQ(EngineeringToTrueStrain(-98.0), -3.91);
    EXPECT_DOUBLE_EQ(EngineeringToTrueStrain(-150.0), -3.91);
    EXPECT_NEAR(TrueToEngineeringStrain(std::log(1.3)), 30.0, 1e-12);
    // Each value lies above -98, because a limited strain could not be converted back.
    for (double e : {-90.0, -20.0, 0.0, 0.25, 35.0, 200.0})
        EXPECT_NEAR(TrueToEngineeringStrain(EngineeringToTrueStrain(e)), e, 1e-12);
}

TEST(Text, IsIntegerText)
{
    // Blanks around the digits are accepted, blanks between them and signs are not.
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"42", true},   {"  7  ", true}, {"007", true}, {"", false},   {"   ", false},
                 {"-3", false},  {"+3", false},   {"1 2", false}, {"3.0", false}, {"1e3", false},
                 {"12a", false}, {nullptr, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsIntegerText(c.text), c.expected) << (c.text ? c.text : "(null)");
}

TEST(Paths, SplitsBothSeparatorKinds)
{
    // The folder keeps its last separator, so folder and file name joined give the path again.
    EXPECT_TRUE(GetPathDirectory("/home/u/parts/door.zvi") == "/home/u/parts/");
    EXPECT_TRUE(GetPathDirectory("C:\\Parts\\door.zvi") == "C:\\Parts\\");
    EXPECT_TRUE(GetPathDirectory("door.zvi") == "");
    EXPECT_TRUE(GetPathFileName("/a/b/door.v2.zvi") == "door.v2.zvi");
    // Only the last dot starts the extension, and a dot in a folder name does not count.
    EXPECT_TRUE(GetPathTitle("/a/b/door.v2.zvi") == "door.v2");
    EXPECT_TRUE(GetPathTitle("/a/b.dir/noext") == "noext");
    EXPECT_TRUE(GetPathTitle("/a/b/") == "");
    EXPECT_TRUE(GetPathExtension("x/part.IGS") == "IGS");
}

TEST(Paths, FileExistsAndDelete)
{
    const testsupport::TempDir tmp("core_paths");
    const std::filesystem::path& dir = tmp.path();
    const std::string file = (dir / "probe.txt").string();
    // The unnamed stream closes at the end of this statement, so the file is written and no longer
    // open when it is tested and deleted.
    std::ofstream(file) << "x";
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_FALSE(FileExists(dir.string().c_str())); // a folder is not a file
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(FileDelete(file.c_str()));
    EXPECT_FALSE(FileExists(file.c_str()));
    EXPECT_FALSE(FileDelete(file.c_str()));
    EXPECT_FALSE(FileDelete(""));
}
