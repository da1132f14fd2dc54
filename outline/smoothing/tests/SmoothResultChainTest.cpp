/*
 * Checks the pieces of a smoothing result: how a tool arc, given by centre, end points, radius and
 * direction, becomes a chain arc given by two angles in degrees, which geometry an item gives out
 * for its kind, and how a whole chain is released. OnCircle supplies the end points for the arc
 * cases. CountedCurve reports its destruction through a counter that belongs to the test, so a
 * test can tell whether an item or a chain really let go of its curve.
 */
#include "BSplineCurve.h"
#include "FailingAlloc.h"
#include "QZVCmpLineArcNode.h"
#include "SmoothResultChain.h"
#include "SmoothingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

QZVPt2D OnCircle(double cx, double cy, double r, double degrees)
{
    return {cx + r * std::cos(degrees * kRadiansPerDegree), cy + r * std::sin(degrees * kRadiansPerDegree)};
}

// A cubic with its arrays on the C heap, as the curve fitting makes it; counts
// how often a curve is destroyed through the base class.
class CountedCurve : public BSplineCurve {
public:
    // The last... fields are highest indices, not counts: four control points of three coordinates
    // take 12 doubles, and a cubic over four control points needs 4 + 3 + 1 = 8 knots.
    explicit CountedCurve(int& destroyed) : m_destroyed(destroyed)
    {
        degree = 3;
        lastControlPoint = 3;
        lastKnot = 7;
        controlPoints = static_cast<double*>(std::calloc(12, sizeof(double)));
        knots = static_cast<double*>(std::calloc(8, sizeof(double)));
        parameters = static_cast<double*>(std::calloc(4, sizeof(double)));
    }
    ~CountedCurve() override { ++m_destroyed; }

private:
    // Refers to the test's own variable, which must therefore outlive the curve.
    int& m_destroyed;
};

} // namespace

