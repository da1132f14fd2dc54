// Data exchange with the framework's parsing and messages, and property sheets hosted
// over a placeholder control.
#include "UiTestEnvironment.h"

#include "UiControls.h"
#include "UiDataExchange.h"
#include "UiDialogTemplate.h"
#include "UiIdlePump.h"
#include "UiMessageBox.h"
#include "UiPropertySheet.h"
#include "UiStringTable.h"
#include "UiTabCtrl.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Control ids need to be unique only within one dialog, so IDC_VALUE serves the value dialog and
// both page templates below.
constexpr int IDC_VALUE = 20;
constexpr int IDC_OTHER = 21;
constexpr int IDC_COUNT = 22;
constexpr int IDC_NAME = 23;
constexpr int IDC_PLACE = 30;

// Run before each test of the fixture. IDC_OTHER is in the template but takes no part in the
// exchange; it gives the tests a field to put the focus on.
void RegisterTemplates()
{
    RegisterDialogTemplate({910, "Werte", QSize(240, 140),
                            {rc::EditText(IDC_VALUE, QRect(10, 10, 80, 20)),
                             rc::EditText(IDC_OTHER, QRect(10, 40, 80, 20)),
                             rc::EditText(IDC_COUNT, QRect(10, 70, 80, 20)),
                             rc::EditText(IDC_NAME, QRect(100, 10, 80, 20)),
                             rc::DefPushButton(IDOK, "OK", QRect(100, 100, 60, 22)),
                             rc::PushButton(IDCANCEL, "Abbrechen", QRect(170, 100, 60, 22))}});
}

// Its members hold the values and its controls the texts; UpdateData(true) reads the controls into
// the members, UpdateData(false) writes them back.
class ValueDialog : public Dialog {
public:
    ValueDialog() : Dialog(910) {}
    void DoDataExchange(DataExchange& dx) override
    {
        // The order matters: each check follows the exchange of its own member, and the first
        // failure ends the run with one message. A bad value therefore hides a bad count, and a
        // bad count hides a name that is too long.
        DDX_Text(dx, IDC_VALUE, value);
        DDX_Text(dx, IDC_COUNT, count);
        DDV_MinMaxInt(dx, count, 0, 10);
        DDX_Text(dx, IDC_NAME, name);
        DDV_MaxChars(dx, name, 5);
    }
    // These start values pass every check, so a failure in a test comes from the text that test
    // has set.
    float value = 1.5f;
    int count = 3;
    QString name = QStringLiteral("abc");
};

class DataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        RegisterTemplates();
    }
};

// Follows one failed exchange from the message to the state it leaves: member unchanged, focus on
// the bad field, its text selected.
TEST_F(DataExchangeTest, FloatFieldWithLettersFailsWithGermanMessageAndFocus)
{
    ValueDialog dialog;
    dialog.Create();
    // Qt gives the keyboard focus to a widget of the active window, so the dialog is made active
    // before focus ids are compared.
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_VALUE), QStringLiteral("1.5"));
    dialog.SetDlgItemText(IDC_VALUE, QStringLiteral("abc"));
    // Moves the focus away first; otherwise finding it on IDC_VALUE at the end would prove
    // nothing.
    dialog.GotoDlgCtrl(IDC_OTHER);

    MessageBoxRecorder recorder;
    int focusDuringBox = -1;
    // Runs while the box is up and notes the focus then. Together with the checks below it shows
    // that the bad field gets the focus only after the message.
    recorder.onBox = [&](const MessageBoxRecord&) { focusDuringBox = dialog.GetFocusId(); };
    EXPECT_FALSE(dialog.UpdateData(true));
    ASSERT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.Last().text, QStringLiteral("Geben Sie eine Zahl ein."));
    // The mask 0xF0 keeps the icon bits of the type, whatever buttons it also names.
    EXPECT_EQ(recorder.Last().type & 0xF0, MB_ICONEXCLAMATION);
    EXPECT_NE(focusDuringBox, IDC_VALUE);
    EXPECT_EQ(dialog.GetFocusId(), IDC_VALUE);
    EXPECT_FLOAT_EQ(dialog.value, 1.5f);
    // The whole text is selected, so the user's next key replaces it.
    EXPECT_EQ(dialog.GetDlgItemAs<Edit>(IDC_VALUE)->selectedText(), QStringLiteral("abc"));
}

