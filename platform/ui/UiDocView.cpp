/*
 * Implements the application, document, view, frame, splitter and status bar classes on top of Qt
 * widgets. DocTemplate::OpenDocumentFile ties them together: it creates document and frame by
 * class name, the frame creates the view and attaches it to the document, and InitialUpdateFrame
 * then fills the views and shows the window. Commands enter at the frame and go to the active
 * view, its document and the document's template, then to the frame's own handlers and last to the
 * application. Document and view refer to each other, and View::SetDocument keeps both sides in
 * step.
 */
#include "UiDocView.h"

#include "UiControls.h"
#include "UiError.h"
#include "UiIdlePump.h"
#include "UiMessageBox.h"
#include "UiPrint.h"
#include "UiResources.h"
#include "UiRuntimeClass.h"
#include "UiScreenColormap.h"
#include "UiStringTable.h"
#include "UiToolBar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

namespace {
App* g_app = nullptr;
// Indexed directly by LockKey without a range check, so the enum values used must stay within 0 to
// 2.
bool g_lock[3] = {false, false, false};

QColor Qc(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
}  // namespace

bool GetLockKeyState(LockKey key) { return g_lock[key]; }
void SetLockKeyState(LockKey key, bool on) { g_lock[key] = on; }

// ---------------------------------------------------------------- application

App::App(const QString& appName) : appName_(appName)
{
    // The first App constructed becomes the global one; a further instance does not replace it
    // while it exists.
    if (!g_app)
        g_app = this;
    if (appName_.isEmpty())
        TryLoadString(AFX_IDS_APP_TITLE, appName_);
    IdlePump::Instance().Install();
    UseScreenColormap();
}

App::~App()
{
    // Emptied while g_app is still set, so any code that runs during this step can still reach the
    // application through App::Get().
    templates_.clear();
    if (g_app == this)
        g_app = nullptr;
}

App* App::Get() { return g_app; }
App* AfxGetApp() { return g_app; }
QWidget* AfxGetMainWnd() { return g_app ? g_app->GetMainWnd() : nullptr; }

QWidget* App::GetMainWnd() const { return mainWnd_; }

void App::AddDocTemplate(DocTemplate* docTemplate) { templates_.emplace_back(docTemplate); }

Document* App::OpenDocumentFile(const QString& path)
{
    // Only the first registered template is used to open documents, so the order of AddDocTemplate
    // calls matters.
    if (templates_.empty())
        throw UiError("no document template is registered");
    return templates_.front()->OpenDocumentFile(path);
}

bool App::OnIdle(int) { return false; }

void App::AddToRecentFileList(const QString& path)
{
    // Removing the path before prepending keeps each entry unique and moves a reopened file to the
    // front: with a, b, c in the list, adding c gives c, a, b. Entries beyond the limit drop off
    // the old end.
    recent_.removeAll(path);
    recent_.prepend(path);
    while (recent_.size() > recentLimit_)
        recent_.removeLast();
}

int App::Run()
{
    IdlePump::Instance().Install();
    const int code = QApplication::exec();
    // ExitInstance runs after the event loop has ended. Its result wins when it is not zero; if it
    // returns 0 and the loop ended with 3, Run returns 3.
    const int exitCode = ExitInstance();
    return exitCode ? exitCode : code;
}

// ---------------------------------------------------------------- document

Document::Document() = default;

Document::~Document()
{
    for (View* v : views_)
        v->SetDocument(nullptr);
}

void Document::AddView(View* view)
{
    // A view already in the list is not added twice, so it gets one OnUpdate per UpdateAllViews.
    if (std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void Document::RemoveView(View* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void Document::UpdateAllViews(View* sender, long hint, QObject* hintObject)
{
    // The loop runs over a copy, because an OnUpdate handler may attach or detach views and so
    // change views_ under the iteration. The sender is skipped, as it is taken to show its own
    // change already; a null sender updates all views.
    const std::vector<View*> views = views_;
    for (View* v : views)
        if (v != sender)
            v->OnUpdate(sender, hint, hintObject);
}

bool Document::OnNewDocument()
{
    // The flag is cleared after the contents are dropped, so changes that DeleteContents marks as
    // modifications do not leave a new document looking modified.
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const QString&)
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const QString&)
{
    SetModifiedFlag(false);
    return true;
}

void Document::OnCloseDocument()
{
    DeleteContents();
}

void Document::SetPathName(const QString& path, bool addToRecentList)
{
    pathName_ = path;
    // Both separators count and the later one decides. Without any separator the index is -1, so
    // mid(0) takes the whole path as the title; a path ending in a separator gives an empty title.
    const int slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    title_ = path.mid(slash + 1);
    if (addToRecentList && App::Get())
        App::Get()->AddToRecentFileList(path);
}

bool Document::OnCmdMsg(CmdMsg& msg)
{
    // The document's own handlers come before the template's, so a document can take over a
    // command that the template also handles.
    if (HandleOwn(msg))
        return true;
    return template_ && template_->OnCmdMsg(msg);
}

// ---------------------------------------------------------------- view

View::View(QWidget* parent) : Wnd(parent)
{
    // A click gives the view the focus, and focusInEvent then makes it the frame's active view,
    // which is what routes commands to it.
    setFocusPolicy(Qt::ClickFocus);
}

View::~View()
{
    if (document_)
        document_->RemoveView(this);
    // No notification is sent, since the view is already being destroyed and its derived part is
    // gone. When the frame itself is being torn down, its child views are deleted from the QWidget
    // destructor; the cast in GetParentFrame then fails and the dying frame is not touched.
    if (FrameWnd* f = GetParentFrame(); f && f->GetActiveView() == this)
        f->SetActiveView(nullptr, false);
}

void View::SetDocument(Document* document)
{
    // Setting the same document again changes nothing. Otherwise the view leaves the old
    // document's list before it joins the new one, so this method never leaves it listed in both;
    // null only detaches it.
    if (document_ == document)
        return;
    if (document_)
        document_->RemoveView(this);
    document_ = document;
    if (document_)
        document_->AddView(this);
}

FrameWnd* View::GetParentFrame() const
{
    // The search starts at the parent and stops at the nearest enclosing frame. A view that is not
    // yet placed in a frame gets null, so callers must check.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto f = dynamic_cast<FrameWnd*>(p))
            return f;
    return nullptr;
}

void View::CreateView(QWidget* parent)
{
    // With a null parent the view keeps the one it has. SplitterWnd::CreateView relies on this,
    // because the splitter takes the view over itself.
    if (parent)
        setParent(parent);
}

// The first update goes through OnUpdate with no sender and hint 0, so a view that overrides only
// OnUpdate is also filled at the start.
void View::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void View::OnUpdate(View*, long, QObject*) { update(); }
void View::OnDraw(QPainter&) {}
void View::OnActivateView(bool, View*, View*) {}
void View::OnPaint(QPainter& painter) { OnDraw(painter); }

void View::focusInEvent(QFocusEvent* e)
{
    Wnd::focusInEvent(e);
    if (FrameWnd* f = GetParentFrame())
        f->SetActiveView(this);
}

bool View::OnCmdMsg(CmdMsg& msg)
{
    // Reached from FrameWnd::OnCmdMsg for the active view. What the view does not handle goes on
    // to its document, and false lets the frame try its own handlers next.
    if (HandleOwn(msg))
        return true;
    return document_ && document_->OnCmdMsg(msg);
}

bool View::OnPreparePrinting(PrintInfo& info) { return DoPreparePrinting(info); }

bool View::DoPreparePrinting(PrintInfo& info)
{
    // A direct job with a printer needs no dialog. Without a printer there is nothing to set up,
    // and false cancels the printing.
    if (info.m_bDirect && info.m_pPrinter)
        return true;
    if (!info.m_pPrinter)
        return false;
    QPrintDialog dialog(info.m_pPrinter, this);
    // The upper page is capped at 9999 and never falls below the lower one: pages 1 to 65535
    // become 1 to 9999, and 5 to 3 becomes 5 to 5.
    dialog.setMinMax(info.m_nMinPage, std::max(info.m_nMinPage, std::min(info.m_nMaxPage, 9999)));
    return dialog.exec() == QDialog::Accepted;
}

void View::OnBeginPrinting(QPainter&, PrintInfo&) {}

// A maximum of 0xFFFF stands for an unknown last page: the flag is then true on page 1 and false
// on page 2. With any other maximum this sets it on every page, and it does not itself compare the
// page with the maximum.
void View::OnPrepareDC(QPainter&, PrintInfo* info)
{
    // Without a known last page only the first page is printed.
    if (info)
        info->m_bContinuePrinting = info->m_nMaxPage != 0xFFFF || info->m_nCurPage == 1;
}

void View::OnPrint(QPainter& painter, PrintInfo&) { OnDraw(painter); }
void View::OnEndPrinting(QPainter&, PrintInfo&) {}

void View::OnFilePrint()
{
    PrintJob job(*this);
    // A preset default printer goes straight to the job, without the OnPreparePrinting call and
    // print dialog below.
    if (QPrinter* preset = PrintJob::DefaultPrinter()) {
        job.Print(*preset);
        return;
    }
    // The user's choices in the dialog are stored in this printer object, which is how they reach
    // the job; the PrintInfo serves the preparation only.
    QPrinter printer(QPrinter::HighResolution);
    PrintInfo info;
    info.m_pPrinter = &printer;
    if (!OnPreparePrinting(info))
        return;
    job.Print(printer);
}

void View::OnFilePrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The preview asks for its pages again whenever its settings change, such as the orientation,
    // so each request runs a fresh job on the printer it passes in.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        PrintJob job(*this);
        job.Print(*p, true);
    });
    preview.exec();
}