TEST(ChainArc, FromToolArc)
{
    struct Case {
        const char* name;
        double cx, cy, r, firstDeg, secondDeg;
        unsigned char ccw;
        double start, end;
    };
    // Chain arcs run counterclockwise, so a clockwise tool arc comes out with its ends swapped:
    // from 90 to 0 clockwise becomes start 0, end 90. The last case goes from 0 to 90 the long way
    // round, which is 90 to 0 counterclockwise, 270 degrees.
    const Case cases[] = {
        {"counterclockwise quarter", 1, 1, 1, 0, 90, 1, 0, 90},
        {"quarter in the third quadrant", -2, 3, 0.5, 180, 270, 1, 180, 270},
        {"counterclockwise through 0", 0, 0, 2, 300, 30, 1, 300, 30},
        {"clockwise quarter", 0, 0, 1, 90, 0, 0, 0, 90},
        {"clockwise through 0", 5, -1, 3, 30, 300, 0, 300, 30},
        {"clockwise three quarters", 0, 0, 1, 0, 90, 0, 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QZVPt2D first = OnCircle(c.cx, c.cy, c.r, c.firstDeg);
        const QZVPt2D second = OnCircle(c.cx, c.cy, c.r, c.secondDeg);
        const QZVChainArcGeometry arc =
            ChainArcFromToolArc({c.cx, c.cy, first.x, first.y, second.x, second.y, c.r, c.ccw});
        EXPECT_NEAR(arc.startAngle, c.start, 1e-9);
        EXPECT_NEAR(arc.endAngle, c.end, 1e-9);
        // Centre and radius must be carried over unchanged, hence the exact comparison; the angles
        // come back from rounded points and get a tolerance.
        EXPECT_EQ(arc.cx, c.cx);
        EXPECT_EQ(arc.cy, c.cy);
        EXPECT_EQ(arc.radius, c.r);
        // Running counterclockwise from start to end sweeps what the tool arc sweeps.
        const auto tool = MakeArcItem({c.cx, c.cy}, first, second, c.r, c.ccw);
        QZVPt2D a, b, m;
        unsigned char dir = 0;
        double sweep = 0.0;
        ASSERT_EQ(tool->ArcData(a, m, b, dir, sweep), 0);
        // An arc through 0 has its end below its start: 300 to 30 gives -270, and adding 360 gives
        // the true 90.
        double ccwSweep = arc.endAngle - arc.startAngle;
        if (ccwSweep < 0.0)
            ccwSweep += 360.0;
        EXPECT_NEAR(ccwSweep, sweep, 1e-9);
    }
}

TEST(ChainArc, AnglesStayBelow360)
{
    // A point a hair below the +x axis lies at 0 degrees, not at 360.
    const QZVChainArcGeometry arc = ChainArcFromToolArc({0, 0, 1, -1e-20, -1, -0.0, 1, 1});
    EXPECT_EQ(arc.startAngle, 0.0);
    EXPECT_GE(arc.endAngle, 0.0);
    EXPECT_LT(arc.endAngle, 360.0);
    EXPECT_NEAR(arc.endAngle, 180.0, 1e-12);
}

TEST(ChainItems, GeometryBelongsToTheKind)
{
    const auto arc = MakeChainArcItem({1, 2, 350, 10, 4});
    ASSERT_NE(arc->GetChainArc(), nullptr);
    EXPECT_EQ(arc->GetChainArc()->endAngle, 10.0);
    EXPECT_EQ(arc->GetArc(), nullptr);
    QZVPt2D a, b;
    // A chain arc is not a tool arc, so the call for tool arc ends refuses it with 1, as LineEnds
    // does below for a spline.
    EXPECT_EQ(arc->ArcEnds(a, b), 1);

    // Declared before spline, so it is still alive when the item destroys its curve at the end of
    // the test.
    int destroyed = 0;
    const auto spline = MakeBSplineItem(std::make_unique<CountedCurve>(destroyed));
    EXPECT_EQ(spline->GetKind(), QZVCmpLineArcNode::BSpline);
    ASSERT_NE(spline->GetBSpline(), nullptr);
    EXPECT_EQ(spline->GetBSpline()->degree, 3);
    EXPECT_EQ(spline->LineEnds(a, b), 1);

    QZVCmpLineArcNode line(QZVCmpLineArcNode::Line);
    QZVCmpLineArcNode bspline(QZVCmpLineArcNode::BSpline);
    EXPECT_EQ(RaisedText([&] { line.SetChainArc({}); }), "Error type QZVCmpLineArcNode::SetChainArc.");
    // The right kind with a null curve raises the same text as the wrong kind, and the item stays
    // without a curve.
    EXPECT_EQ(RaisedText([&] { bspline.SetBSpline(nullptr); }), "Error type QZVCmpLineArcNode::SetBSpline.");
    EXPECT_EQ(RaisedText([&] { line.SetBSpline(std::make_unique<BSplineCurve>()); }),
              "Error type QZVCmpLineArcNode::SetBSpline.");
    EXPECT_EQ(bspline.GetBSpline(), nullptr);
    EXPECT_EQ(destroyed, 0);
}

TEST(SmoothResult, FreeReleasesItemsGeometryAndList)
{
    HeapWatch heap;
    int destroyed = 0;
    auto* chain = new SmoothResultChain;
    chain->Append(MakeLineItem({0, 0}, {1, 0}));
    chain->Append(MakeChainArcItem({1, 1, 270, 0, 1}));
    chain->Append(MakeBSplineItem(std::make_unique<CountedCurve>(destroyed)));
    // The refused append must leave the chain as it was, with three items.
    EXPECT_EQ(RaisedText([&] { chain->Append(nullptr); }), "Error in SmoothResultChain::Append.");
    ASSERT_EQ(chain->Count(), 3u);
    // Ties the numeric kinds 1, 2, 3 to line, chain arc and B-spline, in the order they were
    // appended.
    int expectedKind = 1;
    for (const auto& item : *chain)
        EXPECT_EQ(item->GetKind(), expectedKind++);
    EXPECT_EQ(chain->Front()->GetKind(), QZVCmpLineArcNode::Line);
    EXPECT_EQ(chain->Back()->GetKind(), QZVCmpLineArcNode::BSpline);
    // Agrees with the three arrays that CountedCurve takes from calloc.
    EXPECT_EQ(heap.outstanding(), 3);

    SmoothResultChain* slot = chain;
    FreeSmoothResult(&slot);
    EXPECT_EQ(slot, chain);  // the caller overwrites the slot
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(heap.outstanding(), 0);
}

TEST(SmoothResult, FreeWithoutItemsOrWithoutChain)
{
    SmoothResultChain* slot = new SmoothResultChain;
    EXPECT_EQ(slot->Count(), 0u);
    EXPECT_EQ(slot->Front(), nullptr);
    EXPECT_EQ(slot->Back(), nullptr);
    FreeSmoothResult(&slot);

    // A slot holding null and a null slot are both accepted and do nothing.
    SmoothResultChain* empty = nullptr;
    FreeSmoothResult(&empty);
    EXPECT_EQ(empty, nullptr);
    FreeSmoothResult(nullptr);
}
