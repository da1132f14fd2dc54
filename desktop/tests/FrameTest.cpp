/*
 * Drives the main frame of a started application the way a user would and reads the outcome from
 * its panels, bars, document, view settings and recorded message boxes. Fixture tests call Start
 * first, since the frame and the document are reached through the application it creates; pictures
 * and help pages are put into the program folder before that. Checks on modal dialogs are queued
 * before the command that opens them, and results that arrive through the event loop are awaited
 * before they are compared. The command flags are also tested alone, without an application.
 */
#include "FrameFixture.h"
#include "DocTestAccess.h"

#include "AboutDialog.h"
#include "CBitmapWnd.h"
#include "CDrevantoDoc.h"
#include "DisplaySettings.h"
#include "DrevantoViewBase.h"
#include "MaterialList.h"
#include "MaterialRecord.h"
#include "PartModel.h"
#include "QZVMaterial.h"
#include "Registry.h"
#include "SplashWindow.h"
#include "ToolBarPictures.h"

#include "FrameIds.h"
#include "ProcessMessageTarget.h"
#include "UiControls.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <cstdlib>
#include <map>

using namespace frameid;

namespace {

// Takes the command ids from a default CommandFlags and overwrites the values, so an expected
// table covers the same commands as the real one. A test then names just the exceptions, and a
// command added to the table later is compared as well.
std::map<int, int> AllFlags(int value)
{
    std::map<int, int> table = CommandFlags{}.Table();
    for (auto& [id, flag] : table)
        flag = value;
    return table;
}

}  // namespace

TEST_F(FrameFixture, StartUpShowsTheCollapsedFrameWithEveryFlagOff)
{
    ASSERT_TRUE(Start());
    // No splash picture in the program folder: one message, start-up goes on.
    EXPECT_EQ(BoxesWith(kStrSplashMissing), 1);
    // The first File Open ran and its dialog was cancelled.
    EXPECT_EQ(dialogs.FileRequests().size(), 1u);
    EXPECT_EQ(dialogs.FileRequests()[0].title, QString::fromUtf8("Öffnen"));
    EXPECT_EQ(Frame().Table(), AllFlags(0));
    EXPECT_EQ(Frame().windowTitle(), QString::fromUtf8("Unbenannt - TORSANE ADVANCED"));
    // Panel 0 stands for the closed pane: a blank form stays in it, at width 0.
    EXPECT_EQ(Frame().m_currentPanel, 0);
    EXPECT_EQ(Frame().PaneForm()->objectName(), QStringLiteral("CBlankForm"));
    EXPECT_EQ(Frame().TaskPaneWidth(), 0);

    // The texts keep their & marks, so the comparison covers the keyboard mnemonics and the order
    // of the menus too.
    QStringList menus;
    for (QAction* a : Frame().menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"&Datei", "&Optionen", "&Ansicht", "&Modell", "&Hilfsmittel", "&Berechnungsoptionen",
                                  "&Ergebisse", "&Hilfe"}));
}

// Works on bare CommandFlags objects and compares whole tables, so a group that switches one
// command too many fails as surely as one that misses a command.
TEST(CommandFlagsTest, GroupsSwitchTheirCommands)
{
    CommandFlags flags;
    // Undo and blank export are set by hand first, so that their zeros in the expected table show
    // EnableCommands(1) clearing flags as well as setting them.
    flags.m_undoEnabled = 1;
    flags.m_enableExportBlank = 1;
    flags.EnableCommands(1);  // a model was opened
    std::map<int, int> expected = AllFlags(1);
    for (int id : {kPrintReport, kReportPreview, kReportNotes, kSaveReport, kPrintBlank, kBlankPreview, kExportBlank,
                   kExportResults, kPunchForce, kSmoothing, kBinderDisplay, kUndo})
        expected[id] = 0;
    EXPECT_EQ(flags.Table(), expected);

    // A fresh object starts with every flag at 0, which shows that the result commands are
    // switched on without touching the others.
    CommandFlags meshed;
    meshed.EnableResultCommands();  // after meshing
    std::map<int, int> results = AllFlags(0);
    for (int id : {kThinning, kMajorStrain, kThickness, kFormingZones, kMoreResults, kFormingLimitDiagram, kDiagram,
                   kSpringback, kCutDropDown, kFormability, kBlank, kPart, kPartAndBlank})
        results[id] = 1;
    EXPECT_EQ(meshed.Table(), results);

    // Goes on from the state after EnableCommands, and so does the expected table. The two calls
    // together turn the report, export, punch force and smoothing commands on and geometry, mesh
    // and orientation off; the binder display keeps its 0 from before.
    flags.EnableAfterResults();  // a result display
    flags.ResetAfterResults();
    for (int id : {kPrintReport, kReportPreview, kReportNotes, kSaveReport, kPrintBlank, kBlankPreview, kExportBlank,
                   kExportResults, kPunchForce, kSmoothing})
        expected[id] = 1;
    for (int id : {kGeometry, kMesh, kOrientation, kUndo})
        expected[id] = 0;
    EXPECT_EQ(flags.Table(), expected);
    // FlagOf gives a pointer, so this compares addresses: both thickness commands share one flag
    // and cannot drift apart. A command without a flag gives null, which a caller has to expect.
    EXPECT_EQ(flags.FlagOf(kThicknessAlt), flags.FlagOf(kThickness));
    EXPECT_EQ(flags.FlagOf(kPreferences), nullptr);
}

