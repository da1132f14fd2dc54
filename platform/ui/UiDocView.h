// Application, single-document template, document, view, form view, frame window with
// menus and status bars, and the static splitter: the document/view shapes the program
// is built on. Commands sent to the frame are routed to the active view, its document,
// the document's template, the frame and the application, in this order.
#pragma once

#include "UiCmdTarget.h"
#include "UiWnd.h"

#include <QMainWindow>
#include <QSplitter>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace ui {

class Document;
class DocTemplate;
class FrameWnd;
class View;
struct PrintInfo;

class App : public CmdTarget {
public:
    explicit App(const QString& appName = QString());
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The one application object (null when none exists).
    static App* Get();
    QString AppName() const { return appName_; }
    QWidget* GetMainWnd() const;
    void SetMainWnd(QWidget* window) { mainWnd_ = window; }

    // The application owns its templates.
    void AddDocTemplate(DocTemplate* docTemplate);
    const std::vector<std::unique_ptr<DocTemplate>>& DocTemplates() const { return templates_; }
    // Opens (or, with an empty path, makes) a document through the first template.
    virtual Document* OpenDocumentFile(const QString& path);

    virtual bool InitInstance() { return true; }
    virtual int ExitInstance() { return 0; }
    // Called at every idle pass outside modal loops; true asks for another pass.
    virtual bool OnIdle(int count);

    void AddToRecentFileList(const QString& path);
    QStringList RecentFiles() const { return recent_; }
    void SetRecentFileLimit(int limit) { recentLimit_ = limit; }

    // Runs the event loop with the idle pump until the main window closes.
    int Run();

private:
    QString appName_;
    QWidget* mainWnd_ = nullptr;
    std::vector<std::unique_ptr<DocTemplate>> templates_;
    QStringList recent_;
    int recentLimit_ = 4;
};

// The application object and its main window (null when there is none).
App* AfxGetApp();
QWidget* AfxGetMainWnd();

class Document : public QObject, public CmdTarget {
public:
    Document();
    ~Document() override;

    void AddView(View* view);
    void RemoveView(View* view);
    const std::vector<View*>& Views() const { return views_; }
    // Calls OnUpdate of every view but the sender.
    void UpdateAllViews(View* sender, long hint = 0, QObject* hintObject = nullptr);

    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    virtual void DeleteContents() {}
    virtual void OnCloseDocument();

    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    bool IsModified() const { return modified_; }
    QString GetPathName() const { return pathName_; }
    virtual void SetPathName(const QString& path, bool addToRecentList = true);
    QString GetTitle() const { return title_; }
    virtual void SetTitle(const QString& title) { title_ = title; }
    DocTemplate* GetDocTemplate() const { return template_; }
    void SetDocTemplate(DocTemplate* docTemplate) { template_ = docTemplate; }

    bool OnCmdMsg(CmdMsg& msg) override;

private:
    std::vector<View*> views_;
    DocTemplate* template_ = nullptr;
    QString pathName_;
    QString title_;
    bool modified_ = false;
};

class View : public Wnd {
public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    Document* GetDocument() const { return document_; }
    void SetDocument(Document* document);
    FrameWnd* GetParentFrame() const;
    // Creates the view's window as a child of parent (form views make their controls).
    virtual void CreateView(QWidget* parent);

    virtual void OnInitialUpdate();
    // Default: repaint. hintObject is the caller's (the framework's CObject hint).
    virtual void OnUpdate(View* sender, long hint, QObject* hintObject);
    virtual void OnDraw(QPainter& painter);
    virtual void OnActivateView(bool activate, View* activated, View* deactivated);

    bool OnCmdMsg(CmdMsg& msg) override;

