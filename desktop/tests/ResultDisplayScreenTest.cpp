// What the 3-D view shows of the example cup on the X display (Xvfb): the
// imported part before meshing, the contours of the solved cup with their
// colour bars, the standard cut around the blank and the smoothed outline.
#include "CDrevantoDoc.h"
#include "CDrevantoView.h"
#include "ColourBarLegend.h"
#include "ExampleOnScreen.h"
#include "DisplaySettings.h"
#include "FrameIds.h"
#include "PartModel.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "ResultData.h"
#include "SplashWindow.h"
#include "SurfaceModel.h"
#include "TempDir.h"
#include "UiTestEnvironment.h"
#include "UiWnd.h"

#include <QImage>
#include <QOpenGLWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using frametest::ExampleOnScreen;
using frametest::kLimitMs;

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
int Green(const uitest::Rgb& p) { return p.g > 150 && p.r < 100 && p.b < 100 ? 1 : 0; }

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

// The white of a printed page in a preview's picture.
PartBox PaperBox(const QImage& shot)
{
    PartBox paper;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const uitest::Rgb p = uitest::PixelAt(shot, x, y);
            if (p.r != 255 || p.g != 255 || p.b != 255) continue;
            paper.left = std::min(paper.left, x), paper.right = std::max(paper.right, x);
            paper.top = std::min(paper.top, y), paper.bottom = std::max(paper.bottom, y);
            ++paper.pixels;
        }
    return paper;
}

// The largest piece of ink that hangs together (dark pixels, 8 neighbours) on
// the page's white, as the smaller of its width and height: a drawn loop is
// one piece as large as the loop, a letter a small one, a line shown as dots
// and dashes many small ones.
int LargestInkPiece(const QImage& shot)
{
    const PartBox paper = PaperBox(shot);
    if (paper.pixels == 0) return 0;
    const int x0 = paper.left + 3, x1 = paper.right - 3, y0 = paper.top + 3, y1 = paper.bottom - 3;
    const auto ink = [&](int x, int y) {
        const uitest::Rgb p = uitest::PixelAt(shot, x, y);
        return p.r + p.g + p.b <= 600;
    };
    std::vector<char> seen(static_cast<std::size_t>(shot.width()) * shot.height(), 0);
    int largest = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (seen[static_cast<std::size_t>(y) * shot.width() + x] || !ink(x, y)) continue;
            PartBox piece;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[static_cast<std::size_t>(y) * shot.width() + x] = 1;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                piece.left = std::min(piece.left, px), piece.right = std::max(piece.right, px);
                piece.top = std::min(piece.top, py), piece.bottom = std::max(piece.bottom, py);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < x0 || nx > x1 || ny < y0 || ny > y1) continue;
                        char& mark = seen[static_cast<std::size_t>(ny) * shot.width() + nx];
                        if (mark || !ink(nx, ny)) continue;
                        mark = 1;
                        todo.emplace_back(nx, ny);
                    }
            }
            largest = std::max(largest, std::min(piece.right - piece.left, piece.bottom - piece.top) + 1);
        }
    return largest;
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

    // Meshed as the user does it, with "Netz" of the mesh panel at the part's
    // sizes: the mesh fills the view as the surfaces did, not a corner of it.
    CMainFrame& frame = screen.Frame();
    frame.SendCommand(frameid::kMesh);
    auto* panel = dynamic_cast<ui::Wnd*>(frame.PaneForm());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(uitest::RunUntil([&] { return panel->isVisible(); }, kLimitMs));
    panel->SendCommand(1271);
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_mesh != nullptr && frame.m_childProcess == 0; },
                                 kLimitMs));
    EXPECT_EQ(screen.Boxes().Count(), 0) << (screen.Boxes().Count() ? screen.Boxes().Last().text.toStdString() : "");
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
    // (The formability plot labels its bands with words, as the zone plot does.)
    for (const int contour : {frameid::kMajorStrain, frameid::kThinning}) {
        frame.SendCommand(frameid::kFormingZones);
        ASSERT_FALSE(screen.Picture().isNull());
        frame.SendCommand(contour);
        ASSERT_FALSE(screen.Picture().isNull());
        const std::vector<double> values = Numbers(legend.BarTexts());
        EXPECT_GE(std::set<double>(values.begin(), values.end()).size(), 5u) << contour;
    }
    frame.SendCommand(frameid::kFormingZones);
    frame.SendCommand(frameid::kThickness);
    ASSERT_FALSE(screen.Picture().isNull());
    const std::vector<double> thickness = Numbers(legend.BarTexts());
    ASSERT_FALSE(thickness.empty());
    EXPECT_LT(thickness.front(), thickness.back());
    // In inches the thickness range is narrow; the labels drawn still tell every edge from the next.
    for (const int units : {1, 2}) {
        doc.m_units = units;
        frame.SendCommand(frameid::kThickness);
        ASSERT_FALSE(screen.Picture().isNull());
        const std::vector<std::string> texts = legend.BarTexts();
        ASSERT_GE(texts.size(), 5u) << units;
        for (std::size_t i = 1; i < texts.size(); ++i)
            EXPECT_NE(texts[i - 1], texts[i]) << "unit " << units << ", label " << i;
        EXPECT_NEAR(Numbers(texts).back() * (units == 1 ? 25.4 : 1.0), thickness.back(), 0.01) << units;
    }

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

