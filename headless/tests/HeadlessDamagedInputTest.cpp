// Damaged geometry through the headless document, as the user meets it: what the
// readers pass over or take otherwise than the file says and lose nothing by ends with
// exit 0 and is named on "note:" lines; what they lose is named on "lost:" lines and
// ends with exit 3. The part is a rational quarter cylinder (radius 50, 80 long) whose
// mesh is measured against Open CASCADE's area of the same surface. A deck whose
// repair on load deletes a plate loses that plate.
#include "IgesTestUtil.h"
#include "LinPartNames.h"
#include "LinRecords.h"
#include "RunProgram.h"
#include "VdaPlates.h"
#include "TempDir.h"
#include "meshcheck.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kRadius = 50, kLength = 80;

// Open CASCADE's area of the quarter cylinder (weights 1, 1/sqrt 2, 1 around).
double CylinderArea()
{
    const double w = std::sqrt(0.5), xy[3][2] = {{kRadius, 0}, {kRadius, kRadius}, {0, kRadius}};
    TColgp_Array2OfPnt poles(1, 3, 1, 2);
    TColStd_Array2OfReal weights(1, 3, 1, 2);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j) {
            poles.SetValue(i, j, gp_Pnt(xy[i - 1][0], xy[i - 1][1], j == 1 ? 0 : kLength));
            weights.SetValue(i, j, i == 2 ? w : 1.0);
        }
    TColStd_Array1OfReal uk(1, 2), vk(1, 2);
    TColStd_Array1OfInteger um(1, 2), vm(1, 2);
    uk(1) = vk(1) = 0, uk(2) = vk(2) = 1;
    um(1) = um(2) = 3, vm(1) = vm(2) = 2;
    Handle(Geom_BSplineSurface) surface = new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, 2, 1);
    GProp_GProps props;
    BRepGProp::SurfaceProperties(BRepBuilderAPI_MakeFace(surface, 1e-7).Face(), props);
    return props.Mass();
}

// The cylinder in a LIN file as a user's tool leaves it: a byte-order mark, the header's
// first word misspelt, the weights all negative, a comment before the PART record; and,
// when a plate is asked for, a 100 x 100 plate beside it whose boundary line's LINE
// record is damaged.
std::string CylinderLin(bool damagedPlate)
{
    const double w = -std::sqrt(0.5);
    std::string t = "\xEF\xBB\xBFVLET DATA (LARGE FORMAT)\nmade by hand\nPART P1\nSURF      1\n    1    0    1     0\n"
                    "    2    1    2    1   11\n";
    t += LinRow({0, 0, 0}) + LinRow({1, 1, 1}) + LinRow({0, 0, 1}) + LinRow({1}) + LinRow({-1, w, -1}) +
         LinRow({-1, w, -1});
    t += LinRow({kRadius, 0, 0}) + LinRow({kRadius, kRadius, 0}) + LinRow({0, kRadius, 0}) +
         LinRow({kRadius, 0, kLength}) + LinRow({kRadius, kRadius, kLength}) + LinRow({0, kRadius, kLength}) +
         LinRow({0, 1}) + LinRow({0, 1});
    t += "LINE      1\n" + LinRow({kRadius, 0, 0}) + LinRow({0, kRadius, 0}) + LinRow({0, kRadius, kLength}) +
         LinRow({kRadius, 0, kLength}) + LinRow({kRadius, 0, 0});
    if (damagedPlate) {
        t += "SURF      2\n    1    0    1     0\n    1    1    1    1    1\n";
        t += LinRow({0, 0, 1}) + LinRow({1}) + LinRow({0, 0, 1}) + LinRow({1});
        t += LinRow({100, -100, 0}) + LinRow({200, -100, 0}) + LinRow({100, 0, 0}) + LinRow({200, 0, 0}) +
             LinRow({0, 1}) + LinRow({0, 1});
        t += "LNIE      2\n" + LinRow({100, -100, 0}) + LinRow({200, -100, 0}) + LinRow({200, 0, 0}) +
             LinRow({100, 0, 0}) + LinRow({100, -100, 0});
    }
    return t;
}

