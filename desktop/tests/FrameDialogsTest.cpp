// The frame's modal dialogs driven through its commands and the document.
#include "FrameFixture.h"

#include "CDrevantoDoc.h"
#include "CMaterialFolderDialog.h"
#include "CPreferencesDialogAdv.h"
#include "CQZVBCPropertySheet.h"
#include "CQZVTWBPage.h"
#include "CQZVTWBSheet.h"
#include "CTWBForm.h"
#include "CUnitsDialog.h"
#include "DisplaySettings.h"
#include "LightingOptions.h"
#include "LinRecords.h"
#include "LinGeometry.h"
#include "FrameIds.h"
#include "PartModel.h"
#include "ProgramPaths.h"
#include "Registry.h"
#include "SkinButton.h"
#include "SurfaceModel.h"
#include "UiControls.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace frameid;

namespace {

void Click(ui::Wnd& w, int id) { w.GetDlgItemAs<SkinButton>(id)->click(); }

TEST_F(FrameFixture, UnitsCommandTakesTheDialogChoiceWhicheverButtonClosesIt)
{
    ASSERT_TRUE(Start());
    CDrevantoDoc& doc = *app->Doc();
    doc.SetUnitSystem(2);
    const struct {
        int click, closeWith, units;
    } cases[] = {{1002, ui::IDOK, 1}, {1003, ui::IDCANCEL, 2}, {1002, ui::IDCANCEL, 1}};
    for (const auto& c : cases) {
        const int before = doc.m_units;
        bool shown = false;
        int presetInch = -1;
        WhenShown<CUnitsDialog>(shown, [&presetInch, c](CUnitsDialog& d) {
            presetInch = d.IsDlgButtonChecked(1002);
            Click(d, c.click);
            d.SendCommand(c.closeWith);
        });
        Frame().SendCommand(kUnits);
        ASSERT_TRUE(shown);
        EXPECT_EQ(presetInch, before == 1 ? 1 : 0);
        EXPECT_EQ(doc.m_units, c.units);
    }
}

TEST_F(FrameFixture, PreferencesShowTheDocumentSettingsAndHandThemBack)
{
    ASSERT_TRUE(Start());
    CDrevantoDoc& doc = *app->Doc();
    doc.m_exportFormat = 1;
    doc.m_exportOrientation = 0;
    doc.m_gradientBackground = 0;
    doc.m_animationOff = 0;
    doc.m_strainMeasure = 0;
    doc.m_includeStandardCut = 1;
    doc.m_smoothShading = 0;
    doc.m_displaySettings->Lighting().Reset(0);
    doc.m_smoothingOptions.m_active = true;
    for (int i = 0; i < 3; ++i)
        doc.m_backgroundTop[i] = doc.m_backgroundBottom[i] = 0.5f;

    bool shown = false;
    WhenShown<CPreferencesDialogAdv>(shown, [](CPreferencesDialogAdv& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(1258), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(1293), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(1336), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(1363), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(1213), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(2341), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(1269), 0);
        Click(d, 1364);  // "logarithmisch"
        Click(d, 1337);  // "Gradient"
        Click(d, 2341);  // "geglätteter Zuschnitt" off
        Click(d, 1269);  // "geglättet" on
        d.SendCommand(ui::IDOK);
    });
    Frame().SendCommand(kPreferences);
    ASSERT_TRUE(shown);
    EXPECT_EQ(doc.m_exportFormat, 1);
    EXPECT_EQ(doc.m_strainMeasure, 1);
    EXPECT_EQ(doc.m_gradientBackground, 1);
    EXPECT_FALSE(doc.m_smoothingOptions.m_active);
    EXPECT_EQ(doc.m_smoothShading, 1);
    // The shaded display takes the smooth shading at once.
    EXPECT_EQ(doc.m_displaySettings->Lighting().smoothShading, 1);
    // Gradient on over equal colours: the document put its default pair back.
    EXPECT_FALSE(std::equal(doc.m_backgroundTop, doc.m_backgroundTop + 3, doc.m_backgroundBottom));

    // Cancel keeps the radio choices and drops the check boxes.
    shown = false;
    WhenShown<CPreferencesDialogAdv>(shown, [](CPreferencesDialogAdv& d) {
        Click(d, 1257);  // "Fläche"
        Click(d, 1213);  // "Inklusiv Standardzuschnitt" off
        d.SendCommand(ui::IDCANCEL);
    });
    Frame().SendCommand(kPreferences);
    ASSERT_TRUE(shown);
    EXPECT_EQ(doc.m_exportFormat, 0);
    EXPECT_EQ(doc.m_includeStandardCut, 1);
}

}  // namespace

