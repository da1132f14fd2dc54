// Where a dialog opens: centred over its owner's window, on the screen without one,
// and where its own set-up put it when it moved itself. Without a window manager
// (a virtual display) nothing else places a window.
#include "UiTestEnvironment.h"

#include "UiDialog.h"
#include "UiDialogTemplate.h"

#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ui;

namespace {

constexpr int kTemplate = 930;

class PlacedDialog : public Dialog {
public:
    explicit PlacedDialog(QWidget* parent = nullptr, QPoint own = {}) : Dialog(kTemplate, parent), own_(own) {}
    bool OnInitDialog() override
    {
        if (!own_.isNull())
            move(own_);
        return Dialog::OnInitDialog();
    }
    QRect seen;  // the dialog's geometry while it runs

private:
    QPoint own_;
};

class DialogPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        RegisterDialogTemplate({kTemplate, "Platz", QSize(240, 120),
                                {rc::DefPushButton(IDOK, "OK", QRect(100, 90, 60, 22)),
                                 rc::PushButton(IDCANCEL, "Abbrechen", QRect(170, 90, 60, 22))}});
        owner.setGeometry(160, 120, 600, 400);
        ownerChild.setGeometry(10, 10, 100, 30);
        owner.show();
        ASSERT_TRUE(uitest::RunUntil([&] { return owner.isVisible(); }));
    }
    int RunAndSee(PlacedDialog& dialog)
    {
        QTimer::singleShot(0, [&] {
            dialog.seen = dialog.frameGeometry();
            dialog.EndDialog(IDCANCEL);
        });
        return dialog.DoModal();
    }
    QWidget owner;
    QWidget ownerChild{&owner};
};

TEST_F(DialogPlacementTest, AModalDialogOpensCentredOverItsOwner)
{
    PlacedDialog dialog(&owner);
    EXPECT_EQ(RunAndSee(dialog), IDCANCEL);
    ASSERT_GE(dialog.seen.width(), 240);
    const QPoint offset = dialog.seen.center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << dialog.seen.x() << "," << dialog.seen.y() << " owner " << owner.frameGeometry().x() << "," << owner.frameGeometry().y();

    // Placing the dialog leaves the owner's children drawn by the owner: a native
    // window of their own would no longer be drawn again after a menu over them closed.
    EXPECT_EQ(ownerChild.internalWinId(), 0u);

    // A modeless window made without an owner opens in the middle of the screen.
    PlacedDialog free;
    free.Create();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((free.frameGeometry().center() - screen.center()).manhattanLength(), 4);
}

TEST_F(DialogPlacementTest, ADialogThatPlacesItselfKeepsItsPlace)
{
    PlacedDialog dialog(&owner, QPoint(7, 9));
    EXPECT_EQ(RunAndSee(dialog), IDCANCEL);
    EXPECT_EQ(dialog.seen.topLeft(), QPoint(7, 9));
}

TEST_F(DialogPlacementTest, ADialogOverAnOwnerAtTheScreensEdgeStaysOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    owner.setGeometry(screen.right() - 100, screen.bottom() - 60, 200, 100);
    PlacedDialog dialog(&owner);
    EXPECT_EQ(RunAndSee(dialog), IDCANCEL);
    EXPECT_TRUE(screen.contains(dialog.seen)) << dialog.seen.x() << "," << dialog.seen.y() << " " << dialog.seen.width() << "x" << dialog.seen.height() << " in " << screen.width() << "x" << screen.height();
}

}  // namespace
