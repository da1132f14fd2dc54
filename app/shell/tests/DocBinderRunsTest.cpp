// The curved binder through the document with the real programs: made around
// the example cup, meshed by pellum, written as the binder deck, solved by the
// kolvex pre-run, used by the forming run, and read back when the project is
// opened again; a failed pre-run keeps the binder results of the last one.
#include "ShellApplication.h"
#include "MonitoredChildRunner.h"
#include "ShellTestSupport.h"

#include "BSplineSurface.h"
#include "DisplayMesh.h"
#include "PartModel.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "RunProgram.h"
#include "SurfaceModel.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <TopExp_Explorer.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(DREVANTO_SOURCE_DIR) / "examples";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Messages(const RecordingUi& ui)
{
    std::string all;
    for (const std::string& m : ui.messages) all += m + " | ";
    return all;
}

// x, y, z minimum and maximum.
using Box = std::array<double, 6>;

Box MeshBox(const BasicMesh& mesh)
{
    Box box{1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (int i = 1; i <= mesh.GetNodeCount(); ++i)
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], mesh.NodeCoords(i)[k]);
            box[k + 3] = std::max(box[k + 3], mesh.NodeCoords(i)[k]);
        }
    return box;
}

// The largest difference of two boxes' bounds relative to the first's diagonal.
double BoxDifference(const Box& a, const Box& b)
{
    const double diagonal = std::hypot(a[3] - a[0], a[4] - a[1], a[5] - a[2]);
    double worst = 0.0;
    for (int k = 0; k < 6; ++k) worst = std::max(worst, std::abs(a[k] - b[k]));
    return worst / diagonal;
}

int SurfaceCount(const SurfaceModel* model)
{
    int n = 0;
    for (const BSplineSurface* s = model ? model->firstSurface : nullptr; s; s = s->next) ++n;
    return n;
}

// The faces of an IGES file as Open CASCADE reads it, and their box in inches.
struct OccRead {
    int faces = 0;
    Box box{};
};

OccRead ReadWithOpenCascade(const fs::path& path)
{
    OccRead out;
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return out;
    reader.TransferRoots();
    Bnd_Box bounds;
    for (int i = 1; i <= reader.NbShapes(); ++i)
        for (TopExp_Explorer f(reader.Shape(i), TopAbs_FACE); f.More(); f.Next()) {
            ++out.faces;
            BRepBndLib::Add(f.Current(), bounds);
        }
    if (out.faces == 0) return out;
    bounds.Get(out.box[0], out.box[1], out.box[2], out.box[3], out.box[4], out.box[5]);
    for (double& v : out.box) v /= 25.4;  // Open CASCADE reads millimetres
    return out;
}

// The example cup opened as a project with a curved binder made, meshed and
// read as the panel does it.
class DocBinderRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        project = f.dir.path() / "project";
        fs::create_directories(project);
        doc = std::make_unique<CDrevantoDoc>(f.Paths(), &ui);
        doc->SetChildRunner(&runner);
        doc->m_solverPath = testsupport::programPath("kolvex");
        doc->m_mesherPath = testsupport::programPath("pellum");
        fs::copy_file(kExamples / "square_cup.zvi", project / "cup.zvi");
        ASSERT_EQ(doc->OpenModel(project / "cup.zvi"), 0) << Messages(ui);
        ASSERT_FALSE(doc->m_partModel->m_hasBinder);
        ASSERT_EQ(doc->GenerateBinderSurface(2, 0, true, 0.0), CDrevantoDoc::BinderSurface::Done);
        ASSERT_EQ(doc->MeshBinder(), 0) << Messages(ui);
        ASSERT_EQ(doc->ReadBinderMesh(), 0) << Messages(ui);
        ASSERT_EQ(doc->ReadBinderFePart(), 0) << Messages(ui);
        binderElements = doc->m_partModel->m_feBinder->GetElementCount();
        ASSERT_GT(binderElements, 0);
    }

    int Reopen()
    {
        ui.messages.clear();
        return doc->OpenModel(project / "cup.zvi");
    }

    ShellFolders f;
    RecordingUi ui;
    fs::path project;
    MonitoredChildRunner runner;
    std::unique_ptr<CDrevantoDoc> doc;
    int binderElements = 0;
};

