// What every reader takes as a B-spline's knots and weights, and as a LIN file's header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BSplineRules.h"
#include "LinHeader.h"

TEST(BSplineRules, KnotVectors)
{
    // The fault is compared as exact text; an empty one means that the knots are accepted.
    struct Case {
        const char* name;
        std::vector<double> knots;
        int degree;
        std::string fault;
    };
    // Knots are counted from one in the messages: the fourth, -40, follows 30. A last knot lower
    // by 1e-7 passes as rounding. At degree 1 a knot may stand twice, and four equal ones are
    // reported at the third. In {0, 1, 1, 2} the curve's range runs from the second knot to the
    // third, both 1, so it is empty although the knots differ.
    const Case cases[] = {
        {"clamped cubic", {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3, ""},
        {"a writer's rounding", {0, 0, 1.5707964, 1.5707963}, 1, ""},
        {"control points in the knots' place", {-40, 28, 30, -40, -40, 30}, 1,
         "not in order (knot 4 below the one before)"},
        {"a knot more often than degree + 1", {0, 0, 0, 0, 1.5, 1.5}, 2, "not a knot vector (a knot 4 times at degree 2)"},
        {"all one value", {2, 2, 2, 2}, 1, "not a knot vector (a knot 3 times at degree 1)"},
        {"no span between the ends", {0, 1, 1, 2}, 1, "spanning no parameter range"},
        {"none", {}, 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kestor::knotVectorFault(c.knots.data(), c.knots.size(), c.degree), c.fault) << c.name;
}

TEST(BSplineRules, WeightsAllOfOneSign)
{
    struct Case {
        std::vector<double> weights;
        int signs;
    };
    // A zero weight, negative zero included, belongs to neither sign and makes the answer 0, as
    // mixed signs do.
    const Case cases[] = {
        {{1, 0.7071, 1}, 1}, {{-1, -0.7071, -1}, -1}, {{1, -0.7071, 1}, 0}, {{1, 0, 1}, 0}, {{-1, -0.0, -1}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(kestor::weightSigns(c.weights.data(), c.weights.size()), c.signs);
    // NaN is neither above nor below zero, so it must not pass as either sign; the array also
    // covers single precision.
    const float nan[] = {1.0f, __builtin_nanf("")};
    EXPECT_EQ(kestor::weightSigns(nan, 2), 0);
}

TEST(LinHeader, FirstRecord)
{
    using kestor::LinHeader;
    struct Case {
        std::string record;
        bool dataRecord;
        LinHeader header;
    };
    // The misspelt word counts only together with LARGE, and a data record is no header even when
    // it ends in LARGE.
    const Case cases[] = {
        {"VELT DATA", false, LinHeader::Small},
        {"VELT DATA (LARGE FORMAT)", false, LinHeader::Large},
        {"QRN DATA   LARGE", false, LinHeader::Large},
        {"VELT DAAT (LARGE FORMAT)", false, LinHeader::LargeMisspelt},
        {"VELT DAAT", false, LinHeader::None},
        {"PART       LARGE", true, LinHeader::None},
        {"", false, LinHeader::None},
    };
    for (const Case& c : cases) EXPECT_EQ(kestor::linHeaderOf(c.record, c.dataRecord), c.header) << c.record;
    // The V ends the last hex escape, as it is no hex digit. The mark is removed in place, so the
    // second call finds none.
    std::string bom = "\xEF\xBB\xBFVELT DATA";
    EXPECT_TRUE(kestor::dropByteOrderMark(bom));
    EXPECT_EQ(bom, "VELT DATA");
    EXPECT_FALSE(kestor::dropByteOrderMark(bom));
}