TEST_F(DataExchangeTest, ParsingFollowsTheFrameworkRules)
{
    // Spaces around a number, a leading point and an exponent are taken; an empty text, a decimal
    // comma and a second point are refused. Where ok is false the value column is not used.
    const struct {
        const char* text;
        bool ok;
        double value;
    } reals[] = {{"12.5", true, 12.5}, {" 7 ", true, 7}, {"-3", true, -3}, {"1e3", true, 1000},
                 {"0", true, 0},       {"", false, 0},   {"1,5", false, 0}, {"abc", false, 0},
                 {".5", true, 0.5},    {"1.2.3", false, 0}};
    for (const auto& c : reals) {
        // -99 is no row's expected value, so a parser that reports success without storing a
        // result is caught.
        double v = -99;
        EXPECT_EQ(SimpleFloatParse(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    // "12.5" is refused as an integer, not cut to 12.
    const struct {
        const char* text;
        bool ok;
        long value;
    } ints[] = {{"12", true, 12}, {" -4", true, -4}, {"12.5", false, 0}, {"", false, 0}, {"x", false, 0}};
    for (const auto& c : ints) {
        long v = -99;
        EXPECT_EQ(SimpleIntParse(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// Each step breaks one rule and the next repairs it, because the exchange stops at the first
// failure and would not reach the name while the count is wrong.
TEST_F(DataExchangeTest, RangeAndLengthChecksShowTheirMessages)
{
    ValueDialog dialog;
    dialog.Create();
    MessageBoxRecorder recorder;

    // 12 parses as an integer and fails only in the range check from 0 to 10; 2.5 below already
    // fails in parsing and gives the other message.
    dialog.SetDlgItemText(IDC_COUNT, QStringLiteral("12"));
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(recorder.Last().text, QStringLiteral("Geben Sie eine ganze Zahl zwischen 0 und 10 ein."));

    dialog.SetDlgItemText(IDC_COUNT, QStringLiteral("2.5"));
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(recorder.Last().text, QStringLiteral("Geben Sie eine ganze Zahl ein."));

    dialog.SetDlgItemText(IDC_COUNT, QStringLiteral("4"));
    // The edit takes at most 5 characters once the limit is exchanged.
    EXPECT_EQ(dialog.GetDlgItemAs<Edit>(IDC_NAME)->maxLength(), 5);
    // The limit is lifted because a Qt line edit cuts a set text to its maximum length: with 5 it
    // would hold "abcde", and the length check would never see all 8 characters.
    dialog.GetDlgItemAs<Edit>(IDC_NAME)->setMaxLength(100);
    dialog.SetDlgItemText(IDC_NAME, QStringLiteral("abcdefgh"));
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(recorder.Last().text, QStringLiteral("Geben Sie nicht mehr als 5 Zeichen ein."));

    dialog.SetDlgItemText(IDC_NAME, QStringLiteral("abcde"));
    dialog.SetDlgItemText(IDC_VALUE, QStringLiteral("2.25"));
    // The recorder still counts the boxes of the failures above, so the test compares with this
    // number and not with zero.
    const int boxes = recorder.Count();
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(recorder.Count(), boxes);
    EXPECT_EQ(dialog.count, 4);
    EXPECT_FLOAT_EQ(dialog.value, 2.25f);
    EXPECT_EQ(dialog.name, QStringLiteral("abcde"));
}

TEST_F(DataExchangeTest, OkStaysOpenUntilTheExchangeSucceedsAndEscCancels)
{
    ValueDialog dialog;
    MessageBoxRecorder recorder;
    // DoModal blocks, so the user's part is queued first and runs inside its event loop. The first
    // OK fails on "abc" and leaves the dialog modal; the second passes and ends it.
    QTimer::singleShot(0, [&] {
        dialog.SetDlgItemText(IDC_VALUE, QStringLiteral("abc"));
        dialog.SendCommand(IDOK);
        EXPECT_TRUE(dialog.IsModal());
        dialog.SetDlgItemText(IDC_VALUE, QStringLiteral("3.5"));
        dialog.SendCommand(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(recorder.Count(), 1);
    EXPECT_FLOAT_EQ(dialog.value, 3.5f);

    ValueDialog second;
    QTimer::singleShot(0, [&] {
        second.SetDlgItemText(IDC_VALUE, QStringLiteral("9"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The key goes to the edit, as it would when typed there, and has to reach the dialog from
        // its child.
        QApplication::sendEvent(second.GetDlgItem(IDC_VALUE), &esc);
    });
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    // Cancel does no exchange, so the 9 in the edit never reaches the member.
    EXPECT_FLOAT_EQ(second.value, 1.5f);
}

// Pages that count their windows and applies.
struct Model {
    float first = 1.0f;
    float second = 2.0f;
};

// A page edits its own copy of a number. Leaving the page or checking it changes only that copy;
// the target is written in OnApply.
class ValuePage : public PropertyPage {
public:
    // The copy is taken once, at construction. The page keeps the bare pointer, so the target must
    // live as long as the page can be applied.
    ValuePage(int templateId, float* target) : PropertyPage(templateId), target_(target), value(*target) {}
    bool OnInitDialog() override
    {
        // OnInitDialog runs when the page's window is made, so this counts windows and shows
        // whether a page was ever opened.
        ++windowsMade;
        return PropertyPage::OnInitDialog();
    }
    void DoDataExchange(DataExchange& dx) override { DDX_Text(dx, IDC_VALUE, value); }
    bool OnApply() override
    {
        ++applies;
        *target_ = value;
        return PropertyPage::OnApply();
    }
    float* target_;
    float value;
    int windowsMade = 0;
    int applies = 0;
};

// A dialog with a property sheet as a child in place of its frame control; its own OK button
// drives the sheet.
class SheetHost : public Dialog {
public:
    explicit SheetHost(Model* model)
        : Dialog(920), first(921, &model->first), second(922, &model->second)
    {
        sheet.AddPage(&first);
        sheet.AddPage(&second);
    }
    bool OnInitDialog() override
    {
        Dialog::OnInitDialog();
        // Created only after the base set-up, since the sheet needs the host as its parent and the
        // placeholder's rectangle for its position.
        sheet.Create(this);
        sheet.setGeometry(GetDlgItemRect(IDC_PLACE));
        return true;
    }
    void OnOK() override
    {
        // The sheet decides first: a page that does not validate makes PressButton return false,
        // and the host stays open.
        if (sheet.PressButton(PSBTN_OK))
            EndDialog(IDOK);
    }
    PropertySheet sheet;
    ValuePage first;
    ValuePage second;
};

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        RegisterDialogTemplate({920, "Host", QSize(320, 240),
                                {rc::Frame(IDC_PLACE, QRect(10, 10, 300, 180)),
                                 rc::DefPushButton(IDOK, "OK", QRect(170, 205, 60, 22)),
                                 rc::PushButton(IDCANCEL, "Abbrechen", QRect(240, 205, 70, 22))}});
        // Both pages use the same control id, so one page class serves both. The template titles
        // become the tab captions.
        RegisterDialogTemplate({921, "Erste", QSize(200, 100), {rc::EditText(IDC_VALUE, QRect(10, 10, 80, 20))}});
        RegisterDialogTemplate({922, "Zweite", QSize(200, 100), {rc::EditText(IDC_VALUE, QRect(10, 10, 80, 20))}});
    }
};

// Follows two values from the edits through the pages into the model, which must change only on
// OK.
TEST_F(PropertySheetTest, SecondPageIsMadeWhenFirstShownAndAppliedOnOk)
{
    Model model;
    SheetHost host(&model);
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(host.sheet.geometry(), host.GetDlgItemRect(IDC_PLACE));
        EXPECT_EQ(host.sheet.GetTabControl()->GetItemText(1), QStringLiteral("Zweite"));
        EXPECT_EQ(host.first.windowsMade, 1);
        EXPECT_EQ(host.second.windowsMade, 0);
        EXPECT_FALSE(host.second.HasWindow());
        host.first.SetDlgItemText(IDC_VALUE, QStringLiteral("10.5"));
        // SelectByUser acts as a click on the tab: the first page is validated and hidden, and
        // only now is the second page's window made.
        host.sheet.GetTabControl()->SelectByUser(1);
        EXPECT_EQ(host.sheet.GetActiveIndex(), 1);
        EXPECT_EQ(host.second.windowsMade, 1);
        EXPECT_TRUE(host.second.isVisible());
        EXPECT_FALSE(host.first.isVisible());
        EXPECT_TRUE(host.sheet.PageRect().contains(host.second.geometry()));
        host.second.SetDlgItemText(IDC_VALUE, QStringLiteral("20.25"));
        // Nothing reaches the model before OK.
        EXPECT_FLOAT_EQ(model.first, 1.0f);
        // Goes through SheetHost::OnOK to the sheet, which applies both pages as both have been
        // opened.
        host.SendCommand(IDOK);
    });
    EXPECT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(host.first.applies, 1);
    EXPECT_EQ(host.second.applies, 1);
    EXPECT_FLOAT_EQ(model.first, 10.5f);
    EXPECT_FLOAT_EQ(model.second, 20.25f);
}

TEST_F(PropertySheetTest, UnshownPageIsNotAppliedAndInvalidPageKeepsTheFocus)
{
    Model model;
    SheetHost host(&model);
    MessageBoxRecorder recorder;
    QTimer::singleShot(0, [&] {
        host.first.SetDlgItemText(IDC_VALUE, QStringLiteral("abc"));
        // "abc" does not validate, so sheet and tab control both stay on page 0 after one message;
        // OK is refused for the same reason until the text is a number.
        host.sheet.GetTabControl()->SelectByUser(1);
        // Leaving a page that does not validate is refused.
        EXPECT_EQ(host.sheet.GetActiveIndex(), 0);
        EXPECT_EQ(host.sheet.GetTabControl()->GetCurSel(), 0);
        EXPECT_EQ(recorder.Count(), 1);
        host.SendCommand(IDOK);
        EXPECT_TRUE(host.IsModal());
        host.first.SetDlgItemText(IDC_VALUE, QStringLiteral("4"));
        host.SendCommand(IDOK);
    });
    EXPECT_EQ(host.DoModal(), IDOK);
    // The second page was never opened, so it has no window, is not applied, and its model value
    // keeps the initial 2.
    EXPECT_EQ(host.second.windowsMade, 0);
    EXPECT_EQ(host.second.applies, 0);
    EXPECT_FLOAT_EQ(model.first, 4.0f);
    EXPECT_FLOAT_EQ(model.second, 2.0f);
}

TEST_F(PropertySheetTest, RemovingTheActivePageActivatesItsNeighbour)
{
    Model model;
    float third = 3.0f;
    // The pages are declared before the sheet, so they are still alive when the sheet that points
    // to them is destroyed.
    ValuePage a(921, &model.first), b(922, &model.second), c(921, &third);
    PropertySheet sheet(0);
    int changes = 0;
    sheet.OnNotify(TCN_SELCHANGE, 0x3020, [&](Notify&) { ++changes; });
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.Create(nullptr);
    sheet.GetTabControl()->SelectByUser(1);
    EXPECT_EQ(changes, 1);
    // A page added after Create must still get its tab.
    sheet.AddPage(&c);
    EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 3);
    ASSERT_TRUE(sheet.SetActivePage(1));
    // With a, b, c and b active at index 1, removing b moves c to index 1 and makes it active.
    // Removing a afterwards shifts c to index 0, and c stays the active page.
    sheet.RemovePage(1);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetActivePage(), &c);
    EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 1);
    EXPECT_EQ(b.GetParentSheet(), nullptr);
    sheet.RemovePage(&a);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(sheet.GetActivePage(), &c);
    // Only index 0 is left; an index out of range is refused with false.
    EXPECT_FALSE(sheet.SetActivePage(5));
}

TEST_F(PropertySheetTest, ModalSheetAppliesAndCancels)
{
    Model model;
    ValuePage first(921, &model.first), second(922, &model.second);
    PropertySheet sheet(0);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    QTimer::singleShot(0, [&] {
        // The apply button is enabled only while a page is marked as modified: off at first, on
        // after SetModified, off again once the apply has gone through.
        EXPECT_FALSE(sheet.IsDlgItemEnabled(ID_APPLY_NOW));
        first.SetDlgItemText(IDC_VALUE, QStringLiteral("7"));
        first.SetModified(true);
        EXPECT_TRUE(sheet.IsDlgItemEnabled(ID_APPLY_NOW));
        sheet.SendCommand(ID_APPLY_NOW);
        EXPECT_FLOAT_EQ(model.first, 7.0f);
        EXPECT_FALSE(sheet.IsDlgItemEnabled(ID_APPLY_NOW));
        // Typed after the apply and then cancelled, so the model keeps 7 and never sees 8.
        first.SetDlgItemText(IDC_VALUE, QStringLiteral("8"));
        sheet.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Applied values stay after cancel; later edits do not reach the model.
    EXPECT_FLOAT_EQ(model.first, 7.0f);
}

}  // namespace
