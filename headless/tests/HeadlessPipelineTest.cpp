// The main job through the headless document on both example parts, with the
// real translator, mesher and solver; the exports read back by the peers:
// Open CASCADE (blank IGES), ezdxf (blank DXF), meshio and gmsh (results
// NASTRAN) and xmllint (report). Parts made here with Open CASCADE: a large
// one meshed at its own automatic element size, and a panel modelled away from
// its draw direction, which the automatic tipping turns before the solve.
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <BRep_Builder.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ExampleIges.h"
#include "LegendClearance.h"
#include "Peers.h"
#include "RunProgram.h"
#include "SheetParts.h"
#include "TempDir.h"
#include "meshcheck.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(DREVANTO_SOURCE_DIR) / "examples";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The number after "key" on the driver's or the probe's output, -1 when absent.  The
// first place of the key that a number follows counts: the key may also stand in a
// path the output names (a run folder called "area").
double Field(const std::string& text, const std::string& key, int index = 0)
{
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        std::istringstream in(text.substr(at + key.size()));
        double v = -1;
        for (int i = 0; i <= index && (in >> v); ++i) {
        }
        if (in) return v;
    }
    return -1;
}

class MainJob : public ::testing::TestWithParam<const char*> {};

testsupport::RunResult RunHeadless(const fs::path& dir, const std::vector<std::string>& arguments)
{
    testsupport::RunOptions in;
    in.workDir = dir;
    in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.string()}};
    std::vector<std::string> argv = {testsupport::programPath("drevanto_headless").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testsupport::runProgram(argv, in);
}

TopoDS_Shape ReadIges(const fs::path& path)
{
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return {};
    reader.TransferRoots();
    return reader.OneShape();
}

double Area(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    return props.Mass();
}

TopoDS_Shape Transformed(const TopoDS_Shape& shape, const gp_Trsf& trsf)
{
    return BRepBuilderAPI_Transform(shape, trsf, true).Shape();
}

// The document's automatic element size of a part: 0.2 sqrt(area / 10000) for
// parts of fewer than 667 surfaces.
double AutomaticSize(double area) { return 0.2 * std::sqrt(area / 10000.0); }

}  // namespace

// The element size: the part's own automatic sizes, from the smallest to ten
// times it, or the one size given; a size that is no positive number is a
// wrong command line. A square cup of 1.7 m (2.4 m across) meshes and solves
// at its automatic size; its blank keeps the part's area within a few per cent.
TEST(MainJobSize, AutomaticOrGivenElementSize)
{
    testsupport::TempDir dir("main-job-size");
    const TopoDS_Shape cup = ReadIges(kExamples / "square_cup.igs");
    ASSERT_FALSE(cup.IsNull());
    gp_Trsf scale;
    scale.SetScale(gp_Pnt(0, 0, 0), 12.0);
    const TopoDS_Shape large = Transformed(cup, scale);
    ASSERT_EQ(WriteExampleIges(large, (dir / "large_cup.igs").c_str()), 0);
    fs::copy_file(kExamples / "round_cup.igs", dir / "round_cup.igs");

    const auto automatic = RunHeadless(dir.path(), {"large_cup.igs"});
    ASSERT_TRUE(automatic.ok()) << automatic.describe() << automatic.out;
    const double area = Area(large), size = AutomaticSize(area);
    std::smatch sizes;
    ASSERT_TRUE(std::regex_search(automatic.out, sizes, std::regex(R"(element size (\S+) to (\S+) mm \(automatic\))")))
        << automatic.out;
    EXPECT_NEAR(std::stod(sizes[1]), size, 0.02 * size) << automatic.out;
    EXPECT_NEAR(std::stod(sizes[2]), 10 * size, 0.2 * size) << automatic.out;
    EXPECT_NEAR(Field(automatic.out, "area"), area, 0.05 * area) << automatic.out;

    const auto given = RunHeadless(dir.path(), {"round_cup.igs", "4.5"});
    ASSERT_TRUE(given.ok()) << given.describe() << given.out;
    EXPECT_NE(given.out.find("element size 4.5 mm\n"), std::string::npos) << given.out;

    for (const char* wrong : {"0", "-3", "five", "5mm"}) {
        const auto refused = RunHeadless(dir.path(), {"round_cup.igs", wrong});
        EXPECT_EQ(refused.exitCode, 2) << wrong << ": " << refused.describe();
    }
}

