// Command routing, idle updates, and the errors for missing resources and classes.
#include "UiTestEnvironment.h"

#include "UiControls.h"
#include "UiDialog.h"
#include "UiDialogTemplate.h"
#include "UiDocView.h"
#include "UiError.h"
#include "UiIdlePump.h"
#include "UiMessageBox.h"
#include "UiRuntimeClass.h"
#include "UiStringTable.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QTimer>

#include <string>
#include <vector>

using namespace ui;

namespace {

// Shared by the handlers of all targets and filled in the order they run. The tests clear it
// before each command, so its entries belong to that command alone.
std::vector<std::string> g_hits;

// Each target handles the commands it is given and records that it did.
void Handle(CmdTarget& target, const char* name, std::initializer_list<int> ids)
{
    // The handlers keep only the pointer to the name, so it must outlive them; the callers pass
    // string literals.
    for (int id : ids)
        target.OnCommand(id, [name] { g_hits.push_back(name); });
}

// The ids of the document, view and frame overlap on purpose: 101 is handled by all three, 102 by
// document and frame, 103 by the frame alone. The recorded name therefore shows who was asked
// first.
class RouteDoc : public Document {
public:
    RouteDoc() { Handle(*this, "doc", {101, 102}); }
};
class RouteView : public View {
public:
    RouteView() { Handle(*this, "view", {101}); }
};
class RouteFrame : public FrameWnd {
public:
    RouteFrame() { Handle(*this, "frame", {101, 102, 103}); }
};

class RoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        // The document template is given class names, not types, so the classes must be registered
        // before a document is opened. This runs before each test of the fixture, so the same
        // names are registered repeatedly.
        RegisterDynCreate<RouteDoc>("RouteDoc", "CDocument");
        RegisterDynCreate<RouteView>("RouteView", "CView");
        RegisterDynCreate<RouteFrame>("RouteFrame", "CFrameWnd");
        g_hits.clear();
    }
};

TEST_F(RoutingTest, FrameCommandsGoToViewDocumentFrameThenApplication)
{
    App app(QStringLiteral("Routing"));
    Handle(app, "app", {101, 102, 103, 104});
    auto docTemplate = new DocTemplate(200, "RouteDoc", "RouteFrame", "RouteView");
    app.AddDocTemplate(docTemplate);
    Document* doc = app.OpenDocumentFile(QString());
    ASSERT_NE(doc, nullptr);
    FrameWnd* frame = docTemplate->GetFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetActiveView(), nullptr);
    EXPECT_EQ(frame->GetActiveDocument(), doc);

    // Each id has one handler fewer than the one before: 101 has four and must stop at the view,
    // 104 has only the application's. Exactly one hit proves that routing ends at the first target
    // that handles the command.
    const struct {
        int id;
        const char* expected;
    } cases[] = {{101, "view"}, {102, "doc"}, {103, "frame"}, {104, "app"}};
    for (const auto& c : cases) {
        g_hits.clear();
        EXPECT_TRUE(frame->SendCommand(c.id)) << c.id;
        ASSERT_EQ(g_hits.size(), 1u) << c.id;
        EXPECT_EQ(g_hits[0], c.expected) << c.id;
    }
    g_hits.clear();
    // No target handles 105, so the command passes the whole route, reports false and leaves no
    // hit.
    EXPECT_FALSE(frame->SendCommand(105));
    EXPECT_TRUE(g_hits.empty());
    EXPECT_TRUE(frame->HasCommandHandler(104));
    EXPECT_FALSE(frame->HasCommandHandler(105));
}

TEST_F(RoutingTest, ControlNotificationIsReflectedFirstAndDialogFallsBackToApplication)
{
    App app(QStringLiteral("Routing"));
    // The dialog gets no handler for 7, so a click on that button can only be answered by the
    // application.
    Handle(app, "app", {7});
    RegisterDialogTemplate({900, "Routing", QSize(200, 100),
                            {rc::PushButton(7, "Seven", QRect(10, 10, 60, 20)),
                             rc::PushButton(8, "Eight", QRect(80, 10, 60, 20))}});

    // A control that keeps its click for itself.
    struct Keeper : public Button {
        bool OnChildNotify(int code) override
        {
            g_hits.push_back("control");
            // Returning true for the click ends its way here, so the dialog's handler for 8 never
            // records a hit. Other codes are recorded too but passed on.
            return code == BN_CLICKED;
        }
    };
    Dialog dialog(900);
    dialog.Create();
    // Declared after the dialog so that it is destroyed first. A Qt parent deletes its remaining
    // children, which must not happen to an object on the stack.
    Keeper keeper;
    // The control of the template must already exist to be replaced, so this has to follow Create.
    dialog.SubclassDlgItem(8, &keeper);
    Handle(dialog, "dialog", {8});

    g_hits.clear();
    dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(7))->click();
    EXPECT_EQ(g_hits, std::vector<std::string>{"app"});
    g_hits.clear();
    keeper.click();
    EXPECT_EQ(g_hits, std::vector<std::string>{"control"});
}