FormView::FormView(int templateId, QWidget* parent) : View(parent)
{
    templateId_ = templateId;
}

void FormView::CreateView(QWidget* parent)
{
    View::CreateView(parent);
    // Template id 0 means a form without template controls. The check for existing ids keeps a
    // second call from creating the controls again.
    if (templateId_ != 0 && ControlIds().empty())
        CreateControls(templateId_, false);
}

void FormView::OnInitialUpdate()
{
    // The controls get their values from the data members first, so the OnUpdate that follows
    // works on filled controls.
    UpdateData(false);
    View::OnInitialUpdate();
}

bool FormView::OnEraseBkgnd(QPainter& painter)
{
    painter.fillRect(rect(), Qc(GetSysColor(COLOR_BTNFACE)));
    return true;
}

// ---------------------------------------------------------------- template

DocTemplate::DocTemplate(int resourceId, std::string documentClass, std::string frameClass, std::string viewClass)
    : resourceId_(resourceId), documentClass_(std::move(documentClass)), frameClass_(std::move(frameClass)),
      viewClass_(std::move(viewClass))
{
}

DocTemplate::~DocTemplate()
{
    // The frame goes first: its child views are deleted with it, and their destructors call
    // RemoveView on the document, which must still exist then.
    delete frame_;
    delete document_;
}