// A panel modelled standing (its draw direction 10 degrees below the horizontal)
// has no element facing up and undercuts in the default direction: the
// automatic tipping turns it into the panel's mean normal, and it solves. The
// panel is a piece of a cylinder, so its blank is the flat rectangle of its
// arc length and its width. The same kind of part in a deck keeps its
// direction: the solver refuses it, and the document names the solver's reason.
TEST(MainJobTipping, PanelSolvesInItsDrawDirection)
{
    testsupport::TempDir dir("main-job-tipping");
    constexpr double kRadius = 400.0, kHalfAngle = 15.0 * M_PI / 180.0, kHalfWidth = 150.0;
    Handle(Geom_CylindricalSurface) cylinder = new Geom_CylindricalSurface(
        gp_Ax3(gp_Pnt(0, 0, kRadius), gp_Dir(0, 1, 0), gp_Dir(0, 0, -1)), kRadius);
    const TopoDS_Shape flat =
        BRepBuilderAPI_MakeFace(cylinder, -kHalfAngle, kHalfAngle, -kHalfWidth, kHalfWidth, 1e-7).Shape();
    gp_Trsf standing;
    standing.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 100.0 * M_PI / 180.0);
    ASSERT_EQ(WriteExampleIges(Transformed(flat, standing), (dir / "panel.igs").c_str()), 0);

    const auto run = RunHeadless(dir.path(), {"panel.igs"});
    ASSERT_TRUE(run.ok()) << run.describe() << run.out;
    // The panel's normal at its middle, (0, 0, 1) before it was stood up.
    const gp_Dir normal = gp_Dir(0, 0, 1).Transformed(standing);
    const double along = Field(run.out, "draw direction:", 0) * normal.X() +
                         Field(run.out, "draw direction:", 1) * normal.Y() +
                         Field(run.out, "draw direction:", 2) * normal.Z();
    EXPECT_GT(std::fabs(along), 0.9999) << run.out;
    EXPECT_NE(run.out.find("(automatic tipping), 0 undercut elements"), std::string::npos) << run.out;
    const double arc = 2 * kRadius * kHalfAngle, width = 2 * kHalfWidth;
    std::smatch blank;
    ASSERT_TRUE(std::regex_search(run.out, blank, std::regex(R"(blank size: (\S+) x (\S+) mm)"))) << run.out;
    const double a = std::stod(blank[1]), b = std::stod(blank[2]);
    EXPECT_NEAR(std::min(a, b), arc, 0.01 * arc) << run.out;
    EXPECT_NEAR(std::max(a, b), width, 0.01 * width) << run.out;

    // The bundled cup's deck turned upside down but for 30 degrees, without results: a
    // deck keeps its own direction, and the solver refuses a part facing away from it.
    std::ifstream in(kExamples / "square_cup.zvi");
    std::ofstream out(dir / "tipped.zvi");
    std::string line;
    bool nodes = false;
    const double c = std::cos(150.0 * M_PI / 180.0), s = std::sin(150.0 * M_PI / 180.0);
    while (std::getline(in, line)) {
        if (line.rfind("block III", 0) == 0) {
            nodes = true;
        } else if (line.rfind("****", 0) == 0) {
            nodes = false;
        } else if (nodes) {
            std::istringstream fields(line);
            int id = 0;
            double x = 0, y = 0, z = 0;
            ASSERT_TRUE(fields >> id >> x >> y >> z) << line;
            std::ostringstream turned;
            turned.precision(17);
            turned << id << ' ' << x << ' ' << c * y - s * z << ' ' << s * y + c * z;
            line = turned.str();
        }
        out << line << '\n';
    }
    out.close();
    const auto refused = RunHeadless(dir.path(), {"tipped.zvi"});
    EXPECT_EQ(refused.exitCode, 1) << refused.describe();
    EXPECT_EQ(refused.out.find("draw direction:"), std::string::npos) << refused.out;
    // One message: the failure and the solver's reason.
    EXPECT_NE(refused.err.find("message: Fehler beim Berechnen des Teils!\nKolvex: The part's normals point away "
                               "from the draw direction (+z): seen from above, its 2304 elements face down"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("(merror 100)"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("the solver run failed"), std::string::npos) << refused.err;
}

// The bundled cup's deck with one element's nodes given in the other order: the
// element faces against its neighbours and would be developed as its mirror image.
// The solver refuses the deck with the element and its neighbour named, and the
// document passes that on; no blank is written.
TEST(MainJobRefusals, TurnedOverElementNamed)
{
    testsupport::TempDir dir("main-job-turned");
    std::ifstream in(kExamples / "square_cup.zvi");
    std::ofstream out(dir / "turned.zvi");
    for (std::string line; std::getline(in, line);)
        out << (line == "200 1 1 0 1 212 213 230 229" ? std::string("200 1 1 0 1 229 230 213 212") : line) << '\n';
    out.close();
    const auto refused = RunHeadless(dir.path(), {"turned.zvi"});
    EXPECT_EQ(refused.exitCode, 1) << refused.describe();
    EXPECT_NE(refused.err.find("message: Fehler beim Berechnen des Teils!\nKolvex: Wrong element data: element 200 "
                               "is turned over against its neighbour 184: both run along their common side from node 213 to node 212; give its "
                               "nodes in the other order (merror 53)"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("the solver run failed"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(dir / "turned_blank.igs"));
}

// A face the translator leaves out (a face on an offset of a plane, beside the
// round cup's faces) is named on a line "lost:"; every step still runs, and the
// run ends with exit status 3.
TEST(MainJobLosses, LostFaceNamedAndExitThree)
{
    testsupport::TempDir dir("main-job-losses");
    const TopoDS_Shape cup = ReadIges(kExamples / "round_cup.igs");
    ASSERT_FALSE(cup.IsNull());
    Handle(Geom_Plane) plane = new Geom_Plane(gp_Ax3(gp_Pnt(0, 0, 150), gp_Dir(0, 0, 1)));
    Handle(Geom_OffsetSurface) offset = new Geom_OffsetSurface(plane, 5.0);
    BRep_Builder builder;
    TopoDS_Compound part;
    builder.MakeCompound(part);
    builder.Add(part, cup);
    builder.Add(part, BRepBuilderAPI_MakeFace(offset, -20, 20, -20, 20, 1e-7).Shape());
    ASSERT_EQ(WriteExampleIges(part, (dir / "cup_and_lid.igs").c_str()), 0);

    const auto run = RunHeadless(dir.path(), {"cup_and_lid.igs"});
    EXPECT_EQ(run.exitCode, 3) << run.describe() << run.out;
    std::smatch lost;
    EXPECT_TRUE(std::regex_search(run.out, lost, std::regex(R"(\nlost: [^\n]*\b5\b[^\n]*\b6\b)"))) << run.out;
    EXPECT_NE(run.out.find("finished, but the part lost geometry"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_regular_file(dir / "cup_and_lid_blank.igs"));
    EXPECT_TRUE(fs::is_regular_file(dir / "cup_and_lid_report.pdf"));
}

// Geometry the document's road dropped without a word. Two 100 x 100 plates folded
// 180 degrees onto each other: one is left out (the solver takes no two elements on one
// set of nodes) and named, exit 3. A 1000 x 20 plate with a 9 mm hole whose loop runs the
// outer loop's way, at x = 500 where the slender cut passes: the hole is kept, as at x = 300.
TEST(MainJobLosses, FacesOnOnePlaceNamedAndAHoleTheCutCrossesKept)
{
    testsupport::TempDir dir("main-job-dropped");
    auto plate = [](const std::vector<gp_Pnt>& c) {
        return BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(c[0], c[1], c[2], c[3], true).Wire(), true).Face();
    };
    BRep_Builder builder;
    TopoDS_Compound folded;
    builder.MakeCompound(folded);
    builder.Add(folded, plate({gp_Pnt(0, 0, 0), gp_Pnt(100, 0, 0), gp_Pnt(100, 100, 0), gp_Pnt(0, 100, 0)}));
    builder.Add(folded, plate({gp_Pnt(0, 0, 0), gp_Pnt(0, 100, 0), gp_Pnt(100, 100, 0), gp_Pnt(100, 0, 0)}));
    ASSERT_EQ(WriteExampleIges(folded, (dir / "folded.igs").c_str()), 0);
    const auto run = RunHeadless(dir.path(), {"folded.igs", "5"});
    EXPECT_EQ(run.exitCode, 3) << run.describe() << run.out;
    EXPECT_NE(run.out.find("SURFACE 2 NOT MESHED: LIES ON SURFACE 1, TWO FACES ON ONE PLACE MESHED AS ONE"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("lost: Das Netz bedeckt nur 50.0 %"), std::string::npos) << run.out;

    for (const double x : {300.0, 500.0}) {
        SCOPED_TRACE(x);
        BRepBuilderAPI_MakeFace face(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)),
                                     BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1000, 0, 0), gp_Pnt(1000, 20, 0),
                                                                gp_Pnt(0, 20, 0), true)
                                         .Wire());
        const gp_Circ hole(gp_Ax2(gp_Pnt(x, 10, 0), gp_Dir(0, 0, 1)), 4.5);
        face.Add(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(hole).Edge()).Wire());
        ASSERT_EQ(WriteExampleIges(face.Face(), (dir / "strip.igs").c_str()), 0);
        const auto strip = RunHeadless(dir.path(), {"strip.igs"});
        ASSERT_TRUE(strip.ok()) << strip.describe() << strip.out;
        EXPECT_NEAR(Field(strip.out, "area"), 20000 - M_PI * 4.5 * 4.5, 5) << strip.out;
    }
}

