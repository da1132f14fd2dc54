/*
 * Writes outlines, planar faces and whole surface models as IGES and checks them through Open
 * CASCADE's reader. read_iges reduces a file to a face count, a total area and the end points of
 * loose edges, all in millimetres, while IgesComposites looks at the members of the trim loops.
 * The inputs are in inches for the blank tests, so expected values are scaled by 25.4 whichever
 * unit the file declares. Areas are compared with values worked out by hand from the shapes.
 */
#include "BSplineSurface.h"
#include "GeomTestUtil.h"
#include "IgesComposites.h"
#include "IgesWriter.h"
#include "QZVException.h"
#include "QZVIgesBlankWriter.h"
#include "SurfaceModel.h"

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Curve.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// A file that cannot be read leaves the zeros and the empty list in place, which then fail the
// tests' counts.
struct ReadBack {
    int faces = 0;
    double area = 0.0;
    std::vector<std::pair<gp_Pnt, gp_Pnt>> edges;  // end points of every edge, in order
};

// Open CASCADE's view of an IGES file (millimetres).
ReadBack read_iges(const std::filesystem::path& path) {
    ReadBack out;
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return out;
    reader.TransferRoots();
    // The reader numbers its shapes from 1.
    for (int i = 1; i <= reader.NbShapes(); ++i) {
        const TopoDS_Shape shape = reader.Shape(i);
        for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
            ++out.faces;
            GProp_GProps props;
            // For surface properties the "mass" is the area, taken with the trim loops and holes
            // applied.
            BRepGProp::SurfaceProperties(f.Current(), props);
            out.area += props.Mass();
        }
        // Shapes that contain faces are skipped here; otherwise their trim edges would be counted
        // among the free curves. Loose edges and compounds made up of curves alone go on to the
        // loop below.
        if (shape.ShapeType() == TopAbs_FACE || shape.ShapeType() == TopAbs_SHELL ||
            (shape.ShapeType() == TopAbs_COMPOUND && TopExp_Explorer(shape, TopAbs_FACE).More()))
            continue;
        for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
            double a, b;
            // a and b are the ends of the edge's range on its curve. Start and end thus follow the
            // direction of the curve as stored, not the orientation flag of the edge. An edge
            // without a 3-D curve has nothing to evaluate and is passed over.
            Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(e.Current()), a, b);
            if (c.IsNull()) continue;
            out.edges.emplace_back(c->Value(a), c->Value(b));
        }
    }
    return out;
}

OutlineItem lineItem(double x0, double y0, double x1, double y1) {
    OutlineItem i;
    i.kind = OutlineItem::Line;
    i.line = {x0, y0, x1, y1};
    return i;
}

// 4 x 2 with a rounded corner (radius 1) and a B-spline top edge; a unit-square
// hole whose upper left corner is rounded (radius 0.25), run clockwise as a
// hole is.
std::vector<OutlineChain> blank_chains(bool splineTop) {
    OutlineChain outer = {lineItem(0, 0, 3, 0)};
    OutlineItem arc;
    arc.kind = OutlineItem::Arc;
    arc.arc = {3, 1, 270, 360, 1};
    outer.push_back(arc);
    outer.push_back(lineItem(4, 1, 4, 2));
    if (splineTop) {
        OutlineItem s;
        s.kind = OutlineItem::Spline;
        s.spline.degree = 3;
        s.spline.knots = {0, 0, 0, 0, 1, 1, 1, 1};
        s.spline.controlPoints = {4, 2, 0, 3, 2.5, 0, 1, 1.5, 0, 0, 2, 0};
        outer.push_back(s);
    } else {
        outer.push_back(lineItem(4, 2, 0, 2));
    }
    outer.push_back(lineItem(0, 2, 0, 0));
    OutlineItem corner;
    corner.kind = OutlineItem::Arc;
    // The last value marks an arc that is run backwards. The angles still go from 90 to 180, but
    // the chain enters at 180 degrees, (1, 1.25), and leaves at 90 degrees, (1.25, 1.5), where the
    // next line starts.
    corner.arc = {1.25, 1.25, 90, 180, 0.25, true};
    const OutlineChain hole = {lineItem(1, 0.5, 1, 1.25), corner, lineItem(1.25, 1.5, 2, 1.5), lineItem(2, 1.5, 2, 0.5),
                               lineItem(2, 0.5, 1, 0.5)};
    // Either variant of the outer loop has five items and so has the hole; the edge and member
    // counts in the tests rest on this.
    return {outer, hole};
}