bool DocTemplate::GetDocString(QString& text, DocStringIndex index) const
{
    // Explicitly set strings take precedence over the string resource. The text holds
    // newline-separated fields: for "Editor\n\nPlan", index 0 gives "Editor", index 2 gives
    // "Plan", and index 1 fails because it is empty. On failure the caller's text is left alone.
    QString strings = docStrings_;
    if (!haveStrings_ && !TryLoadString(resourceId_, strings))
        return false;
    const QStringList parts = strings.split(u'\n');
    if (index >= parts.size() || parts[index].isEmpty())
        return false;
    text = parts[index];
    return true;
}

Document* DocTemplate::OpenDocumentFile(const QString& path, bool makeVisible)
{
    bool created = false;
    // Document and frame are created once and then reused, so opening another file replaces the
    // contents of the same document in the same window. The flag records whether the document is
    // new in this call, which decides below how a failed load is treated.
    if (!document_) {
        document_ = RuntimeClass::Create<Document>(documentClass_);
        document_->SetDocTemplate(this);
        created = true;
    }
    if (!frame_) {
        frame_ = RuntimeClass::Create<FrameWnd>(frameClass_);
        CreateContext context{viewClass_, document_, this};
        if (!frame_->LoadFrame(resourceId_, &context)) {
            delete frame_;
            // Clearing the pointer keeps the destructor from deleting the frame twice and lets the
            // next call try again. The main window is set only after a successful load, so a
            // failed frame is never registered as one.
            frame_ = nullptr;
            return nullptr;
        }
        if (App* app = App::Get(); app && !app->GetMainWnd())
            app->SetMainWnd(frame_);
    }
    bool ok;
    // An empty path asks for a new document, whose title is the template's docName or else the
    // general "untitled" string.
    if (path.isEmpty()) {
        ok = document_->OnNewDocument();
        if (ok) {
            QString title;
            if (!GetDocString(title, docName) || title.isEmpty())
                TryLoadString(AFX_IDS_UNTITLED, title);
            document_->SetTitle(title);
        }
    } else {
        ok = document_->OnOpenDocument(path);
        // Path, title and recent list change only when the file was read, so a failed open leaves
        // the previous name in place.
        if (ok)
            document_->SetPathName(path);
    }
    // If the load fails in an existing document, the window stays as it was. If the document was
    // created in this call, the frame is still initialised and shown, but the caller gets null to
    // signal the failure.
    if (!ok && !created)
        return nullptr;
    frame_->InitialUpdateFrame(document_, makeVisible);
    return ok ? document_ : nullptr;
}

