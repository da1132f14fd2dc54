// Save As through the document's steps, as the desktop's command takes them:
// a file of the user's under the name chosen is written over only when the
// user says so; the project takes the new name only once its files stand; a
// solved project saved under another name shows the figures of the results it
// shows, read from their own summary, until it is solved again. And the notes
// of an open do not say that nothing is missing beside its losses.
#include "ShellApplication.h"
#include "MonitoredChildRunner.h"
#include "LinRecords.h"
#include "ShellTestSupport.h"

#include "LinGeometry.h"
#include "PartModel.h"
#include "QZVMaterial.h"
#include "ReportData.h"
#include "RunProgram.h"
#include "SurfaceModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Named apart: the test files of this folder are built as one.
namespace saveas {

const fs::path kExamples = fs::path(DREVANTO_SOURCE_DIR) / "examples";

int SurfacesIn(const fs::path& lin)
{
    SurfaceModel model;
    std::string error;
    return read_lin_file(lin, 1, 2, &model, &error) == 0 ? model.surfaceCount : -1;
}

// Every file of the folder with its content.
std::map<fs::path, std::string> FilesIn(const fs::path& folder)
{
    std::map<fs::path, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) files[e.path()] = ReadText(e.path());
    return files;
}

std::string Question(const fs::path& file)
{
    return "Die Datei " + file.string() + " wurde nicht von diesem Projekt geschrieben.\nSoll sie überschrieben werden?";
}

class DocSaveAs : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        project = f.dir.path() / "project";
        fs::create_directories(project);
        fs::create_symlink(testsupport::programPath("VELQUOR"), f.Bin("VELQUOR"));
        ui.unitsChoice = 1;  // a LIN file is in millimetres
        doc = std::make_unique<CDrevantoDoc>(f.Paths(), &ui);
        doc->SetChildRunner(&runner);
        doc->m_units = 2;
    }

    // The names the project goes by.
    struct Names {
        std::string pathName, stem;
        fs::path lin, deck, summary;
        bool operator==(const Names&) const = default;
    };
    Names NamesNow() const
    {
        return {doc->GetPathName(), doc->m_stem, doc->m_linPath, doc->m_deckPath, doc->m_runFiles[CDrevantoDoc::kSum]};
    }
    // The project's names as a Save As onto the file gives them.
    static Names NamesOf(const fs::path& file)
    {
        const fs::path base = file.parent_path() / file.stem();
        return {file.string(), file.stem().string(), fs::path(base) += ".lin", fs::path(base) += ".zvi",
                fs::path(base) += ".sum"};
    }
    std::string LastMessage() const { return ui.messages.empty() ? std::string() : ui.messages.back(); }

    ShellFolders f;
    RecordingUi ui;
    MonitoredChildRunner runner;
    fs::path project;
    std::unique_ptr<CDrevantoDoc> doc;
};

// The part opened, the files beside it, and the file Save As is given.
struct OntoCase {
    const char* what;
    const char* part;
    std::function<void(const fs::path&)> write;
    const char* target;
    bool asked;  // the target is the user's: written over only on a yes
};