// Follows m_currentPanel and m_previousPanel through one session. Each step starts from the panel
// the step before left open, so the order of the commands matters.
TEST_F(FrameFixture, PanelsToggleReplaceAndGoBack)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    frame.resize(1000, 700);
    // The layout has to settle at the new size before the splitter's width is taken as the
    // reference for the pane.
    QApplication::processEvents();
    const int full = frame.Splitter()->width();

    frame.SendCommand(kMaterial);
    EXPECT_EQ(frame.m_currentPanel, 1);
    EXPECT_EQ(frame.PaneForm()->objectName(), QStringLiteral("CMaterialForm"));
    EXPECT_EQ(frame.m_wndPromptBar->GetPaneText(0),
              QString::fromUtf8("Wählen Sie ein Material aus der Liste und geben Sie eine Dicke ein."));
    // The open pane takes about 229 pixels from column 0. With a splitter 1000 pixels wide, column
    // 0 would keep 771, give or take 8.
    EXPECT_NEAR(frame.Column0Width(), full - 229, 8);

    frame.SendCommand(kMesh);  // replaces the material panel, which becomes the previous one
    EXPECT_EQ(frame.m_currentPanel, 3);
    EXPECT_EQ(frame.m_previousPanel, 1);
    EXPECT_EQ(frame.PaneForm()->objectName(), QStringLiteral("CMeshFormAdv"));

    // Going back uses up the remembered panel: the material panel returns and the previous one
    // becomes 0, so mesh is not remembered in turn.
    frame.GoBack();
    EXPECT_EQ(frame.m_currentPanel, 1);
    EXPECT_EQ(frame.m_previousPanel, 0);

    frame.ShowPanel(13);  // opened only through ShowPanel
    EXPECT_EQ(frame.PaneForm()->objectName(), QStringLiteral("CAdvancedMeshForm"));
    frame.ShowPanel(13);  // ShowPanel always opens, never toggles
    EXPECT_EQ(frame.m_currentPanel, 13);

    // Panel 13 is still open here, so the first Material command replaces it and the second finds
    // its own panel open.
    frame.SendCommand(kMaterial);
    frame.SendCommand(kMaterial);  // the second Material command closes the pane
    EXPECT_EQ(frame.m_currentPanel, 0);
    EXPECT_EQ(frame.PaneForm()->objectName(), QStringLiteral("CBlankForm"));
    EXPECT_EQ(frame.TaskPaneWidth(), 0);
    frame.ShowPanel(99);  // no such panel
    EXPECT_EQ(frame.m_currentPanel, 0);
}

// Opening or leaving certain panels also changes the display settings of the 3D view, whether the
// panel is closed by its own command or replaced by another.
TEST_F(FrameFixture, PanelCommandsSwitchTheViewsDisplay)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    CDrevantoDoc& doc = *app->Doc();
    DisplaySettings& settings = frame.View3D()->Settings();
    // No file has been loaded, so the document's mesh state is set by hand.
    DocTestAccess::Set(doc, CDrevantoDoc::kMeshPresent, true);

    // Geometry shows the surfaces; closing it goes back to the wireframe mesh.
    frame.SendCommand(kGeometry);
    EXPECT_EQ(settings.geometryDisplay, 1);
    frame.SendCommand(kGeometry);
    EXPECT_EQ(settings.geometryDisplay, 0);
    EXPECT_EQ(settings.displayStyle, kStyleWireframe);

    // The orientation panel outlines elements facing down while it is open.
    settings.principalStrainsShown = 1;
    // The principal strains were switched on by hand above, so their 0 below shows that opening
    // the panel turns them off.
    frame.SendCommand(kOrientation);
    EXPECT_EQ(settings.undercutHighlight, 1);
    EXPECT_EQ(settings.principalStrainsShown, 0);
    frame.SendCommand(kOrientation);
    EXPECT_EQ(settings.undercutHighlight, 0);
    // The second command had closed the panel; it is opened again so that the next one can replace
    // it rather than close it.
    frame.SendCommand(kOrientation);
    frame.SendCommand(kMaterial);  // another panel in its place ends it as well
    EXPECT_EQ(settings.undercutHighlight, 0);
    EXPECT_EQ(frame.m_previousPanel, 4);
}