// ---------------------------------------------------------------- frame

FrameWnd::FrameWnd()
{
    IdlePump::Instance().Install();
}

FrameWnd::~FrameWnd() = default;

bool FrameWnd::LoadFrame(int resourceId, CreateContext* context)
{
    // The title comes from the template's windowTitle field; the application name is used only if
    // the title is still empty after that.
    if (context && context->docTemplate) {
        QString title;
        if (context->docTemplate->GetDocString(title, DocTemplate::windowTitle))
            setWindowTitle(title);
    }
    if (windowTitle().isEmpty() && App::Get())
        setWindowTitle(App::Get()->AppName());
    (void)resourceId;
    // As with a window's creation message, -1 from OnCreate refuses the window, and the client
    // view is then not created.
    if (OnCreate(context) == -1)
        return false;
    return OnCreateClient(context);
}

int FrameWnd::OnCreate(CreateContext*) { return 0; }

bool FrameWnd::OnCreateClient(CreateContext* context)
{
    // A frame without a view class is valid and simply has no client yet; SetClientWidget can
    // supply one later.
    if (!context || context->viewClass.empty())
        return true;
    View* view = CreateView(context, this);
    SetClientWidget(view);
    SetActiveView(view, false);
    return true;
}

QWidget* FrameWnd::EnsureContainer()
{
    // Created on first need, because either the client or a status bar may come first. The callers
    // cast its layout to QVBoxLayout, so the layout type must not change here alone.
    if (!container_) {
        container_ = new QWidget(this);
        auto layout = new QVBoxLayout(container_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        setCentralWidget(container_);
    }
    return container_;
}

void FrameWnd::SetClientWidget(QWidget* client)
{
    auto layout = static_cast<QVBoxLayout*>(EnsureContainer()->layout());
    // The replaced client is hidden but not deleted. It remains a child of the container, so it
    // can be put back by another call.
    if (client_ && client_ != client) {
        layout->removeWidget(client_);
        client_->hide();
    }
    client_ = client;
    if (client) {
        client->setParent(container_);
        // Position 0 keeps the client above the status bars even if they were added earlier, and
        // stretch 1 gives it all the height that the bars, with stretch 0, leave over.
        layout->insertWidget(0, client, 1);
        client->show();
    }
}

void FrameWnd::AddStatusBar(StatusBar* bar)
{
    auto layout = static_cast<QVBoxLayout*>(EnsureContainer()->layout());
    bar->setParent(container_);
    layout->addWidget(bar, 0);
    // The first bar added becomes the one whose pane 0 shows menu prompts; later bars do not take
    // over that role.
    if (!messageBar_)
        messageBar_ = bar;
    bar->show();
}

void FrameWnd::ShowControlBar(QWidget* bar, bool show)
{
    if (bar)
        bar->setVisible(show);
}

View* FrameWnd::CreateView(CreateContext* context, QWidget* parent)
{
    View* view = RuntimeClass::Create<View>(context->viewClass);
    view->CreateView(parent);
    if (context->currentDoc)
        view->SetDocument(context->currentDoc);
    return view;
}

void FrameWnd::InitialUpdateFrame(Document* document, bool makeVisible)
{
    // Views are filled before the window is shown, so the first paint already has the document's
    // data. An active view chosen earlier is kept; otherwise the document's first view becomes
    // active.
    if (document)
        for (View* v : document->Views())
            v->OnInitialUpdate();
    if (!activeView_ && document && !document->Views().empty())
        SetActiveView(document->Views().front(), false);
    if (makeVisible)
        show();
}

void FrameWnd::SetActiveView(View* view, bool notify)
{
    if (view == activeView_)
        return;
    // The member changes before the notifications, so a handler that asks for the active view
    // already sees the new one. The old view is told first, then the new one, and either may be
    // null.
    View* old = activeView_;
    activeView_ = view;
    if (notify) {
        if (old)
            old->OnActivateView(false, view, old);
        if (view)
            view->OnActivateView(true, view, old);
    }
}

Document* FrameWnd::GetActiveDocument() const
{
    return activeView_ ? activeView_->GetDocument() : nullptr;
}

bool FrameWnd::OnCmdMsg(CmdMsg& msg)
{
    // The active view, and through it the document and template, gets the message before the
    // frame; the application comes last. A handler in the view therefore overrides one for the
    // same command in the frame.
    if (activeView_ && activeView_->OnCmdMsg(msg))
        return true;
    if (HandleOwn(msg))
        return true;
    return App::Get() && App::Get()->OnCmdMsg(msg);
}

void FrameWnd::AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items)
{
    // The part after a tab is the shortcut: "Open\tCtrl+O" gives the text "Open" and the key
    // Ctrl+O. An entry with a popup becomes a submenu by recursion, and one with id 0 and no text
    // becomes a separator.
    for (const MenuItem& item : items) {
        QString text = item.text;
        QString accel;
        if (const int tab = text.indexOf(u'\t'); tab >= 0) {
            accel = text.mid(tab + 1);
            text = text.left(tab);
        }
        if (!item.popup.empty()) {
            AddMenuItems(menu->addMenu(text), item.popup);
        } else if (item.id == 0 && text.isEmpty()) {
            menu->addSeparator();
        } else {
            QAction* action = menu->addAction(text);
            // The id is kept in the action's data, where FindMenuAction and UpdateActions read it
            // back; actions without data are not treated as commands.
            action->setData(item.id);
            if (item.iconId != 0)
                if (const QImage icon = Resources::Instance().LoadIcon(item.iconId); !icon.isNull())
                    action->setIcon(QIcon(QPixmap::fromImage(icon)));
            if (!accel.isEmpty())
                action->setShortcut(QKeySequence(accel));
            // Copied by value because item refers to the caller's list, which may be gone when the
            // lambdas below run.
            const int id = item.id;
            // The command's prompt stands in the message pane while the item is hovered.
            QObject::connect(action, &QAction::hovered, this, [this, id] {
                QString prompt, tip;
                CommandButtonTexts(id, prompt, tip);
                if (prompt.isEmpty())
                    SetMessageText(AFX_IDS_IDLEMESSAGE);
                else
                    SetMessageText(prompt);
            });
            // The command runs once the menu's own handling of the choice is over,
            // as a posted command message does: a modal window it opens (a print
            // preview) would otherwise run its loop inside the menu's click and
            // leave the menu drawn on the screen.
            QObject::connect(action, &QAction::triggered, this, [this, id] {
                QTimer::singleShot(0, this, [this, id] {
                    // Exceptions from command handlers end here, since they must not pass through
                    // Qt's event loop.
                    try {
                        SendCommand(id);
                    } catch (const std::exception& e) {
                        ReportException(e);
                    }
                });
            });
        }
    }
    // The items are brought up to date just before the menu opens. Submenus are connected the same
    // way by the recursion, so each refreshes when it opens.
    QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateActions(menu->actions()); });
    QObject::connect(menu, &QMenu::aboutToHide, this, [this] { SetMessageText(AFX_IDS_IDLEMESSAGE); });
}

