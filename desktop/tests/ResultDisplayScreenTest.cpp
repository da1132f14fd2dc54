// What the 3-D view shows of the example cup on the X display (Xvfb): the
// imported part before meshing, the contours of the solved cup with their
// colour bars, the standard cut around the blank and the smoothed outline.
#include "CDrevantoDoc.h"
#include "CDrevantoView.h"
#include "ColourBarLegend.h"
#include "DeckOnScreen.h"
#include "DisplaySettings.h"
#include "FrameIds.h"
#include "PartModel.h"
#include "ResultData.h"
#include "SplashWindow.h"
#include "SurfaceModel.h"
#include "TempDir.h"
#include "UiTestEnvironment.h"

#include <QImage>
#include <QOpenGLWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

// The upper limit of each wait: the steps take seconds on an idle machine, but
// the test must hold on a loaded one too.
constexpr int kLimitMs = 120000;

// drevanto on a copy of an example file in a folder of the test (the solver
// writes beside the deck), with a private registry.
class ExampleOnScreen {
public:
    ExampleOnScreen(const char* tag, const std::string& file, std::initializer_list<const char*> extensions) : dir_(tag)
    {
        for (const char* ext : extensions)
            std::filesystem::copy_file(std::filesystem::path(DREVANTO_SOURCE_DIR "/examples/square_cup") += ext,
                                       dir_.path() / (std::string("square_cup") + ext));
        uitest::App();
        setenv("QZV_REGISTRY_DIR", dir_.path().c_str(), 1);
        app_ = std::make_unique<CDrevantoApp>(QStringList{QString::fromStdString((dir_.path() / file).string())},
                                              ProgramPaths(std::filesystem::path(DREVANTO_BIN_DIR), dir_.path()));
    }
    ~ExampleOnScreen()
    {
        if (app_ && app_->Frame()) app_->Frame()->close();
        app_.reset();
        unsetenv("QZV_REGISTRY_DIR");
    }
    ExampleOnScreen(const ExampleOnScreen&) = delete;
    ExampleOnScreen& operator=(const ExampleOnScreen&) = delete;

    // Started with the model open and the splash screen gone.
    bool Start()
    {
        if (!app_->InitInstance()) return false;
        return uitest::RunUntil(
            [&] { return !SplashWindow::Current() && Frame().Document() && Frame().Document()->m_partModel; }, kLimitMs);
    }
    CMainFrame& Frame() { return *app_->Frame(); }
    CDrevantoDoc& Doc() { return *Frame().Document(); }
    view::CDrevantoView& View() { return *Frame().Splitter()->GetPane(0, 0)->findChild<view::CDrevantoView*>(); }
    ui::MessageBoxRecorder& Boxes() { return boxes_; }

    // The view's next picture after everything asked for so far was drawn.
    QImage Picture()
    {
        bool drawn = false;
        const auto connection =
            QObject::connect(&View(), &QOpenGLWidget::frameSwapped, &View(), [&drawn] { drawn = true; });
        View().update();
        const bool ok = uitest::RunUntil([&] { return drawn; }, kLimitMs);
        QObject::disconnect(connection);
        if (!ok) return {};
        return View().grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }

private:
    testsupport::TempDir dir_;
    ui::MessageBoxRecorder boxes_;
    ui::CommonDialogScript dialogs_;
    std::unique_ptr<CDrevantoApp> app_;
};

// Pixels that stand out from their row's background (the gradient is the same
// along a row), left of the colour bar and right of the axis triad.
int PartPixels(const QImage& shot, int (*keep)(const uitest::Rgb&) = nullptr)
{
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const uitest::Rgb ref = uitest::PixelAt(shot, 0, y);
        for (int x = shot.width() / 8; x < shot.width() - 120; ++x) {
            const uitest::Rgb p = uitest::PixelAt(shot, x, y);
            if (std::abs(p.r - ref.r) + std::abs(p.g - ref.g) + std::abs(p.b - ref.b) <= 30) continue;
            count += keep ? keep(p) : 1;
        }
    }
    return count;
}

// Where the part's pixels lie; inside when they keep off the window's edges.
struct PartBox {
    int pixels = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool Inside(const QImage& shot) const
    {
        return pixels > 0 && left > 4 && top > 4 && right < shot.width() - 5 && bottom < shot.height() - 5;
    }
};

