// The main job through the headless document on both example parts, with the
// real translator, mesher and solver; the exports read back by the peers:
// Open CASCADE (blank IGES), ezdxf (blank DXF), meshio and gmsh (results
// NASTRAN) and xmllint (report).
#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "Peers.h"
#include "RunProgram.h"
#include "TempDir.h"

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

// The number after "key" on the driver's or the probe's output, -1 when absent.
double Field(const std::string& text, const std::string& key, int index = 0)
{
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return -1;
    std::istringstream in(text.substr(at + key.size()));
    double v = -1;
    for (int i = 0; i <= index; ++i) in >> v;
    return v;
}

class MainJob : public ::testing::TestWithParam<const char*> {};

}  // namespace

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
        {testsupport::kPython, (kExamples / "tests" / "pipeline_probe.py").string(),
         (dir / (stem + "_blank.dxf")).string(), (dir / (stem + "_res.nas")).string()});
    ASSERT_TRUE(probe.ok()) << probe.describe();
    const double nodes = Field(run.out, "mesh:"), elements = Field(run.out, "nodes,");
    ASSERT_GT(nodes, 0);
    EXPECT_EQ(Field(probe.out, "AUDIT"), 0) << probe.out;
    EXPECT_EQ(Field(probe.out, "POLYLINES"), 1) << probe.out;
    for (const char* peer : {"MESHIO", "GMSH"}) {
        EXPECT_EQ(Field(probe.out, peer, 0), nodes) << peer << ": " << probe.out;
        EXPECT_EQ(Field(probe.out, peer, 1), elements) << peer << ": " << probe.out;
    }

    // The report is HTML and carries the blank's area in the user's units.
    const fs::path report = dir / (stem + "_report.html");
    const testsupport::RunResult lint = testsupport::runProgram({"xmllint", "--html", "--noout", report.string()});
    EXPECT_TRUE(lint.ok()) << lint.describe();
    const std::string html = ReadText(report);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(html, m, std::regex(R"(Platinenfl\S*</B></TH>\s*<TD[^>]*><I>\s*([0-9.]+) (mm|in)<sup>2)")))
        << html;
    EXPECT_NEAR(std::stod(m[1]), Field(run.out, "area"), 0.06);
    EXPECT_NE(run.out.find(" " + m[2].str() + "2\n"), std::string::npos) << run.out;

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

// A STEP part goes through Open CASCADE into IGES beside it, then the same way;
// a second open reads the LIN file the first one left. The file name's quote,
// blanks and semicolon reach every child program as they are.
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
    EXPECT_TRUE(fs::exists(dir / (name + ".igs")));
    EXPECT_TRUE(fs::exists(dir / (name + ".lin")));
    EXPECT_TRUE(fs::exists(dir / (name + "_blank.igs")));
    const fs::file_time_type converted = fs::last_write_time(dir / (name + ".igs"));
    const auto second = testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), name + ".stp"}, in);
    ASSERT_TRUE(second.ok()) << second.describe() << second.out;
    EXPECT_EQ(fs::last_write_time(dir / (name + ".igs")), converted);
    EXPECT_EQ(Field(second.out, "blank size:"), Field(first.out, "blank size:"));
}