// The cylinder as an IGES rational surface (128) with its weights all negative, and the
// same beside a plate with the cylinder's control points where its knots belong.
void CylinderIges(const fs::path& file, bool swapped)
{
    const double w = -std::sqrt(0.5);
    char weights[96];
    std::snprintf(weights, sizeof weights, "-1.,%.12g,-1.,-1.,%.12g,-1.", w, w);
    const std::string knots = "0.,0.,0.,1.,1.,1.,0.,0.,1.,1.";
    const std::string points = "50.,0.,0.,50.,50.,0.,0.,50.,0.,50.,0.,80.,50.,50.,80.,0.,50.,80.";
    igestest::IgesBuilder b;
    b.add(128, "2,1,2,1,0,0,0,0,0," + (swapped ? points + "," + weights + "," + knots : knots + "," + weights + "," + points) +
                   ",0.,1.,0.,1.");
    if (swapped)
        b.add(128, "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                   "100.,-100.,0.,200.,-100.,0.,100.,0.,0.,200.,0.,0.,0.,1.,0.,1.");
    b.write(file);
}

}  // namespace

TEST(HeadlessDamagedInput, NotesEndWellAndLossesAreNamed)
{
    const double cylinder = CylinderArea(), plate = 10000;
    struct Case {
        const char* name;
        const char* file;
        int exitCode;
        std::vector<std::string> said;  // lines of the run's output, or parts of them
        double area;                    // of the part's mesh
    };
    const Case cases[] = {
        {"LIN file read otherwise, losing nothing", "cylinder.lin", 0,
         {"note: record 1 'VLET DATA (LARGE FORMAT)' read as the header of the large format",
          "note: record 2 not known, passed over: 'made by hand'; no geometry in it"},
         cylinder},
        {"LIN file with a damaged LINE record", "plate.lin", 3,
         {"lost: Aus der Geometriedatei nicht übernommen: record 40 not known, passed over: 'LNIE      2'",
          "lost: Aus der Geometriedatei nicht übernommen: surface 2 (record 27) left out: 0 of its 1 boundary lines"},
         cylinder},
        {"IGES surface with its weights all negative", "cylinder.igs", 0, {}, cylinder},
        // The surface counted is named, with the translator's reason from trans.msg.
        {"IGES surface with control points where its knots belong", "swapped.igs", 3,
         {"lost: 1 Fläche(n) der Datei konnten nicht übersetzt werden.",
          "translator: LEFT OUT: ENTITY OF TYPE 128, D RECORD 1: DATA ERROR IN KNOT SEQUENCE ON PARAMETER RECORD 1; "
          "S KNOTS NOT IN ORDER (KNOT 2 BELOW THE ONE BEFORE); P RECORD 1 SKIPPED\n"},
         plate},
        // VDA-FS names its surface left out as IGES does, with why.
        {"VDA-FS surface the translator refuses", "plates.vda", 3,
         {"lost: 1 Fläche(n) der Datei konnten nicht übersetzt werden.",
          "\ntranslator: LEFT OUT: SURF S0, RECORD 1 (SURFACE DATA ERROR)\n"},
         100 * 40 + 120 * 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir("headless-damaged");
        std::ofstream(dir / "cylinder.lin", std::ios::binary) << CylinderLin(false);
        std::ofstream(dir / "plate.lin", std::ios::binary) << CylinderLin(true);
        CylinderIges(dir / "cylinder.igs", false);
        CylinderIges(dir / "swapped.igs", true);
        std::ofstream(dir / "plates.vda", std::ios::binary)
            << kRefusedVdaSurface + VdaPlate("S1", 0, 100) + VdaPlate("S2", 100, 120);
        testsupport::RunOptions in;
        in.workDir = dir.path();
        in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.path().string()}};
        const auto run = testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), c.file}, in);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.describe() << run.out << run.err;
        for (const std::string& line : c.said) EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
        if (c.exitCode == 0) EXPECT_EQ(run.out.find("lost:"), std::string::npos) << run.out;
        pellum::testing::MeshData mesh;
        std::string error;
        const fs::path results = dir / (fs::path(c.file).stem().string() + "_res.nas");
        ASSERT_TRUE(pellum::testing::readNastran(results, mesh, error)) << error << run.out;
        EXPECT_NEAR(pellum::testing::checkMesh(mesh).area, c.area, 0.005 * c.area);
    }
}

