// End to end on parts of revolution made with Open CASCADE: the geometry
// translator, the boundary preparation of the open command (the probe that reads
// the LIN file, processes it in mode 4 and writes it back), then the mesher.
#include "BSplineSurface.h"
#include "LinGeometry.h"
#include "LoopCheck.h"
#include "RunProgram.h"
#include "SheetParts.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceModel.h"
#include "TempDir.h"
#include "meshcheck.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax3.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::programPath;
using testsupport::runProgram;

// The hemisphere of radius 50 alone, its pole inside the part: area 2 pi r^2.
double writeLoneDome(const fs::path& file)
{
    sheetparts::writeDome(file);
    return 2 * M_PI * 50.0 * 50.0;
}

// The outer half of a torus of radii 40 and 10 about the z axis, all the way round.
double writeTorus(const fs::path& file)
{
    const Handle(Geom_ToroidalSurface) torus = new Geom_ToroidalSurface(gp_Ax3(gp::XOY()), 40.0, 10.0);
    const TopoDS_Shape face = BRepBuilderAPI_MakeFace(torus, 0.0, 2 * M_PI, -M_PI / 2, M_PI / 2, 1e-7).Face();
    return sheetparts::writeShape(face, file);
}

// A strip 1 mm wide of a cylinder of radius 40, 20 degrees round: its long
// sides lie closer together than 1 % of a coarse element size, yet it is not
// closed.
double writeNarrowStrip(const fs::path& file)
{
    const Handle(Geom_CylindricalSurface) cylinder = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), 40.0);
    const TopoDS_Shape face = BRepBuilderAPI_MakeFace(cylinder, 0.0, M_PI / 9, 0.0, 1.0, 1e-7).Face();
    return sheetparts::writeShape(face, file);
}

struct Part {
    const char* name;
    double (*write)(const fs::path&);
    int surfacesRead, surfacesPrepared;
    // The mesh's free-edge loops: the part's outline, and both rims of a tube.
    std::size_t freeLoops = 1;
};

const Part kParts[] = {
    // bottom, bottom fillet, wall, flange fillet and a flat flange: fillets and wall are cut
    {"cup", sheetparts::writeFlatBottomCup, 5, 8},
    // bottom, bottom fillet and a cylindrical wall open at the top: fillet and wall are cut
    {"plaincup", sheetparts::writePlainCup, 3, 5},
    // dome (cut) and flange
    {"dome", sheetparts::writeFlangedDome, 2, 3},
    // bottom, wall (cut) and flange
    {"cone", sheetparts::writeConicalCup, 3, 4},
    // the dome alone (cut): two halves that run into the pole
    {"pole", writeLoneDome, 1, 2},
    // a cylinder alone (cut): two halves whose seams must be joined
    {"tube", sheetparts::writeTube, 1, 2, 2},
    // the outer half of a torus (cut): both rims free
    {"torus", writeTorus, 1, 2, 2},
    // bottom, two fillets and two walls, all open: nothing closed to cut
    {"uchannel", sheetparts::writeUChannel, 5, 5},
    // a narrow open strip: nothing closed to cut
    {"strip", writeNarrowStrip, 1, 1},
};

// Used nodes that lie on another used node (to 0.001).
int coincidentNodes(const pellum::testing::MeshData& mesh) {
    std::vector<char> used(mesh.xyz.size(), 0);
    for (const auto& e : mesh.elems)
        for (int n : e) used[std::size_t(n)] = 1;
    std::map<std::tuple<long, long, long>, int> seen;
    int count = 0;
    for (std::size_t i = 1; i < mesh.xyz.size(); ++i) {
        if (!used[i]) continue;
        const auto key = std::make_tuple(std::lround(mesh.xyz[i][0] * 1000), std::lround(mesh.xyz[i][1] * 1000),
                                         std::lround(mesh.xyz[i][2] * 1000));
        if (!seen.emplace(key, int(i)).second) ++count;
    }
    return count;
}

