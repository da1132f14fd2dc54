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

TEST(ChartWrapperTest, FeederSendsFifteenCurvesInTheirGroupColours)
{
    uitest::App();
    RecordingControl control;
    CQZVGraph_ATL chart;
    ASSERT_TRUE(chart.AttachControl(&control));
    ChartFeeder feeder(&chart);
    std::vector<ChartFeeder::Curve> curves(16, ChartFeeder::Curve(3));
    for (int i = 0; i < 16; ++i)
        curves[static_cast<std::size_t>(i)] = {{float(i), 1.0f}, {float(i), 2.0f}};  // one short of 3
    const float white[3] = {1.0f, 1.0f, 1.0f};
    feeder.SetCurves(16, 3, curves, white);
    ASSERT_EQ(control.calls.size(), 16u);  // the count, then curves 1 to 15
    EXPECT_EQ(control.calls[0].id, qzvgraph::DISPID_SetNumCurves);
    EXPECT_EQ(control.calls[0].args[0].Int(), 16);
    const int groups[15] = {0, 0, 1, 1, 2, 2, 2, 3, 4, 4, 4, 4, 4, 4, 4};
    for (int i = 0; i < 15; ++i) {
        const auto& call = control.calls[static_cast<std::size_t>(i + 1)];
        EXPECT_EQ(call.id, qzvgraph::DISPID_SetCurve1 + i);
        EXPECT_EQ(ChartFeeder::GroupOf(i), groups[i]);
    }
    // The control copies what it is given, so only ids and counts are checked here; the
    // override stays for later sends without one.
    control.calls.clear();
    feeder.SetCurves(2, 3, curves, nullptr);
    EXPECT_EQ(feeder.GroupColour(0)[1], 1.0f);
    chart.SetCurve(16, nullptr, nullptr, nullptr);  // no 16th curve: nothing called
    EXPECT_EQ(chart.LastResult(), E_INVALIDARG);
    EXPECT_EQ(control.calls.size(), 3u);

    control.calls.clear();
    feeder.SetPoints({{1.0f, 2.0f}, {3.0f, 4.0f}});
    ASSERT_EQ(control.calls.size(), 1u);
    EXPECT_EQ(control.calls[0].id, qzvgraph::DISPID_SetPointCoord);
    EXPECT_EQ(control.calls[0].args[0].Int(), 2);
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
