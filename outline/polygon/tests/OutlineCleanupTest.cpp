/*
 * Checks the outline clean-up routines and the polyline resampling on small shapes whose results
 * can be worked out by hand. Collinear removal and thinning change the polygon in place and return
 * the vertex count that is left. The resampling test directs the traces to a temporary folder,
 * reads them back after the calls and clears that shared setting at its end.
 */
#include "OutlineCleanup.h"
#include "ResamplePolyline.h"
#include "TempDir.h"

#include "PolygonFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using polygonfixtures::Make;

namespace {

std::string ReadAll(const std::filesystem::path& p)
{
    // A file that cannot be opened gives an empty string, so a missing trace shows up as a failed
    // search for its text.
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(OutlineCleanup, CollinearVertices)
{
    Polygon2D p = Make({{0, 0}, {0.5, 0.002}, {1, 0}, {1, 0.5}, {1, 1}, {0, 1}});
    // The vertex (0.5, 0.002) stands 0.002 off its neighbours' line and survives the tolerance
    // 0.001, while (1, 0.5) lies exactly on an edge and goes; 0.01 then takes the first one as
    // well.
    EXPECT_EQ(RemoveCollinearVertices(p, 0.001), 5);
    EXPECT_EQ(p[1].x, 0.5);
    EXPECT_EQ(RemoveCollinearVertices(p, 0.01), 4);
    EXPECT_DOUBLE_EQ(p.SignedArea(), 1.0);
}

TEST(OutlineCleanup, SharpNotches)
{
    Polygon2D square = Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_FALSE(RemoveSharpNotches(square));
    EXPECT_EQ(square.GetCount(), 4);
    // A slit at (1, 0.5) going in to (0.5, 0.5): the slit's tip turns by 360 degrees.
    Polygon2D slit = Make({{0, 0}, {1, 0}, {1, 0.49}, {0.5, 0.5}, {1, 0.51}, {1, 1}, {0, 1}});
    EXPECT_TRUE(RemoveSharpNotches(slit));
    EXPECT_LT(slit.GetCount(), 7);
}

TEST(OutlineCleanup, ThinKeepsEndsAndShape)
{
    Polygon2D p;
    for (int i = 0; i < 400; ++i) {
        const double a = 2 * M_PI * i / 400;
        p.Append({10 * std::cos(a), 10 * std::sin(a)});
    }
    const PolygonVertex first = p[0], last = p[399];
    const int n = ThinPolyline(p, 0.05);
    // A chord within 0.05 of a circle of radius 10 spans about 0.2 radians, roughly 31 to the full
    // turn, well between the two bounds.
    EXPECT_LT(n, 100);
    EXPECT_GT(n, 8);
    EXPECT_EQ(p[0].x, first.x);
    EXPECT_EQ(p[n - 1].x, last.x);
}

TEST(ResamplePolyline, TracesAndResult)
{
    testsupport::TempDir dir;
    SetResampleTraceFolder(dir.path());
    const double two[] = {0, 0, 1, 0};
    double* out = nullptr;
    int count = 0;
    EXPECT_EQ(ResamplePolyline(two, 2, 0, 0.2, -0.1, 150, 4, &out, &count), 1);
    EXPECT_EQ(out, nullptr);
    const std::string in = ReadAll(dir.path() / "testinputfile.txt");
    EXPECT_NE(in.find("Num of Points:2\nIsLineOpen:0\n"), std::string::npos);
    EXPECT_NE(in.find("Line 0,0,0 1,0,0\nPoint 0,0,0\n"), std::string::npos);
    EXPECT_NE(in.find("LINE      2\n      1      0      0\n      0      0      0\n"), std::string::npos);

    std::vector<double> sq;
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < 10; ++k) {
            const double t = k / 10.0 * 10;
            const double xy[4][2] = {{t, 0}, {10, t}, {10 - t, 10}, {0, 10 - t}};
            sq.push_back(xy[side][0]);
            sq.push_back(xy[side][1]);
        }
    ASSERT_EQ(ResamplePolyline(sq.data(), 40, 0, 0.2, -0.1, 150, 4, &out, &count), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_GE(count, 4);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_FALSE(out[2 * count - 2] == 0.0 && out[2 * count - 1] == 0.0);
    delete[] out;
    EXPECT_NE(ReadAll(dir.path() / "testoutputfile.txt").find("Number of Points: " + std::to_string(count)),
              std::string::npos);

    // The other conversions give a closed polygon around the same square.
    for (int type = 0; type <= 3; ++type) {
        SCOPED_TRACE(type);
        double* o = nullptr;
        int c = 0;
        ASSERT_EQ(ResamplePolyline(sq.data(), 40, 0, 0.3, -0.1, 150, type, &o, &c), 0);
        ASSERT_NE(o, nullptr);
        Polygon2D back;
        for (int i = 0; i < c; ++i)
            back.Append({o[2 * i], o[2 * i + 1]});
        delete[] o;
        EXPECT_GE(c, 4);
        // Types 2 and 3 centre the band [-0.1, 0.3] by an offset, and a square moved outwards by
        // the middle, 0.1, has the area 10.2 * 10.2 = 104.04, hence their wider tolerance.
        EXPECT_NEAR(std::fabs(back.SignedArea()), 100.0, type >= 2 ? 6.0 : 2.0);
    }

    // An unknown type writes both traces and hands nothing out.
    out = nullptr;
    // Both variables still hold the first type 4 result, whose buffer is already deleted; without
    // the reset the null check below would see the old pointer.
    count = 0;
    EXPECT_EQ(ResamplePolyline(sq.data(), 40, 0, 0.2, -0.1, 150, 7, &out, &count), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_NE(ReadAll(dir.path() / "testoutputfile.txt").find("Number of Points: 0"), std::string::npos);

    Polygon2D poly;
    for (std::size_t i = 0; i + 1 < sq.size(); i += 2)
        poly.Append({sq[i], sq[i + 1]});
    // The points run counterclockwise, so this makes the outline clockwise; the positive area
    // below shows that it comes back counterclockwise.
    poly.Reverse();
    EXPECT_GE(ResampleOutline(poly, 0.001), 4);
    EXPECT_GT(poly.SignedArea(), 99.0);
    SetResampleTraceFolder({});
}

}  // namespace
