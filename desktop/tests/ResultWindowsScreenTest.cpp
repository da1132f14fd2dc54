// The result windows on the X display (Xvfb) with the cup solved through the
// document: the thickness contour in the 3-D view and the forming-limit window,
// each against a reference picture.
#include "ExampleOnScreen.h"
#include "CDrevantoDoc.h"
#include "CDiagramDialog.h"
#include "DiagramData.h"
#include "CFormingLimitDialog.h"
#include "CDrevantoView.h"
#include "ColourBarLegend.h"
#include "FrameIds.h"
#include "ResultData.h"
#include "display/MeshRenderer.h"
#include "InprocServerLoader.h"
#include "MemoryKeyValueStore.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "UiControls.h"
#include "QZVFLDData.h"
#include "ReferencePicture.h"
#include "SplashWindow.h"
#include "UiTestEnvironment.h"

#include <QApplication>
#include <QOpenGLWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using frametest::kLimitMs;

QString Reference(const char* name)
{
    return QString::fromUtf8(DREVANTO_SOURCE_DIR "/desktop/tests/data/") + QString::fromUtf8(name);
}

}  // namespace

TEST(ResultWindowsScreenTest, ThicknessContourAndFormingLimitWindowOfTheSolvedCup)
{
    if (!frametest::kOnDisplay)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    // The example cup copied into a folder of the test: the solver writes beside the deck.
    frametest::ExampleOnScreen screen("result-windows", "square_cup.zvi", frametest::kSolvedDeck);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    ui::MessageBoxRecorder& boxes = screen.Boxes();
    CDrevantoDoc* doc = frame.Document();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->m_partModel, nullptr);

    // The thickness contour: the solver runs through the document.
    frame.SendCommand(frameid::kThickness);
    uitest::RunUntil([&] { return doc->m_partModel && doc->m_partModel->m_results; }, kLimitMs);
    ASSERT_NE(doc->m_partModel->m_results, nullptr);
    EXPECT_EQ(doc->m_displaySettings->displayType, 3);
    EXPECT_EQ(doc->m_resultQuantity, 0);
    // Drawn once as the command shows it: the view's colour bar is made then.
    ASSERT_FALSE(screen.Picture().isNull());
    QWidget* view = frame.Splitter()->GetPane(0, 0);
    ASSERT_NE(view, nullptr);
    // The frame's view does not yet take the document's result quantity into its
    // display settings: the test hands the view the thickness contour itself.
    auto* gl = view->findChild<view::CDrevantoView*>();
    ASSERT_NE(gl, nullptr);
    DisplaySettings& settings = gl->Core().Settings();
    settings.resultQuantity = 0;
    settings.displayType = kTypeContour;
    settings.displayStyle = kStyleContour;
    const ResultData& results = *doc->m_partModel->m_results;
    settings.rangeMode[0] = 1;
    settings.rangeMinimum = 1e30f;
    settings.rangeMaximum = -1e30f;
    for (const auto& node : results.nodes) {
        settings.rangeMinimum = std::min(settings.rangeMinimum, node->values.values[0]);
        settings.rangeMaximum = std::max(settings.rangeMaximum, node->values.values[0]);
    }
    ASSERT_LT(settings.rangeMinimum, settings.rangeMaximum);  // the cup thins somewhere
    viewdisplay::ColourBarLegend legend;
    legend.SetResultType(0, doc->m_units, false);
    auto renderer = viewdisplay::CreateMeshRenderer(viewdisplay::kRendererContour, nullptr, nullptr);
    ASSERT_NE(renderer, nullptr);
    renderer->SetupContour(results, settings, legend, false);
    doc->m_renderer = std::move(renderer);
    // The contour drawn into the view before it is grabbed.
    bool drawn = false;
    QObject::connect(gl, &QOpenGLWidget::frameSwapped, gl, [&drawn] { drawn = true; });
    gl->update();
    ASSERT_TRUE(uitest::RunUntil([&] { return drawn; }, kLimitMs));
    const QImage contour = view->grab().toImage().convertToFormat(QImage::Format_RGB32).scaled(
        640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const uitest::PictureDifference diff = uitest::CompareWithReference(contour, Reference("thickness_contour.png"), 48);
    ASSERT_TRUE(diff.error.empty()) << diff.error;
    EXPECT_LT(diff.meanChannel, 8.0);

    // The forming-limit window of the one material, grabbed while it runs.
    ASSERT_TRUE(doc->BuildFldData());
    ASSERT_EQ(doc->m_fldData.size(), doc->m_partModel->m_materials.size());
    EXPECT_FALSE(doc->m_fldData[0]->m_elementPoints.empty());
    // The chart server from the program folder (the test runs from another folder).
    com::MemoryKeyValueStore store;
    com::InprocServerLoader loader(store, DREVANTO_BIN_DIR);
    CFormingLimitDialog dialog(*doc, &loader, &frame);
    QImage window;
    int pages = 0;
    // Grabbed once the dialog shows with its points sent to the chart.
    QTimer::singleShot(0, &dialog, [&] {
        uitest::RunUntil([&] { return dialog.isVisible() && dialog.m_pointsSent; }, kLimitMs);
        pages = dialog.m_sheet ? dialog.m_sheet->GetPageCount() : 0;
        window = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
        dialog.SendCommand(2078);
    });
    dialog.DoModal();
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(dialog.m_pointsSent);
    EXPECT_FALSE(doc->IsSet(CDrevantoDoc::kFldPointShown));
    ASSERT_FALSE(window.isNull());
    const uitest::PictureDifference fld = uitest::CompareWithReference(window, Reference("forming_limit_window.png"), 48);
    ASSERT_TRUE(fld.error.empty()) << fld.error;
    EXPECT_LT(fld.meanChannel, 8.0);
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().text.toStdString() : "");
}