// A dialog whose controls 10 (button) and 11 (check box) follow a flag by their update
// handlers.
class UpdatedDialog : public Dialog {
public:
    // The handlers keep the pointer and read the flag anew at each update, so a test can change it
    // at any time. The flag must outlive the dialog, which is why the tests declare it first.
    explicit UpdatedDialog(const bool* flag) : Dialog(901)
    {
        OnUpdateCommand(10, [flag](CmdUI& ui) { ui.Enable(*flag); });
        OnUpdateCommand(11, [flag](CmdUI& ui) { ui.SetCheck(*flag ? 1 : 0); });
    }
    bool Updated() const { return IsDlgItemEnabled(10) && IsDlgButtonChecked(11) == 1; }
};

class IdleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        IdlePump::Instance().Install();
        RegisterDialogTemplate({901, "Idle", QSize(200, 100),
                                {rc::PushButton(10, "Ten", QRect(10, 10, 60, 20)),
                                 rc::CheckBox(11, "Eleven", QRect(10, 40, 80, 20)),
                                 rc::PushButton(IDOK, "OK", QRect(100, 10, 60, 20))}});
    }
    // The pump is shared by all tests, while the callbacks refer to locals of one test; left in
    // place, a callback would run later on dead variables.
    void TearDown() override { IdlePump::Instance().onPass = nullptr; }
};

TEST_F(IdleTest, UpdateHandlerEnablesAndChecksWithinTwoPasses)
{
    bool flag = false;
    UpdatedDialog dialog(&flag);
    dialog.Create();
    // Runs a pass directly, without the event loop, so that the controls settle on the false flag.
    // Only the later change can then make Updated true.
    IdlePump::Instance().RunIdle();
    EXPECT_FALSE(dialog.IsDlgItemEnabled(10));
    EXPECT_EQ(dialog.IsDlgButtonChecked(11), 0);

    flag = true;
    const int start = IdlePump::Instance().PassCount();
    int seenAt = -1;
    IdlePump::Instance().onPass = [&](int pass) {
        if (seenAt < 0 && dialog.Updated())
            seenAt = pass;
    };
    IdlePump::Instance().Kick();
    // This check is needed besides the next one: if the update were never seen, seenAt would stay
    // -1 and the difference would pass as negative. With start at 7, seenAt may be 9 at most.
    EXPECT_TRUE(uitest::RunUntil([&] { return seenAt >= 0; }));
    EXPECT_LE(seenAt - start, 2);
}

TEST_F(IdleTest, UpdateHandlerRunsWhileModalDialogRuns)
{
    bool flag = false;
    UpdatedDialog dialog(&flag);
    int setAt = -1, seenAt = -1;
    IdlePump::Instance().onPass = [&](int pass) {
        // Passes before the flag changes are ignored. The first one that finds both controls
        // updated ends the dialog, so DoModal gives IDOK only when the update was seen.
        if (setAt >= 0 && seenAt < 0 && dialog.Updated()) {
            seenAt = pass;
            dialog.EndDialog(IDOK);
        }
    };
    QTimer setFlag;
    setFlag.setSingleShot(true);
    // Fires from the dialog's own modal loop, which lets it check that the dialog is modal and not
    // yet updated before it sets the flag.
    QObject::connect(&setFlag, &QTimer::timeout, [&] {
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_FALSE(dialog.Updated());
        flag = true;
        setAt = IdlePump::Instance().PassCount();
    });
    setFlag.start(30);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // Ends a dialog whose update never comes, so that the test fails on the IDCANCEL answer
    // instead of hanging.
    QObject::connect(&giveUp, &QTimer::timeout, [&] { dialog.EndDialog(IDCANCEL); });
    giveUp.start(3000);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_GE(setAt, 0);
    EXPECT_LE(seenAt - setAt, 2);
}

