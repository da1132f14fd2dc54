// drevanto on the square cup deck on a real X display (Xvfb): the OpenGL view
// draws the part over its gradient background, and the view commands of the
// frame reach it: the drag modes, shading, a standard view and the picture.
#include "ExampleOnScreen.h"
#include "DrevantoViewBase.h"
#include "FrameIds.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using frametest::kLimitMs;

// Pixels that stand out from their row's background (the gradient is the same
// along a row): their count and the number of rows holding any.
struct PartPixels {
    int pixels = 0;
    int rows = 0;
};

PartPixels CountPartPixels(const QImage& shot)
{
    PartPixels found;
    // Leave out the axis triad's corner at the bottom left.
    const int x0 = shot.width() / 8;
    for (int y = 0; y < shot.height(); ++y) {
        const uitest::Rgb ref = uitest::PixelAt(shot, 0, y);
        int inRow = 0;
        for (int x = x0; x < shot.width(); ++x) {
            const uitest::Rgb p = uitest::PixelAt(shot, x, y);
            if (std::abs(p.r - ref.r) + std::abs(p.g - ref.g) + std::abs(p.b - ref.b) > 30)
                ++inRow;
        }
        found.pixels += inRow;
        found.rows += inRow > 0 ? 1 : 0;
    }
    return found;
}

QImage Grab(QWidget& view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool ShowsPart(const PartPixels& part, int height)
{
    return part.rows > height / 4 && part.pixels > 2000;
}

}  // namespace

TEST(DrevantoViewScreenTest, TheViewShowsThePartAndFollowsTheViewCommands)
{
    if (!frametest::kOnDisplay)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    frametest::ExampleOnScreen screen("drevanto-view", "square_cup.zvi", frametest::kSolvedDeck);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    DrevantoViewBase* view = nullptr;
    QImage iso;
    uitest::RunUntil([&] {
        view = frame.View3D();
        if (!view)
            return false;
        iso = Grab(*view);
        return ShowsPart(CountPartPixels(iso), iso.height());
    }, kLimitMs);
    ASSERT_NE(view, nullptr);

    // The gradient background (lighter at the bottom) and the part's wireframe.
    ASSERT_GT(iso.height(), 200);
    const uitest::Rgb top = uitest::PixelAt(iso, 0, 0), bottom = uitest::PixelAt(iso, 0, iso.height() - 1);
    EXPECT_GT(bottom.r + bottom.g + bottom.b, top.r + top.g + top.b + 150);
    const PartPixels wire = CountPartPixels(iso);
    EXPECT_GT(wire.rows, iso.height() / 4);
    EXPECT_GT(wire.pixels, 2000);

    // The drag modes switch on and off, one at a time.
    frame.SendCommand(frameid::kPan);
    EXPECT_TRUE(view->InPanMode());
    frame.SendCommand(frameid::kRotate);
    EXPECT_TRUE(view->InRotateMode());
    EXPECT_FALSE(view->InPanMode());
    frame.SendCommand(frameid::kRotate);
    EXPECT_FALSE(view->InRotateMode());
    frame.SendCommand(frameid::kZoom);
    EXPECT_TRUE(view->InZoomMode());
    frame.SendCommand(frameid::kZoom);
    EXPECT_FALSE(view->InZoomMode());

    // Shading fills the elements: far more part pixels than the wireframe.
    frame.SendCommand(frameid::kShaded);
    PartPixels shaded;
    uitest::RunUntil([&] {
        shaded = CountPartPixels(Grab(*view));
        return shaded.pixels > 2 * wire.pixels;
    }, kLimitMs);
    EXPECT_GT(shaded.pixels, 2 * wire.pixels);
    frame.SendCommand(frameid::kShaded);

    // The top view, once its animation ended, is another picture of the part.
    frame.SendCommand(frameid::kViewTop);
    ASSERT_TRUE(uitest::RunUntil([&] { return view->AnimationDone(); }, kLimitMs));
    const QImage topView = Grab(*view);
    EXPECT_GT(CountPartPixels(topView).rows, topView.height() / 4);
    EXPECT_NE(topView, iso);

    // The picture command writes the view as a TIFF file.
    const std::filesystem::path picture = screen.Folder() / "view.tif";
    screen.Dialogs().AnswerFile(QString::fromStdString(picture.string()));
    frame.SendCommand(frameid::kSavePicture);
    ASSERT_TRUE(std::filesystem::exists(picture));
    std::ifstream in(picture, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_TRUE((magic[0] == 'I' && magic[1] == 'I') || (magic[0] == 'M' && magic[1] == 'M'));
    frame.close();
}