// The example cups at the fine sizes a user gives: every surface within the mesher's node
// table, the whole part meshed and developed.
TEST(MainJobSize, ExampleCupsWholeAtFineSizes)
{
    testsupport::TempDir dir("main-job-fine");
    const struct {
        const char* part;
        const char* size;
        double blank;  // mm2 (27,010.4 at 0.5 and 27,010.8 at 0.4; the round cup 19,275.6 at 0.5)
    } cases[] = {{"square_cup.igs", "0.5", 27000}, {"round_cup.igs", "0.6", 19270}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        fs::copy_file(kExamples / c.part, dir / c.part, fs::copy_options::overwrite_existing);
        const auto run = RunHeadless(dir.path(), {c.part, c.size});
        ASSERT_TRUE(run.ok()) << run.describe() << run.out;
        EXPECT_EQ(run.out.find("\nlost:"), std::string::npos) << run.out;
        EXPECT_NEAR(Field(run.out, "area"), c.blank, 0.01 * c.blank) << run.out;
    }
}

namespace {

// The thickness of every integration point of a result file (the deck's unit).
std::vector<double> Thicknesses(const fs::path& result)
{
    std::ifstream in(result);
    std::vector<double> t;
    std::string line;
    bool on = false;
    while (std::getline(in, line)) {
        if (line.rfind("**********elem thickness", 0) == 0) {
            on = true;
            continue;
        }
        if (!line.empty() && line[0] == '*') on = false;
        std::istringstream fields(line);
        int element = 0;
        double thickness = 0.0;
        if (on && fields >> element >> thickness) t.push_back(thickness);
    }
    return t;
}

}  // namespace