// A deck of two plates apart: the repair on load keeps the large one and deletes the
// small one, which is named on a "lost:" line, and the run ends with exit 3.
TEST(HeadlessDamagedInput, PlateDeletedOnLoadIsNamed)
{
    testsupport::TempDir dir("headless-pieces");
    std::ofstream(dir / "plates.nas", std::ios::binary)
        << "BEGIN BULK\n"
           "GRID,1,,0.,0.,0.\nGRID,2,,20.,0.,0.\nGRID,3,,40.,0.,0.\n"
           "GRID,4,,0.,20.,0.\nGRID,5,,20.,20.,0.\nGRID,6,,40.,20.,0.\n"
           "GRID,11,,60.,0.,0.\nGRID,12,,70.,0.,0.\nGRID,13,,70.,10.,0.\nGRID,14,,60.,10.,0.\n"
           "CQUAD4,1,1,1,2,5,4\nCQUAD4,2,1,2,3,6,5\nCQUAD4,11,1,11,12,13,14\n"
           "ENDDATA\n";
    testsupport::RunOptions in;
    in.workDir = dir.path();
    in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.path().string()}};
    const auto run = testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), "plates.nas"}, in);
    EXPECT_EQ(run.exitCode, 3) << run.describe() << run.out << run.err;
    EXPECT_NE(run.out.find("\nlost: Die Netzreparatur hat ein Stück des Netzes gelöscht, das mit dem größten Stück keine "
                           "Elementseite teilt (Netzkontrolle: Multiple Mesh): 1 Element(e), 100 mm², x 60.00 bis "
                           "70.00, y 0.00 bis 10.00, z 0.00 bis 0.00 mm.\n"),
              std::string::npos)
        << run.out;
    pellum::testing::MeshData mesh;
    std::string error;
    ASSERT_TRUE(pellum::testing::readNastran(dir / "plates_res.nas", mesh, error)) << error << run.out;
    EXPECT_NEAR(pellum::testing::checkMesh(mesh).area, 800.0, 0.005 * 800.0);
}

namespace {

// A bilinear surface with the corners a, b, c, d ((u, v) = (0, 0), (1, 0), (0, 1), (1, 1))
// as the SURF record n of a LIN file, its boundary lines after it; (u, v) curves when
// `curves` (the flag on, two lines a loop), the u knots given.
std::string BilinearLin(int n, const std::vector<std::vector<double>>& net, const std::vector<std::vector<std::vector<double>>>& lines,
                        bool curves, std::vector<double> knotsU = {0, 0, 1, 1})
{
    char head[64];
    std::snprintf(head, sizeof head, "SURF%7d\n%5d%5d%5d%6d\n    1    1    1    1    1\n", n, 1, curves ? 1 : 0,
                  int(lines.size()), 0);
    std::string t = head + LinRow({knotsU[0], knotsU[1], knotsU[2]}) + LinRow({knotsU[3]}) + LinRow({0, 0, 1}) + LinRow({1});
    for (const auto& p : net) t += LinRow({p[0], p[1], p[2]});
    t += LinRow({0, 1}) + LinRow({0, 1});
    for (const auto& line : lines) {
        t += "LINE\n";
        for (const auto& p : line) t += LinRow({p[0], p[1], p[2]});
    }
    return t;
}

// A flat plate x0..x1 by y0..y1, its 3-D outline at height z and its (u, v) curve, the
// curve ending at (0, openV) in place of its start.
std::string PlateLin(int n, double x0, double x1, double y0, double y1, double z = 0, double openV = 0)
{
    return BilinearLin(n, {{x0, y0, 0}, {x1, y0, 0}, {x0, y1, 0}, {x1, y1, 0}},
                       {{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {x0, y0 + openV * (y1 - y0), z}},
                        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, openV, 0}}},
                       true);
}

// A rational quarter cylinder of radius 100, 200 long, its (u, v) curve sampled 40 times
// along each arc; its 3-D line at the same points, with the point at `moved` (from 0)
// pushed out by a fifth, or by its four corners only when `moved` is negative.
std::string CylinderCurveLin(int moved)
{
    const double w = std::sqrt(0.5), r = 100, length = 200;
    std::string t = "SURF      1\n    1    1    2     0\n    2    1    2    1   11\n";
    t += LinRow({0, 0, 0}) + LinRow({1, 1, 1}) + LinRow({0, 0, 1}) + LinRow({1}) + LinRow({1, w, 1}) + LinRow({1, w, 1});
    t += LinRow({r, 0, 0}) + LinRow({r, r, 0}) + LinRow({0, r, 0}) + LinRow({r, 0, length}) + LinRow({r, r, length}) +
         LinRow({0, r, length}) + LinRow({0, 1}) + LinRow({0, 1});
    std::vector<std::vector<double>> uv;
    for (int i = 0; i <= 40; ++i) uv.push_back({i / 40.0, 0});
    for (int i = 40; i >= 0; --i) uv.push_back({i / 40.0, 1});
    uv.push_back(uv.front());
    t += "LINE\n";
    if (moved < 0) {
        t += LinRow({r, 0, 0}) + LinRow({0, r, 0}) + LinRow({0, r, length}) + LinRow({r, 0, length}) + LinRow({r, 0, 0});
    } else {
        for (size_t i = 0; i < uv.size(); ++i) {
            const double u = uv[i][0], b0 = (1 - u) * (1 - u), b1 = 2 * u * (1 - u) * w, b2 = u * u;
            const double scale = int(i) == moved ? 1.2 : 1.0, sum = b0 + b1 + b2;
            t += LinRow({scale * r * (b0 + b1) / sum, scale * r * (b1 + b2) / sum, length * uv[i][1]});
        }
    }
    t += "LINE\n";
    for (const auto& q : uv) t += LinRow({q[0], q[1], 0});
    return t;
}

}  // namespace

