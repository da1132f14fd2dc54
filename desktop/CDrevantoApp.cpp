/*
 * Runs the desktop program from start-up to saving. The constructor registers resources, commands,
 * panels and the classes the document template names; InitInstance reads the command line, creates
 * the empty document with its window and hands over to OnFileOpen. That asks about unsaved edits,
 * gets a file name, loads the model and sets the frame's command flags to suit it. The geometry,
 * deck and save-as routines return 0 for success, and AskToSaveChanges relies on this before edits
 * may be dropped. The file dialogs share the working folder and the last filter index.
 */
#include "CDrevantoApp.h"

#include "BoxMessageSink.h"
#include "CDrevantoDoc.h"
#include "CMainFrame.h"
#include "DisplaySettings.h"
#include "DrevantoDocument.h"
#include "DrevantoViewBase.h"
#include "FileDialogKinds.h"
#include "FrameIds.h"
#include "FramePanelHost.h"
#include "FrameResources.h"
#include "PanelForms.h"
#include "PartModel.h"
#include "RegisterConditionPanels.h"
#include "ResultPanels.h"
#include "SetupPanels.h"
#include "SkinResources.h"
#include "SplashWindow.h"
#include "UiMessageBox.h"
#include "UiRuntimeClass.h"
#include "UiStringTable.h"

#include "CQWFileDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

using namespace frameid;

namespace {

// Leaves the view's pan, zoom or rotate mode when Ctrl is released. It is installed on the whole
// application, so it works whichever widget has the keyboard focus.
class CtrlReleaseFilter : public QObject {
public:
    explicit CtrlReleaseFilter(CDrevantoApp& app) : app_(app) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The type is tested first, because the cast to QKeyEvent is valid only for key events.
        if (event->type() != QEvent::KeyRelease || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Control)
            return false;
        CMainFrame* frame = app_.Frame();
        auto* view = frame ? dynamic_cast<DrevantoViewBase*>(frame->GetActiveView()) : nullptr;
        if (view && (view->InPanMode() || view->InZoomMode() || view->InRotateMode()))
            frame->CancelViewMode();
        // False lets the event travel on to its widget; the filter only listens.
        return false;
    }

private:
    CDrevantoApp& app_;
};

}  // namespace


CDrevantoApp::CDrevantoApp(const QStringList& arguments, ProgramPaths paths)
    : ui::App(QString::fromUtf8(kEditionTitle)), arguments_(arguments), paths_(std::move(paths)),
      messageSink_(std::make_unique<BoxMessageSink>())
{
    // Without the translation file Qt's texts stay English.
    qtTranslator_ = std::make_unique<QTranslator>();
    if (qtTranslator_->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTranslator_.get());
    RegisterFrameResources();
    RegisterCommands();
    // The classes of the document template.
    RegisterSkinResources();
    RegisterSkinClasses();
    panelHost_ = std::make_unique<FramePanelHost>(*this);
    InstallPanelHost(panelHost_.get());
    RegisterConditionPanels();
    RegisterSetupPanels();
    RegisterResultPanels();
    RegisterPlaceholderPanels();
    // The factory holds a reference to paths_, not a copy: a document made later is built from the
    // paths as they stand then, and the factory must not be used after the application is gone.
    const ProgramPaths& documentPaths = paths_;
    ui::RuntimeClass::Register("CDrevantoDoc", "CDocument",
                               [&documentPaths] { return static_cast<QObject*>(new DrevantoDocument(documentPaths)); });
    ui::RuntimeClass::Register("CMainFrame", "CFrameWnd", [] { return static_cast<QObject*>(new CMainFrame); });
    ui::RuntimeClass::Register("CDrevantoView", "CView", [] { return static_cast<QObject*>(CreateDrevantoView()); });
}

CDrevantoApp::~CDrevantoApp()
{
    // A host installed by someone else in the meantime is left alone. The own one must be
    // withdrawn, since panelHost_ is destroyed after this body and the installed pointer would
    // dangle.
    if (&CurrentPanelHost() == panelHost_.get())
        InstallPanelHost(nullptr);
    QCoreApplication::removeTranslator(qtTranslator_.get());
}

CDrevantoApp* CDrevantoApp::Get() { return dynamic_cast<CDrevantoApp*>(ui::App::Get()); }

std::filesystem::path CDrevantoApp::GetProgramFolder()
{
    // Without an application object the folder is worked out from the running program.
    if (CDrevantoApp* app = Get())
        return app->paths_.programFolder;
    return ProgramPaths::ForRunningProgram().programFolder;
}

CMainFrame* CDrevantoApp::Frame() const { return dynamic_cast<CMainFrame*>(GetMainWnd()); }