// The process conditions panel opens once the material has the values it needs. Otherwise the
// frame shows one message and the material panel instead, and the cases go through what may be
// missing.
TEST_F(FrameFixture, ProcessConditionsWithoutUsableMaterialOpenTheMaterialPanel)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    CDrevantoDoc& doc = *app->Doc();
    doc.m_partModel = std::make_unique<PartModel>();

    // No material, then a material without its values, then one with some of
    // them: each names its fault (the missing values by the editor's names) and
    // opens the material panel with the conditions panel as previous one.
    const QString incomplete = QString::fromUtf8("Materialwerte sind nicht ausreichend definiert. Es fehlen: ");
    struct Case {
        int step;
        QString message;
    };
    const Case cases[] = {
        {0, QString::fromUtf8("Bitte erst ein Material auswählen!")},
        {1, incomplete + "Dicke, Zugfestigkeit (oder K und n), Streckgrenze, Reibung."},
        // The README's least material before it named yield and friction: thickness, n, r, tensile strength.
        {2, incomplete + "Streckgrenze, Reibung."},
    };
    // The model is not rebuilt between the rounds: step 1 adds an empty material to it and step 2
    // a list with a partly filled record, so the cases must run in this order.
    for (const Case& c : cases) {
        if (c.step == 1)
            doc.m_partModel->m_materials.push_back(QZVMaterial::Create());
        if (c.step == 2) {
            auto* record = new MaterialRecord;
            // Thickness is stored in inches and strength in psi: 0.7 mm becomes about 0.0276, and
            // the 290 MPa below about 42061.
            record->SetThickness(0.7f / 25.4f);
            record->SetDeckValue(5, 0.23f);
            record->SetDeckValue(6, 1.9f);
            record->SetDeckValue(15, 290.0f / 0.006894757f);
            // A yield strength of 0 counts as missing, so the message still names Streckgrenze.
            // Zugfestigkeit is no longer named although no K was given, since either is enough.
            record->SetDeckValue(4, 0.0f);
            doc.m_partModel->m_materialList = new MaterialList;
            doc.m_partModel->m_materialList->AddFront(record, 1);
        }
        // The round before left its box recorded and the material panel open. Both are reset, so
        // that the single box and the panel numbers below come from this command.
        boxes.Clear();
        frame.ShowPanel(0);
        frame.SendCommand(kProcessConditions);
        ASSERT_EQ(boxes.Count(), 1) << c.step;
        EXPECT_EQ(boxes.Last().text, c.message);
        EXPECT_EQ(frame.m_currentPanel, 1);
        // The conditions panel is remembered although it did not open, so going back from the
        // material panel leads to it.
        EXPECT_EQ(frame.m_previousPanel, 5);
        EXPECT_EQ(frame.PaneForm()->objectName(), QStringLiteral("CMaterialForm"));
    }
    // With yield and friction the conditions panel opens.
    doc.m_partModel->m_materialList->head->SetDeckValue(4, 160.0f / 0.006894757f);
    // Friction is the last value the message asked for. The same record is completed in place,
    // without selecting the material anew.
    doc.m_partModel->m_materialList->head->SetFriction(0.12f);
    boxes.Clear();
    frame.ShowPanel(0);
    frame.SendCommand(kProcessConditions);
    EXPECT_EQ(frame.m_currentPanel, 5);
}

