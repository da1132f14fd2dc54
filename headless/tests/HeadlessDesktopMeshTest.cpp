// The headless program meshes as the desktop program does: the document's
// mesh step at the part's automatic sizes gives the same mesher command (the
// unit flag "-s" of the geometry's unit among it) and the same mesh headless
// and through the document as the mesh panel drives it, on a part in
// millimetres and the same part in inches; the part in inches gets the same
// sizes and a mesh as whole as in millimetres. Unknown units stop the headless
// run with the reason, a full disk at the mesh step with its message.
#include "ShellApplication.h"
#include "ShellTestSupport.h"

#include "DisplayMesh.h"
#include "MonitoredChildRunner.h"
#include "PartModel.h"
#include "RunProgram.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Builder.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>
#include <gp.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <utility>

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(DREVANTO_SOURCE_DIR) / "examples";

// The round cup written again in the unit given ("MM" or "IN"), drawn at the
// scale given.
void WriteCup(const fs::path& path, const char* unit, double scale = 1.0)
{
    IGESControl_Reader reader;
    ASSERT_EQ(reader.ReadFile((kExamples / "round_cup.igs").c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    TopoDS_Shape cup = reader.OneShape();
    if (scale != 1.0) {
        gp_Trsf scaling;
        scaling.SetScale(gp::Origin(), scale);
        cup = BRepBuilderAPI_Transform(cup, scaling, true).Shape();
    }
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("write.iges.unit", unit);
    IGESControl_Writer writer(unit, 0);
    writer.AddShape(cup);
    writer.ComputeModel();
    ASSERT_TRUE(writer.Write(path.c_str()));
}

// The command with the work folder written as "<folder>".
std::string InFolder(std::string command, const fs::path& folder)
{
    const std::string path = folder.string();
    for (std::size_t at; (at = command.find(path)) != std::string::npos;) command.replace(at, path.size(), "<folder>");
    // Each run of the mesher has a work folder of its own.
    return std::regex_replace(command, std::regex(R"(/\.[^/ ]*-mesh-[A-Za-z0-9]{6}/)"), "/<work>/");
}

// The element sizes of a mesher command line ("-v smallest,largest,chord"),
// in millimetres for its unit flag ("-s 1": inches).
std::pair<double, double> CommandSizesInMillimetres(const std::string& command)
{
    std::smatch sizes;
    if (!std::regex_search(command, sizes, std::regex(R"( -v ([0-9.e+-]+),([0-9.e+-]+),)"))) return {0.0, 0.0};
    const double unit = command.find(" -s 1") != std::string::npos ? 25.4 : 1.0;
    return {std::stod(sizes[1]) * unit, std::stod(sizes[2]) * unit};
}

// The shape written as an IGES file in millimetres into the folder, and the
// headless program run on it at an element size of 5 mm.
testsupport::RunResult HeadlessAtFiveMillimetres(const TopoDS_Shape& shape, const fs::path& dir, const std::string& name)
{
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("write.iges.unit", "MM");
    IGESControl_Writer writer("MM", 1);
    writer.AddShape(shape);
    writer.ComputeModel();
    EXPECT_TRUE(writer.Write((dir / name).c_str())) << name;
    testsupport::RunOptions in;
    in.workDir = dir;
    in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.string()}};
    return testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), name, "5"}, in);
}

}  // namespace

TEST(HeadlessDesktopMesh, SameCommandAndMeshInMillimetresAndInches)
{
    EnsureApplication();
    std::map<char, std::pair<double, double>> sizesMm;
    std::map<char, int> elementsOf;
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
        // Whole in either unit: nothing of the cup's surfaces is lost.
        ASSERT_TRUE(run.ok()) << run.describe() << run.out;
        EXPECT_EQ(run.out.find("lost:"), std::string::npos) << run.out;
        sizesMm[unit[0]] = CommandSizesInMillimetres(command);
        elementsOf[unit[0]] = elements;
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
    // The automatic sizes are the part's, not its unit's: in inches they were
    // 25.4 times those in millimetres (7.1 mm in place of 0.28 mm, a mesh of 146
    // elements 3.2 % short of the surfaces). The translator samples the two
    // files' boundaries apart, so the areas, the sizes and the meshes differ a little.
    ASSERT_GT(sizesMm['M'].first, 0.0);
    EXPECT_NEAR(sizesMm['I'].first, sizesMm['M'].first, 0.01 * sizesMm['M'].first);
    EXPECT_NEAR(sizesMm['I'].second, sizesMm['M'].second, 0.01 * sizesMm['M'].second);
    EXPECT_NEAR(elementsOf['I'], elementsOf['M'], 0.25 * elementsOf['M']);
}

