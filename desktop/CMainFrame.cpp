/*
 * Builds the main window and keeps its parts in step: the toolbars, the two status bars, and a
 * splitter with the 3-D view on the left and the task pane on the right. OnCreate makes the bars
 * and routes the runner's signals, while OnCreateClient fills the splitter and places the status
 * bars, after which OnSize may act. Panel commands meet in TogglePanel, which swaps the form and
 * sets the column widths; m_currentPanel is the shared state that decides between opening and
 * closing, and whether the pane has any width. The document reaches the window through the
 * DocumentUi methods at the end, from the moment OnCreate registers the frame until the destructor
 * withdraws it.
 */
#include "CMainFrame.h"

#include "CDrevantoApp.h"
#include "CDrevantoDoc.h"
#include "CUnitsDialog.h"
#include "DisplaySettings.h"
#include "DrevantoDocument.h"
#include "DrevantoViewBase.h"
#include "EscapeCancel.h"
#include "FrameIds.h"
#include "FrameResources.h"
#include "PaneProgressCtrl.h"
#include "PartModel.h"
#include "ProcessMessageTarget.h"
#include "SplashWindow.h"
#include "TaskPane.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"
#include "UiResources.h"
#include "UiRuntimeClass.h"
#include "UiStringTable.h"

#include "Registry.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>

using namespace frameid;

CMainFrame::CMainFrame()
{
    RegisterFrameResources();
    setObjectName(QStringLiteral("CMainFrame"));
}

CMainFrame::~CMainFrame()
{
    m_childProgress.reset();
    // The document holds a plain pointer to its user interface and may outlive the frame. It is
    // cleared only when it still points here, so another interface set in the meantime stays in
    // place.
    if (CDrevantoDoc* doc = Document(); doc && doc->GetUi() == this)
        doc->SetUi(nullptr);
}

// ---------------------------------------------------------------- creation

SkinToolBar* CMainFrame::MakeToolBar(SkinToolBar* bar, int resourceId, int titleId, int normal, int hot, int disabled)
{
    // A null return makes OnCreate give up with -1. A missing picture strip is milder: the bar is
    // still made.
    if (!bar->LoadToolBarWithDropDowns(resourceId))
        return nullptr;
    bar->SetBackgroundBitmap(kSkinBitmap);
    bar->setWindowTitle(ui::LoadString(titleId));
    bar->setObjectName(ui::LoadString(titleId));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    // Three lists: normal, disabled, hot; pixels of (198, 198, 198) take the button face.
    ui::ImageList* lists[3];
    // The parameters come as normal, hot, disabled, but the lists are built as normal, disabled,
    // hot. With 149, 150, 151 the array is 149, 151, 150, so lists[1] goes to SetDisabledImageList
    // and lists[2] to SetHotImageList.
    const int bitmaps[3] = {normal, disabled, hot};
    for (int i = 0; i < 3; ++i) {
        // The frame owns the lists and the bar gets plain pointers. Each list is a separate heap
        // object, so these pointers stay valid when the vector grows for later bars.
        imageLists_.push_back(std::make_unique<ui::ImageList>(QSize(m_imageWidth, m_imageHeight)));
        lists[i] = imageLists_.back().get();
        QImage strip = ui::LoadBitmapResource(bitmaps[i]).convertToFormat(QImage::Format_RGB32);
        if (strip.isNull())
            continue;  // an empty list: the bar shows its buttons without pictures
        const QRgb face = palette().color(QPalette::Button).rgb();
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                if ((strip.pixel(x, y) & 0xFFFFFF) == qRgb(198, 198, 198))
                    strip.setPixel(x, y, face);
        lists[i]->Add(strip, 0);
    }
    bar->SetImageList(lists[0]);
    bar->SetDisabledImageList(lists[1]);
    bar->SetHotImageList(lists[2]);
    return bar;
}