// Percentages reach the frame as posted messages, and the bar keeps the highest one it has seen.
TEST_F(FrameFixture, ProgressBarNeverMovesBack)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    // Called directly, before a process handle was announced, a percentage must not create a
    // progress bar.
    frame.OnProcessLine(40);  // no run yet: ignored
    EXPECT_EQ(frame.m_childProgress, nullptr);

    ProcessMessageTarget* target = frame.MessageTarget();
    // The handle goes first because the frame ignores percentages until it knows of a run.
    target->PostHandle(4711, 0);
    for (int percent : {10, 60, 30})
        target->PostLine(percent, 0);
    ASSERT_TRUE(uitest::RunUntil([&] { return frame.m_childProgress && frame.m_childProgress->GetPos() == 60; }, 60000));
    // The wait above may end as soon as 60 is reached, with the 30 still queued. This lets the
    // late, smaller value arrive; without it the checks below could pass before it was handled.
    QApplication::processEvents();
    EXPECT_EQ(frame.m_childProcess, 4711);
    EXPECT_EQ(frame.m_childProgress->GetPos(), 60);
    EXPECT_EQ(frame.m_wndStatusBar->GetPaneText(0), QStringLiteral("Percentage 60 %"));

    // The end of the run takes the bar away again and brings back the idle message, so a later run
    // starts without the old position.
    target->PostFinished(0, 0);
    ASSERT_TRUE(uitest::RunUntil([&] { return frame.m_wndStatusBar->GetPaneText(0) == ui::LoadString(ui::AFX_IDS_IDLEMESSAGE); }, 60000));
    EXPECT_EQ(frame.m_childProgress, nullptr);
}

// The guard sits in front of the file dialog: while m_ready is 0 the user is not even asked for a
// file.
TEST_F(FrameFixture, FileOpenDoesNothingWhileASolverRuns)
{
    ASSERT_TRUE(Start());
    // Start-up has already asked for a file once, so the test compares with this count instead of
    // a fixed number.
    const size_t asked = dialogs.FileRequests().size();
    Frame().m_ready = 0;
    app->OnFileOpen();
    EXPECT_EQ(dialogs.FileRequests().size(), asked);
    // The same request goes through once the solver is done, which shows that the flag alone had
    // held it back.
    Frame().m_ready = 1;
    Frame().SendCommand(kFileOpen);  // routed to the application
    EXPECT_EQ(dialogs.FileRequests().size(), asked + 1);
}

// A wait of the document (a run watching another run's mark on its project)
// is said in the status bar with the wait cursor while it lasts; Esc ends it,
// and the idle message comes back.
TEST_F(FrameFixture, AWaitIsSaidInTheStatusBarAndEscEndsIt)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    const std::string text = "Der Vermerk /p/.part.drevanto-in-use nennt einen Lauf des Projekts /p/part (Prozess 42 "
                             "auf dem Rechner workstation-7), den dieses System nicht sehen kann.";
    // True means go on waiting. The second call with the same text must not stack a second wait
    // cursor: Qt needs one restore for each override, and the single closing call below has to
    // leave none.
    EXPECT_TRUE(frame.Waiting(text));
    EXPECT_TRUE(frame.Waiting(text));
    EXPECT_EQ(frame.m_wndStatusBar->GetPaneText(0), QString::fromStdString(text));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // The event is posted, so the queue owns it and nothing here delivers it. Waiting has to
    // process events itself to notice the key.
    QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(frame.Waiting(text));
    // An empty text ends the wait: it brings back the idle message and the normal cursor, and
    // gives true even after an Esc.
    EXPECT_TRUE(frame.Waiting(std::string()));
    EXPECT_EQ(frame.m_wndStatusBar->GetPaneText(0), ui::LoadString(ui::AFX_IDS_IDLEMESSAGE));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The private program folder holds no help page here, so the command must end in exactly one
// message.
TEST_F(FrameFixture, MissingHelpFileIsReported)
{
    ASSERT_TRUE(Start());
    Frame().SendCommand(kHelp);
    EXPECT_EQ(BoxesWith(kStrHelpMissing), 1);
}

