// Control notifications as the command tables receive them, and the key hook.
#include "UiTestEnvironment.h"

#include "UiControls.h"
#include "UiDataExchange.h"
#include "UiDialog.h"
#include "UiDialogTemplate.h"
#include "UiDocView.h"
#include "UiIdlePump.h"
#include "UiMessageBox.h"
#include "UiToolBar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

using namespace ui;

namespace {

// A panel that records what reaches it and turns Enter into Tab.
class Panel : public Dialog {
public:
    // Binds handlers by notification code and control id; the ids match the template registered in
    // the test. The log keeps the order in which they run.
    Panel() : Dialog(940)
    {
        OnControl(EN_CHANGE, 1, [this] { log.push_back("change"); });
        OnControl(EN_KILLFOCUS, 1, [this] { log.push_back("killfocus"); });
        OnControl(CBN_SELCHANGE, 2, [this] { log.push_back("selchange"); });
        // Asked before the spin moves: a result other than 0 refuses the step. The entry is logged
        // either way, so a refused step shows up too.
        OnNotify(UDN_DELTAPOS, 4, [this](Notify& n) {
            log.push_back("spin " + std::to_string(n.delta));
            n.result = refuseSpin ? 1 : 0;
        });
        // Throws on purpose, to show what becomes of an exception that leaves a handler.
        OnCommand(5, [this] { throw std::runtime_error("Fehler im Handler"); });
    }
    void OnHScroll(int code, int pos, QWidget*) override
    {
        // Other scroll codes are ignored, so one move of the slider leaves one entry.
        if (code == TB_THUMBPOSITION)
            log.push_back("scroll " + std::to_string(pos));
    }
    void OnSize(int cx, int) override { lastWidth = cx; }
    void OnTimer(int id) override
    {
        timerFired = id;
        // Stops the timer from inside its handler, so that it fires once.
        KillTimer(id);
    }
    int timerFired = 0;
    void DoDataExchange(DataExchange& dx) override { DDX_Text(dx, 1, text); }
    bool PreTranslateKey(QKeyEvent* e) override
    {
        // Returning true uses up the key; false lets it go on to the control. Only the main Enter
        // key is matched, as Qt reports the keypad's as Key_Enter.
        if (e->key() == Qt::Key_Return) {
            NextDlgCtrl();
            return true;
        }
        return false;
    }
    std::vector<std::string> log;
    QString text = QStringLiteral("12");
    bool refuseSpin = false;
    int lastWidth = 0;
};

// Plays a user's actions on each control in turn and compares the log as a whole, so a missing,
// extra or misplaced notification fails the test.
TEST(NotificationTest, ControlsReachTheirHandlers)
{
    uitest::App();
    RegisterDialogTemplate({940, "Panel", QSize(260, 160),
                            {rc::EditText(1, QRect(10, 10, 80, 20)),
                             rc::ComboBox(2, QRect(10, 40, 120, 22), CBS_DROPDOWNLIST | CBS_SORT,
                                          {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("c")}),
                             rc::Slider(3, QRect(10, 70, 120, 24)),
                             rc::Spin(4, QRect(140, 10, 14, 20)),
                             rc::PushButton(5, "Fehler", QRect(140, 40, 60, 22)),
                             rc::EditText(6, QRect(10, 100, 80, 20))}});
    Panel panel;
    panel.Create();
    panel.activateWindow();
    QApplication::setActiveWindow(&panel);

    auto combo = panel.GetDlgItemAs<ComboBox>(2);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetLBText(0), QStringLiteral("A"));  // sorted, case ignored
    // The start index -1 searches from the top. Sorted, the list is A, b, c, and "B" finds "b" at
    // index 1 because case is ignored here too.
    EXPECT_EQ(combo->FindStringExact(-1, QStringLiteral("B")), 1);

