// Core records to the binder model and back: a rational surface with trim and
// parameter loops comes back field for field, and a model curve's chain keeps
// its points (narrowed to floats), their count and their extent.

#include "BinderConvert.h"
#include "BinderCurve.h"
#include "BinderPoint.h"
#include "BinderSurface.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The count is taken from the vector, so the two agree. The chain's extent fields keep their
// initial values, and ExpectSamePoints does not compare them.
PointChain Chain(int number, std::initializer_list<ChainPoint> points)
{
    PointChain c;
    c.number = number;
    c.points = points;
    c.pointCount = static_cast<int>(c.points.size());
    return c;
}

void ExpectSamePoints(const PointChain& a, const PointChain& b)
{
    EXPECT_EQ(a.number, b.number);
    // ASSERT returns from this helper only: the loop never indexes past the end of a shorter b,
    // but the calling test goes on.
    ASSERT_EQ(a.points.size(), b.points.size());
    EXPECT_EQ(b.pointCount, static_cast<int>(b.points.size()));
    for (size_t i = 0; i < a.points.size(); ++i) {
        const ChainPoint &p = a.points[i], &q = b.points[i];
        EXPECT_EQ(p.number, q.number);
        EXPECT_FLOAT_EQ(p.s, q.s);
        EXPECT_FLOAT_EQ(p.x, q.x);
        EXPECT_FLOAT_EQ(p.y, q.y);
        EXPECT_FLOAT_EQ(p.z, q.z);
        EXPECT_FLOAT_EQ(p.slope, q.slope);
        EXPECT_FLOAT_EQ(p.v, q.v);
    }
}

}  // namespace

TEST(BinderConvert, SurfaceComesBackFromTheModel)
{
    SplineSurfaceRecord s;
    s.number = 4;
    s.header[1] = 1;
    s.kind = 11;  // rational
    // Two points of degree 1 in each direction need 2 + 1 + 1 = 4 knots per direction, 2 x 2 = 4
    // weights and 4 x 3 = 12 control floats. The vectors below must change together with these
    // numbers.
    s.countU = 2, s.countV = 2, s.degreeU = 1, s.degreeV = 1;
    s.knotsU = {0, 0, 1, 1};
    s.knotsV = {0, 0, 2.5f, 2.5f};
    s.weights = {1, 0.5f, 0.25f, 1};
    s.control = {0, 0, 0, 1, 0, 0.1f, 0, 1, 0.2f, 1, 1, 0.3f};
    // The trim loop and the parameter loop fill different point values and carry the numbers 1 and
    // 2, so loops that came back swapped would fail.
    s.trimLoops.push_back(Chain(1, {{1, 0, 0, 0, 0, 0, 0}, {2, 1.5f, 1, 0, 0.1f, 0, 0}, {3, 3, 1, 1, 0.3f, 0, 0}}));
    s.parameterLoops.push_back(Chain(2, {{1, 0, 0, 0, 0, 0.25f, 0.75f}, {2, 0, 0, 0, 0, 1, 2.5f}}));
    const std::unique_ptr<BinderSurface> model(SurfaceToModelSurface(&s));
    ASSERT_NE(model, nullptr);
    const SplineSurfaceRecord back = ModelSurfaceToSurface(*model);
    EXPECT_EQ(back.number, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(back.header[k], s.header[k]);
    EXPECT_EQ(back.kind, 11);
    EXPECT_EQ(back.countU, 2);
    EXPECT_EQ(back.countV, 2);
    EXPECT_EQ(back.degreeU, 1);
    EXPECT_EQ(back.degreeV, 1);
    // Exact comparison holds for values like 0.1f too, because a float widened to double and
    // narrowed again is unchanged.
    EXPECT_EQ(back.knotsU, s.knotsU);
    EXPECT_EQ(back.knotsV, s.knotsV);
    EXPECT_EQ(back.weights, s.weights);
    EXPECT_EQ(back.control, s.control);
    ASSERT_EQ(back.trimLoops.size(), 1u);
    ASSERT_EQ(back.parameterLoops.size(), 1u);
    ExpectSamePoints(s.trimLoops[0], back.trimLoops[0]);
    ExpectSamePoints(s.parameterLoops[0], back.parameterLoops[0]);
}

// Uses kind 1 instead of the rational 11 above, and sets no counts or control points, so the
// weights alone decide the result.
TEST(BinderConvert, WeightsComeBackWhateverTheKind)
{
    BinderSurface model;
    model.kind = 1;
    const double weights[2] = {0.5, 2.0};
    model.SetWeights(2, weights);
    EXPECT_EQ(ModelSurfaceToSurface(model).weights, (std::vector<float>{0.5f, 2.0f}));
}

TEST(BinderConvert, ModelCurveGivesAChainWithItsExtent)
{
    BinderCurve curve(9);
    curve.AddPoint(BinderPoint::Create(1, 0.1, QZVPoint3D(3.0, -1.0, 0.5), QZVPoint2D(0.2, 0.7)));
    curve.AddPoint(BinderPoint::Create(2, 1.1, QZVPoint3D(-2.0, 4.0, 0.25), QZVPoint2D(0.0, 0.0)));
    curve.AddPoint(BinderPoint::Create(3, 2.1, QZVPoint3D(1.0, 2.0, 7.0), QZVPoint2D(0.0, 0.0)));
    const PointChain c = ModelCurveToChain(curve);
    EXPECT_EQ(c.number, 9);
    EXPECT_EQ(c.pointCount, 3);
    ASSERT_EQ(c.points.size(), 3u);
    // The expected values are float literals because the double 0.1 is not equal to 0.1f. The 2D
    // point is split: its first coordinate becomes slope, its second v.
    EXPECT_EQ(c.points[0].s, 0.1f);
    EXPECT_EQ(c.points[0].slope, 0.2f);
    EXPECT_EQ(c.points[0].v, 0.7f);
    EXPECT_EQ(c.points[1].x, -2.0f);
    EXPECT_EQ(c.points[2].number, 3);
    // Each of the three points supplies at least one extreme (for x, 3 from the first and -2 from
    // the second; for z, 7 from the third), so a skipped point would show.
    EXPECT_EQ(c.minX, -2.0f);
    EXPECT_EQ(c.maxX, 3.0f);
    EXPECT_EQ(c.minY, -1.0f);
    EXPECT_EQ(c.maxY, 4.0f);
    EXPECT_EQ(c.minZ, 0.25f);
    EXPECT_EQ(c.maxZ, 7.0f);
    const PointChain empty = ModelCurveToChain(BinderCurve(1));
    EXPECT_EQ(empty.pointCount, 0);
    EXPECT_TRUE(empty.points.empty());
}
