// The chart's number rules as tables: tick steps, tick indices, labels, ranges,
// and the arrow-head matrices.
#include "ChartMatrix.h"
#include "ChartPainter.h"
#include "ChartScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace qzvgraph;

TEST(ChartScale, TickStepTable)
{
    struct Row {
        float min, max;
        float x, y;
    };
    const Row rows[] = {
        {0, 5e-5f, 1e-5f, 1e-5f},        {0, 5e-4f, 1e-4f, 1e-4f},   {0, 0.005f, 0.001f, 0.001f},
        {0, 0.05f, 0.01f, 0.01f},        {0, 0.3f, 0.1f, 0.05f},     {0, 0.8f, 0.1f, 0.1f},
        {0, 1.5f, 0.2f, 0.2f},           {0, 3.0f, 0.5f, 0.5f},      {0, 10.0f, 1.0f, 1.0f},
        {0, 15.0f, 5.0f, 4.0f},          {-10, 40, 10.0f, 10.0f},    {0, 300, 50.0f, 100.0f},
        {0, 1000, 100.0f, 100.0f},       {0, 5000, 1000.0f, 1000.0f}, {0, 5e4f, 20000.0f, 10000.0f},
        {0, 5e5f, 200000.0f, 100000.0f}, {0, 5e6f, 2e6f, 1e6f},      {0, 5e7f, 2e7f, 1e7f},
        // Fallbacks: X takes half the width, Y half the maximum.
        {0, 4e8f, 2e8f, 2e8f},           {-4e8f, -1.0f, 199999999.5f, -0.5f},
    };
    for (const Row& r : rows) {
        auto x = TickStep(r.min, r.max, false);
        auto y = TickStep(r.min, r.max, true);
        ASSERT_TRUE(x && y) << r.min << " .. " << r.max;
        EXPECT_FLOAT_EQ(*x, r.x) << r.min << " .. " << r.max;
        EXPECT_FLOAT_EQ(*y, r.y) << r.min << " .. " << r.max;
    }
    // A width at most 1e-5 with the maximum above it: no rule, the step stays.
    EXPECT_FALSE(TickStep(1.0f, 1.000001f, false));
}

// The default fixed ranges, X -10 .. 40 and Y -20 .. 60, with automatic ranges off.
ChartFrame DefaultFixedFrame()
{
    ChartFrame f;
    f.xAuto = f.yAuto = false;
    f.xRange = {-10, 40};
    f.yRange = {-20, 60};
    f.fixedXMin = -10;
    f.fixedXMax = 40;
    f.originX = ToNormalised(0, f.xRange);  // -0.6
    f.originY = ToNormalised(0, f.yRange);  // -0.5
    return f;
}

TEST(ChartScale, TickIndicesAndLabelsOfTheDefaultFixedRange)
{
    // X -10 .. 40 and Y -20 .. 60 fixed, same scale: both steps 10.
    const TickSpan xs = TickIndices(false, 0.0f, -10.0f, 40.0f, 10.0f);
    const TickSpan ys = TickIndices(false, 0.0f, -20.0f, 60.0f, 10.0f);
    EXPECT_EQ(xs.kmin, -1);
    EXPECT_EQ(xs.kmax, 4);
    EXPECT_EQ(ys.kmin, -2);
    EXPECT_EQ(ys.kmax, 6);

    ChartFrame f = DefaultFixedFrame();
    f.dataXMin = 1;
    f.dataYMin = 1;
    ChartPainter painter;
    painter.UpdateSteps(f);
    std::vector<std::string> texts;
    for (const ChartText& t : painter.Labels(f))
        if (!t.title) texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"-10.0", "40.0", "-20.0", "50.0"}));

    // Same scale off, 0 .. 15 on both axes: Y step 4, X step 5.
    f.sameScale = false;
    f.xRange = f.yRange = {0, 15};
    painter.UpdateSteps(f);
    EXPECT_FLOAT_EQ(painter.XStep(), 5.0f);
    EXPECT_FLOAT_EQ(painter.YStep(), 4.0f);
    // Same scale on: the Y labels use the X step.
    f.sameScale = true;
    painter.UpdateSteps(f);
    EXPECT_FLOAT_EQ(painter.YStep(), 5.0f);
}