// The round cup drawn at a hundredth: its automatic sizes are too small for
// the mesher's node table, and the size to give is named in millimetres, the
// mesher's unit, the same for the cup written in millimetres and in inches (in
// inches it was named 25.4 times too large).
TEST(HeadlessDesktopMesh, SizeThatFitsIsNamedInMillimetresInEitherUnit)
{
    std::map<char, std::string> named;
    for (const char* unit : {"MM", "IN"}) {
        SCOPED_TRACE(unit);
        testsupport::TempDir dir("headless-small-cup");
        WriteCup(dir / "cup.igs", unit, 0.01);
        testsupport::RunOptions in;
        in.workDir = dir.path();
        in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.path().string()}};
        const auto run =
            testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), "cup.igs"}, in);
        EXPECT_NE(run.exitCode, 0) << run.out;
        std::smatch said;
        ASSERT_TRUE(std::regex_search(run.out, said, std::regex(R"(give an element size of ([0-9.e+-]+) mm or more)")))
            << run.out;
        named[unit[0]] = said[1];
    }
    EXPECT_EQ(named['I'], named['M']);
    // Of the cup's size: a fraction of the 0.28 mm it is meshed at full size.
    EXPECT_LT(std::stod(named['M']), 0.05);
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
        const auto run = HeadlessAtFiveMillimetres(c.shape, dir.path(), "part.igs");
        EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.describe() << run.out;
        for (const std::string& words : c.said)
            EXPECT_NE(run.err.find(words), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(run.out.find("== solve"), std::string::npos) << c.what << ": " << run.out;
    }
}

// Two plates of 100 x 60 mm in one file, one above the other or side by side,
// mesh into two pieces that share no node: the solve is refused with the
// pieces named, no deck is written and no blank (the two blanks lay on top of
// each other: one outline over the other in the DXF, one face with two outer
// loops in the IGES).
TEST(HeadlessDesktopMesh, PartOfSeparatePiecesIsNotSolved)
{
    const struct {
        const char* what;
        gp_Pnt second;  // the second plate's corner
        const char* secondPiece;
    } cases[] = {
        {"one above the other", gp_Pnt(0, 0, 50), "x 0.00 bis 100.00, y 0.00 bis 60.00, z 50.00 bis 50.00 mm"},
        {"side by side", gp_Pnt(150, 0, 0), "x 150.00 bis 250.00, y 0.00 bis 60.00, z 0.00 bis 0.00 mm"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir("headless-pieces");
        BRep_Builder builder;
        TopoDS_Compound plates;
        builder.MakeCompound(plates);
        for (const gp_Pnt& corner : {gp_Pnt(0, 0, 0), c.second})
            builder.Add(plates, BRepBuilderAPI_MakeFace(gp_Pln(corner, gp::DZ()), 0, 100, 0, 60).Shape());
        const auto run = HeadlessAtFiveMillimetres(plates, dir.path(), "plates.igs");
        EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.describe() << run.out;
        for (const std::string& words :
             {std::string("the solve failed: the part is made of separate pieces that share no node"),
              std::string("message: Das Teil besteht aus 2 getrennten Stücken"),
              std::string(": 240 Elemente, 6000 mm², x 0.00 bis 100.00, y 0.00 bis 60.00, z 0.00 bis 0.00 mm\n"),
              ": 240 Elemente, 6000 mm², " + std::string(c.secondPiece) + "\n"})
            EXPECT_NE(run.err.find(words), std::string::npos) << c.what << ": " << run.err;
        for (const char* file : {"plates.zvi", "plates.zvo", "plates_blank.igs", "plates_blank.dxf"})
            EXPECT_FALSE(fs::exists(dir / file)) << c.what << ": " << file;
    }
}

// A disk that fills up as the mesh step writes the geometry for the mesher:
// the run stops there with the document's message, names the mesh step, starts
// no mesher and leaves the part's own LIN file as it was.
TEST(HeadlessDesktopMesh, FullDiskStopsTheMeshStep)
{
    testsupport::TempDir dir("headless-full");
    fs::copy_file(kExamples / "round_cup.igs", dir / "cup.igs");
    testsupport::RunOptions in;
    in.workDir = dir.path();
    in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.path().string()}};
    const auto translated = testsupport::runProgram({testsupport::programPath("VELQUOR").string(), "-i", "cup.igs"}, in);
    ASSERT_TRUE(fs::exists(dir / "cup.lin")) << translated.describe();
    fs::remove(dir / "cup.igs");
    const std::string own = ReadText(dir / "cup.lin");
    // The pieces for the mesher are larger than the part's file, which fits.
    in.fileSizeLimit = static_cast<std::int64_t>(own.size());
    const auto run = testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), "cup.lin"}, in);
    EXPECT_EQ(run.exitCode, 1) << run.describe() << run.out;
    EXPECT_NE(run.err.find("the mesh step failed: Fehler beim Schreiben der Geometrie!"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("mesher command"), std::string::npos) << run.out;
    EXPECT_EQ(ReadText(dir / "cup.lin"), own);
    for (const char* work : {"velt.lin", "velt.dat", "velt.msg"}) EXPECT_FALSE(fs::exists(dir / work)) << work;
    EXPECT_TRUE(WorkFoldersIn(dir.path()).empty());
}