// A project in a deep folder: the binder run hands the solver its deck and
// the mesher its geometry by name in their work folders, as the forming run
// does. The paths it handed before passed the programs' 255 characters:
// "<folder>/.cup-binder-run-XXXXXX/cup-binder.zvi" where the folder had 218,
// "<folder>/.cup-mesh-XXXXXX/cup-binder.lin" where it had 224.
TEST(DocBinderInADeepFolder, BinderRunHandsTheSolverItsDeckByName)
{
    EnsureApplication();
    ShellFolders f;
    MonitoredChildRunner runner;
    for (const std::size_t length : {217u, 218u, 224u, 250u}) {
        SCOPED_TRACE(length);
        const fs::path project = FolderOfLength(f.dir / std::to_string(length), length);
        ASSERT_EQ(project.string().size(), length);
        RecordingUi ui;
        CDrevantoDoc doc(f.Paths(), &ui);
        doc.SetChildRunner(&runner);
        doc.m_solverPath = testsupport::programPath("kolvex");
        doc.m_mesherPath = testsupport::programPath("pellum");
        fs::copy_file(kExamples / "square_cup.zvi", project / "cup.zvi");
        ASSERT_EQ(doc.OpenModel(project / "cup.zvi"), 0) << Messages(ui);
        ASSERT_EQ(doc.GenerateBinderSurface(2, 0, true, 0.0), CDrevantoDoc::BinderSurface::Done);
        ASSERT_EQ(doc.MeshBinder(), 0) << Messages(ui);
        ASSERT_EQ(doc.ReadBinderMesh(), 0) << Messages(ui);
        ASSERT_EQ(doc.ReadBinderFePart(), 0) << Messages(ui);
        ASSERT_EQ(doc.RunSolver(), 0) << Messages(ui) << ReadText(project / "cup-binder.sum");
        EXPECT_TRUE(CDrevantoDoc::ResultMatchesDeck(project / "cup-binder.zvi", project / "cup-binder.zvo"));
        EXPECT_TRUE(Contains(ReadText(project / "cup.sum"), "Curved binder analysis"));
        // The binder's summary names the project's binder deck, not the work folder's.
        const std::string summary = ReadText(project / "cup-binder.sum");
        EXPECT_TRUE(Contains(summary, " Kolv_3D Input File :  " + (project / "cup-binder.zvi").string() + "\n"))
            << summary;
        for (const fs::path& left : WorkFoldersIn(project))
            EXPECT_TRUE(Contains(left.filename().string(), "-mesh-")) << left;
    }
}