// The example square cup at sizes a user gives is one part with one blank, and
// every element a piece of the sheet. At 0.6 mm the previous build folded strips
// of elements at two corners (thickness 0.004 to 13 mm on the 1 mm sheet, the
// blank 0.25 % small), at 0.7, 1.5 and 3.0 mm a few of them (at 3.0 the blank
// 0.37 % small). scripts/size-sweep.sh develops every size, 0.4 mm too.
TEST(MainJobSize, SquareCupIsOneSoundBlankAtEverySize)
{
    testsupport::TempDir dir("main-job-sizes");
    const double sheet = 1.0 / 25.4;  // the starter database's DC04 of 1.00 mm, in the deck's inches
    std::vector<double> blanks;
    for (const char* size : {"0.6", "0.7", "1.5", "3.0"}) {
        SCOPED_TRACE(size);
        const fs::path run = dir.path() / size;
        fs::create_directories(run);
        fs::copy_file(kExamples / "square_cup.igs", run / "square_cup.igs");
        const auto result = RunHeadless(run, {"square_cup.igs", size});
        ASSERT_TRUE(result.ok()) << result.describe() << result.out;
        ASSERT_NE(result.out.find("material: DC04, 1.00 mm"), std::string::npos) << result.out;
        const std::vector<double> t = Thicknesses(run / "square_cup.zvo");
        ASSERT_FALSE(t.empty());
        const auto [thinnest, thickest] = std::minmax_element(t.begin(), t.end());
        EXPECT_GT(*thinnest, sheet / 5);
        EXPECT_LT(*thickest, 2 * sheet);
        // Drawn, the cup thins at the bottom of its corners and thickens in its flange by a tenth.
        EXPECT_GT(*thinnest, 0.75 * sheet);
        EXPECT_LT(*thickest, 1.15 * sheet);
        blanks.push_back(Field(result.out, "area"));
    }
    const auto [smallest, largest] = std::minmax_element(blanks.begin(), blanks.end());
    EXPECT_GT(*smallest, 0.0);
    EXPECT_LT(*largest - *smallest, 0.003 * *largest) << *smallest << " to " << *largest;
}