// Save As of a geometry model onto a file that stands: the user's file (the
// LIN file beside a CAD part that the open did not read, another LIN file of
// the user's) is written over only when the user says yes; on no nothing is
// written and the project keeps its names. The file the document read is the
// project's, and Save As writes it as Save does.
TEST_F(DocSaveAs, OntoAFileOfTheUsersOnlyWhenTheUserSaysSo)
{
    const OntoCase cases[] = {
        {"the user's LIN file beside the IGES part", "cup.igs",
         [](const fs::path& d) {
             fs::copy_file(kExamples / "square_cup.igs", d / "cup.igs");
             WriteText(d / "cup.lin", PlatesLin(2));
         },
         "cup.lin", true},
        {"another LIN file of the user's", "part.lin",
         [](const fs::path& d) {
             WriteText(d / "part.lin", PlatesLin(3));
             WriteText(d / "other.lin", PlatesLin(2));
         },
         "other.lin", true},
        {"the translation beside the IGES part", "cup.igs",
         [](const fs::path& d) { fs::copy_file(kExamples / "square_cup.igs", d / "cup.igs"); }, "cup.lin", false},
        {"the LIN file opened", "part.lin", [](const fs::path& d) { WriteText(d / "part.lin", PlatesLin(3)); },
         "part.lin", false},
        {"a new name", "part.lin", [](const fs::path& d) { WriteText(d / "part.lin", PlatesLin(3)); }, "new.lin",
         false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const OntoCase& c = cases[i];
        SCOPED_TRACE(c.what);
        const fs::path folder = project / ("case" + std::to_string(i));
        fs::create_directories(folder);
        c.write(folder);
        ASSERT_EQ(doc->OpenModel(folder / c.part), 0) << LastMessage();
        const int surfaces = doc->m_partModel->m_geometry->surfaceCount;
        const fs::path target = folder / c.target;
        const std::map<fs::path, std::string> before = FilesIn(folder);
        const Names names = NamesNow();
        ui.messages.clear();
        if (c.asked) {
            ui.answer = DocumentUi::kNo;
            EXPECT_EQ(doc->SaveGeometryAs(target), CDrevantoDoc::kGeometryKept);
            EXPECT_EQ(ui.messages, std::vector<std::string>{Question(target)});
            EXPECT_EQ(FilesIn(folder), before);
            EXPECT_TRUE(NamesNow() == names) << doc->GetPathName();
            ui.messages.clear();
            ui.answer = DocumentUi::kYes;
        }
        ASSERT_EQ(doc->SaveGeometryAs(target), 0) << LastMessage();
        EXPECT_EQ(ui.messages.size(), c.asked ? 1u : 0u) << LastMessage();
        EXPECT_EQ(SurfacesIn(target), surfaces);
        EXPECT_TRUE(NamesNow() == NamesOf(target)) << doc->GetPathName();
        // The file written is the project's: saved again without a question.
        ui.messages.clear();
        EXPECT_EQ(doc->SaveGeometry(), 0);
        EXPECT_TRUE(ui.messages.empty()) << LastMessage();
    }
}

// A Save As whose file cannot be written (a folder that is not there), or
// whose deck the user keeps, leaves the document under its names: a Save then
// writes the files it was saving before, and the results stay current.
TEST_F(DocSaveAs, RefusedOrFailedTheProjectKeepsItsNames)
{
    WriteText(project / "part.lin", PlatesLin(3));
    ASSERT_EQ(doc->OpenModel(project / "part.lin"), 0) << LastMessage();
    Names names = NamesNow();
    ui.messages.clear();
    EXPECT_EQ(doc->SaveGeometryAs(project / "missing" / "copy.lin"), 1);
    EXPECT_EQ(LastMessage(), "Geometrie konnte nicht gespeichert werden!");
    EXPECT_TRUE(NamesNow() == names) << doc->GetPathName();
    EXPECT_FALSE(fs::exists(project / "missing"));
    ui.messages.clear();
    EXPECT_EQ(doc->SaveGeometry(), 0);
    EXPECT_TRUE(ui.messages.empty()) << LastMessage();

    // A solved deck: written nowhere, or onto a deck of another program.
    for (const char* ext : {".zvi", ".spi", ".zvo", ".sum", ".jad"})
        fs::copy_file(kExamples / (std::string("square_cup") + ext), project / (std::string("cup") + ext));
    const std::string foreign = "another program's deck\n";
    WriteText(project / "other.zvi", foreign);
    ASSERT_EQ(doc->OpenModel(project / "cup.zvi"), 0) << LastMessage();
    ASSERT_TRUE(doc->FormingResultsCurrent());
    names = NamesNow();
    const std::map<fs::path, std::string> before = FilesIn(project);
    ui.messages.clear();
    EXPECT_NE(doc->SaveDecksAs(project / "missing" / "cup2.zvi"), 0);
    EXPECT_EQ(LastMessage().rfind("Fehler beim Schreiben der ZVI Datei!", 0), 0u) << LastMessage();
    EXPECT_TRUE(NamesNow() == names) << doc->GetPathName();
    EXPECT_TRUE(doc->FormingResultsCurrent());
    ui.messages.clear();
    ui.answer = DocumentUi::kNo;
    EXPECT_EQ(doc->SaveDecksAs(project / "other.zvi"), CDrevantoDoc::kDeckKept);
    EXPECT_EQ(ui.messages, std::vector<std::string>{Question(project / "other.zvi")});
    EXPECT_TRUE(NamesNow() == names) << doc->GetPathName();
    EXPECT_TRUE(doc->FormingResultsCurrent());
    EXPECT_EQ(FilesIn(project), before);
    // Yes: the project is the other one now.
    ui.answer = DocumentUi::kYes;
    EXPECT_EQ(doc->SaveDecksAs(project / "other.zvi"), 0);
    EXPECT_TRUE(NamesNow() == NamesOf(project / "other.zvi")) << doc->GetPathName();
    EXPECT_NE(ReadText(project / "other.zvi"), foreign);
    EXPECT_FALSE(doc->FormingResultsCurrent());
}

// A solved project saved under another name: the report, the printed report
// and the status bar read the record whose figures stand beside the results
// shown, and those come from the results' own summary, which stays where it
// is (no file of the old project changes), until the part is solved again
// under the new name. A material chosen meanwhile weighs the same blank.
TEST_F(DocSaveAs, SolvedProjectSavedUnderAnotherNameKeepsItsFigures)
{
    for (const char* ext : {".zvi", ".spi", ".zvo", ".sum", ".jad"})
        fs::copy_file(kExamples / (std::string("square_cup") + ext), project / (std::string("cup") + ext));
    ASSERT_EQ(doc->OpenModel(project / "cup.zvi"), 0) << LastMessage();
    doc->m_partModel->GetMaterial(0)->m_density = 0.284;  // steel, lb/in³ (the deck carries none)
    ASSERT_EQ(doc->LoadResults(), 0) << LastMessage();
    const double area = doc->EnsureReportData().m_blankArea;
    const float weight = doc->EnsureReportData().m_blankWeight;
    ASSERT_NEAR(area, 39.6442, 1e-9);  // the summary's, in square inches
    ASSERT_GT(weight, 0.0f);
    const std::map<fs::path, std::string> before = FilesIn(project);

    ui.messages.clear();
    ASSERT_EQ(doc->SaveDecksAs(project / "copy.zvi"), 0) << LastMessage();
    EXPECT_FALSE(doc->FormingResultsCurrent());
    for (const auto& [file, text] : before) EXPECT_EQ(ReadText(file), text) << file;
    const ReportData& record = doc->EnsureReportData();
    EXPECT_EQ(record.m_blankArea, area);
    EXPECT_EQ(record.m_blankWeight, weight);
    EXPECT_EQ(doc->SummaryPath(), project / "cup.sum");
    const fs::path report = project / "copy_report.html";
    EXPECT_LE(doc->SaveReport(report.string()), 2);  // the picture aside
    const std::string html = ReadText(report);
    EXPECT_NE(html.find("copy.zvi"), std::string::npos) << html;
    EXPECT_NE(html.find("<B>Platinenfläche:</B>"), std::string::npos) << html;
    EXPECT_NE(html.find("25576"), std::string::npos) << html;  // 39.6442 in² in mm²
    EXPECT_TRUE(ui.messages.empty()) << LastMessage();

    // A heavier material: the same blank, its weight in proportion.
    doc->m_partModel->GetMaterial(0)->m_density *= 2.0;
    doc->MarkMaterialChanged();
    EXPECT_EQ(doc->GetReportData()->m_blankArea, area);
    EXPECT_NEAR(doc->GetReportData()->m_blankWeight, 2.0f * weight, 1e-4f * weight);
    EXPECT_TRUE(ui.messages.empty()) << LastMessage();

    // Solved again: the results and their figures are the new project's.
    doc->m_solverPath = testsupport::programPath("kolvex");
    ASSERT_EQ(doc->UpdateFormingResults(), 0) << LastMessage();
    EXPECT_EQ(doc->SummaryPath(), project / "copy.sum");
    EXPECT_TRUE(fs::exists(project / "copy.zvo"));
    EXPECT_NEAR(doc->EnsureReportData().m_blankArea, area, 0.01 * area);
    EXPECT_TRUE(ui.messages.empty()) << LastMessage();
    for (const auto& [file, text] : before) EXPECT_EQ(ReadText(file), text) << file;
}

// The notes of an open lose nothing; beside a loss of the same open their box
// does not say that no geometry is missing.
TEST_F(DocSaveAs, NotesBesideALossDoNotSayNothingIsMissing)
{
    struct Case {
        const char* what;
        std::string lin;
        std::vector<std::string> headings;  // the first line of each box, in order
    };
    // The header's first word misspelt: read as the large format's header, a note.
    const auto misspelt = [](const std::string& lin) { return "VELD" + lin.substr(4); };
    const Case cases[] = {
        {"notes alone", misspelt(PlatesLin(3)), {"Hinweise zur Geometriedatei (es fehlt keine Geometrie):"}},
        {"notes beside a surface refused", misspelt(PlatesLin(3, 2)),
         {"Achtung, dem Teil fehlt Geometrie:", "Hinweise zur Geometriedatei:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(project / "part.lin", c.lin);
        ui.messages.clear();
        ASSERT_EQ(doc->OpenModel(project / "part.lin"), 0) << LastMessage();
        std::vector<std::string> headings;
        for (const std::string& box : ui.messages) headings.push_back(box.substr(0, box.find('\n')));
        EXPECT_EQ(headings, c.headings);
        EXPECT_NE(LastMessage().find("\nrecord 1 'VELD DATA (LARGE FORMAT)' read as the header of the large format"),
                  std::string::npos)
            << LastMessage();
    }
}

}  // namespace saveas