void FrameWnd::SetMenu(const std::vector<MenuItem>& menu)
{
    menuBar()->clear();
    for (const MenuItem& item : menu) {
        QMenu* popup = menuBar()->addMenu(item.text);
        AddMenuItems(popup, item.popup);
    }
}

QAction* FrameWnd::FindMenuAction(int id) const
{
    // The search is recursive, so commands in nested submenus are found too. Actions that open a
    // menu are passed over, and the first match is returned.
    const QList<QAction*> all = menuBar()->findChildren<QAction*>();
    for (QAction* a : all)
        if (a->data().isValid() && a->data().toInt() == id && !a->menu())
            return a;
    return nullptr;
}

void FrameWnd::UpdateActions(const QList<QAction*>& actions, bool disableIfNoHandler)
{
    for (QAction* a : actions) {
        if (a->isSeparator() || a->menu() || !a->data().isValid())
            continue;
        ActionCmdUI cmdUI(a->data().toInt(), a);
        // Caught per action, so one failing update handler does not keep the remaining actions
        // from being updated.
        try {
            cmdUI.DoUpdate(this, disableIfNoHandler);
        } catch (const std::exception& e) {
            ReportException(e);
        }
    }
}

void FrameWnd::SetMessageText(const QString& text)
{
    if (messageBar_)
        messageBar_->SetPaneText(0, text);
}

