/*
 * Checks the DXF writers by reading their files back with a separate library, ezdxf, rather than
 * comparing text. Each test writes a file, passes it to probe and compares the returned entities
 * by index, so the order in which the writers emit entities is part of what is tested. The audit
 * count is asserted before the entities are looked at. The cases cover loose segments, outlines
 * and polylines, in inches and millimetres, with and without a transform.
 */
#include "DxfWriter.h"
#include "GeomTestUtil.h"
#include "Peers.h"
#include "RunProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entity {
    std::string type, layer;
    std::vector<double> values;
};

// Both numbers start at -1, a value no test expects, so a script that prints no AUDIT or UNITS
// line fails the comparison instead of passing as zero.
struct Probe {
    int errors = -1;
    int units = -1;  // $INSUNITS: 0 none, 1 inch, 4 millimetre
    std::vector<Entity> entities;
};

// Runs ezdxf on the file: its audit and the entities it reads back.
Probe probe(const std::filesystem::path& file) {
    Probe result;
    // The script prints one record per line: a type word, then for entities the layer and a run of
    // numbers whose meaning depends on the type. A failed run is reported by EXPECT, since the
    // ASSERT macros cannot be used in a function that returns a value.
    const testsupport::RunResult r = testsupport::runProgram(
        {testsupport::kPython, DREVANTO_SOURCE_DIR "/modelfiles/tests/geometry/dxf_probe.py", file.string()});
    EXPECT_TRUE(r.ok()) << r.describe();
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        Entity e;
        in >> e.type;
        if (e.type == "AUDIT") {
            in >> result.errors;
            continue;
        }
        if (e.type == "UNITS") {
            in >> result.units;
            continue;
        }
        in >> e.layer;
        double v;
        while (in >> v) e.values.push_back(v);
        result.entities.push_back(e);
    }
    return result;
}

OutlineItem line(double x0, double y0, double x1, double y1) {
    OutlineItem i;
    i.kind = OutlineItem::Line;
    i.line = {x0, y0, x1, y1};
    return i;
}

// The radius comes last here, after the two angles in degrees; the arcs given to
// dxf_write_segments have it before the angles.
OutlineItem arc(double cx, double cy, double a0, double a1, double r) {
    OutlineItem i;
    i.kind = OutlineItem::Arc;
    i.arc = {cx, cy, a0, a1, r};
    return i;
}

// A 4 x 2 inch blank with one rounded corner and a spline edge, plus a cut.
OutlineChain sample_chain() {
    // Every item starts where the one before it ends. The arc about (3, 1) with radius 1 runs from
    // 270 degrees, at (3, 0), to 360 degrees, at (4, 1), where the next line begins.
    OutlineChain chain = {line(0, 0, 3, 0), arc(3, 1, 270, 360, 1), line(4, 1, 4, 2)};
    OutlineItem s;
    s.kind = OutlineItem::Spline;
    s.spline.degree = 2;
    s.spline.knots = {0, 0, 0, 1, 1, 1};
    s.spline.controlPoints = {4, 2, 0, 2, 2.5, 0, 0, 2, 0};
    chain.push_back(s);
    chain.push_back(line(0, 2, 0, 0));
    return chain;
}

}  // namespace

TEST(DxfWriter, SegmentsReadBackThroughEzdxf) {
    DREVANTO_REQUIRE_PEER(testsupport::Peer::PythonEzdxf);
    const auto dir = geomtest::ScratchDir("dxf-segments");
    ASSERT_TRUE(dxf_write_segments({{0, 0, 10, 0}, {10, 0, 10, 5.5}}, {{5, 5, 2.5, 0, 90}}, dir / "s.dxf"));
    const Probe p = probe(dir / "s.dxf");
    ASSERT_EQ(p.errors, 0);
    EXPECT_EQ(p.units, 0);  // the segments come without a unit
    ASSERT_EQ(p.entities.size(), 7u);  // one arc, two lines with two points each
    EXPECT_EQ(p.entities[0].type, "ARC");
    EXPECT_EQ(p.entities[0].layer, "1");
    // An arc reads back as centre x, y, z, then radius, start angle and end angle.
    EXPECT_EQ(p.entities[0].values, (std::vector<double>{5, 5, 0, 2.5, 0, 90}));
    // The arc takes index 0 and the first line with its two points 1 to 3, so the second line is
    // at 4 and its end point at 6.
    EXPECT_EQ(p.entities[4].type, "LINE");
    EXPECT_EQ(p.entities[4].values, (std::vector<double>{10, 0, 0, 10, 5.5, 0}));
    EXPECT_EQ(p.entities[6].type, "POINT");
    EXPECT_EQ(p.entities[6].values, (std::vector<double>{10, 5.5, 0}));
    // The folder does not exist, so the writer must report failure.
    EXPECT_FALSE(dxf_write_segments({}, {}, dir / "missing" / "s.dxf"));
}