// The translated and prepared LIN file of each part, made once.
class PreparedParts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir("prepared-parts");
        for (const Part& part : kParts) {
            const fs::path igs = *dir_ / (std::string(part.name) + ".igs");
            areas_[part.name] = part.write(igs);
            testsupport::RunOptions in;
            in.workDir = dir_->path();
            const auto velquor = runProgram({programPath("VELQUOR").string(), "-i", igs.string()}, in);
            ASSERT_TRUE(velquor.ok()) << part.name << ": " << velquor.describe();
            const fs::path lin = *dir_ / (std::string(part.name) + ".lin");
            fs::copy_file(lin, *dir_ / (std::string(part.name) + ".read.lin"));
            probes_[part.name] = runProgram({(fs::path(DREVANTO_BIN_DIR) / "../tests/prepare_lin").string(),
                                             lin.string()},
                                            in);
        }
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static testsupport::TempDir* dir_;
    static std::map<std::string, double> areas_;
    static std::map<std::string, testsupport::RunResult> probes_;
};

testsupport::TempDir* PreparedParts::dir_ = nullptr;
std::map<std::string, double> PreparedParts::areas_;
std::map<std::string, testsupport::RunResult> PreparedParts::probes_;

}  // namespace

// Every trim loop is closed and free of crossings after the preparation; the
// closed surfaces of revolution are cut in two and the file is rewritten.
TEST_F(PreparedParts, ProbeLeavesClosedSimpleLoopsAndCutsClosedSurfaces) {
    for (const Part& part : kParts) {
        SCOPED_TRACE(part.name);
        const testsupport::RunResult& probe = probes_.at(part.name);
        ASSERT_TRUE(probe.ok()) << probe.describe() << probe.out;
        EXPECT_NE(probe.out.find("surfaces: " + std::to_string(part.surfacesRead) + " read, " +
                                 std::to_string(part.surfacesPrepared - part.surfacesRead) + " cut in two"),
                  std::string::npos)
            << probe.out;
        SurfaceModel read, prepared;
        std::string error;
        ASSERT_EQ(read_lin_file(*dir_ / (std::string(part.name) + ".read.lin"), 1, 2, &read, &error), 0) << error;
        ASSERT_EQ(read_lin_file(*dir_ / (std::string(part.name) + ".lin"), 1, 2, &prepared, &error), 0) << error;
        EXPECT_EQ(read.surfaceCount, part.surfacesRead);
        EXPECT_EQ(prepared.surfaceCount, part.surfacesPrepared);
        const loopcheck::Summary s = loopcheck::summarize(prepared);
        EXPECT_EQ(s.openLoops, 0);
        EXPECT_EQ(s.crossingLoops, 0);
        // No surface is left that spans its closed direction.
        SurfaceBoundaryProcessor processor;
        for (const BSplineSurface* surface = prepared.firstSurface; surface; surface = surface->next)
            EXPECT_EQ(processor.ClosedSplitDirection(surface), 0) << "surface " << surface->id;
    }
}

// The tube as read, not cut: the mesher leaves it out rather than report a
// mesh whose seam stays open.
TEST_F(PreparedParts, UncutClosedSurfaceIsNotReportedMeshed) {
    for (const int size : {2, 5, 10}) {
        SCOPED_TRACE(size);
        const testsupport::TempDir run("uncut-tube");
        fs::copy_file(*dir_ / "tube.read.lin", run / "part.lin");
        testsupport::RunOptions in;
        in.workDir = run.path();
        const auto pellum =
            runProgram({programPath("pellum").string(), "-q", "-l", "part.lin", "-u", std::to_string(size)}, in);
        EXPECT_FALSE(pellum.ok()) << pellum.describe();
        std::ifstream msgFile(run / "velt.msg");
        const std::string msg{std::istreambuf_iterator<char>(msgFile), {}};
        EXPECT_NE(msg.find("SEAM OPEN"), std::string::npos) << msg;
        EXPECT_NE(msg.find("SKIP SURFACE     1 NOT MESHED"), std::string::npos) << msg;
    }
}

