// The mesh-check configuration sheet and its pages driven off screen.
#include "UiTestEnvironment.h"

#include "CQZVMeshConfigSheet.h"
#include "SkinDialog.h"
#include "SkinResources.h"
#include "UiControls.h"
#include "UiDialogTemplate.h"
#include "UiMessageBox.h"
#include "UiTypes.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

using namespace ui;

namespace {

// Places the sheet inside a host dialog, in the area of the host's frame 2333. Each test gets
// fresh default settings and drives the pages through control texts, notifications and key events.
class MeshConfigSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        RegisterSkinResources();
        // The host template must be known before host.Create, and the sheet needs the created host
        // as its parent.
        RegisterDialogTemplate({9389, "Konfigurieren", QSize(360, 260), {rc::Frame(2333, QRect(5, 5, 350, 250))}});
        host.Create();
        sheet.Create(&host);
        sheet.setGeometry(host.GetDlgItemRect(2333));
    }
    // Types a text into an edit of a page and leaves the field.
    void Enter(MeshLimitPage& page, int editId, const QString& text)
    {
        page.SetDlgItemText(editId, text);
        // Setting the text leaves the page's member alone; this notification starts the exchange
        // and the range check.
        page.NotifyFromControl(page.GetDlgItem(editId), EN_KILLFOCUS);
    }
    // Declaration order matters: the sheet keeps a reference to settings and is a child of host,
    // so it is built last and destroyed first.
    MeshRepairSettings settings;
    SkinDialog host{9389};
    CQZVMeshConfigSheet sheet{settings};
};

TEST_F(MeshConfigSheetTest, PagesShowTheThresholdsWithOneDecimal)
{
    MessageBoxRecorder boxes;
    ASSERT_EQ(sheet.GetPageCount(), 3);
    EXPECT_EQ(sheet.m_ratiosPage.GetCaption(), QStringLiteral("Verhältnisse"));
    // Activating a page gives it its window; before that its controls cannot be read.
    sheet.SetActivePage(1);
    EXPECT_EQ(sheet.m_ratiosPage.GetDlgItemText(2320), QStringLiteral("5.0"));
    EXPECT_EQ(sheet.m_ratiosPage.GetDlgItemText(2323), QStringLiteral("0.5"));
    sheet.SetActivePage(2);
    EXPECT_EQ(sheet.m_anglesPage.GetDlgItemText(2326), QStringLiteral("165.0"));
    EXPECT_EQ(sheet.m_anglesPage.GetDlgItemText(2335), QStringLiteral("150.0"));  // triangle maximum
    EXPECT_EQ(sheet.m_anglesPage.GetDlgItemText(2336), QStringLiteral("15.0"));   // triangle minimum
    EXPECT_EQ(boxes.Count(), 0);
    // Applied from the shown texts: the jacobian ratio 0.25 comes back with one decimal.
    const QString jacobian = sheet.m_ratiosPage.GetDlgItemText(2324);
    // 0.25 lies halfway between 0.2 and 0.3, so the test fixes the length of the text and not the
    // digit.
    EXPECT_EQ(jacobian.size(), 3);
    sheet.ApplyToDocument();
    EXPECT_DOUBLE_EQ(settings.m_jacobianRatio, jacobian.toDouble());
    EXPECT_DOUBLE_EQ(settings.m_foldedAngle, 165.0);
}

// Runs each input against the warpage row, whose range is 0 to 180 with both bounds accepted.
TEST_F(MeshConfigSheetTest, AngleFieldsRefuseWhatIsNotAPlainNumberInRange)
{
    MessageBoxRecorder boxes;
    sheet.SetActivePage(2);
    CQZVMeshConfigAnglesPage& page = sheet.m_anglesPage;
    struct Case {
        const char* typed;
        const char* shown;
        bool message;
    } cases[] = {
        {"-5", "25.0", true}, {"1e2", "25.0", true}, {"12,5", "25.0", true}, {"181", "25.0", true},
        {"12.5", "12.5", false}, {"7", "7.0", false}, {"180", "180.0", false}, {"", "", true},
    };
    for (const Case& c : cases) {
        // Every case starts from an accepted 25.0 in both edit and member, so a refusal has a
        // known value to restore. The recorder is cleared afterwards to count just the case's own
        // message.
        page.SetDlgItemText(2328, QStringLiteral("25.0"));
        page.UpdateData(true);
        boxes.Clear();
        Enter(page, 2328, QString::fromUtf8(c.typed));
        EXPECT_EQ(page.GetDlgItemText(2328), QString::fromUtf8(c.shown)) << c.typed;
        ASSERT_EQ(boxes.Count(), c.message ? 1 : 0) << c.typed;
        if (c.message) {
            EXPECT_EQ(boxes.Last().text,
                      QStringLiteral("Winkel für gewölbte Elemente sollte zwischen 0.0 und 180.0 liegen"));
            // The mask picks the icon bits out of the message box type.
            EXPECT_EQ(boxes.Last().type & 0xF0u, MB_ICONWARNING);
            // Row 1 is the warpage row. The member is back at 25.0 even for the empty text, where
            // the edit itself stays empty.
            EXPECT_EQ(page.LimitText(1), QStringLiteral("25.0")) << c.typed;
        }
    }
}