// Bilinear plane z = 0 over [-1, 5] x [-1, 3] (inch), as the blank's support surface.
std::unique_ptr<BSplineSurface> support_plane() {
    auto s = std::make_unique<BSplineSurface>();
    s->headerWord1 = 1;
    s->degreeU = s->degreeV = 1;
    s->nu = s->nv = 2;
    s->knotsU = s->knotsV = {0, 0, 1, 1};
    s->knotCountU = s->knotCountV = 4;
    // The corners are listed with u running fastest: (-1, -1), (5, -1), (-1, 3), (5, 3). The plane
    // reaches beyond the 4 x 2 blank on all sides, so no trim loop touches its border.
    s->controlPoints = {-1, -1, 0, 5, -1, 0, -1, 3, 0, 5, 3, 0};
    s->umax = s->vmax = 1.0;
    return s;
}

// The matrix works in inches and the scaling comes after it, so its shift is scaled too. With
// kTurnAboutX the point (4, 2, 0) becomes (14, 0, 7) inches, that is (355.6, 0, 177.8) mm.
gp_Pnt expected(const BlankPoint& p, const double* m) {
    const BlankPoint q = transform_point(m, p);
    return gp_Pnt(q.x * 25.4, q.y * 25.4, q.z * 25.4);
}

// The fourth line of these files belongs to the global section and holds the unit name.
std::string fourth_line(const std::filesystem::path& path) {
    std::istringstream in(geomtest::ReadText(path));
    std::string line;
    for (int i = 0; i < 4; ++i) std::getline(in, line);
    return line;
}

// A quarter turn about x with a shift, stored by rows: x' = x + 10, y' = -z, z' = y + 5.
const double kTurnAboutX[16] = {1, 0, 0, 10, 0, 0, -1, 0, 0, 1, 0, 5, 0, 0, 0, 1};

}  // namespace

TEST(IgesWriter, OutlineCurvesReadBackByOpenCascade) {
    const auto dir = geomtest::ScratchDir("iges-outline");
    const auto chains = blank_chains(true);
    struct Case {
        int unitState, orientation;
        const char* unitText;
    };
    // The matrix is passed in all three cases, but the result may be moved only in the original
    // orientation; in draw orientation the points must stay where the chains put them.
    for (const Case c : {Case{1, kBlankOrientDraw, "4HINCH"}, Case{2, kBlankOrientDraw, "2HMM"},
                         Case{2, kBlankOrientOriginal, "2HMM"}}) {
        const auto file = dir / ("outline" + std::to_string(c.unitState) + std::to_string(c.orientation) + ".igs");
        ASSERT_EQ(iges_write_outline(chains.data(), 2, nullptr, c.orientation, kTurnAboutX, c.unitState, file, nullptr), 0);
        EXPECT_NE(fourth_line(file).find(c.unitText), std::string::npos) << fourth_line(file);
        // IGES records keep their section letter in column 73, index 72.
        EXPECT_EQ(fourth_line(file)[72], 'G');
        const ReadBack back = read_iges(file);
        const double* m = c.orientation == kBlankOrientOriginal ? kTurnAboutX : nullptr;
        // Two chains of five items. The reader converts to millimetres, so inch and millimetre
        // files must give the same points.
        ASSERT_EQ(back.edges.size(), 10u);
        size_t k = 0;
        for (const OutlineChain& chain : chains)
            for (const OutlineItem& item : chain) {
                // Edges are matched to items by position, so the writer has to keep the order of
                // chains and items. The index moves on here, which makes the k in the messages
                // count from 1.
                const auto& [a, b] = back.edges[k++];
                EXPECT_LT(a.Distance(expected(outline_item_start(item), m)), 1e-6) << k;
                EXPECT_LT(b.Distance(expected(outline_item_end(item), m)), 1e-6) << k;
            }
    }
    EXPECT_NE(iges_write_outline(nullptr, 1, nullptr, kBlankOrientDraw, nullptr, 1, dir / "x.igs", nullptr), 0);
}