PartBox BoxOf(const QImage& shot)
{
    PartBox box;
    for (int y = 0; y < shot.height(); ++y) {
        const uitest::Rgb ref = uitest::PixelAt(shot, 0, y);
        for (int x = shot.width() / 8; x < shot.width(); ++x) {
            const uitest::Rgb p = uitest::PixelAt(shot, x, y);
            if (std::abs(p.r - ref.r) + std::abs(p.g - ref.g) + std::abs(p.b - ref.b) <= 30) continue;
            ++box.pixels;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

int Red(const uitest::Rgb& p) { return p.r > 200 && p.g < 60 && p.b < 60 ? 1 : 0; }
int White(const uitest::Rgb& p) { return p.r > 235 && p.g > 235 && p.b > 235 ? 1 : 0; }
int NotRed(const uitest::Rgb& p) { return p.g > 120 ? 1 : 0; }

// The values of a numeric colour bar, bottom to top; empty when a text is no number.
std::vector<double> Numbers(const std::vector<std::string>& texts)
{
    std::vector<double> values;
    for (const std::string& t : texts) {
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        if (end == t.c_str() || *end != '\0') return {};
        values.push_back(v);
    }
    return values;
}

}  // namespace

TEST(ResultDisplayScreenTest, AnImportedPartShowsItsSurfacesAndTheMeshFitsTheView)
{
    if (!frametest::kOnDisplay) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ExampleOnScreen screen("display-iges", "square_cup.igs", {".igs"});
    ASSERT_TRUE(screen.Start());
    CDrevantoDoc& doc = screen.Doc();
    ASSERT_NE(doc.m_partModel->m_geometry, nullptr);
    EXPECT_GT(doc.m_partModel->m_geometry->surfaceCount, 0);
    EXPECT_EQ(doc.m_displaySettings->geometryDisplay, 1);
    const QImage opened = screen.Picture();
    ASSERT_FALSE(opened.isNull());
    const PartBox surfaces = BoxOf(opened);
    EXPECT_GT(surfaces.pixels, 1500);
    EXPECT_TRUE(surfaces.Inside(opened));

    // Meshed: the mesh fills the view as the surfaces did, not a corner of it.
    const float size = doc.m_partModel->m_elementSize;
    ASSERT_GT(size, 0.0f);
    ASSERT_EQ(doc.MeshPart(size, 10.0f * size, false), 0);
    doc.InstallNewMesh(size, 10.0f * size, false);
    doc.ShowNewMesh();
    ASSERT_NE(doc.m_partModel->m_mesh, nullptr);
    const QImage meshed = screen.Picture();
    ASSERT_FALSE(meshed.isNull());
    const PartBox mesh = BoxOf(meshed);
    EXPECT_GT(mesh.pixels, 1500);
    EXPECT_TRUE(mesh.Inside(meshed));
    EXPECT_GT(mesh.right - mesh.left, meshed.width() / 3);
}

TEST(ResultDisplayScreenTest, ContoursOfTheSolvedCupReadRightAndTheCutsAndOutlineAreDrawn)
{
    if (!frametest::kOnDisplay) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ExampleOnScreen screen("display-results", "square_cup.zvi", {".zvi", ".spi", ".zvo", ".sum", ".jad"});
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    const viewdisplay::ColourBarLegend& legend = screen.View().Core().Legend();

    // The first major-strain contour with the default (empty) preset range:
    // the colour bar spans the result's range and the part shows more than red.
    frame.SendCommand(frameid::kMajorStrain);
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_results != nullptr; }, kLimitMs));
    const QImage major = screen.Picture();
    ASSERT_FALSE(major.isNull());
    ASSERT_EQ(doc.m_displaySettings->resultQuantity, 2);
    const ResultData& results = *doc.m_partModel->m_results;
    const std::vector<double> values = Numbers(legend.BarTexts());
    ASSERT_FALSE(values.empty());
    EXPECT_GE(std::set<double>(values.begin(), values.end()).size(), 5u);
    EXPECT_NEAR(values.front(), results.dataMin.values[2], 0.01);
    EXPECT_NEAR(values.back(), results.dataMax.values[2], 0.01);
    EXPECT_GT(results.dataMax.values[2], results.dataMin.values[2] + 10.0f);
    EXPECT_GT(PartPixels(major, NotRed), 2000);

    // A zone plot labels its bands with the zones; the next contour with numbers again.
    frame.SendCommand(frameid::kFormingZones);
    ASSERT_FALSE(screen.Picture().isNull());
    EXPECT_EQ(legend.BarTexts().size(), 7u);
    EXPECT_TRUE(Numbers(legend.BarTexts()).empty());
    frame.SendCommand(frameid::kThickness);
    ASSERT_FALSE(screen.Picture().isNull());
    const std::vector<double> thickness = Numbers(legend.BarTexts());
    ASSERT_FALSE(thickness.empty());
    EXPECT_LT(thickness.front(), thickness.back());

    // The blank with the standard cut (made with the results) as a red
    // outline around it, in the view.
    frame.SendCommand(frameid::kBlank);
    ASSERT_NE(doc.m_partModel->m_standardCutDisplay, nullptr);
    const QImage cut = screen.Picture();
    ASSERT_FALSE(cut.isNull());
    EXPECT_EQ(doc.m_displaySettings->displayType, kTypeBlank);
    EXPECT_GT(PartPixels(cut, Red), 800);
    EXPECT_EQ(Red(uitest::PixelAt(cut, 0, 0)) + Red(uitest::PixelAt(cut, cut.width() - 1, cut.height() - 1)), 0);

    // The smoothing panel: the blank's outline in white, with the cut gone.
    frame.SendCommand(frameid::kSmoothing);
    const QImage panel = screen.Picture();
    ASSERT_FALSE(panel.isNull());
    ASSERT_EQ(doc.SmoothBlankOutline(), 0);
    ASSERT_NE(doc.m_partModel->m_outlineDisplay, nullptr);
    const QImage outline = screen.Picture();
    ASSERT_FALSE(outline.isNull());
    EXPECT_GT(PartPixels(outline, White), PartPixels(panel, White) + 200);
    EXPECT_LT(PartPixels(outline, Red), 50);
    EXPECT_EQ(screen.Boxes().Count(), 0) << (screen.Boxes().Count() ? screen.Boxes().Last().text.toStdString() : "");
}