int CMainFrame::OnCreate(ui::CreateContext* context)
{
    // Kept because Document() falls back on it while no document is active, and ReplacePaneForm
    // and UpdateAllViews use it directly.
    if (context)
        document_ = context->currentDoc;
    SplashWindow::ShowSplashScreen(this);
    if (ui::FrameWnd::OnCreate(context) == -1)
        return -1;

    m_wndToolBarStandard = new SkinToolBar(this);
    m_wndToolBarInput = new SkinToolBar(this);
    m_wndToolBarResults = new SkinDropDownToolBar(this);
    m_wndToolBarTools = new SkinDropDownToolBar(this);
    m_imageCount = 7;
    if (!MakeToolBar(m_wndToolBarStandard, kToolBarStandardRes, kStrToolBarStandard, 149, 150, 151))
        return -1;
    m_imageCount = 8;
    if (!MakeToolBar(m_wndToolBarInput, kToolBarInputRes, kStrToolBarInput, 158, 159, 160))
        return -1;
    if (!MakeToolBar(m_wndToolBarResults, kToolBarResultsRes, kStrToolBarResults, 167, 168, 169))
        return -1;
    m_imageCount = 9;
    if (!MakeToolBar(m_wndToolBarTools, kToolBarToolsRes, kStrToolBarTools, 170, 171, 172))
        return -1;

    // The drop-downs: standard cuts on the second Results button, predefined views on the third Tools button.
    auto dropDownLists = [this](int a, int b, int c) {
        // Unlike MakeToolBar, this keeps the ids in the order given, so a call must pass them in
        // the order AddDropDown takes its three lists. A strip that fails to load leaves its list
        // empty.
        std::array<ui::ImageList*, 3> lists{};
        const int ids[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            imageLists_.push_back(std::make_unique<ui::ImageList>(QSize(m_imageWidth, m_imageHeight)));
            lists[i] = imageLists_.back().get();
            if (const QImage strip = ui::LoadBitmapResource(ids[i]); !strip.isNull())
                lists[i]->Add(strip, 0);
        }
        return lists;
    };
    const auto cutLists = dropDownLists(364, 362, 363);
    m_wndToolBarResults->AddDropDown(1, kCutPaletteRes, kSkinBitmap, 0, cutLists[0], cutLists[1], cutLists[2]);
    m_wndToolBarResults->SetImageBackground(1);
    const auto viewLists = dropDownLists(376, 377, 378);
    m_wndToolBarTools->AddDropDown(2, kViewPaletteRes, kSkinBitmap, 1, viewLists[0], viewLists[1], viewLists[2]);
    m_wndToolBarTools->SetImageBackground(2);
    // A choice travels as an ordinary command, so it takes the same route as one from the menu.
    // Command 0 stands for no command and is dropped.
    m_wndToolBarTools->onChoice = [this](int, int command) {
        if (command != 0)
            SendCommand(command);
    };
    m_wndToolBarResults->onChoice = [this](int, int command) {
        if (command != 0)
            SendCommand(command);
    };
    // MakeToolBar only prepares the bars; this call puts them into the window. It takes effect
    // because twoRows_ starts at -1, which matches neither layout.
    ArrangeToolBars();
    // The frame may be narrower than its toolbars in one row: they then take two rows.
    setMinimumWidth(200);

    // The main status bar (message pane and the lock indicators) and the prompt bar.
    m_wndStatusBar = new SkinStatusBar(this);
    const int indicators[] = {ui::ID_SEPARATOR, ui::ID_INDICATOR_CAPS, ui::ID_INDICATOR_NUM, ui::ID_INDICATOR_SCRL};
    if (!m_wndStatusBar->SetIndicators(indicators, 4))
        return -1;
    m_wndStatusBar->SetPaneInfo(0, 0, ui::SBPS_STRETCH, 0);
    m_wndStatusBar->setObjectName(QStringLiteral("StatusBar"));
    m_wndPromptBar = new SkinStatusBar(this);
    const int prompts[] = {ui::ID_SEPARATOR, ui::ID_SEPARATOR};
    if (!m_wndPromptBar->SetIndicators(prompts, 2))
        return -1;
    m_wndPromptBar->SetPaneStyle(1, ui::SBPS_NOBORDERS);
    m_wndPromptBar->setObjectName(QStringLiteral("PromptBar"));
    // The prompts and the blank's figures stand whole however narrow the window or large the scale.
    m_wndPromptBar->SetRowsWhenNarrow(true);
    m_wndStatusBar->SetBackgroundBitmap(kSkinBitmap);
    m_wndPromptBar->SetBackgroundBitmap(kSkinBitmap);
    SetMessageBar(m_wndStatusBar);

    messageTarget_ = new ProcessMessageTarget(this);
    QObject::connect(messageTarget_, &ProcessMessageTarget::processHandle, this,
                     [this](qint64 process, int) { OnProcessHandle(process); });
    QObject::connect(messageTarget_, &ProcessMessageTarget::processLine, this,
                     [this](int percent, int) { OnProcessLine(percent); });
    QObject::connect(messageTarget_, &ProcessMessageTarget::processFinished, this,
                     [this](int, int) { OnProcessFinished(); });

    RegisterCommands();
    RegisterUpdateHandlers();
    // Registered last, when the bars, commands and message target exist, so that calls from the
    // document find a finished window. The destructor undoes it.
    if (CDrevantoDoc* doc = Document())
        doc->SetUi(this);
    return 0;
}