// Sound LIN files a user brings, and damaged ones, through the document's own steps: a
// comment where the part in force is meshed, after a free line's points or where no PART
// record names the part is a note; a 3-D line alone off its (u, v)
// curve is named and the surface developed from its curve; another surface than its
// boundary's is refused beside a plate of any size, with or without (u, v) curves; a loop
// left open by a share of its own length is named, in a LIN and in an IGES file.
TEST(HeadlessDamagedInput, EachSurfaceIsJudgedByItsOwnBoundary)
{
    const std::string head = "VELT DATA (LARGE FORMAT)\nPART P1\n";
    const std::string twoPlates = PlateLin(1, 0, 100, 0, 100) + PlateLin(2, 100, 200, 0, 100);
    const double cylinder = M_PI / 2 * 100 * 200;
    // Half the loop of a hole of 9 in a strip 1000 x 20.
    std::vector<std::vector<double>> hole, holeUv;
    for (int i = 0; i <= 18; ++i) {
        hole.push_back({500 + 4.5 * std::cos(M_PI * i / 18), 10 - 4.5 * std::sin(M_PI * i / 18), 0});
        holeUv.push_back({hole.back()[0] / 1000, hole.back()[1] / 20, 0});
    }
    const std::string strip =
        BilinearLin(1, {{0, 0, 0}, {1000, 0, 0}, {0, 20, 0}, {1000, 20, 0}},
                    {{{0, 0, 0}, {1000, 0, 0}, {1000, 20, 0}, {0, 20, 0}, {0, 0, 0}}, hole,
                     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, holeUv},
                    true);
    // A 100 x 100 plate drawn finely, ten points a side, its 3-D line point for point with
    // its curve; `change` moves points of the 3-D line.
    auto finePlate = [](auto change) {
        std::vector<std::vector<double>> xyz, uv;
        for (int i = 0; i <= 40; ++i) {
            const double t = (i % 10) / 10.0;
            const double sides[4][2] = {{t, 0}, {1, t}, {1 - t, 1}, {0, 1 - t}};
            uv.push_back({sides[(i % 40) / 10][0], sides[(i % 40) / 10][1], 0});
            xyz.push_back({100 * uv.back()[0], 100 * uv.back()[1], 0});
        }
        change(xyz);
        return BilinearLin(1, {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}}, {xyz, uv}, true);
    };
    // A 200 x 100 plate drawn by its corners, with a 3-D corner moved by 5 or its whole 3-D
    // line moved by 100 in its plane: losses to confirm (the plate's corner control point
    // moved in, or the plate moved, would look alike); the mesh follows the (u, v) curve.
    auto cornerPlate = [](std::vector<double> moved, std::vector<double> shift) {
        std::vector<std::vector<double>> xyz = {{0, 0, 0}, {200, 0, 0}, {200, 100, 0}, {0, 100, 0}, {0, 0, 0}};
        for (int c = 0; c < 3; ++c) xyz[1][c] += moved[c];
        for (auto& p : xyz)
            for (int c = 0; c < 3; ++c) p[c] += shift[c];
        return BilinearLin(1, {{0, 0, 0}, {200, 0, 0}, {0, 100, 0}, {200, 100, 0}},
                           {xyz, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}}, true);
    };
    // A 5 x 3 tab whose (u, v) corner is moved by 0.25 along its long edge (the neighbour's
    // edge along its 3-D line: meshed from the line, the whole tab), a 2 x 2 washer whose
    // hole's (u, v) curve is drawn at radius 0.3 where its 3-D line says 0.5 (a loss to
    // confirm, meshed from its curve), and a 10 x 10 plate without (u, v) curves whose two
    // control-point records are exchanged, its 3-D line one point (folded over itself, not
    // read); the tab and the washer each beside a plate at its edge, the plate beside a 10 x 10
    // plate.
    const std::string tab = BilinearLin(1, {{0, 0, 0}, {5, 0, 0}, {0, 3, 0}, {5, 3, 0}},
                                        {{{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {0, 3, 0}, {0, 0, 0}},
                                         {{0, 0, 0}, {1, 0, 0}, {0.95, 1, 0}, {0, 1, 0}, {0, 0, 0}}},
                                        true);
    std::vector<std::vector<double>> washerHole, washerHoleUv;
    for (int i = 0; i <= 36; ++i) {
        const double t = -2 * M_PI * i / 36;
        washerHole.push_back({1 + 0.5 * std::cos(t), 1 + 0.5 * std::sin(t), 0});
        washerHoleUv.push_back({0.5 + 0.15 * std::cos(t), 0.5 + 0.15 * std::sin(t), 0});
    }
    const std::string washer =
        BilinearLin(1, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}},
                    {{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}, washerHole,
                     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, washerHoleUv},
                    true);
    const std::string folded = BilinearLin(1, {{10, 0, 0}, {0, 0, 0}, {0, 10, 0}, {10, 10, 0}}, {{{0, 0, 0}}}, false);
    const std::string beside = PlateLin(2, 20, 30, 0, 10);
    // The example cup drawn in inches, the end of its first trimming curve drawn back by
    // 0.1 in (2.5 mm): the translator judges the gap in millimetres.
    std::string inchCup = igestest::slurp(fs::path(DREVANTO_SOURCE_DIR) / "examples/square_cup.igs");
    inchCup.replace(inchCup.find(",1.,2,2HMM,"), 11, ",1.,1,2HIN,");
    inchCup.replace(inchCup.find("-68.,-0.,30.,-68.,-0.,6., 0000011P0000009"), 41,
                    "-68.,-0.,29.9,-68.,-0.,   0000011P0000009");
    inchCup.replace(inchCup.find("30.,0.,0.,1.;                                                    0000011P0000010"), 80,
                    "6.,30.,0.,0.,1.;                                                 0000011P0000010");
    struct Case {
        const char* name;
        std::string text;
        int exitCode;
        std::string said;
        double area;
        const char* file = "part.lin";
    };
    const Case cases[] = {
        {"a plate's 3-D corner moved by 5", head + cornerPlate({5, 0, 0}, {0, 0, 0}), 3,
         "lost: Aus der Geometriedatei nicht übernommen: boundary line 1 of surface 1 (record 3) and its (u,v) curve 1 "
         "on the surface part by up to 5 (point 2 of the line), an area of 258.2 between them: nothing tells which of "
         "the two is right: the mesh follows the (u,v) curve, to be confirmed",
         20000},
        {"a plate's 3-D line moved by 100 in its plane", head + cornerPlate({0, 0, 0}, {100, 0, 0}), 3,
         "lost: Aus der Geometriedatei nicht übernommen: boundary line 1 of surface 1 (record 3) and its (u,v) curve 1 "
         "on the surface part by up to 100 (point 2 of the line), an area of 2.25e+04 between them, all of the line "
         "moved alike by (100, 0, 0), as the line or the surface moved as a whole leaves it: nothing tells which of the "
         "two is right: the mesh follows the (u,v) curve, to be confirmed",
         20000},
        // The plate beside the tab shares its edge: its corner, where the curve was moved, lies on
        // the plate's edge, and the mesher, given the curve, finds the gap there and leaves the
        // tab out (named too).
        {"a tab whose (u, v) corner is moved by 0.25", head + tab + PlateLin(2, 5, 15, 0, 3), 0,
         "note: (u,v) curve 1 of surface 1 (record 3) parts up to 0.2491 from its boundary line 1: the edges of the "
         "neighbouring surfaces run along the line: the mesh follows the boundary line on the surface",
         45},
        {"a washer whose hole's (u, v) curve is drawn at radius 0.3", head + washer + PlateLin(2, 2, 12, 0, 2), 3,
         "lost: Aus der Geometriedatei nicht übernommen: boundary line 2 of surface 1 (record 3) and its (u,v) curve 2 "
         "on the surface part by up to 0.2",
         24 - M_PI * 0.09},
        {"a plate without (u, v) curves folded over itself, its line one point", head + folded + beside, 3,
         "lost: Aus der Geometriedatei nicht übernommen: surface 1 (record 3) not read: it folds back on itself: its "
         "normals turn over near (u,v) (0.01562, 0.5)",
         100},
        {"an inch IGES file whose loop is left open by 0.1 in", inchCup, 3,
         "lost: 1 Randkurve(n) der Datei waren offen und wurden mit einer Geraden über die Lücke geschlossen.",
         1.79297e7, "part.igs"},
        {"a plate's first 3-D point lifted by 3, its closing point not",
         head + finePlate([](auto& xyz) { xyz[0][2] = 3; }), 0,
         "note: boundary line 1 of surface 1 (record 3): point 1 lies 3 off its (u,v) curve 1 on the surface: the mesh "
         "follows the (u,v) curve",
         10000},
        {"two neighbouring 3-D points of a plate moved by 3",
         head + finePlate([](auto& xyz) { xyz[5][1] = xyz[6][1] = -3; }), 0,
         "note: boundary line 1 of surface 1 (record 3): 2 points lie up to 3 (point 6) off its (u,v) curve 1 on the "
         "surface: the mesh follows the (u,v) curve",
         10000},
        {"a comment after the PART record", "VELT DATA (LARGE FORMAT)\nPART P1\nwritten by a user's own tool\n" + twoPlates,
         0, "note: record 3 not known, passed over: 'written by a user's own tool'; no geometry in it", 20000},
        {"a comment between two surfaces",
         head + PlateLin(1, 0, 100, 0, 100) + "$$ SURFACE 2 OF THE CUP WALL\n" + PlateLin(2, 100, 200, 0, 100), 0,
         "note: record 28 not known, passed over: '$$ SURFACE 2 OF THE CUP WALL'; no geometry in it", 20000},
        // Text after a free line's points is none of its points; asterisks there may have
        // been its last point. Where no PART record names the part, text named none.
        {"a comment after a free line, before a surface",
         head + "LINE      1\n" + LinRow({0, -10, 0}) + LinRow({100, -10, 0}) + "$$ SURFACE 2 OF THE CUP WALL\n" +
             twoPlates,
         0, "note: record 6 not known, passed over: '$$ SURFACE 2 OF THE CUP WALL'; no geometry in it", 20000},
        {"a comment at the end, after a free line",
         head + twoPlates + "LINE      1\n" + LinRow({0, -10, 0}) + LinRow({100, -10, 0}) +
             "written by a user's own tool\n",
         0, "note: record 56 not known, passed over: 'written by a user's own tool'; no geometry in it", 20000},
        // A comment whose numbers stand where a point's first field does.
        {"a comment beginning with numbers between two free lines",
         head + twoPlates + "LINE      1\n" + LinRow({0, -10, 0}) + LinRow({100, -10, 0}) +
             "            1 2 3 this is a note\nLINE      2\n" + LinRow({0, -20, 0}) + LinRow({100, -20, 0}),
         0, "note: record 56 not known, passed over: '            1 2 3 this is a note'; no geometry in it", 20000},
        {"a free line's last point overwritten",
         head + twoPlates + "LINE      1\n" + LinRow({0, -10, 0}) + LinRow({100, -10, 0}) + std::string(60, '*') +
             "\n",
         3, "lost: Aus der Geometriedatei nicht übernommen: record 56 not known, passed over: '*****", 20000},
        {"a comment where no PART record names the part",
         "written by a user's own tool\nLINE     7\n       1.0       2.0       3.0\n       4.0       5.0       6.0\n"
         "SURF    12\n    1    0    1     0\n    1    1    1    1    1\n       0.0       0.0       2.0\n       2.0\n"
         "       0.0       0.0       2.0\n       2.0\n       0.0       0.0       0.0\n      10.0       0.0       0.0\n"
         "       0.0      10.0       0.0\n      10.0      10.0       0.0\n       0.0       2.0\n       0.0       2.0\n"
         "LINE     8\n       0.0       0.0       0.0\n      10.0       0.0       0.0\n      10.0      10.0       0.0\n"
         "       0.0      10.0       0.0\n       0.0       0.0       0.0\n",
         0, "note: record 1 not known, passed over: 'written by a user's own tool'; no geometry in it", 100},
        {"a cylinder's 3-D line by its corners", head + CylinderCurveLin(-1), 0,
         "note: boundary line 1 of surface 1 (record 3) runs up to 29.29 off its (u,v) curve 1 on the surface between "
         "its 5 points: the mesh follows the (u,v) curve",
         cylinder},
        {"a point of a cylinder's 3-D line moved", head + CylinderCurveLin(20), 0,
         "note: boundary line 1 of surface 1 (record 3): point 21 lies 20 off its (u,v) curve 1 on the surface: the mesh "
         "follows the (u,v) curve",
         cylinder},
        {"a plate's 3-D line lifted by 2.5", head + PlateLin(1, 0, 100, 0, 100, 2.5) + PlateLin(2, 100, 200, 0, 100), 0,
         "note: boundary line 1 of surface 1 (record 3) lies 2.5 off its (u,v) curve 1 on the surface, all of it moved "
         "alike by (0, 0, 2.5): the mesh follows the (u,v) curve",
         20000},
        {"a rectangle without (u, v) curves, two records swapped",
         head +
             BilinearLin(1, {{0, 0, 0}, {1, 0, 0}, {0, 100, 0}, {200, 100, 0}},
                         {{{0, 0, 0}, {200, 0, 0}, {200, 100, 0}, {0, 100, 0}, {0, 0, 0}}}, false, {0, 0, 1, 200}) +
             PlateLin(2, 200, 300, 0, 100),
         3,
         "past its edge (boundary line 1, point 2), beyond 2.236, a hundredth of the surface's size",
         10000},
        {"a 20 x 20 plate, a corner control point lifted by 15, beside a plate of 2000 x 1000",
         head + PlateLin(1, 0, 2000, 0, 1000) +
             BilinearLin(2, {{2000, 0, 0}, {2020, 0, 0}, {2000, 20, 0}, {2020, 20, 15}},
                         {{{2000, 0, 0}, {2020, 0, 0}, {2020, 20, 0}, {2000, 20, 0}, {2000, 0, 0}},
                          {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}},
                         true),
         3,
         "lost: Aus der Geometriedatei nicht übernommen: boundary line 1 of surface 2 (record 28) and its (u,v) curve 1 "
         "on the surface part by up to 12 (point 3 of the line)",
         2e6 + 475},
        {"a plate's loop open by 1", head + PlateLin(1, 0, 100, 0, 100, 0, 0.01), 3,
         "lost: Aus der Geometriedatei nicht übernommen: (u,v) curve 1 of surface 1 (record 3) open, its ends 1 apart on "
         "the surface: the loop is closed straight across the gap",
         10000},
        {"half of a hole's loop missing", head + strip, 3,
         "lost: Aus der Geometriedatei nicht übernommen: (u,v) curve 2 of surface 1 (record 3) open, its ends 9 apart on "
         "the surface: the loop is closed straight across the gap",
         20000 - M_PI * 4.5 * 4.5 / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir("headless-boundaries");
        std::ofstream(dir / c.file, std::ios::binary) << c.text;
        testsupport::RunOptions in;
        in.workDir = dir.path();
        in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.path().string()}};
        const auto run = testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), c.file}, in);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.describe() << run.out << run.err;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        if (c.exitCode == 0) EXPECT_EQ(run.out.find("lost:"), std::string::npos) << run.out;
        pellum::testing::MeshData mesh;
        std::string error;
        ASSERT_TRUE(pellum::testing::readNastran(dir / "part_res.nas", mesh, error)) << error << run.out;
        EXPECT_NEAR(pellum::testing::checkMesh(mesh).area, c.area, 0.002 * c.area);
    }
}

