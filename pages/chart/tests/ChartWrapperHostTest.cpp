// The chart wrapper as the container of the real chart control, on the X display:
// it sites the control and activates it in place over its whole area, moves it
// when it is resized, and closes it when it goes.
#include "CQZVGraph_ATL.h"

#include "IOleObject.h"
#include "IQZVGraph_ATL.h"
#include "MemoryKeyValueStore.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace com;

TEST(ChartWrapperHost, SitesTheChartInItsOwnWindow)
{
    if (!std::getenv("DISPLAY")) {
        const char* ci = std::getenv("DREVANTO_CI");
        if (ci && *ci && std::string(ci) != "0") FAIL() << "no X display under CI";
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    // The chart draws with GL: the X server of the test run.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "chartwrapperhost";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    MemoryKeyValueStore store;
    InprocServerLoader loader(store, DREVANTO_BIN_DIR);
    QWidget dialog;
    dialog.resize(400, 300);
    auto* chart = new CQZVGraph_ATL(&dialog);
    chart->setGeometry(10, 10, 200, 150);
    ASSERT_TRUE(chart->CreateControl(loader)) << chart->LastError();
    QPointer<QWidget> window = chart->ControlWindow();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->parentWidget(), chart);
    EXPECT_EQ(window->geometry(), QRect(0, 0, 200, 150));
    dialog.show();

    chart->resize(260, 190);
    EXPECT_EQ(window->geometry(), QRect(0, 0, 260, 190));
    float x[2] = {0, 1}, y[2] = {0, 2};
    chart->SetNumCurves(1, 2);
    chart->SetCurve1(x, y, nullptr);
    EXPECT_EQ(chart->LastResult(), S_OK);

    // A second control replaces the first: the first one's window goes with it.
    ASSERT_TRUE(chart->CreateControl(loader));
    EXPECT_TRUE(window.isNull());
    window = chart->ControlWindow();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->geometry(), QRect(0, 0, 260, 190));

    delete chart;
    EXPECT_TRUE(window.isNull());
}

}  // namespace