TEST_F(IdleTest, AnIdleApplicationDoesNotSpin)
{
    // Waits for one pass first, so that work left from earlier does not count against the quiet
    // spell measured afterwards.
    const int kicked = IdlePump::Instance().PassCount();
    IdlePump::Instance().Kick();
    ASSERT_TRUE(uitest::RunUntil([&] { return IdlePump::Instance().PassCount() > kicked; }));
    const int start = IdlePump::Instance().PassCount();
    // Not a wait for something to happen: the length of the quiet spell in
    // which a spinning pump would keep counting passes.
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_LE(IdlePump::Instance().PassCount() - start, 2);
}

// An in-process server links the framework too, and so has a pump of its own,
// which schedules its passes each time the loop goes idle after its timer's
// event. Its scheduling is no work of the program: this pump stays quiet.
TEST_F(IdleTest, AnotherModulesPumpDoesNotKeepThisOneBusy)
{
    const int kicked = IdlePump::Instance().PassCount();
    IdlePump::Instance().Kick();
    ASSERT_TRUE(uitest::RunUntil([&] { return IdlePump::Instance().PassCount() > kicked; }));
    const int start = IdlePump::Instance().PassCount();

    QTimer serverScheduler;
    // The name marks the timer as the scheduler of a pump, as the one of another module would be.
    serverScheduler.setObjectName(QLatin1String(IdlePump::kSchedulerName));
    serverScheduler.setSingleShot(true);
    serverScheduler.setInterval(0);
    int serverPasses = 0;
    QObject::connect(&serverScheduler, &QTimer::timeout, [&] { ++serverPasses; });
    // The server's pump, armed by this pump's timer as this one was by its.
    const QMetaObject::Connection blocking = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &serverScheduler, [&] {
            // Each time the loop is about to block, the timer is armed again, and its event leads
            // to the next block. The cycle thus keeps itself going until it is disconnected.
            if (!serverScheduler.isActive())
                serverScheduler.start();
        });
    serverScheduler.start();
    EXPECT_TRUE(uitest::RunUntil([&] { return serverPasses >= 50; }));
    QObject::disconnect(blocking);
    // The other pump has run at least 50 passes by now. Had this one taken each of them for work,
    // its count would have risen far beyond 2.
    EXPECT_LE(IdlePump::Instance().PassCount() - start, 2);
}

TEST_F(IdleTest, NoIdlePassWhileAnotherModalWindowRuns)
{
    QDialog foreign;
    int before = -1, during = -1;
    // Needs a running event loop, so it fires only inside foreign.exec(). The count is taken
    // before the kick so that a pass caused by the kick would show.
    QTimer::singleShot(0, [&] {
        before = IdlePump::Instance().PassCount();
        IdlePump::Instance().Kick();
    });
    // Once the foreign window's loop has gone idle a few times after the kick,
    // a pass would have run if the pump ignored the foreign modal window. A
    // ticking timer (timers do not arm the pump) keeps waking the loop.
    QTimer ticker;
    ticker.start(1);
    int blocks = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &foreign, [&] {
        // Blocks are counted only once the kick has been made, because the first condition skips
        // the increment. The first three return and the fourth takes the reading.
        if (before < 0 || ++blocks < 4)
            return;
        // Later blocks must neither overwrite the reading nor queue a second accept.
        if (during < 0) {
            during = IdlePump::Instance().PassCount();
            QTimer::singleShot(0, &foreign, &QDialog::accept);
        }
    });
    foreign.exec();
    // Without this, a kick that never happened would leave both values at -1, and the comparison
    // below would pass.
    EXPECT_GE(before, 0);
    EXPECT_EQ(during, before);
}

TEST_F(IdleTest, ParentsAreUpdatedBeforeChildren)
{
    std::vector<std::string> order;
    struct Recorder : public Wnd {
        Recorder(std::vector<std::string>* order, std::string name, QWidget* parent)
            : Wnd(parent), order_(order), name_(std::move(name)) {}
        // Does not call the base, so a pass only records the visit and runs no update handlers.
        void OnIdleUpdateCmdUI() override { order_->push_back(name_); }
        std::vector<std::string>* order_;
        std::string name_;
    };
    // Parents are declared before their children, so the children are destroyed first and no
    // parent deletes an object on the stack.
    Recorder top(&order, "top", nullptr);
    Recorder child(&order, "child", &top);
    Recorder grandchild(&order, "grandchild", &child);
    top.show();
    IdlePump::Instance().RunIdle();
    top.hide();
    // Comparing the whole list also rules out a window that is visited twice or left out.
    EXPECT_EQ(order, (std::vector<std::string>{"top", "child", "grandchild"}));
}