// Open CASCADE's round cup (wall radius 40, depth 30, radii 6, a 20 mm flange) written
// with its faces as they are: the flange a plane with a round hole given by 40 chords,
// the fillets beside it finely sampled. At 0.5, a size a user gives, the cut for the node
// table ended a flange cut 0.17 from the seam of the fillet meeting the hole tangentially:
// the fillet's loops crossed, two surfaces were lost (93.7 %). Meshed whole and developed
// through the document, the mesh sound with the flange's rim its one free loop, Open
// CASCADE's area within 1 %, the blank as before (19,258.6 mm2). The cup at 0.4, 0.6 and
// its automatic sizes is the mesher's fixture (PellumCadCauses): the solver adds nothing
// there but minutes.
TEST(MainJobSize, OpenCascadeRoundCupWholeAtAGivenSize)
{
    testsupport::TempDir dir("main-job-occ-cup");
    sheetparts::setWriting(sheetparts::Writing::Faces);
    const double area = sheetparts::writeFlatBottomCup(dir / "cup.igs");
    sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
    ASSERT_NEAR(area, 19930.15, 1.0);
    const auto run = RunHeadless(dir.path(), {"cup.igs", "0.5"});
    ASSERT_TRUE(run.ok()) << run.describe() << run.out;
    EXPECT_EQ(run.out.find("\nlost:"), std::string::npos) << run.out;
    EXPECT_NEAR(Field(run.out, "area"), 19258.6, 0.01 * 19258.6) << run.out;
    pellum::testing::MeshData mesh;
    std::string error;
    ASSERT_TRUE(pellum::testing::readNastran(dir / "cup_res.nas", mesh, error)) << error;
    const pellum::testing::MeshReport m = pellum::testing::checkMesh(mesh);
    EXPECT_TRUE(m.sound()) << m.summary();
    EXPECT_EQ(m.freeLoops.size(), 1u) << m.summary();
    EXPECT_NEAR(m.area, area, 0.01 * area) << m.summary();
}