TEST(DxfWriter, OutlineInMillimetresWithCut) {
    DREVANTO_REQUIRE_PEER(testsupport::Peer::PythonEzdxf);
    const auto dir = geomtest::ScratchDir("dxf-outline");
    const OutlineChain chain = sample_chain();
    const BlankPolyline cut = {{-0.5, -0.5, 0}, {4.5, -0.5, 0}, {4.5, 2.5, 0}, {-0.5, 2.5, 0}};
    ASSERT_TRUE(dxf_write_outline(&chain, &cut, 2, dir / "o.dxf"));
    Probe p = probe(dir / "o.dxf");
    ASSERT_EQ(p.errors, 0);
    EXPECT_EQ(p.units, 4);  // millimetres, as the coordinates are written
    ASSERT_EQ(p.entities.size(), 6u);
    EXPECT_EQ(p.entities[0].values, (std::vector<double>{0, 0, 0, 3 * 25.4, 0, 0}));
    EXPECT_EQ(p.entities[1].type, "ARC");
    EXPECT_NEAR(p.entities[1].values[3], 25.4, 1e-12);
    // The spline polyline runs from (4, 2) to (0, 2) in inches.
    const Entity& spline = p.entities[3];
    // A polyline reads back as a closed flag, the vertex count and then x, y, z per vertex. The
    // first x is therefore at index 2 and the last x at size - 3.
    ASSERT_EQ(spline.type, "POLYLINE");
    EXPECT_NEAR(spline.values[2], 4 * 25.4, 1e-9);
    EXPECT_NEAR(spline.values[spline.values.size() - 3], 0.0, 1e-9);
    const Entity& box = p.entities[5];
    EXPECT_EQ(box.layer, "1");
    EXPECT_EQ(box.values[0], 1.0);  // closed
    EXPECT_EQ(box.values[1], 4.0);
    // Index 5 is the x of the second vertex, 2 + 3.
    EXPECT_NEAR(box.values[5], 4.5 * 25.4, 1e-9);

    // Turned by 90 degrees about z and lifted: arcs stay arcs with turned angles.
    const double m[16] = {0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1};
    // The matrix is stored by rows with the shift in the fourth column: x' = 10 - y, y' = x, z' =
    // z + 5. The first line's end (3, 0) goes to (10, 3, 5), and the arc centre (3, 1) to (9, 3,
    // 5).
    ASSERT_TRUE(dxf_write_outline_transformed(&chain, nullptr, m, 1, dir / "t.dxf"));
    p = probe(dir / "t.dxf");
    ASSERT_EQ(p.errors, 0);
    EXPECT_EQ(p.units, 1);  // inches
    EXPECT_EQ(p.entities[0].values, (std::vector<double>{10, 0, 5, 10, 3, 5}));
    EXPECT_EQ(p.entities[1].type, "ARC");
    EXPECT_NEAR(p.entities[1].values[0], 9.0, 1e-12);
    EXPECT_NEAR(p.entities[1].values[4], 0.0, 1e-9);  // 270 + 90
    EXPECT_FALSE(dxf_write_outline(nullptr, nullptr, 1, dir / "n.dxf"));
}

TEST(DxfWriter, PolylinesGiveBackTheirVertices) {
    DREVANTO_REQUIRE_PEER(testsupport::Peer::PythonEzdxf);
    const auto dir = geomtest::ScratchDir("dxf-polylines");
    const BlankPolyline loops[2] = {{{0, 0, 0}, {5, 0, 0}, {5, 4, 0}, {0, 4, 0}, {0, 0, 0}},
                                    {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}};
    ASSERT_TRUE(dxf_write_polylines(loops, 2, nullptr, 1, dir / "p.dxf"));
    Probe p = probe(dir / "p.dxf");
    ASSERT_EQ(p.errors, 0);
    EXPECT_EQ(p.units, 1);
    ASSERT_EQ(p.entities.size(), 2u);
    // The first loop repeats its start as a fifth vertex; it must come back as four vertices with
    // the closed flag set, not as five.
    EXPECT_EQ(p.entities[0].values, (std::vector<double>{1, 4, 0, 0, 0, 5, 0, 0, 5, 4, 0, 0, 4, 0}));
    EXPECT_EQ(p.entities[1].values[1], 3.0);

    // Tilted by the transform: 3-D polylines.
    const double m[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    // This matrix gives y' = -z and z' = y, so the third vertex (5, 4, 0) goes to (5, 0, 4). Its z
    // is at index 2 + 2 * 3 + 2 = 10.
    ASSERT_TRUE(dxf_write_polylines_transformed(loops, 1, &loops[1], m, 2, dir / "q.dxf"));
    p = probe(dir / "q.dxf");
    ASSERT_EQ(p.errors, 0);
    EXPECT_EQ(p.units, 4);
    ASSERT_EQ(p.entities.size(), 2u);
    EXPECT_NEAR(p.entities[0].values[10], 4 * 25.4, 1e-9);  // third vertex z
    EXPECT_FALSE(dxf_write_polylines(nullptr, 1, nullptr, 1, dir / "x.dxf"));
}