CDrevantoDoc* CDrevantoApp::Doc() const { return Frame() ? Frame()->Document() : nullptr; }

bool CDrevantoApp::InitInstance()
{
    // The command line: "-" switches, then the file.
    bool splash = true;
    // The first argument without a leading "-" is the file, and further ones are ignored. So are
    // switches other than the two that suppress the splash window.
    for (const QString& a : arguments_) {
        if (a.startsWith(u'-')) {
            if (a.compare(QLatin1String("-Embedding"), Qt::CaseInsensitive) == 0 ||
                a.compare(QLatin1String("-Automation"), Qt::CaseInsensitive) == 0)
                splash = false;
        } else if (commandLineFile_.isEmpty()) {
            commandLineFile_ = a;
        }
    }
    if (!commandLineFile_.isEmpty()) {
        const QFileInfo info(commandLineFile_);
        if (!info.exists()) {
            ui::AfxMessageBox(kStrFileMissing, ui::MB_ICONERROR);
            startFailure_ = 1;
            return false;
        }
        // The first file dialog starts in the folder of the given file: "/home/u/parts/door.zvi"
        // sets "/home/u/parts/".
        workingFolder_ = info.absolutePath() + u'/';
    }
    SplashWindow::EnableSplashScreen(splash);

    // The three class names must match those registered in the constructor.
    AddDocTemplate(new ui::DocTemplate(104, "CDrevantoDoc", "CMainFrame", "CDrevantoView"));

    // The empty name asks for the document and window only; the file from the command line waits
    // in commandLineFile_ until OnFileOpen takes it.
    if (!OpenDocumentFile(QString())) {
        ui::MessageBox(nullptr, commandLineFile_, QString(), ui::MB_ICONINFORMATION);
        startFailure_ = 1;
        return false;
    }
    CMainFrame* frame = Frame();
    if (frame) {
        frame->SetMenuAndTitle();
        // Without a window manager "maximised" is only a state: take the screen's room first.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            frame->resize(screen->availableGeometry().size());
        frame->showMaximized();
        frame->update();
    }
    paths_.ReadMaterialDatabaseFolder();
    keyFilter_ = std::make_unique<CtrlReleaseFilter>(*this);
    qApp->installEventFilter(keyFilter_.get());
    // Loads the file from the command line or shows the open dialog. The outcome is not looked at,
    // so a cancelled dialog leaves the program running without a model.
    OnFileOpen();
    return true;
}

int CDrevantoApp::DocOpenModel(CDrevantoDoc& doc, const std::filesystem::path& path)
{
    return doc.OpenModel(path);
}

// Returns 1 with the chosen name in fileName. On 0, for an unknown kind, a cancelled dialog or a
// refused name, fileName keeps what the caller put in, which also serves as the suggestion.
int CDrevantoApp::PromptFileName(QString& fileName, int titleId, unsigned flags, bool open, char kind)
{
    const FileDialogKind* fileKind = FindFileDialogKind(kind);
    if (!fileKind)
        return 0;
    CQWFileDialog dialog(open, QString(), fileName, flags, QString(), GetMainWnd());
    dialog.SetApplication(this);
    dialog.SetFilter(QString::fromUtf8(fileKind->filter));
    dialog.m_filter = QString::fromUtf8(fileKind->filter);
    // The dialog counts filters from 1, lastFilterIndex_ from 0: a remembered 2 preselects filter
    // 3 and is stored as 2 again after the dialog. Only kind '2' reuses the last choice.
    dialog.m_filterIndex = kind == '2' ? lastFilterIndex_ + 1 : fileKind->preselected;
    if (!workingFolder_.isEmpty()) {
        // This moves the current folder of the whole process, so relative paths elsewhere resolve
        // against it too.
        QDir::setCurrent(workingFolder_);
        dialog.m_initialDir = workingFolder_;
    } else {
        dialog.m_initialDir = QDir::currentPath() + u'/';
    }
    dialog.m_title = ui::LoadString(titleId);
    dialog.m_flags = flags;
    const bool confirmed = dialog.DoModal() == ui::IDOK;
    QString chosen = confirmed ? dialog.GetPathName() : fileName;
    if (confirmed)
        workingFolder_ = QFileInfo(chosen).absolutePath() + u'/';
    lastFilterIndex_ = dialog.m_filterIndex - 1;
    // Checked before fileName is written, so a refused name does not reach the caller.
    if (fileKind->refuseSpecial && RefusedFileName(chosen)) {
        ui::AfxMessageBox(kStrBadFileName, ui::MB_ICONERROR);
        return 0;
    }
    if (confirmed)
        chosen = NameOfType(*fileKind, chosen, dialog.m_filterIndex);
    fileName = chosen;
    return confirmed ? 1 : 0;
}