void FrameWnd::SetMessageText(int stringId)
{
    QString text;
    TryLoadString(stringId, text);
    SetMessageText(text);
}

void FrameWnd::OnIdleUpdateCmdUI()
{
    // Finds tool bars at any depth below the frame and skips hidden ones, which saves running
    // their update handlers at idle time.
    const QList<ToolBar*> bars = findChildren<ToolBar*>();
    for (ToolBar* bar : bars)
        if (bar->isVisible())
            bar->UpdateButtons(this, true);
}
void FrameWnd::OnSize(int, int) {}
// Letting the frame close means setting closing_ before close(), because closeEvent accepts only
// with the flag set. An override that returns without calling this method keeps the window open.
void FrameWnd::OnClose() { closing_ = true; close(); }

void FrameWnd::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    OnSize(width(), height());
}

void FrameWnd::closeEvent(QCloseEvent* e)
{
    // The window's own close (its title bar, close()): OnClose decides. Its
    // close() runs inside this event, where the toolkit takes a second close
    // for the one in hand and does nothing: the frame closes here when OnClose
    // let it (the window stayed open whatever OnClose said).
    if (!closing_)
        OnClose();
    // Tested again because OnClose may have just set it. If OnClose was called directly, the flag
    // is already set on entry, so OnClose is not asked a second time.
    if (closing_) {
        QMainWindow::closeEvent(e);
        return;
    }
    e->ignore();
}

// ---------------------------------------------------------------- splitter

SplitterWnd::SplitterWnd() { setChildrenCollapsible(true); }

bool SplitterWnd::CreateStatic(QWidget* parent, int rows, int columns)
{
    // A QSplitter divides in one direction only: 1 by 3 or 3 by 1 is accepted, 2 by 2 is refused.
    // A single pane counts as horizontal.
    if (rows < 1 || columns < 1 || (rows > 1 && columns > 1))
        return false;
    rows_ = rows;
    columns_ = columns;
    setOrientation(rows == 1 ? Qt::Horizontal : Qt::Vertical);
    if (parent)
        setParent(parent);
    const int n = rows * columns;
    panes_.assign(n, nullptr);
    // An ideal size of -1 means not set; RecalcLayout gives such panes a share of the free space.
    ideal_.assign(n, -1);
    // Empty holders occupy the panes until CreateView replaces them, so a pane's index in panes_
    // equals its index in the splitter. This holds only if the splitter had no widgets before the
    // call.
    for (int i = 0; i < n; ++i) {
        auto holder = new QWidget;
        addWidget(holder);
        panes_[i] = holder;
    }
    return true;
}

View* SplitterWnd::CreateView(int row, int column, const std::string& viewClass, QSize initialSize,
                              CreateContext* context)
{
    const int i = Index(row, column);
    if (i < 0 || i >= static_cast<int>(panes_.size()))
        throw UiError("splitter pane " + std::to_string(row) + "," + std::to_string(column) + " does not exist");
    View* view = RuntimeClass::Create<View>(viewClass);
    view->CreateView(nullptr);
    if (context && context->currentDoc)
        view->SetDocument(context->currentDoc);
    QWidget* old = panes_[i];
    // The splitter takes ownership of the view and releases the replaced widget without a parent,
    // so the old one has to be deleted here.
    replaceWidget(i, view);
    if (old)
        old->deleteLater();
    panes_[i] = view;
    SetControlId(view, 0xE900 + i);  // AFX_IDW_PANE_FIRST + index
    // The initial size counts only if no ideal size was set before, and only along the splitter's
    // direction: 200 by 100 gives 200 in a horizontal splitter and 100 in a vertical one.
    if (ideal_[i] < 0)
        ideal_[i] = orientation() == Qt::Horizontal ? initialSize.width() : initialSize.height();
    return view;
}

void SplitterWnd::DeleteView(int row, int column)
{
    const int i = Index(row, column);
    if (i < 0 || i >= static_cast<int>(panes_.size()))
        return;
    // A new empty holder takes the view's place, so the number of panes and the indices of the
    // others stay the same.
    auto holder = new QWidget;
    QWidget* old = panes_[i];
    replaceWidget(i, holder);
    panes_[i] = holder;
    delete old;
}

QWidget* SplitterWnd::GetPane(int row, int column) const
{
    const int i = Index(row, column);
    return i >= 0 && i < static_cast<int>(panes_.size()) ? panes_[i] : nullptr;
}

void SplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    // The column serves directly as the pane index. The ideal size only takes effect at the next
    // RecalcLayout, and a negative one returns the pane to sharing the free space.
    if (column < 0 || column >= static_cast<int>(ideal_.size()))
        return;
    ideal_[column] = ideal;
    if (QWidget* pane = panes_[column])
        pane->setMinimumWidth(std::max(0, minimum));
}

void SplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    SetColumnInfo(row, ideal, minimum);
}

void SplitterWnd::RecalcLayout()
{
    // The first pass sums the set sizes and counts the open panes; the second divides the rest
    // evenly among the open ones. With a total of 600, ideals 200, -1, -1 give 200, 200, 200. If
    // all are set, the first pane absorbs the difference: 150 and 200 become 400 and 200.
    QList<int> sizes;
    const int total = orientation() == Qt::Horizontal ? width() : height();
    int fixed = 0, open = 0;
    for (int v : ideal_) {
        if (v >= 0)
            fixed += v;
        else
            ++open;
    }
    for (int v : ideal_)
        sizes << (v >= 0 ? v : std::max(0, (total - fixed) / std::max(1, open)));
    // The last pane without an ideal size takes the rest; with all set, the first does.
    if (open == 0 && !sizes.isEmpty())
        sizes[0] = std::max(0, total - (fixed - ideal_[0]));
    setSizes(sizes);
}

// ---------------------------------------------------------------- status bar

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {}

bool StatusBar::SetIndicators(const int* ids, int count)
{
    panes_.clear();
    for (int i = 0; i < count; ++i) {
        // A separator in first place becomes the borderless pane that stretches, usually for
        // messages. A separator elsewhere is a normal pane of width 0 until SetPaneInfo gives it
        // one.
        Pane pane{ids[i], i == 0 && ids[i] == ID_SEPARATOR ? SBPS_STRETCH | SBPS_NOBORDERS : SBPS_NORMAL, 0, QString(), QRect()};
        if (ids[i] != ID_SEPARATOR) {
            QString text;
            if (!TryLoadString(ids[i], text))
                return false;
            pane.text = text;
            pane.width = fontMetrics().horizontalAdvance(text) + 6;
        }
        panes_.push_back(pane);
    }
    Layout();
    update();
    return true;
}

int StatusBar::CommandToIndex(int id) const
{
    // If several panes share an id, such as ID_SEPARATOR, the first index is returned.
    for (int i = 0; i < GetCount(); ++i)
        if (panes_[i].id == id)
            return i;
    return -1;
}

int StatusBar::GetItemID(int index) const { return index >= 0 && index < GetCount() ? panes_[index].id : 0; }

QRect StatusBar::GetItemRect(int index) const
{
    // The rectangles depend on the current size, font and texts, so they are recomputed before one
    // is handed out; the cast is needed because Layout stores them in the panes.
    const_cast<StatusBar*>(this)->Layout();
    return index >= 0 && index < GetCount() ? panes_[index].rect : QRect();
}

bool StatusBar::SetPaneText(int index, const QString& text)
{
    if (index < 0 || index >= GetCount())
        return false;
    // Setting the same text again causes no repaint. A new layout is needed only when rows are
    // allowed, since otherwise the pane widths do not depend on the text.
    if (panes_[index].text != text) {
        panes_[index].text = text;
        if (rowsWhenNarrow_)
            Layout();
        update();
    }
    return true;
}

QString StatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? panes_[index].text : QString();
}

void StatusBar::SetPaneInfo(int index, int id, unsigned style, int width)
{
    if (index < 0 || index >= GetCount())
        return;
    panes_[index].id = id;
    panes_[index].style = style;
    panes_[index].width = width;
    Layout();
    update();
}

void StatusBar::GetPaneInfo(int index, int& id, unsigned& style, int& width) const
{
    if (index < 0 || index >= GetCount())
        return;
    id = panes_[index].id;
    style = panes_[index].style;
    width = panes_[index].width;
}

unsigned StatusBar::GetPaneStyle(int index) const { return index >= 0 && index < GetCount() ? panes_[index].style : 0; }

void StatusBar::SetPaneStyle(int index, unsigned style)
{
    if (index >= 0 && index < GetCount()) {
        panes_[index].style = style;
        Layout();
        update();
    }
}

void StatusBar::SetMinHeight(int height)
{
    minHeight_ = height;
    // Makes the parent layout ask for sizeHint again, where the new minimum height enters.
    updateGeometry();
}