TEST_F(DocBinderRuns, BinderIsSolvedBeforeThePartAndReadBackOnOpen)
{
    ASSERT_EQ(doc->RunSolver(), 0) << Messages(ui) << ReadText(project / "cup.sum")
                                   << ReadText(project / "cup-binder.sum");
    // The forming run read the binder deck and the pre-run's binder result.
    EXPECT_TRUE(Contains(ReadText(project / "cup.sum"), "Curved binder analysis")) << ReadText(project / "cup.sum");
    EXPECT_FALSE(ReadText(project / "cup-binder.zvo").empty());
    EXPECT_TRUE(CDrevantoDoc::ResultMatchesDeck(project / "cup-binder.zvi", project / "cup-binder.zvo"));
    EXPECT_TRUE(CDrevantoDoc::ResultMatchesDeck(project / "cup.zvi", project / "cup.zvo"));
    for (const auto flag : {CDrevantoDoc::kFormingDeckOutdated, CDrevantoDoc::kFormingResultsOutdated,
                            CDrevantoDoc::kBinderDeckOutdated, CDrevantoDoc::kBinderResultsOutdated})
        EXPECT_FALSE(doc->IsOutdated(flag)) << flag;
    // The pre-run's own folder is gone.
    for (const auto& entry : fs::directory_iterator(project))
        EXPECT_FALSE(Contains(entry.path().filename().string(), "-binder-run-")) << entry.path();

    ASSERT_EQ(Reopen(), 0) << Messages(ui);
    const PartModel& model = *doc->m_partModel;
    EXPECT_TRUE(model.m_hasBinder);
    ASSERT_NE(model.m_feBinder, nullptr);
    ASSERT_NE(model.m_binderMesh, nullptr);
    EXPECT_EQ(model.m_feBinder->GetElementCount(), binderElements);
    EXPECT_FALSE(doc->IsOutdated(CDrevantoDoc::kBinderDeckOutdated));
    EXPECT_FALSE(doc->IsOutdated(CDrevantoDoc::kBinderResultsOutdated));
    EXPECT_TRUE(doc->IsSet(CDrevantoDoc::kBinderResultsCurrent));
    EXPECT_TRUE(doc->FormingResultsCurrent());
    EXPECT_TRUE(ui.messages.empty()) << Messages(ui);
    // The results read say that they lie on the binder.
    ASSERT_EQ(doc->LoadResults(), 0) << Messages(ui);
    EXPECT_TRUE(doc->ResultsOnBinder());
    EXPECT_EQ(ui.prompts[0], "Berechnet mit gekrümmtem Niederhalter: die Platine liegt auf dem Niederhalter.");

    // The binder and the outdated flags as the files on disk say.
    const std::string binderDeck = ReadText(project / "cup-binder.zvi");
    const std::string binderResult = ReadText(project / "cup-binder.zvo");
    const struct {
        const char* what;
        std::string deck;    // the binder deck's text; empty: no binder deck
        std::string result;  // the binder result's text
        bool binder;         // the binder part is read
        bool resultsOutdated;
        const char* message;  // shown; empty: none
    } cases[] = {
        {"no binder deck", "", binderResult, false, true, ""},
        {"unreadable binder deck", "**********\nnot a deck\n", binderResult, false, true, "Kann die Datei nicht öffnen!"},
        {"result of another deck", binderDeck, ReadText(project / "cup.zvo"), true, true, ""},
    };
    for (const auto& c : cases) {
        fs::remove(project / "cup-binder.zvi");
        if (!c.deck.empty()) WriteText(project / "cup-binder.zvi", c.deck);
        WriteText(project / "cup-binder.zvo", c.result);
        ASSERT_EQ(Reopen(), 0) << c.what << ": " << Messages(ui);
        EXPECT_EQ(doc->m_partModel->m_feBinder != nullptr, c.binder) << c.what;
        EXPECT_EQ(doc->IsOutdated(CDrevantoDoc::kBinderDeckOutdated), !c.binder) << c.what;
        EXPECT_EQ(doc->IsOutdated(CDrevantoDoc::kBinderResultsOutdated), c.resultsOutdated) << c.what;
        EXPECT_EQ(ui.messages, std::string(c.message).empty() ? std::vector<std::string>{}
                                                             : std::vector<std::string>{c.message})
            << c.what;
    }

    // The project's own binder deck imported as the binder: the deck stays,
    // the result of the earlier binder (as its run left it) goes.
    WriteText(project / "cup-binder.zvo", binderResult);
    ASSERT_EQ(Reopen(), 0);
    ASSERT_EQ(doc->ImportBinder((project / "cup-binder.zvi").string(), 1), 0);
    EXPECT_EQ(doc->m_partModel->m_feBinder->GetElementCount(), binderElements);
    EXPECT_EQ(ReadText(project / "cup-binder.zvi"), binderDeck);
    EXPECT_FALSE(fs::exists(project / "cup-binder.zvo"));
}

TEST_F(DocBinderRuns, FailedPreRunKeepsThePreviousBinderResults)
{
    ASSERT_EQ(doc->RunSolver(), 0) << Messages(ui);
    const std::string previous = ReadText(project / "cup-binder.zvo");
    const std::string previousSummary = ReadText(project / "cup-binder.sum");
    ASSERT_FALSE(previous.empty());

    // A solver that stops on the binder deck with a reason in its summary; the
    // part's deck it solves.
    const fs::path solver = f.Bin("kolvex-binder-fails");
    WriteText(solver, "#!/bin/sh\ncase \"$2\" in\n*-binder.zvi)\n"
                      "  printf 'partial\\n' > \"${2%.zvi}.zvo\"\n"
                      "  printf ' Binder elements overlap\\n\\n merror= 17\\n' > \"${2%.zvi}.sum\"\n"
                      "  exit 17;;\nesac\nexec \"" +
                          testsupport::programPath("kolvex").string() + "\" \"$@\"\n");
    fs::permissions(solver, fs::perms::owner_all);
    doc->m_solverPath = solver;
    // A material of other values: the binder deck changes, so its results no longer hold.
    doc->m_partModel->GetMaterial(0)->m_n *= 1.01;
    doc->MarkMaterialChanged();
    ui.messages.clear();
    EXPECT_NE(doc->RunSolver(), 0);
    ASSERT_EQ(ui.messages.size(), 1u) << Messages(ui);
    EXPECT_EQ(ui.messages[0], "Fehler bei der Vorberechnung des Niederhalters!\n"
                              "Kolvex: Binder elements overlap (merror 17)\n"
                              "Die bisherigen Ergebnisse des Niederhalters bleiben erhalten.");
    EXPECT_EQ(ReadText(project / "cup-binder.zvo"), previous);
    EXPECT_EQ(ReadText(project / "cup-binder.sum"), previousSummary);
    EXPECT_TRUE(doc->IsOutdated(CDrevantoDoc::kBinderResultsOutdated));
    EXPECT_FALSE(fs::exists(project / "cup.zvo"));
    for (const auto& entry : fs::directory_iterator(project))
        EXPECT_FALSE(Contains(entry.path().filename().string(), "-binder-run-")) << entry.path();

    // The next run with a working solver solves the binder again.
    doc->m_solverPath = testsupport::programPath("kolvex");
    ui.messages.clear();
    ASSERT_EQ(doc->RunSolver(), 0) << Messages(ui);
    EXPECT_FALSE(doc->IsOutdated(CDrevantoDoc::kBinderResultsOutdated));
    EXPECT_TRUE(CDrevantoDoc::ResultMatchesDeck(project / "cup-binder.zvi", project / "cup-binder.zvo"));
}