// The road of a solved project: solved once, saved, opened again, its results
// show at once and no run starts; a run that fails says why, once.
TEST(ResultDisplayScreenTest, SavedResultsStayAndAFailedRunSaysWhy)
{
    if (!frametest::kOnDisplay) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ExampleOnScreen screen("saved-results", "square_cup.zvi", {".zvi"});
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    const std::filesystem::path folder = screen.Folder();
    frame.SendCommand(frameid::kThickness);
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_results != nullptr; }, kLimitMs));
    EXPECT_EQ(screen.Boxes().Count(), 0);

    // From here a run would fail with the solver's own reason.
    const std::filesystem::path solver = folder / "kolvex-fails";
    {
        std::ofstream script(solver);
        script << "#!/bin/sh\nprintf ' Wrong material data: n -1\\n  merror = 55\\n\\n merror= 55\\n'"
                  " > \"${2%.zvi}.sum\"\nexit 55\n";
    }
    std::filesystem::permissions(solver, std::filesystem::perms::owner_all);
    doc.m_solverPath = solver;
    const auto resultsShownWithoutRun = [&](const char* when) {
        for (const char* ext : {".zvo", ".sum", ".jad"})
            EXPECT_TRUE(std::filesystem::exists(folder / (std::string("square_cup") + ext))) << when << ext;
        frame.SendCommand(frameid::kMajorStrain);
        EXPECT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_results != nullptr; }, kLimitMs)) << when;
        EXPECT_EQ(doc.m_displaySettings->resultQuantity, 2) << when;
        EXPECT_EQ(screen.Boxes().Count(), 0) << when;
    };
    ASSERT_TRUE(frame.SendCommand(frameid::kFileSave));
    resultsShownWithoutRun("saved");
    ASSERT_EQ(doc.OpenModel(folder / "square_cup.zvi"), 0);
    doc.m_solverPath = solver;
    resultsShownWithoutRun("opened again");

    doc.MarkMaterialChanged();
    frame.SendCommand(frameid::kThickness);
    ASSERT_EQ(screen.Boxes().Count(), 1);
    EXPECT_EQ(screen.Boxes().Last().text.toStdString(),
              "Fehler beim Berechnen des Teils!\nKolvex: Wrong material data: n -1 (merror 55)");
}

