// The question to save the geometry or the deck, asked before another part is
// opened and when the program ends: only while the part differs from its file;
// "Abbrechen", Esc and the box's close button leave everything as it was.
#include "FrameFixture.h"

#include "CDrevantoDoc.h"
#include "CUnitsDialog.h"
#include "FrameIds.h"
#include "LinGeometry.h"
#include "MaterialList.h"
#include "MaterialRecord.h"
#include "LinRecords.h"
#include "PartModel.h"
#include "Polyline.h"
#include "ResultStamp.h"
#include "SurfaceModel.h"
#include "QZVFEModel.h"
#include "QZVNode.h"

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace frameid;

TEST_F(FrameFixture, OpeningAnotherPartAsksToSaveOnlyGeometryThatDiffersFromItsFile)
{
    ASSERT_TRUE(Start());
    CDrevantoDoc& doc = *app->Doc();
    const std::filesystem::path part = dir.path() / "part.lin", other = dir.path() / "other.lin";
    std::ofstream(part, std::ios::binary) << PlatesLin(3);
    std::ofstream(other, std::ios::binary) << PlatesLin(2);
    const QString question =
        QString::fromUtf8("Wollen Sie die Änderungen in %1 speichern?").arg(QString::fromStdString(part.string()));
    const auto open = [&](const std::filesystem::path& path) {
        bool shown = false;
        WhenShown<CUnitsDialog>(shown, [](CUnitsDialog& d) { d.SendCommand(ui::IDOK); });
        dialogs.AnswerFile(QString::fromStdString(path.string()));
        Frame().SendCommand(kFileOpen);
        ASSERT_TRUE(doc.m_partModel && doc.m_partModel->m_geometry);
        ASSERT_EQ(doc.m_linPath, path);
    };
    // Every surface taken by a polygon round the middle pixel, where the view
    // draws the whole part, and deleted.
    const auto deleteEverySurface = [&] {
        doc.SetEditTool(4);
        ViewState& view = doc.m_viewState;
        std::fill(std::begin(view.projection), std::end(view.projection), 0.0);
        view.projection[15] = 1.0;
        view.viewport[2] = 400;
        view.viewport[3] = 300;
        doc.SelectInPolygon({190, 140, 210, 140, 210, 160, 190, 160});
        ASSERT_EQ(doc.GetSelectedSurfaceCount(), 3);
        ASSERT_TRUE(doc.ApplyEditTool());
        ASSERT_EQ(doc.m_partModel->m_geometry->surfaceCount, 0);
    };
    const auto questionsAsked = [&] {
        return static_cast<int>(std::count_if(boxes.Boxes().begin(), boxes.Boxes().end(),
                                              [&](const auto& box) { return box.text == question; }));
    };

    // Edited and undone: the geometry is the file's again, nothing is asked.
    open(part);
    deleteEverySurface();
    Frame().SendCommand(kUndo);
    ASSERT_EQ(doc.m_partModel->m_geometry->surfaceCount, 3);
    EXPECT_FALSE(doc.m_geometryState.DiffersFromFile());
    boxes.Clear();
    open(other);
    EXPECT_EQ(questionsAsked(), 0);

    // Edited: asked (No), and the file stays as it was.
    open(part);
    deleteEverySurface();
    boxes.Clear();
    boxes.Answer(ui::IDNO);
    open(other);
    EXPECT_EQ(questionsAsked(), 1);
    SurfaceModel kept;
    ASSERT_EQ(read_lin_file(part, 1, 2, &kept), 0);
    EXPECT_EQ(kept.surfaceCount, 3);

    // Edited, saved, then undone: the file holds the edit, so the geometry as it
    // was before differs from it.
    open(part);
    deleteEverySurface();
    ASSERT_EQ(doc.SaveGeometry(), 0);
    EXPECT_FALSE(doc.m_geometryState.DiffersFromFile());
    Frame().SendCommand(kUndo);
    EXPECT_TRUE(doc.m_geometryState.DiffersFromFile());
    boxes.Clear();
    boxes.Answer(ui::IDNO);
    open(other);
    EXPECT_EQ(questionsAsked(), 1);
}

