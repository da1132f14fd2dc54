/*
 * Checks the cuts of types 0 to 4 that BuildStandardCut fits around a flat blank, and the
 * StandardCutHolder that receives them. Outlines are written as point lists and turned either into
 * a polygon or, through FlatBlank, into a small mesh with a known outline. The tests compare
 * utilisation with exact values, clip the blank against its cut, look at the holder's state
 * between calls, and feed in outlines that must raise errors. The last one exports outline and cut
 * to DXF and counts the lines reported by a Python script.
 */
#include "DxfWriter.h"
#include "Peers.h"
#include "PolygonClip.h"
#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVPoint2D.h"
#include "RunProgram.h"
#include "StandardCutHolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>

namespace {

using Points = std::vector<std::pair<double, double>>;

Polygon2D ToPolygon(const Points& pts)
{
    Polygon2D p;
    for (auto [x, y] : pts)
        p.Append({x, y});
    return p;
}

// A flat blank meshed as a fan of triangles around the centroid of a convex outline.
std::unique_ptr<QZVFEModel> FlatBlank(const Points& outline)
{
    // Nodes 1 to n are the outline and node n + 1 is the hub. The hub is the mean of the outline
    // points, which lies inside a convex outline, so no triangle folds over another.
    auto model = std::make_unique<QZVFEModel>();
    const int n = static_cast<int>(outline.size());
    double cx = 0, cy = 0;
    for (auto [x, y] : outline)
        cx += x / n, cy += y / n;
    for (int i = 0; i < n; ++i)
        model->CreateNode(i + 1, outline[i].first, outline[i].second, 0.0);
    model->CreateNode(n + 1, cx, cy, 0.0);
    for (int i = 0; i < n; ++i) {
        // Node ids start at 1 and the modulo closes the fan: with n = 4, i = 3 gives 4, 1, 5, 4.
        // The fourth entry repeats the first node, as a triangle has only three.
        const int ids[4] = {i + 1, (i + 1) % n + 1, n + 1, i + 1};
        model->CreateElement(QZV_ELEMENT_TRI3, i + 1, ids);
    }
    return model;
}

Points Disc(int n, double r)
{
    Points p;
    for (int i = 0; i < n; ++i)
        p.emplace_back(r * std::cos(2 * M_PI * i / n), r * std::sin(2 * M_PI * i / n));
    return p;
}

double Utilisation(QZVFEModel* blank, int type)
{
    // The holder ends with this function, so the utilisation is returned as a value and not as the
    // pointer the holder gives out.
    StandardCutHolder holder;
    BuildStandardCut(blank, type, holder);
    EXPECT_EQ(holder.GetType(), type);
    EXPECT_GE(holder.GetVertexCount(), 4);
    return *holder.GetUtilisation();
}

TEST(StandardCut, UtilisationOfFlatBlanks)
{
    struct Case {
        const char* name;
        Points outline;
        int type;
        double expected, tolerance;
    };
    const Points rectangle = {{0, 0}, {80, 0}, {80, 30}, {0, 30}};
    Points turned;
    for (auto [x, y] : rectangle) {
        const double a = 0.4;
        // Turned by 0.4 rad and shifted by (5, -3), so a fit that worked only along the axes would
        // give less than 1.
        turned.emplace_back(x * std::cos(a) - y * std::sin(a) + 5, x * std::sin(a) + y * std::cos(a) - 3);
    }
    // Utilisation is blank area over cut area, so it is 1 where the cut type can reproduce the
    // outline exactly. The disc in its square gives pi r^2 / (2 r)^2 = pi / 4. The inscribed
    // polygon of 720 points has about 0.999987 of the circle's area, which the tolerance of 1e-4
    // absorbs.
    const Case cases[] = {
        {"rectangle, rectangle cut", rectangle, 0, 1.0, 1e-6},
        {"rectangle, parallelogram cut", rectangle, 1, 1.0, 1e-6},
        {"rectangle, angle cut", rectangle, 2, 1.0, 1e-6},
        {"rectangle, chamfered cut", rectangle, 3, 1.0, 1e-6},
        {"rectangle, trapezoid cut", rectangle, 4, 1.0, 1e-6},
        {"turned rectangle, parallelogram cut", turned, 1, 1.0, 1e-5},
        {"turned rectangle, trapezoid cut", turned, 4, 1.0, 1e-5},
        {"right trapezoid, chamfered cut", {{0, 0}, {100, 0}, {100, 40}, {0, 60}}, 3, 1.0, 1e-6},
        {"isosceles trapezoid, trapezoid cut", {{0, 0}, {100, 0}, {70, 40}, {30, 40}}, 4, 1.0, 1e-6},
        {"disc, rectangle cut", Disc(720, 50.0), 0, M_PI / 4, 1e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto blank = FlatBlank(c.outline);
        EXPECT_NEAR(Utilisation(blank.get(), c.type), c.expected, c.tolerance);
    }
}

TEST(StandardCut, EveryCutEnclosesAnIrregularBlank)
{
    Points blob;
    for (int i = 0; i < 200; ++i) {
        const double a = 2 * M_PI * i / 200;
        // The radius stays between 31 and 49, so the outline runs once around its centre without
        // crossing itself.
        const double r = 40 + 6 * std::sin(3 * a) + 3 * std::cos(5 * a);
        blob.emplace_back(1.6 * r * std::cos(a) + 20, r * std::sin(a) - 7);
    }
    auto blank = FlatBlank(blob);
    for (int type = 0; type < 5; ++type) {
        SCOPED_TRACE(type);
        StandardCutHolder holder;
        BuildStandardCut(blank.get(), type, holder);
        const double u = *holder.GetUtilisation();
        EXPECT_GT(u, 0.5);
        // More than 1 would mean a cut smaller than the blank; the margin allows for rounding
        // only.
        EXPECT_LE(u, 1.0 + 1e-9);
        // The cut covers the blank: nothing of the blank lies outside it.
        GpcPolygonOwner b, c, d;
        Polygon2DToGpc(ToPolygon(blob), &b.p);
        Polygon2DToGpc(*holder.GetCut()->GetCutPolygon(), &c.p);
        // Blank minus cut: whatever is left in d sticks out of the cut.
        gpc_polygon_clip(GPC_DIFF, &b.p, &c.p, &d.p);
        double outside = 0.0;
        // Absolute areas are summed so that contours of opposite orientation cannot cancel out and
        // hide a leftover.
        for (int k = 0; k < d.p.num_contours; ++k)
            outside += std::fabs(GpcContourArea(&d.p.contour[k]));
        EXPECT_LT(outside, 1e-3) << "blank area outside the cut";
    }
}

TEST(StandardCutHolder, TypesSidesAndBoxes)
{
    StandardCutHolder holder;
    // A fresh holder reports 5, which is outside the range 0 to 4 of the real cuts.
    EXPECT_EQ(holder.GetType(), 5);
    holder.Clear();
    EXPECT_EQ(holder.GetVertexCount(), 0);
    double xmin, xmax, ymin, ymax;
    holder.GetBoundingBox(xmin, xmax, ymin, ymax);
    // Without vertices the box comes back inverted, with the largest float as minimum and its
    // negative as maximum.
    EXPECT_EQ(xmin, 3.4028234663852886e38);
    EXPECT_EQ(xmax, -3.4028234663852886e38);

    // The blank is taller than wide, so the longer side has to be found by length and not by axis.
    // The area is 30 * 80 = 2400.
    auto blank = FlatBlank({{0, 0}, {30, 0}, {30, 80}, {0, 80}});
    BuildStandardCut(blank.get(), 0, holder);
    float longer = 0, shorter = 0;
    holder.GetRectangleSides(longer, shorter);
    EXPECT_NEAR(longer, 80.0f, 1e-4);
    EXPECT_NEAR(shorter, 30.0f, 1e-4);
    EXPECT_NEAR(holder.GetArea(), 2400.0, 1e-3);
    // The cut polygon carries a negative signed area although the holder reports the same cut's
    // area as positive.
    EXPECT_LT(*holder.GetCut()->GetArea(), 0.0);
    // The caller owns the point that GetVertex returns, hence the unique_ptr.
    const std::unique_ptr<QZVPoint2D> v(holder.GetVertex(0));
    EXPECT_TRUE(v != nullptr);

    // An unknown type such as 7 does not throw: it drops the rectangle built above and sets the
    // type to 0.
    holder.Create(ToPolygon({{0, 0}, {1, 0}, {1, 1}}), 7);
    EXPECT_EQ(holder.GetCut(), nullptr);
    EXPECT_EQ(holder.GetType(), 0);
    BuildStandardCut(blank.get(), 1, holder);
    // The -1 is a marker: for a cut that is not of type 0 the sides must be left as they were.
    longer = shorter = -1;
    holder.GetRectangleSides(longer, shorter);
    EXPECT_EQ(longer, -1.0f);
}

TEST(StandardCutHolder, BadInputGivesClearErrors)
{
    // text is a fragment that the error message must contain. In the self-crossing outline the
    // edges (10, 0)-(0, 10) and (10, 10)-(0, 0) meet at (5, 5).
    struct Case {
        const char* name;
        Points outline;
        const char* text;
    } cases[] = {
        {"empty", {}, "at least 3"},
        {"two points", {{0, 0}, {1, 1}}, "at least 3"},
        {"on a line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "one line"},
        {"self-crossing", {{0, 0}, {10, 0}, {0, 10}, {10, 10}}, "crosses itself"},
        {"coordinates of 1e12", {{0, 0}, {1e12, 0}, {1e12, 1e12}, {0, 1e12}}, "beyond"},
        {"not a number", {{0, 0}, {NAN, 0}, {1, 1}}, "not a number"},
    };
    for (const Case& c : cases) {
        for (unsigned type = 0; type < 5; ++type) {
            SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(type));
            StandardCutHolder holder;
            try {
                holder.Create(ToPolygon(c.outline), type);
                ADD_FAILURE() << "no error";
            } catch (const QZVExceptionInput& e) {
                EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
            }
            // A failed Create must not leave a partly built cut behind.
            EXPECT_EQ(holder.GetCut(), nullptr);
        }
    }
    StandardCutHolder holder;
    EXPECT_THROW(BuildStandardCut(nullptr, 0, holder), QZVExceptionNullPointer);
    QZVFEModel empty;
    // A model without nodes or elements is reported in the same way as a null model, not as bad
    // input.
    EXPECT_THROW(BuildStandardCut(&empty, 0, holder), QZVExceptionNullPointer);
}

// Adapts dxf_write_segments to the callback that ExportOutlineDxf takes, and passes the writer's
// success or failure back.
bool WriteDxf(const std::vector<CutExportLine>& lines, const std::filesystem::path& path)
{
    std::vector<DxfLineRecord> records;
    for (const CutExportLine& l : lines)
        records.push_back({l.x0, l.y0, l.x1, l.y1});
    return dxf_write_segments(records, {}, path);
}

TEST(StandardCutHolder, DxfExportHoldsOutlineAndCut)
{
    DREVANTO_REQUIRE_PEER(testsupport::Peer::PythonEzdxf);
    testsupport::TempDir dir("cut-dxf");
    auto blank = FlatBlank({{0, 0}, {100, 0}, {100, 40}, {0, 60}});
    StandardCutHolder holder;
    BuildStandardCut(blank.get(), 3, holder);
    const auto file = dir / "blank_blank.dxf";
    ASSERT_TRUE(ExportOutlineDxf(file, blank.get(), &holder, WriteDxf));
    const testsupport::RunResult r = testsupport::runProgram(
        {testsupport::kPython, DREVANTO_SOURCE_DIR "/modelfiles/tests/geometry/dxf_probe.py", file.string()});
    ASSERT_TRUE(r.ok()) << r.describe();
    std::istringstream in(r.out);
    std::string word;
    // Starting at -1 makes the test fail when the script prints no AUDIT line at all; 0 would pass
    // unnoticed.
    int lines = 0, auditErrors = -1;
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        f >> word;
        if (word == "AUDIT")
            f >> auditErrors;
        else if (word == "LINE")
            ++lines;
    }
    EXPECT_EQ(auditErrors, 0);
    // The outline has four edges, and the closed cut has as many edges as vertices.
    EXPECT_EQ(lines, 4 + holder.GetVertexCount());

    // Without a holder only the outline; an unwritable path is reported.
    ASSERT_TRUE(ExportOutlineDxf(dir / "plain.dxf", blank.get(), nullptr, WriteDxf));
    // The directory "missing" is not created, so the file cannot be opened.
    EXPECT_FALSE(ExportOutlineDxf(dir / "missing" / "x.dxf", blank.get(), &holder, WriteDxf));
}

}  // namespace