TEST_F(FrameFixture, HelpOpensTheGermanHelpPageOfTheProgramFolder)
{
    // The page the build puts beside the program.
    const std::filesystem::path built = std::filesystem::path(DREVANTO_BIN_DIR) / kHelpFileName;
    ASSERT_TRUE(std::filesystem::exists(built)) << built;
    const std::filesystem::path help = dir.path() / "bin" / kHelpFileName;
    // The page is copied into the private folder, so the address compared below shows that the
    // frame looks beside its own program and not in the build's folder.
    std::filesystem::copy_file(built, help);
    ASSERT_TRUE(Start());
    // A browser stands in for the desktop's handler of local files.
    QTextBrowser browser;
    // Qt calls the named slot with the address instead of starting an outside program. The handler
    // is global and points to a local browser, so it is removed right after the command.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "setSource");
    Frame().SendCommand(kHelp);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(BoxesWith(kStrHelpMissing), 0);
    EXPECT_EQ(browser.source(), QUrl::fromLocalFile(QString::fromStdString(help.string())));
    const QString page = browser.toPlainText();
    EXPECT_TRUE(page.contains(QStringLiteral("Der Weg durch das Programm"))) << page.toStdString();
    for (const char* step : {"Öffnen", "Netz", "Material", "Bedingungen", "Berechnen", "Ergebnisse", "Exporte"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(step))) << step;
    // It names the folder of the example parts, and that folder holds them.
    const QString examples = QStringLiteral(DREVANTO_SOURCE_DIR "/examples");
    // The page must contain the full path of the examples folder, so it has to come from a build
    // of this same source folder.
    EXPECT_TRUE(page.contains(examples));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.igs"));
}

TEST_F(FrameFixture, QtsOwnTextsAreGerman)
{
    ASSERT_TRUE(Start());
    // The standard buttons of message boxes and of the file, folder and print dialogs.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // The mnemonic mark is removed first, because it is not part of the wording under test.
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Abbrechen"))
        << "qtbase_de.qm in " << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
        << " (scripts/install-deps.sh installs it)";
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text().remove(u'&'), QStringLiteral("Speichern"));
    EXPECT_EQ(QFileDialog::tr("Look in:"), QStringLiteral("Suchen in:"));
    // The application takes its translator along when it goes.
    app.reset();
    // With the translator gone, tr falls back to the English source text. TearDown resets the
    // pointer once more, which does nothing when it is already empty.
    EXPECT_EQ(QFileDialog::tr("Look in:"), QStringLiteral("Look in:"));
}

// Opens the About box; corner is the colour of the bitmap window's bottom-right
// pixel and the first its top-left one.
struct AboutBoxSeen {
    bool shown = false;
    QString caption, text;
    QColor topLeft, corner;
    bool barsShown = true;
};

// Reads everything while the dialog is still open, then closes it. The command comes back after
// that, so the result is complete when it is returned. If no dialog appeared, shown stays false
// and barsShown keeps its true, and both fail the callers' checks.
static AboutBoxSeen OpenAboutBox(CMainFrame& frame)
{
    AboutBoxSeen seen;
    WhenShown<CAboutDialog>(seen.shown, [&](CAboutDialog& about) {
        seen.caption = about.windowTitle();
        seen.text = about.GetDlgItemText(kAboutTextId);
        const view::CBitmapWnd& picture = *about.Picture();
        const QRect client = picture.ClientRect();
        seen.topLeft = picture.Memory().pixelColor(0, 0);
        // Pixels count from 0, so in a client area 400 wide the last column is 399.
        seen.corner = picture.Memory().pixelColor(client.width() - 1, client.height() - 1);
        seen.barsShown = picture.HorizontalBar()->isVisible() || picture.VerticalBar()->isVisible();
        about.EndDialog(ui::IDOK);
    });
    frame.SendCommand(kAppAbout);
    return seen;
}

TEST_F(FrameFixture, AboutBoxShowsItsTextsAndThePictureTheBuildDraws)
{
    const std::filesystem::path built = std::filesystem::path(DREVANTO_BIN_DIR) / "aboutsplash.bmp";
    ASSERT_TRUE(std::filesystem::exists(built)) << built;
    std::filesystem::copy_file(built, dir.path() / "bin" / "aboutsplash.bmp");
    // The built picture is loaded separately, so the window's pixels are compared with the file
    // itself and not with fixed colours.
    const QImage picture(QString::fromStdString(built.string()));
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(Start());
    const AboutBoxSeen seen = OpenAboutBox(Frame());
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.caption, QString::fromUtf8("Über TORSANE Advanced"));
    EXPECT_EQ(seen.text, QStringLiteral("Service Release 10.3"));
    // The picture fills the frame: its own pixels where "File not found." would stand.
    EXPECT_EQ(seen.topLeft, picture.pixelColor(0, 0));
    // The last pixel of the client area must be the last pixel of the picture. A window larger or
    // smaller than its picture would show something else there or need scroll bars.
    EXPECT_EQ(seen.corner, picture.pixelColor(picture.width() - 1, picture.height() - 1));
    EXPECT_FALSE(seen.barsShown);
}