TEST_P(MainJob, ExportsReadBackByThePeers)
{
    DREVANTO_REQUIRE_PEER(testsupport::Peer::PythonEzdxf);
    DREVANTO_REQUIRE_PEER(testsupport::Peer::PythonMeshio);
    DREVANTO_REQUIRE_PEER(testsupport::Peer::PythonGmsh);
    const std::string part = GetParam();
    const std::string stem = fs::path(part).stem().string();
    testsupport::TempDir dir("main-job");
    fs::copy_file(kExamples / part, dir / part);
    testsupport::RunOptions in;
    in.workDir = dir.path();
    in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.path().string()}};
    const testsupport::RunResult run = testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), part}, in);
    ASSERT_TRUE(run.ok()) << run.describe() << run.out;

    // The blank IGES: one planar face whose box is the blank's.
    IGESControl_Reader reader;
    ASSERT_EQ(reader.ReadFile((dir / (stem + "_blank.igs")).c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    ASSERT_EQ(reader.NbShapes(), 1);
    const TopoDS_Shape shape = reader.OneShape();
    int faces = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        ++faces;
        GeomLib_IsPlanarSurface planar(BRep_Tool::Surface(TopoDS::Face(ex.Current())), 1e-7);
        EXPECT_TRUE(planar.IsPlanar());
    }
    EXPECT_EQ(faces, 1);
    Bnd_Box box;
    BRepBndLib::AddOptimal(shape, box, false, false);
    double lo[3], hi[3];
    box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], Field(run.out, "blank box:", k), 1e-6) << "min " << k;
        EXPECT_NEAR(hi[k], Field(run.out, "blank box:", k + 3), 1e-6) << "max " << k;
    }

    // The blank DXF passes ezdxf's audit with its one outline; the results'
    // NASTRAN has the part mesh's counts for meshio and gmsh.
    const testsupport::RunResult probe = testsupport::runProgram(
        {testsupport::kPython, (fs::path(DREVANTO_SOURCE_DIR) / "headless" / "tests" / "pipeline_probe.py").string(),
         (dir / (stem + "_blank.dxf")).string(), (dir / (stem + "_res.nas")).string()});
    ASSERT_TRUE(probe.ok()) << probe.describe();
    const double nodes = Field(run.out, "mesh:"), elements = Field(run.out, "nodes,");
    ASSERT_GT(nodes, 0);
    EXPECT_EQ(Field(probe.out, "AUDIT"), 0) << probe.out;
    EXPECT_EQ(Field(probe.out, "POLYLINES"), 1) << probe.out;
    // The DXF names the unit its coordinates are in, the one the run reports in.
    const bool mm = run.out.find(" mm2, weight") != std::string::npos;
    ASSERT_TRUE(mm || run.out.find(" in2, weight") != std::string::npos) << run.out;
    EXPECT_EQ(Field(probe.out, "UNITS"), mm ? 4 : 1) << probe.out;
    for (const char* peer : {"MESHIO", "GMSH"}) {
        EXPECT_EQ(Field(probe.out, peer, 0), nodes) << peer << ": " << probe.out;
        EXPECT_EQ(Field(probe.out, peer, 1), elements) << peer << ": " << probe.out;
    }

    // The report is HTML showing the part's thickness, its picture beside it
    // with the tag in the picture's aspect, and the material chosen.
    const fs::path report = dir / (stem + "_report.html");
    const testsupport::RunResult lint = testsupport::runProgram({"xmllint", "--html", "--noout", report.string()});
    EXPECT_TRUE(lint.ok()) << lint.describe();
    const std::string html = ReadText(report);
    EXPECT_NE(html.find("<I>Dicke </I>"), std::string::npos) << html;
    EXPECT_NE(html.find("<B>Materialtyp:</B></TH>\n<TD ALIGN =\"LEFT\"><I>DC04</I>"), std::string::npos) << html;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(html, m, std::regex(R"re(<IMG SRC = "([^"]+)" WIDTH="(\d+)" HEIGHT="(\d+)")re"))) << html;
    EXPECT_EQ(m[1].str(), stem + "_report.jpg");
    const std::string jpeg = ReadText(dir / m[1].str());
    ASSERT_GT(jpeg.size(), 1000u);
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    // The headless view draws 1024 x 768 pixels: 4 : 3.
    EXPECT_EQ(std::stoi(m[2]) * 3, std::stoi(m[3]) * 4) << m[0];
    // The part lies clear of the colour bar's labels: in the picture and on
    // the printed page (rendered at 100 dpi) beside its value labels.
    const QImage picture(QString::fromStdString((dir / m[1].str()).string()));
    ASSERT_FALSE(picture.isNull());
    const QRect labels = legendclearance::PictureLabelArea(picture);
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(legendclearance::ColouredPixels(picture, labels), 0);
    const std::string pdf = (dir / (stem + "_report.pdf")).string();
    const testsupport::RunResult words = testsupport::runProgram({"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"});
    ASSERT_TRUE(words.ok()) << words.describe();
    ASSERT_TRUE(testsupport::runProgram({"pdftoppm", "-r", "100", "-f", "1", "-l", "1", "-png", "-singlefile", pdf,
                                         (dir / "page").string()})
                    .ok());
    const QImage page(QString::fromStdString((dir / "page.png").string()));
    ASSERT_FALSE(page.isNull());
    const double dots = 100.0 / 72.0;
    const std::vector<QRectF> printed = legendclearance::NumberBoxesRightOf(words.out, page.width() / dots * 0.6);
    EXPECT_GE(printed.size(), 10u) << words.out;
    for (const QRectF& box : printed) {
        const QRect area(QPoint(static_cast<int>(box.left() * dots), static_cast<int>(box.top() * dots)),
                         QPoint(static_cast<int>(box.right() * dots), static_cast<int>(box.bottom() * dots)));
        EXPECT_EQ(legendclearance::ColouredPixels(page, area), 0) << "label at " << box.left() << ", " << box.top();
    }
    // The material is the starter database's DC04: 1 mm of steel of 7.85 g/cm3.
    EXPECT_NE(run.out.find("material: DC04, 1.00 mm\n"), std::string::npos) << run.out;
    const double weight = Field(run.out, "area") * 1.0 * 7.85e-6;
    EXPECT_NEAR(Field(run.out, "weight"), weight, 0.01 * weight + 0.001) << run.out;
    EXPECT_NE(run.out.find(" mm2, weight "), std::string::npos) << run.out;

    // The project's deck opened again has its results: no second solve.
    const testsupport::RunResult again =
        testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), stem + ".zvi"}, in);
    ASSERT_TRUE(again.ok()) << again.describe() << again.out;
    EXPECT_NE(again.out.find("are current"), std::string::npos) << again.out;
    EXPECT_EQ(again.out.find("== solve"), std::string::npos) << again.out;
    EXPECT_EQ(Field(again.out, "blank size:"), Field(run.out, "blank size:"));
}