namespace {

std::string DeckText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A gauge other than the deck's: the deck the document holds differs from its file.
void ChangeTheGauge(CDrevantoDoc& doc)
{
    const MaterialRecord record = *doc.m_partModel->m_materialList->head;
    ASSERT_EQ(doc.ApplyMaterialRecord(record, record.thickness + 0.004f, record.gradeName()), 0);
}

}  // namespace

// Every road that leaves the part (Datei > Öffnen, Datei > Beenden, the
// window's close button) with every way of leaving the question: "Ja" writes
// the deck and goes on, "Nein" goes on without writing, "Abbrechen" and Esc
// stay with the edit in memory, no file written and no file dialog shown.
TEST_F(FrameFixture, TheSaveQuestionCanBeCancelledOnEveryRoad)
{
    namespace fs = std::filesystem;
    enum class Road { Open, Exit, WindowClosed };
    enum class Leave { Ja, Nein, Abbrechen, Esc };
    const std::pair<Road, const char*> roads[] = {
        {Road::Open, "Öffnen"}, {Road::Exit, "Beenden"}, {Road::WindowClosed, "window closed"}};
    const std::pair<Leave, const char*> leaves[] = {
        {Leave::Ja, "Ja"}, {Leave::Nein, "Nein"}, {Leave::Abbrechen, "Abbrechen"}, {Leave::Esc, "Esc"}};
    int row = 0;
    for (const auto& [road, roadName] : roads)
        for (const auto& [leave, leaveName] : leaves) {
            SCOPED_TRACE(std::string(roadName) + " x " + leaveName);
            const fs::path folder = dir.path() / ("row" + std::to_string(++row));
            fs::create_directories(folder);
            const fs::path deck = folder / "square_cup.zvi", other = folder / "other.zvi";
            fs::copy_file(DREVANTO_SOURCE_DIR "/examples/square_cup.zvi", deck);
            fs::copy_file(DREVANTO_SOURCE_DIR "/examples/square_cup.zvi", other);
            app.reset();
            ASSERT_TRUE(Start({QString::fromStdString(deck.string())}));
            CDrevantoDoc& doc = *app->Doc();
            ASSERT_EQ(doc.m_openedPath, deck);
            ChangeTheGauge(doc);
            const float gauge = doc.m_partModel->GetMaterial(0)->m_thickness;
            const std::string onDisk = DeckText(deck);
            boxes.Clear();
            switch (leave) {
            case Leave::Ja: boxes.Answer(ui::IDYES); break;
            case Leave::Nein: boxes.Answer(ui::IDNO); break;
            case Leave::Abbrechen: boxes.Answer(ui::IDCANCEL); break;
            case Leave::Esc: boxes.AnswerByEscape(); break;
            }
            ui::CommonDialogScript rowDialogs;
            if (road == Road::Open) {
                rowDialogs.AnswerFile(QString::fromStdString(other.string()));
                Frame().SendCommand(kFileOpen);
            } else if (road == Road::Exit) {
                Frame().SendCommand(kAppExit);
            } else {
                Frame().close();
            }
            ASSERT_EQ(boxes.Count(), 1);
            const ui::MessageBoxRecord& box = boxes.Last();
            EXPECT_EQ(box.text.toStdString(), "Wollen Sie die Änderungen in " + deck.string() + " speichern?");
            EXPECT_EQ(box.type & 0xF, static_cast<unsigned>(ui::MB_YESNOCANCEL));
            EXPECT_EQ(box.type & ui::MB_DEFBUTTON2, 0u) << "a yes that deletes nothing is the default";
            const bool wentOn = leave == Leave::Ja || leave == Leave::Nein;
            EXPECT_EQ(box.answer, leave == Leave::Ja ? ui::IDYES : leave == Leave::Nein ? ui::IDNO : ui::IDCANCEL);
            if (leave == Leave::Ja)
                EXPECT_NE(DeckText(deck), onDisk) << "the deck holds the new gauge";
            else
                EXPECT_EQ(DeckText(deck), onDisk);
            if (road == Road::Open) {
                EXPECT_EQ(rowDialogs.FileRequests().size(), wentOn ? 1u : 0u) << "the file dialog";
                EXPECT_EQ(doc.m_openedPath, wentOn ? other : deck);
            } else {
                EXPECT_EQ(Frame().isVisible(), !wentOn);
            }
            if (!wentOn) {
                // The edit stays in memory, asked about again.
                EXPECT_EQ(doc.m_partModel->GetMaterial(0)->m_thickness, gauge);
                EXPECT_EQ(doc.UnsavedFiles(), std::vector<CDrevantoDoc::UnsavedFile>{CDrevantoDoc::UnsavedFile::Deck});
            }
        }
}