// The blank outline in a part of its own after the part's surfaces, as surfaces and as
// lines: not meshed, no loss, the part's own blank. A part named near the outline's, as a
// writer writes names: a part of its own, meshed and developed with the part, nothing lost,
// and said in a note (named BLANKPAR it would be the outline). Its PART record damaged so
// that no writer writes it, whether passed over or read with its name damaged: the outline
// is meshed and developed with the part, and the run says it may have been.
TEST(HeadlessDamagedInput, TheBlankOutlineIsNoLossItsDamagedPartRecordIs)
{
    const std::string part = "VELT DATA (LARGE FORMAT)\nPART P1\n" + PlateLin(1, 0, 100, 0, 100) +
                             PlateLin(2, 100, 200, 0, 100);
    // A surface of 50 x 50 touching the second plate.
    const auto outline = [&](const std::string& record) { return part + record + "\n" + PlateLin(3, 200, 250, 0, 50); };
    struct Case {
        std::string name;
        std::string text;
        int exitCode;
        std::string said;
        double area;  // of the mesh and of the blank
    };
    std::vector<Case> cases = {
        {"the outline as lines",
         part + "PART BLANKPAR\nLINE      9\n" + LinRow({-20, -20, 0}) + LinRow({220, -20, 0}) + LinRow({220, 120, 0}) +
             LinRow({-20, 120, 0}) + LinRow({-20, -20, 0}),
         0, "", 20000},
        {"its PART record, a letter changed", outline("PQRT BLANKPAR"), 3,
         "lost: Aus der Geometriedatei nicht übernommen: record 53 not known, passed over: 'PQRT BLANKPAR': it may have "
         "named the blank outline's part BLANKPAR",
         22500},
        {"its PART record in lower case, a letter changed", outline("pqrt blankpar"), 3,
         "lost: Aus der Geometriedatei nicht übernommen: record 53 not known, passed over: 'pqrt blankpar': it may have "
         "named the blank outline's part BLANKPAR",
         22500},
        {"a comment in asterisks between the part's surfaces",
         "VELT DATA (LARGE FORMAT)\nPART P1\n" + PlateLin(1, 0, 100, 0, 100) + "*** SURFACE 2 ***\n" +
             PlateLin(2, 100, 200, 0, 100) + "PART BLANKPAR\n" + PlateLin(3, 200, 250, 0, 50),
         0, "note: record 28 not known, passed over: '*** SURFACE 2 ***'; no geometry in it", 20000},
        // Just outside: five edits off, a line of dashes, a bare comment mark hold no geometry
        // and name no part; the third plate is the part's, as in a file without the record.
        {"five edits off", outline("XXXXX BLANKPAR"), 0,
         "note: record 53 not known, passed over: 'XXXXX BLANKPAR'; no geometry in it", 22500},
        {"a line of dashes in its place", outline("----------"), 0,
         "note: record 53 not known, passed over: '----------'; no geometry in it", 22500},
        {"a bare comment mark in its place", outline("$$"), 0,
         "note: record 53 not known, passed over: '$$'; no geometry in it", 22500},
        {"a comment beginning with numbers in its place", outline("1 2 3 this is a note"), 0,
         "note: record 53 not known, passed over: '1 2 3 this is a note'; no geometry in it", 22500},
    };
    using testsupport::PartRecordVerdict;
    for (const testsupport::PartRecordCase& c : testsupport::kPartRecordsNearTheOutline) {
        const std::string record = c.record;
        switch (c.verdict) {
            case PartRecordVerdict::Outline:
                cases.push_back({record, outline(record), 0,
                                 "note: 1 von 3 Flächen der Datei gehören zur Platinenkontur BLANKPAR, die nicht "
                                 "vernetzt wird.",
                                 20000});
                break;
            case PartRecordVerdict::OutlineCut:
                cases.push_back({record, outline(record), 0,
                                 "note: record 53 '" + record + "': a part's name is read as its first 8 characters: "
                                 "BLANKPAR, the blank outline's part, which is not meshed",
                                 20000});
                break;
            case PartRecordVerdict::Part: cases.push_back({record, outline(record), 0, "", 22500}); break;
            case PartRecordVerdict::NearOutline: {
                const std::string name = record.substr(5);
                cases.push_back({record, outline(record), 0,
                                 "note: record 53 '" + record + "': part '" + name +
                                     "' is meshed and developed as a part: named BLANKPAR, it would be the blank outline",
                                 22500});
                break;
            }
            case PartRecordVerdict::Damaged:
                cases.push_back({record, outline(record), 3,
                                 "lost: Aus der Geometriedatei nicht übernommen: record 53 ", 22500});
                break;
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir("headless-outline");
        std::ofstream(dir / "part.lin", std::ios::binary) << c.text;
        testsupport::RunOptions in;
        in.workDir = dir.path();
        in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.path().string()}};
        const auto run = testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), "part.lin"}, in);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.describe() << run.out << run.err;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        if (c.exitCode == 0) EXPECT_EQ(run.out.find("lost:"), std::string::npos) << run.out;
        // A part of its own, nothing of it said; the outline's part, named as such.
        if (c.said.empty()) EXPECT_EQ(run.out.find("note:"), std::string::npos) << run.out;
        if (c.exitCode == 3) EXPECT_NE(run.out.find("the blank outline's part BLANKPAR"), std::string::npos) << run.out;
        pellum::testing::MeshData mesh;
        std::string error;
        ASSERT_TRUE(pellum::testing::readNastran(dir / "part_res.nas", mesh, error)) << error << run.out;
        EXPECT_NEAR(pellum::testing::checkMesh(mesh).area, c.area, 0.002 * c.area);
        // A flat part's blank is the part.
        const std::size_t at = run.out.find("blank size: ");
        ASSERT_NE(at, std::string::npos) << run.out;
        const std::size_t areaAt = run.out.find("area ", at);
        ASSERT_NE(areaAt, std::string::npos) << run.out;
        EXPECT_NEAR(std::stod(run.out.substr(areaAt + 5)), c.area, 0.002 * c.area) << run.out.substr(at, 80);
    }
}