// The binder goes out as a deck, as NASTRAN bulk data and, with its surfaces,
// as IGES in the geometry unit; each file comes back in as the binder: the deck
// and the mesh as they were, the IGES file through the translator and the mesher
// in the unit it names. The project's binder LIN file comes in in the unit asked.
TEST_F(DocBinderRuns, BinderExportedInEachKindComesBackAsTheBinder)
{
    fs::create_symlink(testsupport::programPath("VELQUOR"), f.Bin("VELQUOR"));
    const PartModel& model = *doc->m_partModel;
    const int surfaces = SurfaceCount(model.m_binderGeometry.get());
    ASSERT_GT(surfaces, 0);
    ASSERT_EQ(doc->m_geometryUnits, 1);
    const Box original = MeshBox(*model.m_binderMesh);
    const int shown = model.m_binderMesh->GetElementCount();

    const struct {
        const char* file;
        int exportKind, importKind;
        bool sameMesh;  // read back as written, else meshed again
    } cases[] = {{"out.zvi", 1, 1, true}, {"out.nas", 2, 2, true}, {"out.igs", 3, 4, false}};
    const fs::path out = f.dir.path() / "export";
    fs::create_directories(out);
    for (const auto& c : cases) ASSERT_EQ(doc->ExportBinder((out / c.file).string(), c.exportKind), 0) << c.file;
    EXPECT_TRUE(ui.messages.empty()) << Messages(ui);
    // A LIN file of the user's beside the binder's IGES file stays as it is.
    WriteText(out / "out.lin", "the user's own file\n");

    // Open CASCADE reads the IGES file as the binder's surfaces, in inches.
    const OccRead occ = ReadWithOpenCascade(out / "out.igs");
    EXPECT_EQ(occ.faces, surfaces);
    EXPECT_LT(BoxDifference(original, occ.box), 0.02);
    EXPECT_NE(ReadText(out / "out.igs").find("4HINCH"), std::string::npos);

    for (const auto& c : cases) {
        ui.messages.clear();
        ASSERT_EQ(doc->ImportBinder((out / c.file).string(), c.importKind), 0) << c.file << ": " << Messages(ui);
        ASSERT_NE(model.m_binderMesh, nullptr) << c.file;
        ASSERT_NE(model.m_feBinder, nullptr) << c.file;
        if (c.sameMesh) {
            EXPECT_EQ(model.m_binderMesh->GetElementCount(), shown) << c.file;
            EXPECT_LT(BoxDifference(original, MeshBox(*model.m_binderMesh)), 1e-5) << c.file;
        } else {
            EXPECT_EQ(SurfaceCount(model.m_binderGeometry.get()), surfaces);
            EXPECT_GT(model.m_feBinder->GetElementCount(), 10);
            EXPECT_LT(BoxDifference(original, MeshBox(*model.m_binderMesh)), 0.02) << c.file;
            EXPECT_EQ(doc->m_geometryUnits, 1);
        }
    }

    EXPECT_EQ(ReadText(out / "out.lin"), "the user's own file\n");
    EXPECT_TRUE(WorkFoldersIn(out).empty());

    // The LIN file is read in the unit the units dialog gives.
    doc->m_geometryUnits = 2;
    ui.unitsChoice = 0;
    ASSERT_EQ(doc->ImportBinder((project / "cup-binder.lin").string(), 3), 0) << Messages(ui);
    EXPECT_EQ(doc->m_geometryUnits, 1);
    EXPECT_EQ(SurfaceCount(model.m_binderGeometry.get()), surfaces);
    EXPECT_LT(BoxDifference(original, MeshBox(*model.m_binderMesh)), 0.02);

    // A file that cannot be written says so.
    ui.messages.clear();
    const fs::path nowhere = f.dir.path() / "missing" / "out.igs";
    EXPECT_NE(doc->ExportBinder(nowhere.string(), 3), 0);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Der Niederhalter konnte nicht geschrieben werden: " +
                                                    nowhere.string()});
    EXPECT_FALSE(fs::exists(nowhere));
}