// A missing picture must not keep the box from opening.
TEST_F(FrameFixture, AboutBoxOpensWithoutItsPicture)
{
    ASSERT_TRUE(Start());
    const AboutBoxSeen seen = OpenAboutBox(Frame());
    EXPECT_TRUE(seen.shown);
    // No "aboutsplash.bmp" in the program folder: the bitmap window stays grey.
    EXPECT_EQ(seen.corner, QColor(128, 128, 128));
    EXPECT_FALSE(seen.barsShown);
}

// The break before the results bar follows the window's width in both directions, so the test goes
// from wide to narrow and back.
TEST_F(FrameFixture, NarrowWindowPutsResultsAndToolsOnASecondRow)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    // The width is set in the normal window state, where a resize takes effect as given.
    frame.showNormal();
    frame.resize(1400, 700);
    QApplication::processEvents();
    EXPECT_FALSE(frame.toolBarBreak(frame.m_wndToolBarResults));
    frame.resize(500, 700);
    QApplication::processEvents();
    EXPECT_TRUE(frame.toolBarBreak(frame.m_wndToolBarResults));
    // In the narrow layout the second item of the prompt bar takes half the bar: about 250 of 500
    // pixels, with 8 either way allowed.
    EXPECT_NEAR(frame.m_wndPromptBar->GetItemRect(1).width(), frame.m_wndPromptBar->width() / 2, 8);
    frame.resize(1400, 700);
    QApplication::processEvents();
    EXPECT_FALSE(frame.toolBarBreak(frame.m_wndToolBarResults));
}

TEST_F(FrameFixture, ClosingWithGeometryEditsAsksOnceAndSavesTheBarLayout)
{
    ASSERT_TRUE(Start());
    CDrevantoDoc& doc = *app->Doc();
    // Marks the geometry as changed without loading or editing a real file; closing asks because
    // of this.
    doc.m_geometryState.Edit();
    doc.m_linPath = dir.path() / "part.lin";
    // Start-up has already recorded the message about the missing splash picture, which would
    // spoil the count of one.
    boxes.Clear();
    // The answer has to be waiting before the close, since the question is asked while close()
    // runs.
    boxes.Answer(ui::IDNO);
    Frame().close();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text,
              QString::fromUtf8("Wollen Sie die Änderungen in %1 speichern?").arg(QString::fromStdString(doc.m_linPath.string())));
    std::string layout;
    // The registry lies in the fixture's private folder, so a layout found here was written during
    // this test and not left by an earlier run.
    EXPECT_TRUE(ReadRegistryString("Software\\Local AppWizard-Generated Applications\\drevanto\\StateBar", "Layout",
                                   layout, 4096, RegistryRoot::CurrentUser));
    EXPECT_FALSE(layout.empty());
}

TEST_F(FrameFixture, SplashShowsThePictureUntilAClickWhichItSwallows)
{
    // Start-up looks for the splash picture, so it has to be in the program folder before Start.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(QString::fromStdString((dir.path() / "bin" / "splashscreen.bmp").string()), "BMP"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(BoxesWith(kStrSplashMissing), 0);
    SplashWindow* splash = SplashWindow::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->size(), QSize(400, 300));

    bool clicked = false;
    // Sits on the pane's form and notes the presses that get through to it. It returns false so
    // that the event goes on as if the probe were not there.
    struct ClickProbe : QObject {
        bool* clicked;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                *clicked = true;
            return false;
        }
    } probe;
    probe.clicked = &clicked;
    QWidget* target = Frame().PaneForm();
    // Qt drops a filter object when it is destroyed, so the probe may go before the form it
    // watches.
    target->installEventFilter(&probe);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers at once, so the splash must already be gone on the next line, without a
    // turn of the event loop.
    QApplication::sendEvent(target, &press);
    EXPECT_EQ(SplashWindow::Current(), nullptr);
    EXPECT_FALSE(clicked);
    QApplication::sendEvent(target, &press);  // without a splash the click goes through
    EXPECT_TRUE(clicked);
}

TEST_F(FrameFixture, SplashSwitchedOffByTheCommandLineShowsNothing)
{
    // The picture is missing here too, but a splash that is switched off is not looked for, so no
    // message comes up.
    ASSERT_TRUE(Start({QStringLiteral("-Embedding")}));
    EXPECT_EQ(BoxesWith(kStrSplashMissing), 0);
    EXPECT_EQ(SplashWindow::Current(), nullptr);
    // The switch belongs to the class and outlives the application. It is turned on again so that
    // later tests in the same process get their splash.
    SplashWindow::EnableSplashScreen(true);
}