bool CMainFrame::OnCreateClient(ui::CreateContext* context)
{
    splitter_ = new ui::SplitterWnd;
    if (!splitter_->CreateStatic(this, 1, 2))
        return false;
    splitter_->setObjectName(QStringLiteral("Splitter"));
    const QSize size = this->size();
    ui::CreateContext viewContext = context ? *context : ui::CreateContext{};
    ui::View* view = splitter_->CreateView(0, 0, "CDrevantoView", size, &viewContext);
    // The class must be registered before the next CreateView, which creates the pane by this
    // name.
    ui::RegisterDynCreate<TaskPane>("TaskPane", "CView");
    // The pane itself is no view of the document; its forms are.
    ui::CreateContext paneContext{"TaskPane", nullptr, nullptr};
    auto* pane = dynamic_cast<TaskPane*>(splitter_->CreateView(0, 1, "TaskPane", size, &paneContext));
    if (!view || !pane)
        return false;
    // The pane holds a form from the start, that of panel 0, so later code can replace a form
    // without treating an empty pane as a special case.
    pane->Replace(Panel(0).formClass, viewContext.currentDoc);
    SetClientWidget(splitter_);
    // Both bars are made in OnCreate and must exist by the time they are placed here.
    AddStatusBar(m_wndPromptBar);
    AddStatusBar(m_wndStatusBar);
    SetActiveView(view, false);
    // Asking for the whole width leaves the task pane 0 pixels: the window starts with no panel
    // open.
    SetColumn0(width());
    // Until this is set OnSize returns at once, since it uses the splitter without a null check.
    m_clientCreated = 1;
    return true;
}

void CMainFrame::ArrangeToolBars()
{
    ui::ToolBar* bars[4] = {m_wndToolBarStandard, m_wndToolBarInput, m_wndToolBarResults, m_wndToolBarTools};
    int total = 0;
    for (ui::ToolBar* bar : bars)
        total += bar->sizeHint().width();
    // The row may exceed the window by 5 pixels before it is split. With bars of 900 in total, a
    // width of 895 keeps one row and 894 gives two.
    const int twoRows = width() + 5 < total ? 1 : 0;
    // Only a change of the row count rebuilds the layout. Bars the user has moved therefore stay
    // put during resizing until the count changes, when all four return to the top area.
    if (twoRows == twoRows_)
        return;
    twoRows_ = twoRows;
    for (ui::ToolBar* bar : bars)
        removeToolBar(bar);
    // Without this the break from an earlier two-row layout would remain. In two rows, Standard
    // and Input stand above Results and Tools.
    removeToolBarBreak(m_wndToolBarResults);
    for (int i = 0; i < 4; ++i) {
        if (i == 2 && twoRows)
            addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bars[i]);
        // removeToolBar hides a bar as well as taking it out of the layout, so each one has to be
        // shown again.
        bars[i]->show();
    }
}

void CMainFrame::SetColumn0(int width)
{
    if (!splitter_)
        return;
    // The two columns share what the bar between them leaves.
    const int total = splitter_->width() > 0 ? splitter_->width() : width;
    const int room = std::max(0, total - splitter_->handleWidth());
    // Callers may ask for too much or for a negative width. With a splitter of 1005 and a bar of
    // 5, a request for 1005 gives 1000 and 0; a request for -20 gives 0 and 1000.
    const int left = std::max(0, std::min(width, room));
    splitter_->setSizes({left, room - left});
}

int CMainFrame::Column0BesidePanel() const
{
    // The panel's forms are drawn for the pane's full width: the bar comes off column 0.
    const int client = splitter_ ? splitter_->width() - splitter_->handleWidth() : width();
    // With a splitter of 1005, a bar of 5 and a panel of 229 this gives 771, and SetColumn0 leaves
    // the pane exactly 229. In a very narrow window the result is negative, which SetColumn0
    // raises to 0.
    return client - static_cast<int>(m_panelWidth);
}