// The page accepts 180.0 as its upper bound, but the setter's range is open, so the folded angle
// stays at 165 without a message. The warpage angle of 30 lies inside both ranges and is stored.
TEST_F(MeshConfigSheetTest, BoundsPassThePageButNotTheSettings)
{
    MessageBoxRecorder boxes;
    sheet.SetActivePage(2);
    Enter(sheet.m_anglesPage, 2326, QStringLiteral("180.0"));
    Enter(sheet.m_anglesPage, 2328, QStringLiteral("30"));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(sheet.m_anglesPage.GetDlgItemText(2326), QStringLiteral("180.0"));
    sheet.ApplyToDocument();
    EXPECT_DOUBLE_EQ(settings.m_foldedAngle, 165.0);
    EXPECT_DOUBLE_EQ(settings.m_warpageAngle, 30.0);
}

TEST_F(MeshConfigSheetTest, UncheckingDisablesTheEditAndClearsTheFlagOnApply)
{
    MessageBoxRecorder boxes;
    sheet.SetActivePage(1);
    CQZVMeshConfigRatiosPage& page = sheet.m_ratiosPage;
    EXPECT_TRUE(page.IsDlgItemEnabled(2321));
    // Row 1 is the area ratio with edit 2321; the click runs the page's handler, which disables
    // that edit.
    page.CheckBox(1).click();
    EXPECT_FALSE(page.IsDlgItemEnabled(2321));
    // A threshold is stored even when its check is off: the flag becomes 0 and the value 8.
    Enter(page, 2321, QStringLiteral("8"));
    sheet.ApplyToDocument();
    EXPECT_EQ(settings.m_areaRatioFlag, 0);
    EXPECT_DOUBLE_EQ(settings.m_areaRatio, 8.0);
    EXPECT_EQ(settings.m_aspectRatioFlag, 1);
}

TEST_F(MeshConfigSheetTest, PagesNeverOpenedKeepTheirFlags)
{
    MeshRepairSettings stored;
    // Values that differ from the defaults, so that a page wrongly writing its initial state would
    // show up.
    stored.m_checkFreeNode = 0;
    stored.m_checkOrientation = 0;
    stored.m_warpageAngleFlag = 0;
    stored.SetWarpageAngle(40.0);
    CQZVMeshConfigSheet other(stored);
    other.Create(&host);
    // The first page has its window right after Create, so its check can be clicked and will be
    // applied.
    other.m_trueFalsePage.m_checks[0].click();  // "Netzzusammenhang" off
    other.ApplyToDocument();
    EXPECT_FALSE(other.m_anglesPage.HasWindow());
    // Hides the fixture's member of the same name; the expectations below read stored.
    const MeshRepairSettings& settings = stored;
    EXPECT_EQ(settings.m_checkConnectivitySplit, 0);
    EXPECT_EQ(settings.m_checkFreeNode, 0);
    EXPECT_EQ(settings.m_checkOrientation, 0);
    // Ratios and angles were never shown: their flags and thresholds stay.
    EXPECT_EQ(settings.m_aspectRatioFlag, 1);
    EXPECT_EQ(settings.m_warpageAngleFlag, 0);
    EXPECT_DOUBLE_EQ(settings.m_warpageAngle, 40.0);
}

TEST_F(MeshConfigSheetTest, EnterOnTheAnglesPageMovesOnAndValidates)
{
    MessageBoxRecorder boxes;
    // Focus can move only in a shown, active window.
    host.show();
    QApplication::setActiveWindow(&host);
    sheet.SetActivePage(2);
    CQZVMeshConfigAnglesPage& page = sheet.m_anglesPage;
    page.GotoDlgCtrl(2326);
    // Set without a notification, so the "95.0" expected below proves that Enter left the field
    // and had it checked.
    page.SetDlgItemText(2326, QStringLiteral("95"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes to the edit, as real typing would, and has to be caught by the page on its way.
    QApplication::sendEvent(page.GetDlgItem(2326), &enter);
    EXPECT_NE(page.GetFocusId(), 2326);
    EXPECT_EQ(page.GetDlgItemText(2326), QStringLiteral("95.0"));
    EXPECT_EQ(boxes.Count(), 0);
}

}  // namespace
