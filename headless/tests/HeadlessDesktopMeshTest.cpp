// The headless program meshes as the desktop program does: the document's
// mesh step at the part's automatic sizes gives the same mesher command (the
// unit flag "-s" of the geometry's unit among it) and the same mesh headless
// and through the document as the mesh panel drives it, on a part in
// millimetres and the same part in inches. Unknown units stop the headless
// run with the reason.
#include "ShellApplication.h"
#include "ShellTestSupport.h"

#include "DisplayMesh.h"
#include "MonitoredChildRunner.h"
#include "PartModel.h"
#include "RunProgram.h"

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <regex>

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(DREVANTO_SOURCE_DIR) / "examples";

// The round cup written again in the unit given ("MM" or "IN").
void WriteCup(const fs::path& path, const char* unit)
{
    IGESControl_Reader reader;
    ASSERT_EQ(reader.ReadFile((kExamples / "round_cup.igs").c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("write.iges.unit", unit);
    IGESControl_Writer writer(unit, 0);
    writer.AddShape(reader.OneShape());
    writer.ComputeModel();
    ASSERT_TRUE(writer.Write(path.c_str()));
}

// The command with the work folder written as "<folder>".
std::string InFolder(std::string command, const fs::path& folder)
{
    const std::string path = folder.string();
    for (std::size_t at; (at = command.find(path)) != std::string::npos;) command.replace(at, path.size(), "<folder>");
    return command;
}

}  // namespace

TEST(HeadlessDesktopMesh, SameCommandAndMeshInMillimetresAndInches)
{
    EnsureApplication();
    for (const char* unit : {"MM", "IN"}) {
        SCOPED_TRACE(unit);
        testsupport::TempDir dir("headless-desktop-mesh");
        const fs::path desk = dir / "desktop", headless = dir / "headless";
        fs::create_directories(desk);
        fs::create_directories(headless);
        WriteCup(desk / "cup.igs", unit);
        fs::copy_file(desk / "cup.igs", headless / "cup.igs");
        setenv("QZV_REGISTRY_DIR", dir.path().c_str(), 1);

        // The desktop: the document opens the part and meshes it at the sizes
        // the mesh panel shows, the part's automatic ones.
        RecordingUi ui;
        MonitoredChildRunner runner;
        const ProgramPaths paths(fs::path(DREVANTO_BIN_DIR));
        std::string command;
        int nodes = 0, elements = 0;
        {
            CDrevantoDoc doc(paths, &ui);
            doc.SetChildRunner(&runner);
            doc.m_mesherPath = paths.mesher;
            ASSERT_EQ(doc.OpenModel(desk / "cup.igs"), 0);
            doc.SetPathName((desk / "cup.igs").string());
            PartModel& model = *doc.m_partModel;
            ASSERT_EQ(doc.MeshPart(static_cast<float>(model.m_elementSize), static_cast<float>(model.m_maxElementSize),
                                   false),
                      0);
            for (const std::string& a : doc.LastMesherCommand()) command += (command.empty() ? "" : " ") + a;
            nodes = model.m_mesh->GetNodeCount();
            elements = model.m_mesh->GetElementCount();
        }
        // Millimetres go to the mesher as unit 2, inches as unit 1.
        EXPECT_NE(command.find(std::string(" -s ") + (unit[0] == 'M' ? "2" : "1")), std::string::npos) << command;
        ASSERT_GT(elements, 0);

        testsupport::RunOptions in;
        in.workDir = headless;
        in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.path().string()}};
        const auto run = testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), "cup.igs"}, in);
        // In inches the automatic sizes mesh 3.2 % short of the cup's surfaces
        // (19216 of 19851 mm², whole in millimetres): named, and the run goes on.
        if (unit[0] == 'I' && run.exitCode == 3) {
            EXPECT_NE(run.out.find("lost: Das Netz bedeckt nur"), std::string::npos) << run.out;
        } else {
            ASSERT_TRUE(run.ok()) << run.describe() << run.out;
        }
        std::smatch said;
        ASSERT_TRUE(std::regex_search(run.out, said, std::regex("mesher command: ([^\n]*)\n"))) << run.out;
        EXPECT_EQ(InFolder(said[1], headless), InFolder(command, desk));
        ASSERT_TRUE(std::regex_search(run.out, said, std::regex(R"(mesh: (\d+) nodes, (\d+) elements)"))) << run.out;
        EXPECT_EQ(std::stoi(said[1]), nodes);
        EXPECT_EQ(std::stoi(said[2]), elements);
        // The geometry both meshed, as the open translated it.
        EXPECT_EQ(ReadText(headless / "cup.lin"), ReadText(desk / "cup.lin"));
    }
    unsetenv("QZV_REGISTRY_DIR");
}