// A solved deck: another gauge asks with the results its yes deletes named,
// "Nein" the default; a section line drawn instead is asked about as such, and
// its yes keeps the results, which hold for the deck written with it.
TEST_F(FrameFixture, TheQuestionNamesTheResultsItsYesDeletesAndSectionLinesKeepThem)
{
    namespace fs = std::filesystem;
    const fs::path deck = dir.path() / "square_cup.zvi";
    for (const char* ending : {".zvi", ".spi", ".zvo", ".sum", ".jad"})
        fs::copy_file(std::string(DREVANTO_SOURCE_DIR "/examples/square_cup") + ending,
                      dir.path() / (std::string("square_cup") + ending));
    ASSERT_TRUE(Start({QString::fromStdString(deck.string())}));
    ChangeTheGauge(*app->Doc());
    boxes.Clear();
    boxes.Answer(ui::IDCANCEL);
    Frame().close();
    ASSERT_EQ(boxes.Count(), 1);
    const std::string asked = boxes.Last().text.toStdString();
    EXPECT_EQ(asked.rfind("Wollen Sie die Änderungen in " + deck.string() +
                              " speichern?\n\nBei Ja werden diese Dateien gelöscht",
                          0),
              0u)
        << asked;
    for (const char* ending : {".zvo", ".sum", ".jad"})
        EXPECT_NE(asked.find("\n" + (dir.path() / (std::string("square_cup") + ending)).string()), std::string::npos)
            << ending << " in " << asked;
    EXPECT_EQ(boxes.Last().type & ui::MB_DEFBUTTON2, static_cast<unsigned>(ui::MB_DEFBUTTON2));
    EXPECT_TRUE(Frame().isVisible());

    app.reset();
    ASSERT_TRUE(Start({QString::fromStdString(deck.string())}));
    CDrevantoDoc& doc = *app->Doc();
    // A section line between two nodes, as the section-line pick leaves it.
    auto* line = new Polyline;
    for (const int n : {10, 200}) {
        const QZVNode* node = doc.m_partModel->GetFePart()->GetNode(n);
        line->AddPoint(new PolylinePoint(node->GetX(), node->GetY(), node->GetZ()));
    }
    doc.m_partModel->EnsureSectionLines().push_back(line);
    doc.MarkDeckEdited();
    const std::string result = resultstamp::Fingerprint(dir.path() / "square_cup.zvo");
    boxes.Clear();
    boxes.Answer(ui::IDYES);
    Frame().close();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(), "Die Schnittlinien wurden seit dem letzten Speichern geändert. Wollen "
                                               "Sie sie in " + deck.string() + " speichern?");
    EXPECT_EQ(boxes.Last().type & ui::MB_DEFBUTTON2, 0u);
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_EQ(resultstamp::Fingerprint(dir.path() / "square_cup.zvo"), result);
    EXPECT_EQ(resultstamp::Check(deck, dir.path() / "square_cup.zvo"), resultstamp::Verdict::Holds);
}

// The document's question whose yes deletes or writes over a file of the
// user's has "Nein" for its default button: Enter keeps the file.
TEST_F(FrameFixture, AQuestionThatDeletesDefaultsToNein)
{
    ASSERT_TRUE(Start());
    boxes.Clear();
    EXPECT_EQ(Frame().MessageBox("Soll sie gelöscht werden?",
                                 DocumentUi::kWarning | DocumentUi::kYesNo | DocumentUi::kDefaultNo),
              DocumentUi::kNo);
    EXPECT_EQ(boxes.Last().type & ui::MB_DEFBUTTON2, static_cast<unsigned>(ui::MB_DEFBUTTON2));
    EXPECT_EQ(Frame().MessageBox("Soll die Geometrie gelesen werden?", DocumentUi::kWarning | DocumentUi::kYesNo),
              DocumentUi::kYes);
    EXPECT_EQ(boxes.Last().type & ui::MB_DEFBUTTON2, 0u);
}
