// The chart wrapper calls the control by dispatch id with the arguments the
// control's type library gives, and fails cleanly when there is no control.
#include "UiTestEnvironment.h"

#include "CQZVGraph_ATL.h"
#include "ChartFeeder.h"
#include "IQZVGraph_ATL.h"
#include "MemoryKeyValueStore.h"
#include "RecordingChartControl.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace com;

namespace {

using RecordingControl = RecordingChartControl;

TEST(ChartWrapperTest, CallsTheControlByDispatchId)
{
    uitest::App();
    RecordingControl control;
    {
        CQZVGraph_ATL chart;
        ASSERT_TRUE(chart.AttachControl(&control));
        EXPECT_EQ(chart.ControlWindow(), nullptr);  // a control without a window
        ChartFeeder feeder(&chart);
        feeder.SetGraphInfo("Formänderung", "Spannung", "", "", "");
        float x[2] = {0.02f, 0.3f}, y[2] = {200, 500};
        chart.SetNumCurves(1, 2);
        chart.SetCurve1(x, y, nullptr);
        chart.SetScanLine(0);
        chart.SetXMaxCoord(0.3f);
        chart.SetPrecision(4);
        chart.SetSameScale(0);
        chart.ShowTextOnMiddle(1);
        EXPECT_EQ(chart.LastResult(), S_OK);
    }
    EXPECT_EQ(control.refs, 1u);  // the wrapper let its reference go
    const std::vector<DISPID> ids = {1, 19, 20, 15, 12, 17, 36, 40};
    ASSERT_EQ(control.calls.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(control.calls[i].id, ids[i]) << i;
    const auto& info = control.calls[0].args;
    ASSERT_EQ(info.size(), 5u);
    EXPECT_EQ(info[0].Type(), VarType::TextRef);
    EXPECT_EQ(control.calls[0].texts[1], "Spannung");
    const auto& curve = control.calls[2].args;
    ASSERT_EQ(curve.size(), 3u);
    EXPECT_EQ(curve[0].Type(), VarType::FloatRef);
    EXPECT_EQ(curve[1].FloatRef()[1], 500.0f);
    EXPECT_EQ(curve[2].FloatRef(), nullptr);
    EXPECT_EQ(control.calls[3].args[0].Type(), VarType::Int32);
    EXPECT_EQ(control.calls[4].args[0].Float(), 0.3f);
    EXPECT_EQ(control.calls[1].args[1].Int(), 2);

    ChartFeeder feeder(nullptr);
    EXPECT_FLOAT_EQ(feeder.GroupColour(0)[1], 234.0f / 255.0f);
    EXPECT_EQ(feeder.ColourOverride(), nullptr);
}

TEST(ChartWrapperTest, NoControlWithoutItsLibrary)
{
    uitest::App();
    testsupport::TempDir empty("chartwrap");
    MemoryKeyValueStore store;
    InprocServerLoader loader(store, empty.path());
    CQZVGraph_ATL chart;
    EXPECT_FALSE(chart.CreateControl(loader));
    EXPECT_FALSE(chart.HasControl());
    EXPECT_NE(chart.LastError().find("libQZVGraph.so"), std::string::npos) << chart.LastError();
    chart.SetPrecision(4);  // nothing to call: no crash, a failed result
    EXPECT_EQ(chart.LastResult(), E_POINTER);
}

}  // namespace