void CDrevantoApp::OnFileOpen()
{
    CMainFrame* frame = Frame();
    if (!frame)
        return;
    frame->ActivateView();
    if (frame->m_ready == 0)
        return;
    CDrevantoDoc* doc = frame->Document();
    if (!doc)
        return;
    // Save dialogs overwrite lastFilterIndex_ as well, so the type used for the last opening is
    // fetched back from the document.
    if (doc->m_openFileType >= 0)
        lastFilterIndex_ = doc->m_openFileType;
    // Without a model there is nothing to lose and no question is asked. With one, a cancelled or
    // failed save stops the opening and the old model stays.
    if (!doc->m_partModel) {
        frame->EnableCommands(0);
    } else if (!AskToSaveChanges()) {
        frame->UpdateAllViews(0);
        return;
    }
    QString path;
    // The name from the command line is used once; cleared, it lets the next Open show the dialog.
    if (!commandLineFile_.isEmpty()) {
        path = commandLineFile_;
        commandLineFile_.clear();
    } else if (!PromptFileName(path, kStrOpenTitle, 4100, true, '2')) {
        frame->UpdateAllViews(0);
        return;
    }
    doc->m_openFileType = lastFilterIndex_;
    doc->m_mesherPath = paths_.mesher;
    doc->m_solverPath = paths_.solver;
    int result;
    {
        ui::WaitCursor wait;
        result = DocOpenModel(*doc, std::filesystem::path(path.toStdString()));
    }
    if (result != 0)
        return;
    // Has to come before the blocks below, which take back single flags the loaded file cannot
    // serve.
    frame->EnableCommands(1);
    frame->ResetDropDowns();
    if (DrevantoViewBase* view = frame->View3D())
        view->ResetModes();
    if (!doc->m_partModel || !doc->m_partModel->m_geometry)
        frame->m_enableGeometry = 0;
    doc->m_geometryState.MatchFile();
    const bool meshInput = doc->m_inputKind == CDrevantoDoc::kInputDeck || doc->m_inputKind == CDrevantoDoc::kInputNastran;
    // Only a deck keeps these flags. A Nastran file loses them here although it counts as mesh
    // input, and then still passes through EnableResultCommands if it brought a mesh.
    if (doc->m_inputKind != CDrevantoDoc::kInputDeck)
        for (int* f : {&frame->m_enableThinning, &frame->m_enableMajorStrain, &frame->m_enableThickness,
                       &frame->m_enableFormingZones, &frame->m_enableMoreResults, &frame->m_enableFormingLimitDiagram,
                       &frame->m_enableDiagram, &frame->m_enableSpringback, &frame->m_enableStandardCuts,
                       &frame->m_enableFormability, &frame->m_enableBlank, &frame->m_enablePart,
                       &frame->m_enablePartAndBlank})
            *f = 0;
    if (meshInput && doc->m_partModel && doc->m_partModel->m_mesh) {
        frame->EnableResultCommands();
        doc->m_appliedMeshOffset = 0.0f;
        if (doc->m_partModel->m_hasBinder && doc->m_partModel->m_binderMesh) {
            doc->UpdateBinderDisplay();
            if (DrevantoViewBase* view = frame->View3D())
                view->Settings().binderShown = 1;
            frame->m_enableBinderDisplay = 1;
            frame->FitView();
        }
    } else {
        // Reached for geometry files, and also for a mesh input that gave no mesh.
        for (int* f : {&frame->m_enableOrientation, &frame->m_enableProcessConditions,
                       &frame->m_enableBoundaryConditions, &frame->m_enableCurvedBinder, &frame->m_enableSectionLines,
                       &frame->m_enableSpringbackConditions, &frame->m_enableWeldedBlanks, &frame->m_enableShaded,
                       &frame->m_enableMeasureDistance, &frame->m_enableMeasureAngle})
            *f = 0;
    }
    if (DrevantoViewBase* view = frame->View3D())
        view->StoreViewOrientations();
    frame->ReopenMaterialPanel();
    OpenDocumentFile(path);
    SetDocumentTitle(QFileInfo(path).fileName());
    doc->ReadResultRange();
    frame->UpdateAllViews(0);
}