void StatusBar::SetRowsWhenNarrow(bool on)
{
    rowsWhenNarrow_ = on;
    Layout();
    update();
}

int StatusBar::PaneTextFlags() const
{
    // Layout measures and PaintBar draws with these same flags, so the measured row heights fit
    // the drawn text. The result depends on inRows_, which must be settled before measuring.
    return Qt::AlignLeft | Qt::AlignVCenter | (inRows_ ? Qt::TextWordWrap : Qt::TextSingleLine);
}

QSize StatusBar::sizeHint() const
{
    const int row = std::max(minHeight_, fontMetrics().height() + 8);
    return QSize(200, inRows_ ? std::max(row, rowsHeight_) : row);
}

void StatusBar::Layout()
{
    // Fixed panes take their width plus a gap of 4, and a stretch pane in first place takes the
    // rest. At width 400 with fixed panes of 60 and 40, fixed is 108 and the stretch pane gets 400
    // - 108 - 4 - 2 - 2 = 284; the next pane starts at x = 290.
    int fixed = 0;
    for (const Pane& p : panes_)
        if (!(p.style & SBPS_STRETCH))
            fixed += p.width + 4;
    int x = 2;
    bool narrow = false;
    const QFontMetrics metrics = fontMetrics();
    for (Pane& p : panes_) {
        int w = p.width;
        if (p.style & SBPS_STRETCH)
            w = std::max(0, width() - fixed - 4 - x - 2);
        p.rect = QRect(x, 2, w, height() - 4);
        x += w + 4;
        // (The skinned bar draws within a frame: two pixels less each side.)
        narrow = narrow || metrics.horizontalAdvance(p.text) > w - 8;
    }
    const bool wasInRows = inRows_;
    const int wasHeight = rowsHeight_;
    // Whether the texts fit is judged from the single-line widths above, even while rows are in
    // use. The decision thus does not depend on the present mode, and the bar cannot flip between
    // the two at the same width.
    inRows_ = rowsWhenNarrow_ && narrow && width() > 8;
    if (inRows_) {
        // Each pane a row of the bar's width, as high as its wrapped text.
        const int row = std::max(minHeight_, metrics.height() + 8) - 4;
        const int w = width() - 4;
        int y = 2;
        for (Pane& p : panes_) {
            // The large height leaves the width as the only limit on wrapping. With a font height
            // of 16 and no larger minimum height, a one-line row is 20 high, so two rows start at
            // y = 2 and y = 24 and rowsHeight_ becomes 48.
            const QRect text = metrics.boundingRect(QRect(0, 0, std::max(1, w - 8), 100000), PaneTextFlags(), p.text);
            const int h = std::max(row, text.height() + 4);
            p.rect = QRect(2, y, w, h);
            y += h + 2;
        }
        rowsHeight_ = y + 2;
    }
    // Signalled only on a real change of mode or height. Layout also runs from resizeEvent and
    // paintEvent, so an unconditional call would keep triggering new layouts.
    if (inRows_ != wasInRows || (inRows_ && rowsHeight_ != wasHeight))
        updateGeometry();
}

void StatusBar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void StatusBar::PaintBar(QPainter& p)
{
    p.fillRect(rect(), Qc(GetSysColor(COLOR_BTNFACE)));
    for (const Pane& pane : panes_) {
        if (!(pane.style & SBPS_NOBORDERS)) {
            // Shadow at the top and left with highlight at the bottom and right makes the pane
            // look sunken. The highlight lines are drawn last and so own the corners they share
            // with the shadow.
            p.setPen(Qc(GetSysColor(COLOR_BTNSHADOW)));
            p.drawLine(pane.rect.topLeft(), pane.rect.topRight());
            p.drawLine(pane.rect.topLeft(), pane.rect.bottomLeft());
            p.setPen(Qc(GetSysColor(COLOR_BTNHIGHLIGHT)));
            p.drawLine(pane.rect.bottomLeft(), pane.rect.bottomRight());
            p.drawLine(pane.rect.topRight(), pane.rect.bottomRight());
        }
        p.setPen(Qc(GetSysColor(COLOR_BTNTEXT)));
        p.drawText(pane.rect.adjusted(2, 0, -2, 0), PaneTextFlags(), pane.text);
    }
}

void StatusBar::paintEvent(QPaintEvent*)
{
    // PaintBar uses the stored rectangles as they are, so they are recomputed first to match the
    // current size and font.
    Layout();
    QPainter p(this);
    PaintBar(p);
}

}  // namespace ui