// Each button shows the picture file of its command (no two commands alike), and
// each palette item has its picture too.
TEST_F(FrameFixture, EveryToolBarButtonShowsThePictureOfItsCommand)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    // Collects the pictures by command across all four bars, so that a button is also compared
    // with those of the bars before it.
    std::map<int, QImage> pictures;
    for (ui::ToolBar* bar : std::vector<ui::ToolBar*>{frame.m_wndToolBarStandard, frame.m_wndToolBarInput,
                                                      frame.m_wndToolBarResults, frame.m_wndToolBarTools}) {
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->GetImageList(), nullptr);
        for (int i = 0; i < bar->GetCount(); ++i) {
            if (bar->GetButtonStyle(i) & ui::TBSTYLE_SEP)
                continue;
            const int command = bar->GetItemID(i);
            const QImage picture = ToolBarPicture(command);
            ASSERT_FALSE(picture.isNull()) << "no picture for command " << command;
            // Both images need the same pixel format before their colours can be compared.
            const QImage shown = bar->GetImageList()->Image(bar->Button(i).image).convertToFormat(QImage::Format_ARGB32);
            // The loops below use the same coordinates in both images, so a difference in size has
            // to end the test here.
            ASSERT_EQ(shown.size(), picture.size()) << command;
            // Where the picture is opaque the bar shows its pixels (the drop-down
            // marker in the bottom-right corner aside).
            int opaque = 0, differing = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    // Pixels that are not fully opaque mix with the background of the bar and say
                    // nothing about the picture.
                    if (qAlpha(p) != 255 || (x >= picture.width() - 5 && y >= picture.height() - 5))
                        continue;
                    ++opaque;
                    const QRgb s = shown.pixel(x, y);
                    // The three colour differences are added up: 16 in each channel makes 48 and
                    // still passes, 49 counts as differing. That leaves room for small colour
                    // changes on the way into the image list.
                    if (std::abs(qRed(p) - qRed(s)) + std::abs(qGreen(p) - qGreen(s)) + std::abs(qBlue(p) - qBlue(s)) > 48)
                        ++differing;
                }
            // Without enough opaque pixels the comparison would pass having compared next to
            // nothing.
            EXPECT_GT(opaque, 20) << command;
            EXPECT_LE(differing, 3) << command;
            for (const auto& [other, otherPicture] : pictures)
                EXPECT_NE(picture, otherPicture) << command << " looks like " << other;
            // Stored after the comparison, otherwise the picture would be found equal to itself.
            pictures[command] = picture;
        }
    }
    // The map is keyed by command, so reaching 30 also shows that no command sits on two buttons.
    EXPECT_EQ(pictures.size(), 7u + 5u + 9u + 9u);
    // The palettes are not among the four bars, so their commands are read from the toolbar
    // resources.
    for (int palette : {kCutPaletteRes, kViewPaletteRes}) {
        std::vector<int> items;
        ASSERT_TRUE(ui::FindToolBarResource(palette, items));
        for (int command : items)
            EXPECT_FALSE(ToolBarPicture(command).isNull()) << "no picture for palette item " << command;
    }
    // A command without a picture gives a null image, which is what the checks above rely on to
    // notice a missing one.
    EXPECT_TRUE(ToolBarPicture(0).isNull());
}