int CMainFrame::Column0Width() const { return splitter_ ? splitter_->sizes().value(0) : 0; }

int CMainFrame::TaskPaneWidth() const { return splitter_ ? splitter_->sizes().value(1) : 0; }

TaskPane* CMainFrame::Pane() const { return splitter_ ? dynamic_cast<TaskPane*>(splitter_->GetPane(0, 1)) : nullptr; }

QWidget* CMainFrame::PaneForm() const { return Pane() ? Pane()->Form() : nullptr; }

void CMainFrame::OnSize(int cx, int cy)
{
    // Empty sizes are ignored so that they cannot collapse the columns.
    if (cx <= 0 || cy <= 0 || !m_clientCreated)
        return;
    const int client = splitter_->width();
    // The task pane keeps its fixed width and the 3-D view takes up the change. With no panel open
    // the view gets everything.
    SetColumn0(m_currentPanel != 0 ? Column0BesidePanel() : client);
    ArrangeToolBars();
    if (m_wndPromptBar)
        m_wndPromptBar->SetPaneInfo(1, 0, ui::SBPS_NOBORDERS, m_wndPromptBar->width() / 2);
}

void CMainFrame::SaveBarState()
{
    // The bar layout under "StateBar" of the program's key; it is not read back at start-up.
    const std::string key = "Software\\Local AppWizard-Generated Applications\\drevanto\\StateBar";
    try {
        // The state is binary, so it is stored as Base64 text. A failed write is only reported on
        // stderr and does not stop the window from closing.
        WriteRegistryString(key, "Layout", saveState().toBase64().toStdString(), RegistryRoot::CurrentUser);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drevanto: bar layout not saved: %s\n", e.what());
    }
}

bool CMainFrame::OnCmdMsg(ui::CmdMsg& msg)
{
    // Only a command about to run takes the focus away; probes and other message codes leave the
    // user typing. isAncestorOf limits this to fields in the frame's own window, so a field in a
    // separate dialog keeps its focus.
    if (msg.code == ui::CN_COMMAND && !msg.probe)
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && isAncestorOf(edit))
            edit->clearFocus();
    return ui::FrameWnd::OnCmdMsg(msg);
}

void CMainFrame::OnClose()
{
    // The layout is saved before the questions, so it is written even when the user then keeps the
    // program open.
    SaveBarState();
    // Yes, and the edits not saved (refused, cancelled, failed): the program stays open with them.
    if (CDrevantoApp* app = CDrevantoApp::Get(); app && !app->AskToSaveChanges())
        return;
    ui::FrameWnd::OnClose();
}

// ---------------------------------------------------------------- menu, title, views

void CMainFrame::SetMenuAndTitle()
{
    SetMenu(FullEditionMenu());
    setWindowTitle(ui::LoadString(kStrTitleFull));
}

CDrevantoDoc* CMainFrame::Document() const
{
    // The active document comes first; document_ serves while none is active, as during creation.
    // A document of another class gives null, which callers must check.
    auto* doc = dynamic_cast<DrevantoDocument*>(GetActiveDocument() ? GetActiveDocument() : document_);
    return doc ? &doc->Doc() : nullptr;
}

DrevantoViewBase* CMainFrame::View3D() const
{
    return splitter_ ? dynamic_cast<DrevantoViewBase*>(splitter_->GetPane(0, 0)) : nullptr;
}

void CMainFrame::ActivateView()
{
    if (DrevantoViewBase* view = View3D())
        SetActiveView(view);
}

void CMainFrame::CancelViewMode()
{
    if (DrevantoViewBase* view = View3D())
        view->ResetModes();
}

void CMainFrame::FitView()
{
    if (DrevantoViewBase* view = View3D())
        view->FitView();
}

void CMainFrame::ShowTopView()
{
    // The views' palette: front, back, left, right, top, bottom, isometric.
    constexpr int kTopItem = 4;
    if (DrevantoViewBase* view = View3D())
        view->ShowPredefinedView(kTopItem);
    // The palette is set along with the view because CurrentViewCommand reads the current item
    // from it.
    if (m_wndToolBarTools)
        m_wndToolBarTools->SelectItem(2, kTopItem);
}

void CMainFrame::ResetDropDowns()
{
    m_wndToolBarTools->SelectItem(2, 6);  // isometric
    m_wndToolBarResults->SelectItem(1, 0);  // rectangle
}