void CDrevantoApp::OnFileSave()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel)
        return;
    ui::WaitCursor wait;
    // Geometry is written only while there is no mesh. Once one exists the decks are written,
    // whatever kind of file was opened; a mesh input without a mesh writes nothing.
    if (doc->m_inputKind != CDrevantoDoc::kInputDeck && doc->m_inputKind != CDrevantoDoc::kInputNastran &&
        !doc->m_partModel->m_mesh)
        SaveGeometry();
    else if (doc->m_partModel->m_mesh)
        doc->WriteDecks();
}

// True means the caller may replace the document: each unsaved file was either written or given up
// with No.
bool CDrevantoApp::AskToSaveChanges()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return true;
    for (const CDrevantoDoc::UnsavedFile file : doc->UnsavedFiles()) {
        const QString path = QString::fromStdString(doc->UnsavedPath(file).string());
        QString text = ui::FormatString1(
            file == CDrevantoDoc::UnsavedFile::SectionLines ? kStrSaveSectionLines : kStrSaveChanges, path);
        // What the yes does beyond writing the file: the files it deletes, the
        // welded blanks it leaves out. A yes that deletes is not the default.
        const CDrevantoDoc::SaveConsequences consequences = doc->ConsequencesOfSaving(file);
        if (!consequences.text.empty())
            text += QStringLiteral("\n\n") + QString::fromStdString(consequences.text);
        unsigned type = ui::MB_ICONWARNING | ui::MB_YESNOCANCEL;
        // The second button is No, so pressing Enter without reading deletes nothing.
        if (!consequences.deleted.empty())
            type |= ui::MB_DEFBUTTON2;
        // Cancel (Esc, the box closed): nothing is written, the edits stay open.
        const int answer = ui::AfxMessageBox(text, type);
        if (answer == ui::IDNO)
            continue;
        // Files written for earlier answers in this loop stay written.
        if (answer != ui::IDYES)
            return false;
        int saved;
        // Geometry takes its own way because its save may turn into a save under another name; the
        // other files are written with the decks.
        if (file == CDrevantoDoc::UnsavedFile::Geometry) {
            saved = SaveGeometry();
        } else {
            ui::WaitCursor wait;
            saved = doc->WriteDecks();
        }
        // Yes, and the edits not saved (refused, cancelled, failed): they stay open.
        if (saved != 0)
            return false;
    }
    return true;
}

int CDrevantoApp::SaveGeometry()
{
    // The document refuses to write over the file the geometry was read from
    // when the model lacks some of it; the user may then save under another name.
    CDrevantoDoc* doc = Doc();
    // Without a path to write to, 1 reports the edits as unsaved, and AskToSaveChanges then keeps
    // the document open.
    if (!doc || !doc->m_partModel || doc->m_linPath.empty())
        return 1;
    const int saved = doc->SaveGeometry();
    return saved == CDrevantoDoc::kGeometrySaveAs ? OnFileSaveAs() : saved;
}

// Returns 0 only after a successful save. A cancelled dialog gives 1, which also ends the repeated
// asking when the document wants another name.
int CDrevantoApp::OnFileSaveAs()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel)
        return 1;
    // The mesh decides both the dialog kind and the writer, so that the file types offered fit
    // what is written.
    const bool mesh = doc->m_partModel->m_mesh != nullptr;
    QString path;
    if (!PromptFileName(path, kStrSaveTitle, 4100, false, mesh ? '3' : '5'))
        return 1;
    // The document asks before it writes over a file that is not the
    // project's, and takes the new name only once its files stand.
    int saved;
    {
        ui::WaitCursor wait;
        saved = mesh ? doc->SaveDecksAs(path.toStdString()) : doc->SaveGeometryAs(path.toStdString());
    }
    if (saved == 0)
        SetDocumentTitle(QString::fromStdString(doc->m_stem));
    // The file the geometry was read from, chosen again: another name, or none.
    if (saved == CDrevantoDoc::kGeometrySaveAs)
        return OnFileSaveAs();
    return saved;
}

void CDrevantoApp::SetDocumentTitle(const QString& name)
{
    // The document gets the bare name, the window the name followed by " - " and the edition
    // title.
    if (CDrevantoDoc* doc = Doc())
        doc->SetTitle(name.toStdString());
    if (CMainFrame* frame = Frame())
        frame->setWindowTitle(name + QStringLiteral(" - ") + QString::fromUtf8(kEditionTitle));
}

void CDrevantoApp::RegisterCommands()
{
    // The handlers drop the results of saving; those matter only where AskToSaveChanges or
    // SaveGeometry makes the call.
    OnCommand(kFileOpen, [this] { OnFileOpen(); });
    OnCommand(kFileSave, [this] { OnFileSave(); });
    OnCommand(kFileSaveAs, [this] { OnFileSaveAs(); });
    RegisterViewCommands();
}