// Checks the texts at three levels: each button against the string table, chosen commands against
// their exact wording, and the status bar and tooltip as the pointer brings them up.
TEST_F(FrameFixture, EveryToolBarButtonHasItsTooltipAndPromptFromTheStringTable)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    int buttons = 0;
    for (ui::ToolBar* bar : std::vector<ui::ToolBar*>{frame.m_wndToolBarStandard, frame.m_wndToolBarInput,
                                                      frame.m_wndToolBarResults, frame.m_wndToolBarTools}) {
        ASSERT_NE(bar, nullptr);
        for (int i = 0; i < bar->GetCount(); ++i) {
            if (bar->GetButtonStyle(i) & ui::TBSTYLE_SEP) {
                EXPECT_TRUE(bar->ButtonToolTip(i).isEmpty());
                continue;
            }
            ++buttons;
            const int command = bar->GetItemID(i);
            QString text;
            ASSERT_TRUE(ui::TryLoadString(command, text)) << "no string for command " << command;
            EXPECT_FALSE(bar->ButtonToolTip(i).isEmpty()) << command;
            EXPECT_FALSE(bar->ButtonPrompt(i).isEmpty()) << command;
            // The table holds prompt and tooltip in one string, so the tooltip must be found
            // inside it.
            EXPECT_TRUE(text.contains(bar->ButtonToolTip(i))) << command;
        }
    }
    // Counts buttons without the separators, so a bar that came up empty cannot pass unnoticed.
    EXPECT_EQ(buttons, 7 + 5 + 9 + 9);

    // The prompt stands before the line break, the tooltip behind it.
    struct Texts {
        int command;
        const char* prompt;
        const char* tip;
    };
    const Texts texts[] = {{kZoom, "dynamisch größer und kleiner Zoomen", "Zoom"},
                           {kRotate, "Dynamisches Drehen um alle Achsen", "freies Drehen"},
                           {kFit, "Anpassen", "Anpassen"},
                           {kFileOpen, "Öffnen", "Öffnen"},
                           {kMeasureDistance, "Abstand", "Abstand"},
                           {kUndo, "Rückgängig", "Rückgängig"},
                           {kShaded, "Schattiert", "Schattiert"},
                           // Menu commands: the background colours, the legend's range, the standard cuts.
                           {kBackgroundColour, "Ändern Hintergrundfarbe", "Ändern Hintergrundfarbe"},
                           {kResetColours, "Wiederherstellen der Voreinstellung", "Wiederherstellen der Voreinstellung"},
                           {kLegendFormat, "Ergebnisbereich", "Ergebnisbereich"},
                           {kCutRectangles, "minimal einschließendes Rechteck", "Rechteck"},
                           {kCutParallelogram, "minimal einschließendes Parallelogramm", "Paralellogramm"},
                           {kCutAngle, "minimal einschließender Winkelzuschnitt", "Winkelzuschnitt"},
                           {kCutChamfered, "minimal einschließender abgeschrägter Zuschnitt", "abgeschrägter Zuschnitt"},
                           {kCutTrapezoid, "minimal einschließendes Trapez", "Trapez"}};
    for (const Texts& t : texts) {
        QString prompt, tip;
        // Looks the texts up by command and not by button, so the menu commands in the list can be
        // checked the same way.
        ui::CommandButtonTexts(t.command, prompt, tip);
        EXPECT_EQ(prompt, QString::fromUtf8(t.prompt)) << t.command;
        EXPECT_EQ(tip, QString::fromUtf8(t.tip)) << t.command;
    }

    // The pointer over a button: its prompt in the message pane, its tooltip shown; off
    // the buttons the idle message comes back.
    ui::ToolBar* tools = frame.m_wndToolBarTools;
    const int zoom = tools->CommandToIndex(kZoom);
    // A command that is not on the bar would give a negative index, and -1 is also what clears the
    // hot item below.
    ASSERT_GE(zoom, 0);
    // Sets the hot button directly in place of moving a real pointer.
    tools->SetHotItem(zoom);
    EXPECT_EQ(frame.m_wndStatusBar->GetPaneText(0), QString::fromUtf8("dynamisch größer und kleiner Zoomen"));
    tools->SetHotItem(-1);
    EXPECT_EQ(frame.m_wndStatusBar->GetPaneText(0), ui::LoadString(ui::AFX_IDS_IDLEMESSAGE));
    // So does a hovered menu item.
    QAction* rectangles = frame.FindMenuAction(kCutRectangles);
    ASSERT_NE(rectangles, nullptr);
    // hover() sends the same signal as a pointer over the menu item, without opening the menu.
    rectangles->hover();
    EXPECT_EQ(frame.m_wndStatusBar->GetPaneText(0), QString::fromUtf8("minimal einschließendes Rechteck"));
    frame.SetMessageText(ui::AFX_IDS_IDLEMESSAGE);

    QWidget* area = tools->ButtonArea();
    const QPoint at = tools->GetItemRect(zoom).center();
    // A help event carries the point twice, within the button area and on the screen. The first
    // one tells which button is meant.
    QHelpEvent help(QEvent::ToolTip, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &help);
    // The tooltip need not be up when sendEvent returns, so its text is read once it is visible.
    ASSERT_TRUE(uitest::RunUntil([] { return QToolTip::isVisible(); }, 60000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Zoom"));
}