TEST(UiErrorsTest, MissingStringsTemplatesAndClassesGiveClearErrors)
{
    uitest::App();
    try {
        LoadString(987654);
        FAIL() << "no error for a missing string";
    } catch (const UiError& e) {
        // The message must name the missing id, so that the report alone tells which resource to
        // look for.
        EXPECT_NE(std::string(e.what()).find("987654"), std::string::npos);
    }
    QString text = QStringLiteral("kept");
    EXPECT_FALSE(TryLoadString(987654, text));
    // A failed lookup must leave the caller's text as it was, so a default can be set beforehand.
    EXPECT_EQ(text, QStringLiteral("kept"));

    {
        // Takes the message box in place of the user, and only within this block. A missing text
        // id must show up in the box rather than escape as an exception.
        MessageBoxRecorder recorder;
        AfxMessageBox(987654);
        ASSERT_EQ(recorder.Count(), 1);
        EXPECT_TRUE(recorder.Last().text.contains(QStringLiteral("987654")));
    }

    // Constructing a dialog with an unknown template id is allowed; the error comes when it is
    // run, so only DoModal stands inside the try.
    Dialog unknown(4242);
    try {
        unknown.DoModal();
        FAIL() << "no error for an unknown template";
    } catch (const UiError& e) {
        EXPECT_NE(std::string(e.what()).find("4242"), std::string::npos);
    }

    try {
        RuntimeClass::CreateObject("CNoSuchView");
        FAIL() << "no error for an unknown class";
    } catch (const UiError& e) {
        EXPECT_NE(std::string(e.what()).find("CNoSuchView"), std::string::npos);
    }
    RegisterDynCreate<Wnd>("TestWindow", "CWnd");
    // The class is registered, but what it creates is a Wnd and no Document, so the typed creation
    // has to refuse it.
    EXPECT_THROW(RuntimeClass::Create<Document>("TestWindow"), UiError);
    EXPECT_TRUE(RuntimeClass::IsDerivedFrom("TestWindow", "CWnd"));

    RegisterDialogTemplate({902, "Small", QSize(100, 50), {rc::EditText(5, QRect(5, 5, 50, 20))}});
    Dialog small(902);
    small.Create();
    Edit stray;
    // The template has only control 5, so there is nothing under 6 whose place the edit could
    // take.
    EXPECT_THROW(small.SubclassDlgItem(6, &stray), UiError);

    StringTable::Instance().Add({{987000, "eins"}});
    // Adding the same id with the same text again is accepted; only a different text for a known
    // id is an error.
    EXPECT_NO_THROW(StringTable::Instance().Add({{987000, "eins"}}));
    EXPECT_THROW(StringTable::Instance().Add({{987000, "zwei"}}), UiError);
}

TEST(UiStringsTest, FormattingAndMessageBoxAnswers)
{
    uitest::App();
    StringTable::Instance().Add({{987100, "Bitte geben Sie eine Zahl zwischen %1 und %2 ein"},
                                 {987101, "Seitenverhältnis sollte zwischen %.1f und %.1f liegen"}});
    // FormatString2 fills the numbered places %1 and %2 with strings, while FormatId below takes
    // printf formats and typed values.
    EXPECT_EQ(FormatString2(987100, QStringLiteral("0"), QStringLiteral("127")),
              QStringLiteral("Bitte geben Sie eine Zahl zwischen 0 und 127 ein"));
    EXPECT_EQ(FormatId(987101, 3.0, 1000000.0),
              QStringLiteral("Seitenverhältnis sollte zwischen 3.0 und 1000000.0 liegen"));

    MessageBoxRecorder recorder;
    // The answer serves one box only. The later boxes give their default button: IDOK for a plain
    // box, and IDCANCEL where MB_DEFBUTTON3 picks the third of Yes, No and Cancel.
    recorder.Answer(IDNO);
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Speichern?"), MB_YESNO), IDNO);
    // A type without an icon gets one: the question mark for Yes/No, the exclamation mark for the
    // plain box further down.
    EXPECT_EQ(recorder.Last().type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Fehler"), MB_OK | MB_ICONERROR), IDOK);
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Warnung")), IDOK);
    EXPECT_EQ(recorder.Last().type, MB_ICONEXCLAMATION);
    EXPECT_EQ(AfxMessageBox(QStringLiteral("?"), MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    EXPECT_EQ(recorder.Count(), 4);
}

}  // namespace