    // Printing hooks, called by PrintJob in this order: OnPreparePrinting (which calls
    // DoPreparePrinting), OnBeginPrinting, then per page OnPrepareDC and OnPrint, and
    // OnEndPrinting.
    virtual bool OnPreparePrinting(PrintInfo& info);
    bool DoPreparePrinting(PrintInfo& info);
    virtual void OnBeginPrinting(QPainter& painter, PrintInfo& info);
    virtual void OnPrepareDC(QPainter& painter, PrintInfo* info);
    virtual void OnPrint(QPainter& painter, PrintInfo& info);
    virtual void OnEndPrinting(QPainter& painter, PrintInfo& info);
    // The framework's print command: prints through the printer set up for the
    // application (PrintJob::SetDefaultPrinter) or asks with the print dialog.
    void OnFilePrint();
    void OnFilePrintPreview();

protected:
    void OnPaint(QPainter& painter) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    Document* document_ = nullptr;
};

// A view made of a dialog template's controls.
class FormView : public View {
public:
    explicit FormView(int templateId, QWidget* parent = nullptr);
    void CreateView(QWidget* parent) override;
    void OnInitialUpdate() override;
    void OnDraw(QPainter&) override {}
    bool OnEraseBkgnd(QPainter& painter) override;
};

struct CreateContext {
    std::string viewClass;
    Document* currentDoc = nullptr;
    DocTemplate* docTemplate = nullptr;
};

class DocTemplate : public CmdTarget {
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    // The classes are run-time class names; the resource id names the string of the
    // document strings (parts separated by "\n").
    DocTemplate(int resourceId, std::string documentClass, std::string frameClass, std::string viewClass);
    ~DocTemplate() override;

    int ResourceId() const { return resourceId_; }
    bool GetDocString(QString& text, DocStringIndex index) const;
    void SetDocStrings(const QString& strings) { docStrings_ = strings; haveStrings_ = true; }

    // Single-document template: one document and one frame, made on first use.
    virtual Document* OpenDocumentFile(const QString& path, bool makeVisible = true);
    Document* GetDocument() const { return document_; }
    FrameWnd* GetFrame() const { return frame_; }

private:
    int resourceId_;
    std::string documentClass_, frameClass_, viewClass_;
    QString docStrings_;
    bool haveStrings_ = false;
    Document* document_ = nullptr;
    FrameWnd* frame_ = nullptr;
};

// A menu as the resource describes it: id 0 with an empty text is a separator; an
// item with a popup list is a submenu. Texts keep "&" and the "\t" accelerator part.
struct MenuItem {
    int id = 0;
    QString text;
    std::vector<MenuItem> popup;
    int iconId = 0;  // icon resource shown beside the item (owner-drawn menus)
};

class StatusBar;

class FrameWnd : public QMainWindow, public CmdTarget {
public:
    FrameWnd();
    ~FrameWnd() override;

    // Makes the frame: OnCreate, then OnCreateClient; false when either fails.
    virtual bool LoadFrame(int resourceId, CreateContext* context);
    virtual int OnCreate(CreateContext* context);
    // Default: one view of the context's class as the client.
    virtual bool OnCreateClient(CreateContext* context);
    View* CreateView(CreateContext* context, QWidget* parent);
    void InitialUpdateFrame(Document* document, bool makeVisible);

    View* GetActiveView() const { return activeView_; }
    void SetActiveView(View* view, bool notify = true);
    Document* GetActiveDocument() const;

    bool OnCmdMsg(CmdMsg& msg) override;

    // The client area: the view or splitter, with the status bars below it in the order
    // they are added.
    void SetClientWidget(QWidget* client);
    QWidget* ClientWidget() const { return client_; }
    void AddStatusBar(StatusBar* bar);
    // Shows or hides a toolbar or status bar (the View menu's bar commands).
    void ShowControlBar(QWidget* bar, bool show);

    void SetMenu(const std::vector<MenuItem>& menu);
    QAction* FindMenuAction(int id) const;
    // The message pane (pane 0 of the status bar given by SetMessageBar).
    void SetMessageBar(StatusBar* bar) { messageBar_ = bar; }
    void SetMessageText(const QString& text);
    void SetMessageText(int stringId);

    // Idle: update handlers of toolbar actions and of bars (menus update when opened).
    virtual void OnIdleUpdateCmdUI();
    virtual void OnSize(int cx, int cy);
    // Closing; the default closes the window.
    virtual void OnClose();

