// The punch force, print scale and report notes dialogs driven off screen.
#include "UiTestEnvironment.h"
#include "ControlLayout.h"

#include "CMeshConfigDialog.h"
#include "CPrintScaleDialog.h"
#include "CPunchForceDialog.h"
#include "CReportNotesDialog.h"
#include "SkinResources.h"
#include "UiControls.h"
#include "UiMessageBox.h"
#include "UiTypes.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QKeyEvent>
#include <QTimer>

using namespace ui;

namespace {

class SmallDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        RegisterSkinResources();
    }
};

// Sends a key press that carries only its text, with key code 0, through the widget's normal input
// handling. sendEvent returns after delivery, so the caller can check the result on the next line.
void TypeCharacter(QWidget* w, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
}

TEST_F(SmallDialogsTest, PunchForceInTonsOfTheUnitSystem)
{
    // The force comes in pounds: 10000 / 2000 gives 5.00 short tons, and 10000 * 0.45359 / 1000
    // gives 4.54 metric tons. System 3 leaves the number unconverted and without a unit, but with
    // the space after it. NaN is replaced by a text in place of a number.
    struct Case {
        double force;
        int units;
        const char* text;
    } cases[] = {{10000.0, 1, "5.00 ton(US)"},
                 {10000.0, 2, "4.54 Tonne (metrisch)"},
                 {10000.0, 3, "10000.00 "},
                 {std::nan(""), 2, "nicht berechnet"}};  // the solver could not compute it
    for (const Case& c : cases) {
        CPunchForceDialog dialog(c.force, c.units);
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.GetDlgItemText(2153), QString::fromUtf8(c.text)) << c.units;
        for (const std::string& fault : layoutcheck::Faults(dialog))
            ADD_FAILURE() << fault;  // the whole force with its unit shows
        dialog.SendCommand(2152);
        EXPECT_EQ(dialog.Result(), IDOK);
    }
}

TEST_F(SmallDialogsTest, PrintScaleRefusesALetterAndStaysOpen)
{
    MessageBoxRecorder boxes;
    CPrintScaleDialog dialog(1, 2);
    // Stays -1 if the timer never runs, which tells that case apart from a dialog that has closed
    // (0).
    int seenOpen = -1;
    QTimer::singleShot(0, &dialog, [&] {
        // The first OK meets "3a": the dialog warns, puts the old 2 back and stays open. The
        // second OK gets " 3 " and 7, which shows that blanks around a number are accepted.
        dialog.SetDlgItemText(2139, QStringLiteral("3a"));
        dialog.SendCommand(IDOK);
        seenOpen = dialog.IsModal() ? 1 : 0;
        EXPECT_EQ(dialog.GetDlgItemText(2139), QStringLiteral("2"));
        dialog.SetDlgItemText(2135, QStringLiteral(" 3 "));
        dialog.SetDlgItemText(2139, QStringLiteral("7"));
        dialog.SendCommand(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seenOpen, 1);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Bitte geben Sie eine positive ganzzahlige Zahl an."));
    // The mask keeps only the icon bits of the box type, so the button flags do not matter.
    EXPECT_EQ(boxes.Last().type & 0xF0u, MB_ICONWARNING);
    EXPECT_EQ(dialog.m_numerator, 3);
    EXPECT_EQ(dialog.m_denominator, 7);
}

TEST_F(SmallDialogsTest, PrintScaleCancelKeepsTheNumbers)
{
    MessageBoxRecorder boxes;
    CPrintScaleDialog dialog(1, 2);
    QTimer::singleShot(0, &dialog, [&] {
        // Cancel does not examine the text: "-4" brings up no box, and the numbers given to the
        // constructor remain.
        dialog.SetDlgItemText(2135, QStringLiteral("-4"));
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(dialog.m_numerator, 1);
    EXPECT_EQ(dialog.m_denominator, 2);
}

TEST_F(SmallDialogsTest, NotesRefuseThe401stCharacter)
{
    // Starts one below the limit, so the first key fills the text to 400 and the second is
    // dropped.
    CReportNotesDialog dialog(QString(399, QLatin1Char('a')));
    ASSERT_TRUE(dialog.Create());
    auto* edit = dialog.GetDlgItemAs<MultiEdit>(1255);
    ASSERT_NE(edit, nullptr);
    // The cursor must be at the end for the check on the last character to tell which key was
    // accepted.
    edit->moveCursor(QTextCursor::End);
    TypeCharacter(edit, QLatin1Char('b'));
    EXPECT_EQ(edit->toPlainText().size(), 400);
    TypeCharacter(edit, QLatin1Char('c'));
    EXPECT_EQ(edit->toPlainText().size(), 400);
    EXPECT_TRUE(edit->toPlainText().endsWith(QLatin1Char('b')));
    dialog.SendCommand(IDOK);
    EXPECT_EQ(dialog.Result(), IDOK);
    EXPECT_EQ(dialog.m_notes.size(), 400);
}

TEST_F(SmallDialogsTest, NotesClearedStayClearedAfterCancel)
{
    CReportNotesDialog dialog(QStringLiteral("Alte Notiz"));
    ASSERT_TRUE(dialog.Create());
    // The clear command empties the stored notes at once, so the cancel brings back neither the
    // old note nor the "neu" typed afterwards.
    dialog.SendCommand(1256);
    EXPECT_EQ(dialog.GetDlgItemText(1255), QString());
    dialog.SetDlgItemText(1255, QStringLiteral("neu"));
    dialog.SendCommand(IDCANCEL);
    EXPECT_EQ(dialog.Result(), IDCANCEL);
    EXPECT_EQ(dialog.m_notes, QString());
}

TEST_F(SmallDialogsTest, MeshConfigApplyStaysAfterCancel)
{
    MessageBoxRecorder boxes;
    // The dialog works on this object by reference, so the test sees what is applied while the
    // dialog is still open.
    MeshRepairSettings settings;
    CMeshConfigDialog dialog(settings);
    ASSERT_TRUE(dialog.Create());
    CQZVMeshConfigSheet* sheet = dialog.Sheet();
    ASSERT_NE(sheet, nullptr);
    // Control 2333 only marks the place where the sheet is laid.
    EXPECT_EQ(sheet->geometry(), dialog.GetDlgItemRect(2333));
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_TRUE(sheet->m_anglesPage.HasWindow());

    sheet->m_anglesPage.SetDlgItemText(2328, QStringLiteral("30"));
    // A typed value takes two steps: UpdateData moves it from the edit into the page, and command
    // 2312 moves it from the page into the settings. The 40 below takes only the first step, so
    // the cancel leaves 30.
    sheet->m_anglesPage.UpdateData(true);
    dialog.SendCommand(2312);
    EXPECT_DOUBLE_EQ(settings.m_warpageAngle, 30.0);
    sheet->m_anglesPage.SetDlgItemText(2328, QStringLiteral("40"));
    sheet->m_anglesPage.UpdateData(true);
    dialog.SendCommand(IDCANCEL);
    EXPECT_EQ(dialog.Result(), IDCANCEL);
    EXPECT_DOUBLE_EQ(settings.m_warpageAngle, 30.0);
    EXPECT_EQ(boxes.Count(), 0);
}

}  // namespace
