#pragma once

// The user's outline-smoothing settings, which decide the arguments of the
// smoothing entry points. Fields carry their registry value names; lengths are
// in inches. Each length setter stores a value inside its accepted range and
// returns 0, or returns 1 and keeps the old value.
class SmoothingSettings {
public:
    bool Active = true;            // off: the smoothing options command stays disabled
    int Entity = 2;                // 0 B-splines, 1 lines only, 2 lines and arcs
    bool MaintainTangency = true;  // tangent-continuous joints asked of the fit

    double TolerancePlus() const { return tolerancePlus_; }
    double ToleranceMinus() const { return toleranceMinus_; }
    double MinimumArcRadius() const { return minimumArcRadius_; }
    double MaximumArcRadius() const { return maximumArcRadius_; }

    int SetTolerancePlus(double inches);     // 0 <= v < 100 mm
    int SetToleranceMinus(double inches);    // 0 <= v < 100 mm, the band's width on the minus side
    int SetMinimumArcRadius(double inches);  // 0 <= v < 1000 mm
    int SetMaximumArcRadius(double inches);  // 10 mm <= v < 100000 mm

private:
    double tolerancePlus_ = 0.003937007874015748;    // 0.1 mm
    double toleranceMinus_ = 0.003937007874015748;   // 0.1 mm
    double minimumArcRadius_ = 0.03937007874015748;  // 1 mm
    double maximumArcRadius_ = 39.37007874015748;    // 1000 mm
};