TEST(IgesWriter, PlanarSurfaceHasTheOutlineArea) {
    const auto dir = geomtest::ScratchDir("iges-planar");
    const auto chains = blank_chains(false);
    const auto plane = support_plane();
    // Rounded corner, square hole with a rounded corner.
    const double area = (2 * 4 - 1 + M_PI / 4 - (1 - 0.0625 + M_PI / 64)) * 25.4 * 25.4;
    ASSERT_EQ(iges_write_planar_surface(plane.get(), chains.data(), 2, nullptr, 0, kBlankOrientDraw, nullptr, 2,
                                        dir / "p.igs", nullptr),
              0);
    ReadBack back = read_iges(dir / "p.igs");
    EXPECT_EQ(back.faces, 1);
    EXPECT_NEAR(back.area, area, 1e-6 * area);
    // Each loop's composite: every member starts where the one before it ends
    // (a 100 arc runs counterclockwise in its own frame: the hole's corner, run
    // clockwise, in a frame turned half about x), the last one at the first's start.
    const auto composites = IgesComposites(dir / "p.igs");
    ASSERT_EQ(composites.size(), 2u);
    for (size_t c = 0; c < composites.size(); ++c) {
        const auto& members = composites[c];
        ASSERT_EQ(members.size(), 5u);
        for (size_t k = 0; k < members.size(); ++k) {
            ASSERT_TRUE(members[k].known);
            // The index wraps at the end, so the last member is compared with the first and the
            // loop is proved closed.
            EXPECT_LT(members[k].end.Distance(members[(k + 1) % members.size()].start), 1e-9)
                << "composite " << c + 1 << ", member " << k + 1;
        }
    }

    // With the outline curves and a standard cut, in the orientation of the input.
    const BlankPolyline cut = {{-0.5, -0.5, 0}, {4.5, -0.5, 0}, {4.5, 2.5, 0}, {-0.5, 2.5, 0}};
    ASSERT_EQ(iges_write_planar_surface(plane.get(), chains.data(), 2, &cut, 1, kBlankOrientOriginal, kTurnAboutX, 1,
                                        dir / "q.igs", nullptr),
              0);
    back = read_iges(dir / "q.igs");
    EXPECT_EQ(back.faces, 1);
    // Neither the rigid move nor the change of unit may alter the area.
    EXPECT_NEAR(back.area, area, 1e-6 * area);
    // Ten outline items plus the four sides of the cut. The cut lists four corners without
    // repeating the first, so the closing side must be added by the writer.
    EXPECT_EQ(back.edges.size(), 10u + 4u);
}

TEST(IgesWriter, RawBlankWriter) {
    const auto dir = geomtest::ScratchDir("iges-blank");
    BlankIgesModel model;
    // Loops are plain corner lists without a repeated first point. The outer one runs
    // counterclockwise and the unit-square hole clockwise, leaving 8 - 1 = 7 square inches.
    model.loops = {{{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}, {{1, 0.5, 0}, {1, 1.5, 0}, {2, 1.5, 0}, {2, 0.5, 0}}};
    model.cut = {{-1, -1, 0}, {5, -1, 0}, {5, 3, 0}, {-1, 3, 0}};
    model.mappedPoints = {{3, 1, 0}};
    const int options[12] = {2, 6, kBlankFormatSurfaceAndOutline, kBlankOrientDraw, kBlankIncludeCut, 0, 0, 1, 0, 0, 0, 0};
    QZVIgesBlankWriter writer(options);
    writer.SetModel(&model);
    writer.Write(dir / "b_blank.igs", "Drevanto test");
    const ReadBack back = read_iges(dir / "b_blank.igs");
    EXPECT_EQ(back.faces, 1);
    EXPECT_NEAR(back.area, 7 * 25.4 * 25.4, 1e-6 * 7 * 25.4 * 25.4);
    // IGES strings carry their length in front of an H; "Drevanto test" has 13 characters.
    EXPECT_NE(geomtest::ReadText(dir / "b_blank.igs").find("13HDrevanto test"), std::string::npos);

    QZVIgesBlankWriter empty(options);
    // Write without a preceding SetModel must throw the null pointer exception.
    EXPECT_THROW(empty.Write(dir / "e.igs", "x"), QZVExceptionNullPointer);
    writer.SetModel(&model);
    EXPECT_THROW(writer.Write(dir / "missing" / "b.igs", "x"), QZVException);
}

TEST(IgesWriter, SurfaceModelGivesOneFacePerSurface) {
    const auto dir = geomtest::ScratchDir("iges-model");
    std::unique_ptr<SurfaceModel> model(geomtest::MakeSampleModel());
    ASSERT_EQ(WriteSurfaceModelIges(model.get(), dir / "m.igs", 2), 0);
    const ReadBack back = read_iges(dir / "m.igs");
    EXPECT_EQ(back.faces, 3);
    // The plane is 100 x 100 mm, untrimmed.
    EXPECT_GT(back.area, 1e4);

    // A surface whose knots do not fit its counts is not left out silently: the
    // model is refused and no file appears.
    model->firstSurface->next->knotsU.pop_back();
    EXPECT_EQ(WriteSurfaceModelIges(model.get(), dir / "broken.igs", 2), 3);
    // The return code alone would not show a partly written file left behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "broken.igs"));
}