    void UpdateActions(const QList<QAction*>& actions, bool disableIfNoHandler = true);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items);
    QWidget* EnsureContainer();
    View* activeView_ = nullptr;
    StatusBar* messageBar_ = nullptr;
    QWidget* container_ = nullptr;
    QWidget* client_ = nullptr;
    bool closing_ = false;
};

// A static splitter of one row (or one column) of panes, each holding a view.
class SplitterWnd : public QSplitter {
public:
    SplitterWnd();
    bool CreateStatic(QWidget* parent, int rows, int columns);
    // Creates a view of a run-time class in a pane; throws UiError for an unknown class.
    View* CreateView(int row, int column, const std::string& viewClass, QSize initialSize, CreateContext* context);
    void DeleteView(int row, int column);
    QWidget* GetPane(int row, int column) const;
    void SetColumnInfo(int column, int ideal, int minimum);
    void SetRowInfo(int row, int ideal, int minimum);
    void RecalcLayout();
    int GetRowCount() const { return rows_; }
    int GetColumnCount() const { return columns_; }

private:
    int Index(int row, int column) const { return rows_ == 1 ? column : row; }
    int rows_ = 1;
    int columns_ = 1;
    std::vector<int> ideal_;
    std::vector<QWidget*> panes_;
};

// Keyboard lock states as the status bar indicators read them; tests set them.
enum LockKey { LOCK_CAPS, LOCK_NUM, LOCK_SCROLL };
bool GetLockKeyState(LockKey key);
void SetLockKeyState(LockKey key, bool on);

constexpr int ID_SEPARATOR = 0;
constexpr int ID_INDICATOR_CAPS = 0xE701;
constexpr int ID_INDICATOR_NUM = 0xE702;
constexpr int ID_INDICATOR_SCRL = 0xE703;
constexpr unsigned SBPS_NORMAL = 0x0;
constexpr unsigned SBPS_NOBORDERS = 0x0100;
constexpr unsigned SBPS_POPOUT = 0x0200;
constexpr unsigned SBPS_DISABLED = 0x04000000;
constexpr unsigned SBPS_STRETCH = 0x08000000;

// A status bar of panes: pane 0 (ID_SEPARATOR) stretches and shows messages, the others
// show their indicator's text.
class StatusBar : public QWidget {
public:
    explicit StatusBar(QWidget* parent = nullptr);
    bool SetIndicators(const int* ids, int count);
    int GetCount() const { return static_cast<int>(panes_.size()); }
    int CommandToIndex(int id) const;
    int GetItemID(int index) const;
    QRect GetItemRect(int index) const;
    bool SetPaneText(int index, const QString& text);
    QString GetPaneText(int index) const;
    void SetPaneInfo(int index, int id, unsigned style, int width);
    void GetPaneInfo(int index, int& id, unsigned& style, int& width) const;
    unsigned GetPaneStyle(int index) const;
    void SetPaneStyle(int index, unsigned style);
    void SetMinHeight(int height);
    // A bar of messages whose panes may not stand side by side: when a pane's
    // text is wider than the pane, every pane takes a row of the bar's width of
    // its own, its text wrapped at words where that is narrower still, and the
    // bar grows to hold them (a message stands whole at any scale of the screen).
    void SetRowsWhenNarrow(bool on);
    // The flags a pane's text is drawn with.
    int PaneTextFlags() const;
    QSize sizeHint() const override;

protected:
    // Paints the bar; the default draws sunken panes with their texts.
    virtual void PaintBar(QPainter& painter);
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Pane {
        int id;
        unsigned style;
        int width;
        QString text;
        QRect rect;
    };
    void Layout();
    std::vector<Pane> panes_;
    int minHeight_ = 0;
    bool rowsWhenNarrow_ = false;
    // The panes lie in rows of their own (rowsWhenNarrow_), and the height they take.
    bool inRows_ = false;
    int rowsHeight_ = 0;
};

}  // namespace ui