TEST(ChartScale, LabelRules)
{
    const TickSpan span{-2, 6};
    struct Row {
        bool every, middle;
        std::vector<int> x, y;
    };
    const Row rows[] = {
        {false, false, {-2, 6}, {-2, 5}},
        {false, true, {-2, 6}, {-2, 4, 6}},
        {true, false, {-2, -1, 1, 2, 3, 4, 5, 6}, {-2, -1, 0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Row& r : rows) {
        std::vector<int> x, y;
        for (int k = span.kmin; k <= span.kmax; ++k) {
            if (XLabelShown(k, span, r.every)) x.push_back(k);
            if (YLabelShown(k, span, r.every, r.middle)) y.push_back(k);
        }
        EXPECT_EQ(x, r.x) << r.every << r.middle;
        EXPECT_EQ(y, r.y) << r.every << r.middle;
    }
}

TEST(ChartScale, LabelAndTitlePositions)
{
    ChartFrame f = DefaultFixedFrame();
    f.xTitle = "eps2";
    f.yTitle = "eps1";
    f.title = "FLC";
    ChartPainter painter;
    painter.UpdateSteps(f);
    auto find = [&](const std::string& text) {
        for (const ChartText& t : painter.Labels(f))
            if (t.text == text) return t;
        ADD_FAILURE() << text;
        return ChartText{};
    };
    // The labels stand in the margins, outside the plot square: the X tick
    // labels and the X title in the row below it (the title flush right with
    // the X axis's tip, its width measured by the font, none here), the Y tick
    // labels left of it at their ticks' heights; the Y title beside the Y
    // axis's top, wherever the axes run.
    EXPECT_NEAR(find("-10.0").x, -1.0 - 0.12, 1e-9);
    EXPECT_NEAR(find("-10.0").y, -1.0 - 0.14, 1e-9);
    EXPECT_NEAR(find("-20.0").x, -1.0 - 0.03, 1e-9);
    EXPECT_NEAR(find("-20.0").y, -1.0, 1e-9);
    EXPECT_NEAR(find("eps2").x, 1.2, 1e-9);
    EXPECT_NEAR(find("eps2").y, -1.0 - 0.14, 1e-9);
    EXPECT_NEAR(find("eps1").x, -0.6 + 0.03, 1e-9);
    EXPECT_NEAR(find("eps1").y, 1.05, 1e-9);
    EXPECT_NEAR(find("FLC").x, ToNormalised(-10.0 + 50.0 / 3.0, f.xRange), 1e-9);

    f.axesOnBorder = true;
    EXPECT_NEAR(find("eps2").x, 1.2, 1e-9);
    EXPECT_NEAR(find("eps2").y, -1.0 - 0.14, 1e-9);
    EXPECT_NEAR(find("eps1").x, -1.0 + 0.03, 1e-9);
    EXPECT_NEAR(find("eps1").y, 1.05, 1e-9);
    EXPECT_NEAR(find("-20.0").x, -1.0 - 0.03, 1e-9);
    double ax, ay;
    AxisPoint(f, ax, ay);
    EXPECT_EQ(ax, -1.0);
    EXPECT_EQ(ay, -1.0);
}

TEST(ChartScale, RangesAndTheirEdges)
{
    const AxisRange r{-10, 40};
    EXPECT_DOUBLE_EQ(ToNormalised(-10, r), -1.0);
    EXPECT_DOUBLE_EQ(ToNormalised(40, r), 1.0);
    EXPECT_DOUBLE_EQ(ToNormalised(0, r), -0.6);
    EXPECT_DOUBLE_EQ(FromNormalised(-0.6, r), 0.0);
    // Automatic takes the data, fixed the fixed range.
    EXPECT_EQ(EffectiveRange(true, 1, 3, -10, 40).max, 3.0);
    EXPECT_EQ(EffectiveRange(false, 1, 3, -10, 40).max, 40.0);
    // All values equal: widened to one unit either side, so nothing divides by zero.
    const AxisRange zero = EffectiveRange(true, 0, 0, -10, 40);
    EXPECT_EQ(zero.min, -1.0);
    EXPECT_EQ(zero.max, 1.0);
    EXPECT_TRUE(std::isfinite(ToNormalised(0, zero)));
    // Steps that would give endless ticks give none.
    EXPECT_TRUE(TickIndices(false, 0, -1e8f, 1e-6f, 5e-7f).Empty());
    EXPECT_TRUE(TickIndices(true, 0, 0, 1.0f, -0.5f).Empty());
    EXPECT_TRUE(TickIndices(true, 0, 0, 1.0f, 0.0f).Empty());
}

TEST(ChartMatrixTest, RotationsAndTheArrowHead)
{
    const double quarter = std::numbers::pi / 2;
    struct Row {
        int kind;
        Vec4 in, out;
    };
    const Row rows[] = {
        {1, {0, 1, 0, 1}, {0, 0, 1, 1}},
        {2, {0, 0, 1, 1}, {1, 0, 0, 1}},
        {3, {1, 0, 0, 1}, {0, 1, 0, 1}},
        {7, {1, 2, 3, 1}, {1, 2, 3, 1}},
    };
    for (const Row& r : rows) {
        const Vec4 p = Apply(Rotation(r.kind, quarter), r.in);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(p[i], r.out[i], 1e-12) << r.kind;
    }
    EXPECT_EQ(Apply(Product(Translation(1, 2, 3), Identity()), {0, 0, 0, 1}), (Vec4{1, 2, 3, 1}));

    // The X axis arrow: tip at B, base 15 s behind it, radius a fifth of that.
    std::array<std::array<double, 3>, 6> fan;
    ASSERT_TRUE(ArrowHead({0, 0.5, 0}, {1.2, 0.5, 0}, 0.01, fan));
    EXPECT_EQ(fan[0], (std::array<double, 3>{1.2, 0.5, 0}));
    for (int i = 1; i < 6; ++i) EXPECT_NEAR(fan[i][0], 1.2 - 0.15, 1e-12);
    EXPECT_NEAR(fan[2][1], 0.5 - 0.03, 1e-12);
    EXPECT_NEAR(fan[4][1], 0.5 + 0.03, 1e-12);
    // Never longer than 0.6 of the shaft; nothing for a shaft of no length.
    ASSERT_TRUE(ArrowHead({0, 0, 0}, {0.1, 0, 0}, 1.0, fan));
    EXPECT_NEAR(fan[1][0], 0.1 - 0.06, 1e-12);
    EXPECT_FALSE(ArrowHead({1, 1, 0}, {1, 1, 0}, 1.0, fan));
}

}  // namespace