// The project opened by a path relative to the current folder (the program
// started in the project's folder): the binder pre-run and the forming run
// find their decks.
TEST_F(DocBinderRuns, ProjectOpenedByARelativePathSolvesWithTheBinder)
{
    ASSERT_EQ(doc->WriteDecks(), 0) << Messages(ui);
    ASSERT_TRUE(fs::exists(project / "cup-binder.zvi"));
    const fs::path before = fs::current_path();
    fs::current_path(project);
    ui.messages.clear();
    const int opened = doc->OpenModel("cup.zvi");
    fs::current_path(before);
    ASSERT_EQ(opened, 0) << Messages(ui);
    EXPECT_EQ(doc->m_deckPath, project / "cup.zvi");
    ASSERT_TRUE(doc->m_partModel->m_hasBinder);
    fs::current_path(project);
    const int solved = doc->RunSolver();
    fs::current_path(before);
    ASSERT_EQ(solved, 0) << Messages(ui);
    EXPECT_TRUE(Contains(ReadText(project / "cup.sum"), "Curved binder analysis"));
    EXPECT_TRUE(CDrevantoDoc::ResultMatchesDeck(project / "cup-binder.zvi", project / "cup-binder.zvo"));
}

}  // namespace

namespace {

// The document's runner, recording which program each run starts and how its
// progress is shown.
struct RecordingRunner : ChildRunner {
    Result RunChild(const std::vector<std::string>& argv, Kind kind, const fs::path& workDir) override
    {
        runs.emplace_back(fs::path(argv.front()).filename().string(), kind);
        return runner.RunChild(argv, kind, workDir);
    }
    MonitoredChildRunner runner;
    std::vector<std::pair<std::string, Kind>> runs;
};

}  // namespace

// The binder's runs go through the document's runner as the program they start,
// whatever the program's file is called: the solver is shown as solving.
TEST_F(DocBinderRuns, BinderRunsAreShownAsTheirProgramWhateverItsName)
{
    fs::create_symlink(testsupport::programPath("kolvex"), f.Bin("forming solver"));
    fs::create_symlink(testsupport::programPath("pellum"), f.Bin("mesher"));
    doc->m_solverPath = f.Bin("forming solver");
    doc->m_mesherPath = f.Bin("mesher");
    RecordingRunner recording;
    doc->SetChildRunner(&recording);
    ASSERT_EQ(doc->MeshBinder(), 0) << Messages(ui);
    ASSERT_EQ(doc->ReadBinderMesh(), 0) << Messages(ui);
    ASSERT_EQ(doc->ReadBinderFePart(), 0) << Messages(ui);
    ASSERT_EQ(doc->RunSolver(), 0) << Messages(ui);
    using Kind = ChildRunner::Kind;
    const std::vector<std::pair<std::string, Kind>> expected = {
        {"mesher", Kind::Meshing}, {"forming solver", Kind::Solving}, {"forming solver", Kind::Solving}};
    EXPECT_EQ(recording.runs, expected);
    doc->SetChildRunner(&runner);
}

// "autom. optimiert" on the cup opened from IGES and meshed at 2 to 5 mm: the
// first highest node of that mesh is an outer corner of the flange, where the
// automatic sections only touch the part; the binder is made, rectangular and
// convex, with the automatic offset and with 20 mm.
TEST(DocBinderOfIges, AutomaticBinderOfTheCupOpenedFromIges)
{
    EnsureApplication();
    ShellFolders f;
    RecordingUi ui;
    MonitoredChildRunner runner;
    const fs::path project = f.dir.path() / "project";
    fs::create_directories(project);
    fs::copy_file(kExamples / "square_cup.igs", project / "square_cup.igs");
    fs::create_symlink(testsupport::programPath("VELQUOR"), f.Bin("VELQUOR"));
    CDrevantoDoc doc(f.Paths(), &ui);
    doc.SetChildRunner(&runner);
    doc.m_mesherPath = testsupport::programPath("pellum");
    ASSERT_EQ(doc.OpenModel(project / "square_cup.igs"), 0) << Messages(ui);
    ASSERT_EQ(doc.MeshPart(2.0f / 25.4f, 5.0f / 25.4f, false), 0) << Messages(ui);
    for (const int shape : {0, 1})
        for (const bool automatic : {true, false})
            EXPECT_EQ(doc.GenerateBinderSurface(2, shape, automatic, 20.0 / 25.4), CDrevantoDoc::BinderSurface::Done)
                << "shape " << shape << (automatic ? ", automatic offset" : ", 20 mm");
}