    panel.GotoDlgCtrl(1);
    panel.SetDlgItemText(1, QStringLiteral("13"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Passes through PreTranslateKey, which moves the focus on; that is where "killfocus" in the
    // log comes from.
    QApplication::sendEvent(panel.GetDlgItem(1), &enter);
    EXPECT_NE(panel.GetFocusId(), 1);
    // Qt emits activated for a choice made by the user, so emitting it stands for picking an
    // entry.
    emit combo->activated(2);
    panel.GetDlgItemAs<SliderCtrl>(3)->setValue(40);
    panel.GetDlgItemAs<SliderCtrl>(3)->SetPos(10);  // set by the program: no notification
    auto spin = panel.GetDlgItemAs<SpinButtonCtrl>(4);
    spin->SetRange(0, 10);
    // The first step is allowed and moves the spin from 0 to 1. The second is refused: "spin 1" is
    // logged again, but the position stays 1.
    spin->Step(true);
    panel.refuseSpin = true;
    spin->Step(true);
    EXPECT_EQ(spin->GetPos(), 1);
    EXPECT_EQ(panel.log, (std::vector<std::string>{"change", "killfocus", "selchange", "scroll 40", "spin 1", "spin 1"}));

    bool ok = false;
    EXPECT_EQ(panel.GetDlgItemInt(1, &ok), 13);
    EXPECT_TRUE(ok);
    // ok is still true from the call before, so the spin, which has no number text to read, must
    // actively set it to false.
    panel.GetDlgItemInt(4, &ok);
    EXPECT_FALSE(ok);

    // Texts set by data exchange do not notify.
    panel.log.clear();
    panel.text = QStringLiteral("99");
    EXPECT_TRUE(panel.UpdateData(false));
    EXPECT_EQ(panel.GetDlgItemText(1), QStringLiteral("99"));
    EXPECT_TRUE(panel.log.empty());

    panel.resize(300, 160);
    panel.show();
    EXPECT_EQ(panel.lastWidth, 300);

    panel.SetTimer(7, 5);
    // Timers fire only while events are processed, so the test runs the loop until the handler has
    // noted the id.
    EXPECT_TRUE(uitest::RunUntil([&] { return panel.timerFired == 7; }));

    MessageBoxRecorder boxes;
    // The recorder is in place before the click, because the exception from the handler is shown
    // as an error box with its text and does not leave click().
    dynamic_cast<QAbstractButton*>(panel.GetDlgItem(5))->click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Fehler im Handler"));
    EXPECT_EQ(boxes.Last().type & 0xF0, MB_ICONERROR);
}

// Command 300 has both a run and an update handler, 301 has none; the test compares the two in the
// menu and in the toolbar.
class MenuFrame : public FrameWnd {
public:
    MenuFrame()
    {
        OnCommand(300, [this] { ++runs; });
        OnUpdateCommand(300, [this](CmdUI& ui) { ui.SetCheck(checked); });
    }
    int runs = 0;
    bool checked = true;
};

TEST(NotificationTest, MenusAndToolbarsFollowTheFramesHandlers)
{
    uitest::App();
    MenuFrame frame;
    // An entry with id 0 and no text is a separator, and the part after the tab becomes the
    // shortcut.
    frame.SetMenu({{0, QStringLiteral("&Datei"),
                    {{300, QStringLiteral("&Öffnen\tCtrl+O"), {}}, {0, QString(), {}}, {301, QStringLiteral("Ohne"), {}}}}});
    QAction* open = frame.FindMenuAction(300);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    open->trigger();
    EXPECT_EQ(frame.runs, 0);  // after the menu's handling, at the next pass of the loop
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.runs, 1);
    // Asks the frame's update handlers for the state of each action; 300 gets its check mark from
    // the checked member.
    frame.UpdateActions({open, frame.FindMenuAction(301)});
    EXPECT_TRUE(open->isChecked());
    EXPECT_FALSE(frame.FindMenuAction(301)->isEnabled());  // no handler: disabled

    auto client = new QWidget;
    frame.SetClientWidget(client);
    auto status = new StatusBar, prompt = new StatusBar;
    // A pane with ID_SEPARATOR is the one that shows messages, here pane 0 of each bar.
    const int ids[] = {ID_SEPARATOR};
    status->SetIndicators(ids, 1);
    prompt->SetIndicators(ids, 1);
    frame.AddStatusBar(status);
    frame.AddStatusBar(prompt);
    frame.SetMessageText(QStringLiteral("Bereit"));
    EXPECT_EQ(status->GetPaneText(0), QStringLiteral("Bereit"));
    // A hovered menu item shows its command's prompt, one without a prompt the idle message.
    StringTable::Instance().Add({{300, "Eine Datei öffnen\nÖffnen"}, {AFX_IDS_IDLEMESSAGE, "Bereit"}});
    // The prompt is the part of the string before the line break; the part after it is not shown
    // in the status bar.
    open->hover();
    EXPECT_EQ(status->GetPaneText(0), QStringLiteral("Eine Datei öffnen"));
    frame.FindMenuAction(301)->hover();
    EXPECT_EQ(status->GetPaneText(0), QStringLiteral("Bereit"));

    auto bar = new ToolBar;
    bar->SetButtons({300, 0, 301});
    frame.addToolBar(bar);
    frame.show();
    // Toolbar buttons take their state in the idle pass, run here by hand. Index 1 is the
    // separator, so 301 is button 2.
    IdlePump::Instance().RunIdle();
    EXPECT_TRUE(bar->GetState(0) & TBSTATE_ENABLED);
    EXPECT_TRUE(bar->GetState(0) & TBSTATE_CHECKED);
    EXPECT_FALSE(bar->GetState(2) & TBSTATE_ENABLED);
    bar->RunCommand(300);
    EXPECT_EQ(frame.runs, 2);
    // Client on top, then the two status bars in their order.
    EXPECT_LT(client->geometry().bottom(), status->geometry().top());
    // bottom() is the last row inside a QRect, so bars that touch differ by one; the added 1 also
    // allows them to share a row.
    EXPECT_LT(status->geometry().bottom(), prompt->geometry().top() + 1);
    frame.ShowControlBar(prompt, false);
    EXPECT_TRUE(prompt->isHidden());
    frame.hide();
}

}  // namespace
