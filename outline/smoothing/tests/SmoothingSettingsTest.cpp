// The smoothing settings: defaults in inches and the accepted range of each length.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SmoothingPreviewSettings.h"
#include "SmoothingSettings.h"

// The lengths are round metric values in inches: 0.1 mm / 25.4 for both tolerances, 1 mm and 1000
// mm for the arc radii.
TEST(SmoothingSettings, Defaults) {
    const SmoothingSettings s;
    EXPECT_TRUE(s.Active);
    EXPECT_EQ(s.Entity, 2);
    EXPECT_TRUE(s.MaintainTangency);
    EXPECT_EQ(s.TolerancePlus(), 0.003937007874015748);
    EXPECT_EQ(s.ToleranceMinus(), 0.003937007874015748);
    EXPECT_EQ(s.MinimumArcRadius(), 0.03937007874015748);
    EXPECT_EQ(s.MaximumArcRadius(), 39.37007874015748);
    const SmoothingPreviewSettings preview;
    EXPECT_TRUE(preview.OriginalOutline);
    EXPECT_FALSE(preview.EndPoints || preview.Lines || preview.Arcs || preview.BSplines);
}

// Setters return 0 when they take the value and 1 when they refuse it. In millimetres the upper
// limits are 100 for the tolerances and 1000 for the minimum radius; the maximum radius runs from
// 10 to 100000.
TEST(SmoothingSettings, LengthSettersKeepTheOldValueOutsideTheirRange) {
    using Setter = int (SmoothingSettings::*)(double);
    using Getter = double (SmoothingSettings::*)() const;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        Setter set;
        Getter get;
        double low, high;  // accepted: low <= v < high
    } cases[] = {
        {&SmoothingSettings::SetTolerancePlus, &SmoothingSettings::TolerancePlus, 0.0, 3.937007874015748},
        {&SmoothingSettings::SetToleranceMinus, &SmoothingSettings::ToleranceMinus, 0.0, 3.937007874015748},
        {&SmoothingSettings::SetMinimumArcRadius, &SmoothingSettings::MinimumArcRadius, 0.0, 39.37007874015748},
        {&SmoothingSettings::SetMaximumArcRadius, &SmoothingSettings::MaximumArcRadius, 0.3937007874015748,
         3937.007874015748},
    };
    for (const auto& c : cases) {
        SmoothingSettings s;
        const double old = (s.*c.get)();
        // nextafter gives the closest double below the lower limit. NaN fails every comparison, so
        // a check that only looks for v < low or v >= high would let it in.
        for (double bad : {c.high, c.high * 2, std::nextafter(c.low, -1.0), -1.0, nan}) {
            EXPECT_EQ((s.*c.set)(bad), 1) << bad;
            EXPECT_EQ((s.*c.get)(), old);
        }
        // The lower limit itself is accepted, so a tolerance of 0 is valid; the upper one is only
        // approached.
        for (double good : {c.low, std::nextafter(c.high, 0.0), 0.5 * (c.low + c.high)}) {
            EXPECT_EQ((s.*c.set)(good), 0) << good;
            EXPECT_EQ((s.*c.get)(), good);
        }
    }
}