namespace {

// Options > "Materialdatenbasis": the folder dialog shows the current folder;
// OK takes the folder typed in it, remembered for the user; Cancel keeps the old.
TEST_F(FrameFixture, MaterialDatabaseCommandTakesTheFolderOfItsDialog)
{
    ASSERT_TRUE(Start());
    const std::string old = app->Paths().materialDatabaseFolder.string();
    const std::string chosen = (dir.path() / "werkstoffe").string();
    for (const bool ok : {false, true}) {
        bool shown = false;
        QString offered;
        WhenShown<CMaterialFolderDialog>(shown, [&](CMaterialFolderDialog& d) {
            offered = d.GetDlgItemText(2374);
            d.SetDlgItemText(2374, QString::fromStdString(chosen));
            d.SendCommand(ok ? ui::IDOK : ui::IDCANCEL);
        });
        Frame().SendCommand(kMaterialDatabase);
        ASSERT_TRUE(shown);
        EXPECT_EQ(offered.toStdString(), old);
        EXPECT_EQ(app->Paths().materialDatabaseFolder.string(), ok ? chosen : old);
    }
    std::string stored;
    ASSERT_TRUE(ReadRegistryString(kMaterialDatabaseKey, kMaterialDatabaseValue, stored, 1024, RegistryRoot::CurrentUser));
    EXPECT_EQ(stored, chosen);
}

// The welded-blank page lists the folder the program found at start-up (the
// database beside the program, read after the deck on the command line was
// opened), and after "Materialdatenbasis" the folder chosen there.
TEST_F(FrameFixture, WeldedBlankPageListsTheProgramsMaterialFolder)
{
    namespace fs = std::filesystem;
    const fs::path starter = dir.path() / "bin" / "MaterialDB", chosen = dir.path() / "werkstoffe";
    fs::create_directories(starter);
    fs::create_directories(chosen);
    for (const char* name : {"matprp.aa5182", "matprp.aa6016", "matprp.dc04", "matprp.dc06"})
        fs::copy_file(fs::path(DREVANTO_SOURCE_DIR "/examples/materials") / name, starter / name);
    fs::copy_file(starter / "matprp.dc06", chosen / "matprp.dc06");
    fs::copy_file(DREVANTO_SOURCE_DIR "/examples/square_cup.zvi", dir.path() / "square_cup.zvi");
    ASSERT_TRUE(Start({QString::fromStdString((dir.path() / "square_cup.zvi").string())}));
    ASSERT_TRUE(app->Doc()->m_partModel);
    const auto listed = [this] {
        Frame().ShowPanel(0);
        Frame().ShowPanel(10);
        QApplication::processEvents();
        auto* form = dynamic_cast<CTWBForm*>(Frame().PaneForm());
        auto* page = form && form->m_sheet ? dynamic_cast<CQZVTWBPage*>(form->m_sheet->GetActiveBCPage()) : nullptr;
        auto* combo = page ? page->GetDlgItemAs<ui::ComboBox>(2058) : nullptr;
        std::vector<std::string> names;
        for (int i = 0; combo && i < combo->GetCount(); ++i) names.push_back(combo->GetLBText(i).toStdString());
        return names;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"AA5182-O", "AA6016-T4", "DC04", "DC06"}));
    bool shown = false;
    WhenShown<CMaterialFolderDialog>(shown, [&](CMaterialFolderDialog& d) {
        d.SetDlgItemText(2374, QString::fromStdString(chosen.string()));
        d.SendCommand(ui::IDOK);
    });
    Frame().SendCommand(kMaterialDatabase);
    ASSERT_TRUE(shown);
    EXPECT_EQ(listed(), std::vector<std::string>{"DC06"});
}

}  // namespace

namespace {

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// A LIN file whose second surface the reader refuses opens with that loss
// named. File Save, and Yes to the save question when the window closes, never
// write it over: the box says what the file would lose, and its Yes saves the
// part under another name.
TEST_F(FrameFixture, SaveNeverWritesOverTheFileReadShortOfASurface)
{
    ASSERT_TRUE(Start());
    CDrevantoDoc& doc = *app->Doc();
    const std::filesystem::path part = dir.path() / "part.lin", copy = dir.path() / "copy.lin";
    std::ofstream(part, std::ios::binary) << PlatesLin(3, 2);
    const std::string text = FileText(part);
    const QString refusal = QString::fromStdString("Die Datei " + part.string() +
                                                   " wurde beim Öffnen nicht vollständig übernommen.");
    auto open = [&] {
        bool shown = false;
        WhenShown<CUnitsDialog>(shown, [](CUnitsDialog& d) {
            Click(d, 1003);  // millimetre
            d.SendCommand(ui::IDOK);
        });
        dialogs.AnswerFile(QString::fromStdString(part.string()));
        boxes.Clear();
        Frame().SendCommand(kFileOpen);
        ASSERT_TRUE(shown);
        ASSERT_TRUE(doc.m_partModel && doc.m_partModel->m_geometry);
        EXPECT_EQ(doc.m_partModel->m_geometry->surfaceCount, 2);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Last().text.startsWith(QString::fromUtf8("Achtung, dem Teil fehlt Geometrie:\nAus der "
                                                                   "Geometriedatei nicht übernommen: surface 2 ")))
            << boxes.Last().text.toStdString();
    };
    open();

    // Save: refused, and No keeps it at that.
    boxes.Clear();
    boxes.Answer(ui::IDNO);
    Frame().SendCommand(kFileSave);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith(refusal)) << boxes.Last().text.toStdString();
    EXPECT_EQ(FileText(part), text);

    // Yes: the part under another name, which Save then writes without a word.
    boxes.Clear();
    boxes.Answer(ui::IDYES);
    dialogs.AnswerFile(QString::fromStdString(copy.string()));
    Frame().SendCommand(kFileSave);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(FileText(part), text);
    SurfaceModel saved;
    ASSERT_EQ(read_lin_file(copy, 1, 2, &saved), 0);
    EXPECT_EQ(saved.surfaceCount, 2);
    EXPECT_EQ(doc.m_linPath, copy);
    Frame().SendCommand(kFileSave);
    EXPECT_EQ(boxes.Count(), 1);

    // Closing with edits: Yes to the save question, No to the refusal.
    open();
    doc.m_geometryState.Edit();
    boxes.Clear();
    boxes.Answer(ui::IDYES);
    boxes.Answer(ui::IDNO);
    Frame().close();
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Last().text.startsWith(refusal)) << boxes.Last().text.toStdString();
    EXPECT_EQ(FileText(part), text);
    // Nothing saved: the program stays open with the edits.
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(doc.m_geometryState.DiffersFromFile());
    doc.m_geometryState.MatchFile();
}