int CMainFrame::CurrentViewCommand() const
{
    return m_wndToolBarTools ? m_wndToolBarTools->GetItemID(2) : 0;
}

// ---------------------------------------------------------------- task pane

void CMainFrame::ReplacePaneForm(const char* formClass)
{
    TaskPane* pane = Pane();
    if (!pane)
        return;
    // Must be read before Replace, which puts another form in place of the old one. The new form
    // becomes active only if the old one was, or if no view was; an active 3-D view stays active.
    const bool wasActive = !GetActiveView() || GetActiveView() == pane->Form();
    ui::View* form = pane->Replace(formClass, document_);
    if (wasActive)
        SetActiveView(form);
    form->OnInitialUpdate();
}

void CMainFrame::ClosePanel()
{
    // Set first, so that a resize from here on already gives the 3-D view the full width.
    m_currentPanel = 0;
    if (CDrevantoDoc* doc = Document()) {
        doc->SetSelectionMode(-1);
        doc->ResetPickBuffer();
        doc->m_viewRefitRequest = 1;
    }
    // The pane is not left empty: it gets the form of panel 0 and is then collapsed by the full
    // width of column 0.
    ReplacePaneForm(Panel(0).formClass);
    SetColumn0(splitter_ ? splitter_->width() : width());
    if (DrevantoViewBase* view = View3D())
        view->Settings().principalStrainsShown = 0;
    // A mesh backup kept by the document can still be restored after the panel has closed, so undo
    // is offered. Without a backup the flag is left as it was.
    if (CDrevantoDoc* doc = Document(); doc && doc->m_meshBackup)
        m_undoEnabled = 1;
}

bool CMainFrame::TogglePanel(int panel, const std::function<void()>& onOpen, const std::function<void()>& onClose)
{
    // Makes the 3-D view active before the form is swapped, so ReplacePaneForm does not hand the
    // activation to the new form.
    ActivateView();
    if (DrevantoViewBase* view = View3D())
        view->ResetModes();
    // The command of the panel already open closes it; onClose runs after the pane has collapsed.
    if (m_currentPanel == panel) {
        m_currentPanel = 0;
        ClosePanel();
        if (onClose)
            onClose();
        return false;
    }
    // GoBack returns to this panel. If panel 3 is open and panel 4 is asked for, 3 is remembered
    // and 4 becomes current.
    m_previousPanel = m_currentPanel;
    m_currentPanel = panel;
    CDrevantoDoc* doc = Document();
    if (doc)
        doc->m_viewRefitRequest = 1;
    ReplacePaneForm(Panel(panel).formClass);
    SetColumn0(Column0BesidePanel());
    if (onOpen)
        onOpen();
    // Comes after onOpen, so the panel's own prompt replaces any text onOpen put in that pane. A
    // prompt id of 0 leaves the text alone.
    if (doc && Panel(panel).prompt != 0)
        doc->SetStatusText(ui::LoadString(Panel(panel).prompt).toStdString(), 0);
    return true;
}

void CMainFrame::ShowPanel(int panel)
{
    if (panel < 0 || panel >= kPanelCount)
        return;
    // With no panel marked as open, the command called below opens its panel. Otherwise asking for
    // the panel already shown would toggle it shut.
    m_currentPanel = 0;
    switch (panel) {
    case 0: ClosePanel(); break;
    case 1: OnMaterial(); break;
    case 2: OnGeometry(); break;
    case 3: OnMesh(); break;
    case 4: OnOrientation(); break;
    case 5: OnProcessConditions(); break;
    case 6: OnBoundaryConditions(); break;
    case 7: OnCurvedBinder(); break;
    case 8: OnSectionLines(); break;
    case 9: OnSpringbackConditions(); break;
    case 10: OnWeldedBlanks(); break;
    case 11: OnMoreResults(); break;
    case 12: OnSpringbackResultsPanel(); break;
    case 13: OnAdvancedMesh(); break;
    case 14: OnSmoothingOptions(); break;
    }
}

void CMainFrame::GoBack()
{
    ShowPanel(m_previousPanel);
    // Only one step back is remembered: a second GoBack shows panel 0, which closes the pane.
    m_previousPanel = 0;
}

void CMainFrame::ReopenMaterialPanel()
{
    // Clearing the current panel makes OnMaterial open the form anew even when it is already
    // showing.
    m_currentPanel = 0;
    OnMaterial();
}

void CMainFrame::ReopenMeshPanel()
{
    m_currentPanel = 0;
    OnMesh();
}