// The blank's print preview at 1 : 1 shows the outline of the developed blank
// inside the page, as wide on the page as the blank is in millimetres.
TEST(ResultDisplayScreenTest, BlankPreviewAtOneToOneShowsTheOutlineInsideThePageAtItsSize)
{
    if (!frametest::kOnDisplay) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ExampleOnScreen screen("display-preview", "square_cup.zvi", {".zvi", ".spi", ".zvo", ".sum", ".jad"});
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    frame.SendCommand(frameid::kBlank);
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_feBlank != nullptr; }, kLimitMs));
    double low = 1e300, high = -1e300;
    for (const QZVNode* n : doc.m_partModel->m_feBlank->GetNodes()) {
        low = std::min(low, n->GetX());
        high = std::max(high, n->GetX());
    }
    const double blankWidthMm = (high - low) * 25.4;
    ASSERT_GT(blankWidthMm, 100.0);
    doc.m_printScaleNumerator = 1;
    doc.m_printScaleDenominator = 1;

    QImage page;
    double paperWidthMm = 0.0;
    QTimer::singleShot(0, [&] {
        QPrintPreviewDialog* dialog = nullptr;
        uitest::RunUntil([&] {
            dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            return dialog && dialog->isVisible();
        }, kLimitMs);
        if (!dialog) return;
        paperWidthMm = dialog->printer()->pageLayout().fullRect(QPageLayout::Millimeter).width();
        if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
            preview->setZoomMode(QPrintPreviewWidget::FitInView);
            uitest::RunUntil([&] { return preview->pageCount() == 1; }, kLimitMs);
            QApplication::processEvents();
            page = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        dialog->reject();
    });
    frame.SendCommand(frameid::kBlankPreview);
    ASSERT_FALSE(page.isNull()) << "no print preview showed";

    // The page: the white pixels; the ink: whatever is not white inside it.
    PartBox paper, ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const uitest::Rgb p = uitest::PixelAt(page, x, y);
            if (p.r == 255 && p.g == 255 && p.b == 255) {
                paper.left = std::min(paper.left, x), paper.right = std::max(paper.right, x);
                paper.top = std::min(paper.top, y), paper.bottom = std::max(paper.bottom, y);
                ++paper.pixels;
            }
        }
    ASSERT_GT(paper.pixels, 10000);
    // The standard cut is drawn around the blank: along a row the ink runs are
    // the cut's edge, the blank's edge, its mesh lines, its other edge and the
    // cut's other edge; the blank's width is the widest span between its edges.
    int blankPixels = 0;
    for (int y = paper.top + 2; y < paper.bottom - 1; ++y) {
        std::vector<std::pair<int, int>> runs;
        for (int x = paper.left + 2; x < paper.right - 1; ++x) {
            const uitest::Rgb p = uitest::PixelAt(page, x, y);
            if (p.r + p.g + p.b > 600) continue;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            ++ink.pixels;
            if (!runs.empty() && runs.back().second == x - 1)
                runs.back().second = x;
            else
                runs.emplace_back(x, x);
        }
        if (runs.size() >= 4)
            blankPixels = std::max(blankPixels, runs[runs.size() - 2].second - runs[1].first + 1);
    }
    ASSERT_GT(ink.pixels, 100);
    ASSERT_GT(paperWidthMm, 100.0);
    const double mmPerPixel = paperWidthMm / (paper.right - paper.left + 1);
    // 5 mm of the page's edge are kept free at least.
    EXPECT_GT((ink.left - paper.left) * mmPerPixel, 5.0);
    EXPECT_GT((paper.right - ink.right) * mmPerPixel, 5.0);
    EXPECT_GT((ink.top - paper.top) * mmPerPixel, 5.0);
    EXPECT_GT((paper.bottom - ink.bottom) * mmPerPixel, 5.0);
    EXPECT_NEAR(blankPixels * mmPerPixel, blankWidthMm, 0.03 * blankWidthMm);
}