INSTANTIATE_TEST_SUITE_P(ExampleParts, MainJob, ::testing::Values("square_cup.igs", "round_cup.igs"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return fs::path(info.param).stem().string();
                         });

// A STEP part goes through Open CASCADE into IGES in the open's work folder,
// then the same way; a second open reads the LIN file the first one left beside
// the part. The file name's quote, blanks and semicolon reach every child
// program as they are.
TEST(MainJobStep, StepPartThroughIges)
{
    testsupport::TempDir top("main-job-step");
    const fs::path dir = top / "parts folder";
    fs::create_directories(dir);
    const std::string name = "it's a; round cup";
    IGESControl_Reader reader;
    ASSERT_EQ(reader.ReadFile((kExamples / "round_cup.igs").c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    STEPControl_Writer writer;
    ASSERT_EQ(writer.Transfer(reader.OneShape(), STEPControl_AsIs), IFSelect_RetDone);
    ASSERT_EQ(writer.Write((dir / (name + ".stp")).c_str()), IFSelect_RetDone);
    testsupport::RunOptions in;
    in.workDir = dir;
    in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", top.path().string()}};
    const auto first = testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), name + ".stp"}, in);
    ASSERT_TRUE(first.ok()) << first.describe() << first.out;
    EXPECT_FALSE(fs::exists(dir / (name + ".igs")));
    EXPECT_TRUE(fs::exists(dir / (name + ".lin")));
    EXPECT_TRUE(fs::exists(dir / (name + "_blank.igs")));
    const fs::file_time_type translated = fs::last_write_time(dir / (name + ".lin"));
    const auto second = testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), name + ".stp"}, in);
    ASSERT_TRUE(second.ok()) << second.describe() << second.out;
    EXPECT_EQ(fs::last_write_time(dir / (name + ".lin")), translated);
    EXPECT_EQ(Field(second.out, "blank size:"), Field(first.out, "blank size:"));
}
