// The desktop's report of the solved example cup with the forming zones, the
// colour bar with the longest labels: the picture beside the report keeps the
// cup clear of them, where the view's own picture has the cup under them.
#include "CDrevantoDoc.h"
#include "ExampleOnScreen.h"
#include "FrameIds.h"
#include "LegendClearance.h"
#include "PartModel.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using frametest::ExampleOnScreen;
using frametest::kLimitMs;

QImage Read(const std::filesystem::path& path) { return QImage(QString::fromStdString(path.string())); }

}  // namespace

TEST(ReportPictureScreenTest, TheReportsPictureKeepsTheCupClearOfTheZoneLabels)
{
    if (!frametest::kOnDisplay) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ExampleOnScreen screen("report-picture", "square_cup.zvi", {".zvi", ".spi", ".zvo", ".sum", ".jad"});
    ASSERT_TRUE(screen.Start());
    CDrevantoDoc& doc = screen.Doc();
    screen.Frame().SendCommand(frameid::kFormingZones);
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_results != nullptr; }, kLimitMs));
    ASSERT_FALSE(screen.Picture().isNull());

    // The view's picture, as the picture command writes it: the cup reaches under the labels.
    const std::filesystem::path shown = screen.Folder() / "shown.jpg";
    ASSERT_EQ(doc.SavePicture(shown, 0), 0);
    const QImage asShown = Read(shown);
    const QRect shownLabels = legendclearance::PictureLabelArea(asShown);
    ASSERT_FALSE(shownLabels.isEmpty());
    ASSERT_GT(legendclearance::ColouredPixels(asShown, shownLabels), 0) << "the cup should reach under the labels";

    const std::filesystem::path html = screen.Folder() / "square_cup_report.html";
    ASSERT_EQ(doc.SaveReport(html.string()), 0);
    const QImage picture = Read(screen.Folder() / "square_cup_report.jpg");
    ASSERT_EQ(picture.size(), asShown.size());
    const QRect labels = legendclearance::PictureLabelArea(picture);
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(legendclearance::ColouredPixels(picture, labels), 0);
    EXPECT_GT(legendclearance::ColouredPixels(picture, QRect(0, 0, labels.left(), picture.height())),
              legendclearance::ColouredPixels(asShown, QRect(0, 0, shownLabels.left(), asShown.height())) / 2);
    // The screen keeps its camera.
    ASSERT_EQ(doc.SavePicture(shown, 0), 0);
    EXPECT_EQ(Read(shown), asShown);
}