// The example deck with a curved binder made in the binder panel ("autom.
// optimiert", "konvex", "Erzeugen") and solved: the blank lies on the binder,
// and "Platine" and "Teil und Platine" draw it, filling the standard cut's
// rectangle around it as the blank of a run without binder does.
TEST(ResultDisplayScreenTest, TheBlankOfACurvedBinderRunIsDrawnInsideItsCut)
{
    if (!frametest::kOnDisplay) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ExampleOnScreen screen("binder-blank", "square_cup.zvi", {".zvi"});
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    ASSERT_TRUE(screen.MakeConvexBinder())
        << (screen.Boxes().Count() ? screen.Boxes().Last().text.toStdString() : "");
    ASSERT_EQ(doc.m_displaySettings->binderShown, 1);

    frame.SendCommand(frameid::kThickness);
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_results != nullptr; }, 4 * kLimitMs))
        << (screen.Boxes().Count() ? screen.Boxes().Last().text.toStdString() : "");
    ASSERT_TRUE(doc.ResultsOnBinder());
    EXPECT_FALSE(screen.Picture().isNull());

    // The blank's green lines spread over most of the box of the standard cut
    // (red), and with the part over most of the view's width.
    const auto boxOf = [](const QImage& shot, int (*keep)(const uitest::Rgb&)) {
        PartBox box;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (keep(uitest::PixelAt(shot, x, y))) {
                    box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
                    ++box.pixels;
                }
        return box;
    };
    frame.SendCommand(frameid::kBlank);
    ASSERT_EQ(doc.m_displaySettings->displayType, kTypeBlank);
    const QImage blank = screen.Picture();
    ASSERT_FALSE(blank.isNull());
    const PartBox cut = boxOf(blank, Red), drawn = boxOf(blank, Green);
    ASSERT_GT(cut.pixels, 800);
    EXPECT_GT(drawn.pixels, 5000);
    EXPECT_TRUE(drawn.Inside(blank));
    EXPECT_GE(drawn.left, cut.left);
    EXPECT_LE(drawn.right, cut.right);
    EXPECT_GT(drawn.right - drawn.left, 0.7 * (cut.right - cut.left));
    EXPECT_GT(drawn.bottom - drawn.top, 0.7 * (cut.bottom - cut.top));

    frame.SendCommand(frameid::kPartAndBlank);
    ASSERT_EQ(doc.m_displaySettings->displayType, kTypePartAndBlank);
    const QImage both = screen.Picture();
    ASSERT_FALSE(both.isNull());
    const PartBox under = boxOf(both, Green);
    EXPECT_GT(under.pixels, 3000);
    EXPECT_TRUE(under.Inside(both));
    EXPECT_GT(under.right - under.left, both.width() / 3);
    EXPECT_EQ(screen.Boxes().Count(), 0) << (screen.Boxes().Count() ? screen.Boxes().Last().text.toStdString() : "");
}

// The report's preview of the blank display at the zooms a user picks: the
// blank's outline and its cut are whole lines on the page's picture, not
// dots and dashes; a drawn loop stays one piece of ink.
TEST(ResultDisplayScreenTest, ReportPreviewDrawsTheBlanksLinesWholeAtEveryZoom)
{
    if (!frametest::kOnDisplay) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ExampleOnScreen screen("report-preview", "square_cup.zvi", {".zvi", ".spi", ".zvo", ".sum", ".jad"});
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    frame.SendCommand(frameid::kBlank);
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_feBlank != nullptr; }, kLimitMs));

    std::vector<std::pair<double, QImage>> pages;
    QTimer::singleShot(0, [&] {
        QPrintPreviewDialog* dialog = nullptr;
        uitest::RunUntil([&] {
            dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            return dialog && dialog->isVisible();
        }, kLimitMs);
        if (!dialog) return;
        if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
            uitest::RunUntil([&] { return preview->pageCount() >= 1; }, kLimitMs);
            for (const double zoom : {0.51, 0.62, 1.0}) {
                preview->setZoomFactor(zoom);
                preview->setCurrentPage(1);
                QApplication::processEvents();
                pages.emplace_back(zoom, preview->grab().toImage().convertToFormat(QImage::Format_RGB32));
            }
        }
        dialog->reject();
    });
    frame.SendCommand(frameid::kReportPreview);
    ASSERT_EQ(pages.size(), 3u) << "no print preview showed";
    for (const auto& [zoom, page] : pages) {
        const int paper = PaperBox(page).right - PaperBox(page).left;
        ASSERT_GT(paper, 200) << zoom;
        EXPECT_GT(LargestInkPiece(page), paper / 5) << "zoom " << zoom;
    }
}