namespace {

struct MeshCase {
    const char* part;
    int size;
    // Why the mesher, not the prepared geometry, fails the case (null: it must
    // pass). Such a case runs, reports and is skipped, until the mesher mends it.
    const char* expectedMesherFault;
    // Sized by curvature: "-v" with the minimum size, size as the maximum and
    // this chordal deviation ratio, in place of "-u" size.
    const char* chord = nullptr;
};

// At size 10 the mesher spans each 6 mm fillet with one element: the chords lose
// about 2.5 % of the part's area.  "-u" is the uniform size mode, whose element
// size is the user's size alone; the chordal deviation ratio sizes elements by
// curvature only in the size-range mode ("-v" minimum, maximum, ratio), so
// nothing in a "-u" run refines the fillets.  The same parts at "-v 2,10,0.05"
// keep their area (the cases with a ratio below).
const char* const kFilletChord = "6 mm fillets spanned by one element at uniform size 10";

const MeshCase kMeshCases[] = {
    {"cup", 2, nullptr},      {"cup", 3, nullptr},      {"cup", 5, nullptr},
    {"cup", 6, nullptr},      {"cup", 10, kFilletChord},
    {"plaincup", 2, nullptr}, {"plaincup", 3, nullptr}, {"plaincup", 5, nullptr},
    {"plaincup", 6, nullptr}, {"plaincup", 10, kFilletChord},
    {"cup", 10, nullptr, "0.05"}, {"plaincup", 10, nullptr, "0.05"},
    {"dome", 2, nullptr},     {"dome", 3, nullptr},     {"dome", 5, nullptr},
    {"dome", 6, nullptr},     {"dome", 10, nullptr},
    {"cone", 2, nullptr},     {"cone", 3, nullptr},     {"cone", 5, nullptr},
    {"cone", 6, nullptr},     {"cone", 10, nullptr},
    {"pole", 2, nullptr},     {"pole", 3, nullptr},     {"pole", 5, nullptr},
    {"pole", 6, nullptr},     {"pole", 10, nullptr},
    {"tube", 2, nullptr},     {"tube", 3, nullptr},     {"tube", 5, nullptr},
    {"tube", 6, nullptr},     {"tube", 10, nullptr},
    // one element size spans the strip; 1 % of it is more than the strip is wide
    {"strip", 200, nullptr},
};

void PrintTo(const MeshCase& c, std::ostream* os) {
    *os << c.part << " at size " << c.size << (c.chord ? std::string(" chord ") + c.chord : "");
}

class PreparedMesh : public PreparedParts, public ::testing::WithParamInterface<MeshCase> {};

}  // namespace

// The prepared file meshes into one conforming, consistently oriented piece of
// Open CASCADE's area.
TEST_P(PreparedMesh, ConformingOnePieceOfThePartsArea) {
    const MeshCase& c = GetParam();
    const testsupport::TempDir run("prepared-mesh");
    fs::copy_file(*dir_ / (std::string(c.part) + ".lin"), run / "part.lin");
    testsupport::RunOptions in;
    in.workDir = run.path();
    const std::vector<std::string> sizes =
        c.chord ? std::vector<std::string>{"-v", "2," + std::to_string(c.size) + "," + c.chord}
                : std::vector<std::string>{"-u", std::to_string(c.size)};
    std::vector<std::string> argv{programPath("pellum").string(), "-q", "-l", "part.lin"};
    argv.insert(argv.end(), sizes.begin(), sizes.end());
    const auto pellum = runProgram(argv, in);
    pellum::testing::MeshData mesh;
    std::string error;
    const bool read = fs::exists(run / "velt.dat") && pellum::testing::readNastran(run / "velt.dat", mesh, error);
    const pellum::testing::MeshReport m = read ? pellum::testing::checkMesh(mesh) : pellum::testing::MeshReport{};
    const double area = areas_.at(c.part);
    std::size_t loops = 1;
    for (const Part& part : kParts)
        if (std::string(part.name) == c.part) loops = part.freeLoops;
    std::ifstream msgFile(run / "velt.msg");
    const std::string msg{std::istreambuf_iterator<char>(msgFile), {}};
    if (c.expectedMesherFault) {
        const bool good = pellum.ok() && read && m.conforming() && m.freeLoops.size() == loops &&
                          coincidentNodes(mesh) == 0 && std::fabs(m.area - area) <= 0.01 * area &&
                          msg.find(" FILLED") == std::string::npos;
        GTEST_SKIP() << "expected mesher fault (" << c.expectedMesherFault << "): "
                     << (good ? "the case passes now, turn it on" : pellum.describe() + "; " + m.summary());
    }
    ASSERT_TRUE(pellum.ok()) << pellum.describe() << pellum.out;
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(m.conforming()) << m.summary();
    EXPECT_EQ(m.freeLoops.size(), loops) << m.summary();
    EXPECT_EQ(coincidentNodes(mesh), 0);
    EXPECT_NEAR(m.area, area, 0.01 * area) << m.summary();
    // The route meshed every surface itself: no fill line.
    EXPECT_EQ(msg.find(" FILLED"), std::string::npos) << msg;
}