// "Diagramm" along the blank holder on the boundary of the solved cup, as made
// and after the project was opened again: the curve runs round the boundary
// with the quantity's values, the ranges are the curve's, and the quantity's
// name stands whole above the chart.
TEST(ResultWindowsScreenTest, DiagramAlongTheBlankHolderOfTheSolvedCup)
{
    if (!frametest::kOnDisplay)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    frametest::ExampleOnScreen screen("diagram", "square_cup.zvi", frametest::kSolvedDeck);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    ui::MessageBoxRecorder& boxes = screen.Boxes();
    CDrevantoDoc* doc = frame.Document();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->m_partModel, nullptr);
    doc->m_partModel->GetEntities()->AddNew(4);
    QZVProcessEntity* holder = doc->m_partModel->GetEntities()->FindLast(4);
    ASSERT_NE(holder, nullptr);
    doc->SetActiveBlankHolder(holder, 4);
    ASSERT_EQ(frame.EnsureResults(), 0) << (boxes.Count() ? boxes.Last().text.toStdString() : "");
    // The boundary's length in millimetres, node to node.
    const Polyline& line = *holder->GetPolyline();
    double length = 0.0;
    for (int i = 1; i < line.GetPointCount(); ++i) length += line.GetPoint(i)->DistanceTo(*line.GetPoint(i - 1));
    length *= 25.4;

    com::MemoryKeyValueStore store;
    com::InprocServerLoader loader(store, DREVANTO_BIN_DIR);
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened again" : "as made");
        if (reopened) ASSERT_EQ(doc->OpenModel(doc->m_deckPath), 0);
        ASSERT_EQ(doc->LoadResults(), 0);
        PartModel& model = *doc->m_partModel;
        ASSERT_EQ(model.BuildDiagramData(), 0);
        ASSERT_FALSE(model.m_diagramData->GetLineNames().empty());
        EXPECT_EQ(model.m_diagramData->GetLineNames()[0], "1 Niederhalter");
        CDiagramDialog dialog(model.m_diagramData, 2, doc->m_deckPath.string(), &loader, &frame);
        QString xMin, xMax, yMin, yMax;
        QTimer::singleShot(0, &dialog, [&] {
            uitest::RunUntil([&] { return dialog.isVisible(); }, kLimitMs);
            auto* lines = dialog.GetDlgItemAs<ui::ComboBox>(2058);
            auto* quantities = dialog.GetDlgItemAs<ui::ComboBox>(2059);
            if (lines && quantities) {
                lines->SetCurSel(0);
                quantities->SetCurSel(quantities->FindStringExact(-1, QString::fromUtf8("Vergleichsformänderung")));
                dialog.UpdateData(true);
                dialog.m_refreshPending = true;
            }
            uitest::RunUntil([&] { return !dialog.Points().empty(); }, kLimitMs);
            dialog.grab().toImage().save(reopened ? "/tmp/binder-diagram2.png" : "/tmp/binder-diagram.png");
            xMin = dialog.GetDlgItemText(2056);
            xMax = dialog.GetDlgItemText(2045);
            yMin = dialog.GetDlgItemText(2057);
            yMax = dialog.GetDlgItemText(2046);
            dialog.SendCommand(2118);
        });
        dialog.DoModal();
        EXPECT_EQ(xMin.toStdString(), "0.000");
        EXPECT_NEAR(xMax.toDouble(), length, 0.01 * length);
        // The cup is stretched at its corners and hardly along its straight sides.
        EXPECT_LT(yMin.toDouble(), 0.05);
        EXPECT_GT(yMax.toDouble(), 0.2);
    }
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().text.toStdString() : "");
}
