// The curved binder through the document with the real programs: made around
// the example cup, meshed by pellum, written as the binder deck, solved by the
// kolvex pre-run, used by the forming run, and read back when the project is
// opened again; a failed pre-run keeps the binder results of the last one.
#include "ShellApplication.h"
#include "MonitoredChildRunner.h"
#include "ShellTestSupport.h"

#include "DisplayMesh.h"
#include "PartModel.h"
#include "QZVFEModel.h"
#include "RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // the result of the earlier binder goes.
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