// ---------------------------------------------------------------- progress messages

void CMainFrame::OnProcessHandle(qint64 process)
{
    m_childProcess = process;
    // A bar left from an earlier run is replaced. If the new one cannot be placed in the status
    // bar the pointer is cleared, and OnProcessLine then ignores the percentages while the run
    // itself goes on.
    m_childProgress = std::make_unique<ui::ProgressCtrl>();
    if (!CreatePaneProgressCtrl(m_childProgress.get(), m_wndStatusBar, QString(30, u' '), 0, 10, -1, 1)) {
        m_childProgress.reset();
        return;
    }
    m_childProgress->SetRange(0, 100);
    m_childProgress->SetStep(1);
}

void CMainFrame::OnProcessLine(int percent)
{
    // Progress only moves forward: at 40, reports of 35 or 40 change neither bar nor text, and 41
    // updates both.
    if (!m_childProgress || m_childProgress->GetPos() >= percent)
        return;
    m_childProgress->SetPos(percent);
    m_wndStatusBar->SetPaneText(0, ui::FormatText("Percentage %d %%", percent));
}

void CMainFrame::OnProcessFinished()
{
    if (m_childProgress) {
        m_childProgress->SetPos(0);
        m_childProgress.reset();
    }
    m_childProcess = 0;
    // Queued so that the idle text is set from the event loop, after events already waiting for
    // the frame. With the frame as context, the call is dropped if the frame is destroyed first.
    QMetaObject::invokeMethod(this, [this] { SetMessageText(ui::AFX_IDS_IDLEMESSAGE); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- DocumentUi

void CMainFrame::SetPromptText(int pane, const std::string& text)
{
    // Any pane number other than 0 means the second pane. The text is dropped while the prompt bar
    // does not exist.
    if (m_wndPromptBar)
        m_wndPromptBar->SetPaneText(pane == 0 ? 0 : 1, QString::fromStdString(text));
}

void CMainFrame::UpdateAllViews(long hint)
{
    if (document_)
        document_->UpdateAllViews(nullptr, hint);
}

int CMainFrame::MessageBox(const std::string& text, int style)
{
    // The style combines flags with an icon kind in its low four bits. kDefaultNo counts only
    // together with kYesNo, and an unknown kind shows the error icon.
    unsigned type = (style & kYesNo) ? ui::MB_YESNO : ui::MB_OK;
    if ((style & kYesNo) && (style & kDefaultNo))
        type |= ui::MB_DEFBUTTON2;
    switch (style & 0xF) {
    case kWarning: type |= ui::MB_ICONWARNING; break;
    case kInformation: type |= ui::MB_ICONINFORMATION; break;
    default: type |= ui::MB_ICONERROR; break;
    }
    return ui::AfxMessageBox(QString::fromStdString(text), type);
}

bool CMainFrame::Waiting(const std::string& text)
{
    // An empty text ends the wait and releases the Esc watch and cursor, so a caller must finish
    // with one even after a cancelled wait.
    if (text.empty()) {
        m_waitCancel.reset();
        m_waitCursor.reset();
        SetMessageText(ui::AFX_IDS_IDLEMESSAGE);
        return true;
    }
    // Later texts of the same wait reuse the watch and cursor and change only the message.
    if (!m_waitCancel) {
        m_waitCancel = std::make_unique<proc::EscapeCancel>();
        m_waitCursor = std::make_unique<ui::WaitCursor>();
    }
    SetMessageText(QString::fromStdString(text));
    // False tells the caller that the wait was cancelled. Esc is noticed only in these calls, so
    // long work has to call Waiting repeatedly.
    return !m_waitCancel->Pump();
}

void CMainFrame::RunUnitsDialog(int& unitIndex)
{
    CUnitsDialog dialog(this);
    dialog.m_selection = unitIndex;
    dialog.DoModal();
    // The choice counts whichever button closed the dialog.
    unitIndex = dialog.m_selection;
}

bool CMainFrame::PromptSaveFile(std::string& path, const std::string& filter)
{
    ui::FileDialog dialog(false, QString(), QString::fromStdString(path), ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                          QString::fromStdString(filter), this);
    if (dialog.DoModal() != ui::IDOK)
        return false;
    // The path is both the proposed name and the result, and it is written only after OK; a
    // cancelled dialog leaves it unchanged.
    path = dialog.GetPathName().toStdString();
    return true;
}