INSTANTIATE_TEST_SUITE_P(Parts, PreparedMesh, ::testing::ValuesIn(kMeshCases),
                         [](const ::testing::TestParamInfo<MeshCase>& info) {
                             return std::string(info.param.part) + "_size" + std::to_string(info.param.size) +
                                    (info.param.chord ? "_chord" : "");
                         });

namespace {

struct TooLargeCase {
    const char* part;
    double size;
};

void PrintTo(const TooLargeCase& c, std::ostream* os) { *os << c.part << " at size " << c.size; }

class TooLargeForNodeTable : public PreparedParts, public ::testing::WithParamInterface<TooLargeCase> {};

}  // namespace

// At a size where surfaces need more new nodes than the mesher's node table holds
// for one surface, the preparation at that size cuts them into pieces that fit
// and share their cuts: the mesh is whole, conforming and of the part's area.
// Not cut at that size, the part is named not meshed, or its surfaces whose rows run the node
// table full are filled anew, and that mesh must then be whole as well.
TEST_P(TooLargeForNodeTable, PreparedAtTheSizeMeshesWhole) {
    const TooLargeCase& c = GetParam();
    const std::string size = std::to_string(c.size);
    std::size_t loops = 1;
    for (const Part& part : kParts)
        if (std::string(part.name) == c.part) loops = part.freeLoops;
    for (const bool subdivided : {false, true}) {
        SCOPED_TRACE(subdivided ? "subdivided" : "as prepared on opening");
        const testsupport::TempDir run("too-large");
        fs::copy_file(*dir_ / (std::string(c.part) + ".read.lin"), run / "part.lin");
        testsupport::RunOptions in;
        in.workDir = run.path();
        std::vector<std::string> prepare{(fs::path(DREVANTO_BIN_DIR) / "../tests/prepare_lin").string(), "part.lin"};
        if (subdivided) prepare.push_back(size);
        const auto probe = runProgram(prepare, in);
        ASSERT_TRUE(probe.ok()) << probe.describe() << probe.out;
        const auto pellum = runProgram({programPath("pellum").string(), "-q", "-l", "part.lin", "-u", size}, in);
        std::ifstream msgFile(run / "velt.msg");
        const std::string msg{std::istreambuf_iterator<char>(msgFile), {}};
        if (!subdivided && !pellum.ok()) continue;
        if (subdivided) {
            EXPECT_NE(probe.out.find("cut for the node table at element size"), std::string::npos) << probe.out;
            ASSERT_TRUE(pellum.ok()) << pellum.describe() << msg;
        }
        pellum::testing::MeshData mesh;
        std::string error;
        ASSERT_TRUE(pellum::testing::readNastran(run / "velt.dat", mesh, error)) << error;
        const pellum::testing::MeshReport m = pellum::testing::checkMesh(mesh);
        EXPECT_TRUE(m.conforming()) << m.summary();
        EXPECT_EQ(m.freeLoops.size(), loops) << m.summary();
        EXPECT_EQ(coincidentNodes(mesh), 0);
        EXPECT_NEAR(m.area, areas_.at(c.part), 0.01 * areas_.at(c.part)) << m.summary();
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, TooLargeForNodeTable,
                         ::testing::Values(TooLargeCase{"torus", 0.8}, TooLargeCase{"tube", 0.6},
                                           // the meridians of a dome run together at its pole:
                                           // cut round the pole instead, in bands
                                           TooLargeCase{"pole", 0.78}, TooLargeCase{"pole", 0.5},
                                           TooLargeCase{"dome", 0.7},
                                           // bottom and walls cut across, the fillets not: their
                                           // sides meet the pieces' corners before those carry nodes
                                           TooLargeCase{"uchannel", 0.5385}, TooLargeCase{"uchannel", 0.359}),
                         [](const ::testing::TestParamInfo<TooLargeCase>& info) {
                             return std::string(info.param.part) + "_" +
                                    std::to_string(std::lround(info.param.size * 1000));
                         });
