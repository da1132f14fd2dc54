// The forming-limit window off screen with a recording chart: the full feed, the
// curve refresh at idle, the tool buttons and the options tab.
#include "UiTestEnvironment.h"

#include "CFormingLimitDialog.h"
#include "CQZVMatPage.h"
#include "IQZVGraph_ATL.h"
#include "InprocServerLoader.h"
#include "MemoryKeyValueStore.h"
#include "PartModel.h"
#include "QZVFLDData.h"
#include "QZVMaterial.h"
#include "RecordingChartControl.h"
#include "ResultData.h"
#include "ShellTestSupport.h"
#include "UiMessageBox.h"

#include <gtest/gtest.h>

namespace {

int Count(const RecordingChartControl& c, com::DISPID id)
{
    int n = 0;
    for (const auto& call : c.calls) n += call.id == id ? 1 : 0;
    return n;
}

TEST(FormingLimitDialogTest, FeedsToolsAndTabs)
{
    uitest::App();
    ShellFolders f;
    RecordingUi ui;
    CDrevantoDoc doc(f.Paths(), &ui);
    doc.m_partModel = std::make_unique<PartModel>();
    auto* results = new ResultData;
    doc.m_partModel->m_results = results;
    for (float strain : {4.0f, 8.0f}) {
        auto node = std::make_unique<NodeResult>();
        node->values.values[1] = -strain / 2;
        node->values.values[2] = strain;
        results->nodes.push_back(std::move(node));
    }
    QZVMaterial* m = QZVMaterial::Create();
    m->m_n = 0.2;
    m->m_r = 1.6;
    m->m_thickness = 0.04;
    doc.m_partModel->m_materials.push_back(m);
    ASSERT_TRUE(doc.BuildFldData());

    // No chart server here: the window says so once and goes on without a chart.
    ui::MessageBoxRecorder boxes;
    testsupport::TempDir empty("fldwindow");
    com::MemoryKeyValueStore store;
    com::InprocServerLoader loader(store, empty.path());
    CFormingLimitDialog dialog(doc, &loader);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_FALSE(dialog.m_pointsSent);
    ASSERT_EQ(dialog.m_sheet->GetPageCount(), 1);
    EXPECT_EQ(doc.m_fldMaterialPages, 1);

    RecordingChartControl chart;
    CQZVMatPage* page = dialog.ActivePage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->m_diagramPage.m_chart.AttachControl(&chart));
    dialog.FullFeed();
    EXPECT_TRUE(dialog.m_pointsSent);
    const auto* points = chart.Last(qzvgraph::DISPID_SetPointCoord);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->args[0].Int(), 2);
    EXPECT_EQ(chart.Last(qzvgraph::DISPID_SetNumCurves)->args[0].Int(), 12);
    EXPECT_EQ(chart.Last(qzvgraph::DISPID_SetNumCurves)->args[1].Int(), 26);
    EXPECT_EQ(chart.Last(qzvgraph::DISPID_SetYMinCoord)->args[0].Float(), 0.0f);
    EXPECT_EQ(chart.Last(qzvgraph::DISPID_SetXMaxCoord)->args[0].Float(), 20.0f);
    EXPECT_EQ(chart.Last(qzvgraph::DISPID_SetGraphInfo)->texts[0], "Minor Strain");

    // Idle on the same page: the curves again without their count.
    chart.calls.clear();
    dialog.OnKickIdle(0);
    EXPECT_EQ(Count(chart, qzvgraph::DISPID_SetNumCurves), 0);
    EXPECT_EQ(Count(chart, qzvgraph::DISPID_SetCurve1 + 11), 1);
    EXPECT_EQ(Count(chart, qzvgraph::DISPID_GetDynamicPoint), 1);
    EXPECT_TRUE(doc.IsSet(CDrevantoDoc::kFldPointShown));

    // Zoom and pan exclude each other; fit unchecks both.
    dialog.m_zoom.click();
    EXPECT_EQ(chart.Last(qzvgraph::DISPID_SetZoom)->args[0].Int(), 1);
    dialog.m_pan.click();
    EXPECT_TRUE(dialog.m_pan.IsChecked());
    EXPECT_FALSE(dialog.m_zoom.IsChecked());
    dialog.m_zoom.click();
    EXPECT_FALSE(dialog.m_pan.IsChecked());
    dialog.m_fit.click();
    EXPECT_FALSE(dialog.m_zoom.IsChecked());
    EXPECT_EQ(Count(chart, qzvgraph::DISPID_FitScreen), 1);

    // Only the selected points, also at the next full feed.
    doc.m_fldData[0]->m_selectedPoints = {{-2.0f, 4.0f}};  // as a selection rectangle leaves them
    dialog.m_selected.click();
    EXPECT_EQ(chart.Last(qzvgraph::DISPID_SetPointCoord)->args[0].Int(), 1);
    dialog.FullFeed();
    EXPECT_EQ(chart.Last(qzvgraph::DISPID_SetPointCoord)->args[0].Int(), 1);

    // The options tab hides the tools and forgets the node.
    page->m_sheet.SetActivePage(1);
    dialog.OnKickIdle(0);
    EXPECT_FALSE(dialog.IsDlgItemVisible(1437));
    EXPECT_FALSE(doc.IsSet(CDrevantoDoc::kFldPointShown));
    page->m_sheet.SetActivePage(0);
    dialog.OnKickIdle(0);
    EXPECT_TRUE(dialog.IsDlgItemVisible(1437));
    dialog.SendCommand(2078);
    EXPECT_FALSE(doc.IsSet(CDrevantoDoc::kFldPointShown));
}

}  // namespace