// An IGES file whose unit flag names no unit: the headless run stops after the
// open, with the reason, before anything of a guessed size is solved.
TEST(HeadlessDesktopMesh, UnknownUnitStopsTheRun)
{
    testsupport::TempDir dir("headless-units");
    std::string iges = ReadText(kExamples / "round_cup.igs");
    // The global section's unit flag and name: ",2,2HMM," becomes ",0,2HXX,",
    // no unit flag and a unit name nobody knows.
    const std::size_t at = iges.find(",2,2HMM,");
    ASSERT_NE(at, std::string::npos);
    iges.replace(at, 8, ",0,2HXX,");
    WriteText(dir / "cup.igs", iges);
    testsupport::RunOptions in;
    in.workDir = dir.path();
    in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.path().string()}};
    const auto run = testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), "cup.igs"}, in);
    EXPECT_EQ(run.exitCode, 1) << run.describe() << run.out;
    EXPECT_NE(run.err.find("unit of length"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("== mesh"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir / "cup.zvi"));
}

// The mesh's area is measured against the area of the part's surfaces as
// translated: meshed fine enough that the mesh step cuts the cup's surfaces
// into pieces, the area is still the cup's (Open CASCADE's of the same file).
TEST(HeadlessDesktopMesh, GeometryAreaIsThePartsAfterTheCuts)
{
    EnsureApplication();
    testsupport::TempDir dir("geometry-area");
    setenv("QZV_REGISTRY_DIR", dir.path().c_str(), 1);
    fs::copy_file(kExamples / "round_cup.igs", dir / "cup.igs");
    IGESControl_Reader reader;
    ASSERT_EQ(reader.ReadFile((dir / "cup.igs").c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    GProp_GProps props;
    BRepGProp::SurfaceProperties(reader.OneShape(), props);
    const double area = props.Mass();

    RecordingUi ui;
    MonitoredChildRunner runner;
    const ProgramPaths paths(fs::path(DREVANTO_BIN_DIR));
    CDrevantoDoc doc(paths, &ui);
    doc.SetChildRunner(&runner);
    doc.m_mesherPath = paths.mesher;
    ASSERT_EQ(doc.OpenModel(dir / "cup.igs"), 0);
    for (const double mm : {5.0, 0.5}) {
        const float size = static_cast<float>(mm / 25.4);
        ASSERT_EQ(doc.MeshPart(size, size, false), 0) << mm;
        EXPECT_NEAR(doc.GeometryArea(), area, 0.02 * area) << mm << " mm";
    }
    unsetenv("QZV_REGISTRY_DIR");
}

// A closed part stops with the reason, before anything is solved: a box's
// normals cancel out and give no draw direction; a capped cylinder gets one,
// but no open boundary for the blank holder (said on the console and in the
// document's message).
TEST(HeadlessDesktopMesh, ClosedPartsSayWhy)
{
    struct Case {
        const char* what;
        TopoDS_Shape shape;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"box", BRepPrimAPI_MakeBox(40.0, 30.0, 20.0).Shape(),
         {"the automatic tipping failed: the part's elements give no draw direction", "closed body"}},
        {"capped cylinder", BRepPrimAPI_MakeCylinder(20.0, 10.0).Shape(),
         {"the blank holder failed: the part has no open boundary to hold",
          "message: Das Teil hat keinen offenen Rand"}},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir("headless-closed");
        IGESControl_Controller::Init();
        Interface_Static::SetCVal("write.iges.unit", "MM");
        IGESControl_Writer writer("MM", 1);
        writer.AddShape(c.shape);
        writer.ComputeModel();
        ASSERT_TRUE(writer.Write((dir / "part.igs").c_str()));
        testsupport::RunOptions in;
        in.workDir = dir.path();
        in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.path().string()}};
        const auto run =
            testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), "part.igs", "5"}, in);
        EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.describe() << run.out;
        for (const std::string& words : c.said)
            EXPECT_NE(run.err.find(words), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(run.out.find("== solve"), std::string::npos) << c.what << ": " << run.out;
    }
}
