/*
 * Builds a biarc from two end points and their tangents, then measures how far points lie from it.
 * SetEnds stores the ends and clears valid. Compute derives signed radii, the junction and both
 * centres, and fills the directions and sweeps that the sector tests read. Deviation samples the
 * chord through PointDeviation, which relies on those sectors, so Compute must have returned 0
 * first.
 */
#include "QZVBiarc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

QZVVector2D TurnedCounterclockwise(const QZVVector2D& v, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

QZVVector2D QuarterTurned(const QZVVector2D& v) { return {-v.y, v.x}; }

// Counterclockwise angle reduced to (-pi, pi].
double SignedAngle(const QZVVector2D& from, const QZVVector2D& to)
{
    const double angle = DirectedAngle(from, to, true);
    return angle > kPi ? angle - 2.0 * kPi : angle;
}

// tan(angle), or tan(angle + 0.001) where the tangent is practically infinite.
double BoundedTan(double angle)
{
    const double t = std::tan(angle);
    return std::fabs(t) > 1e20 ? std::tan(angle + 0.001) : t;
}

// Both startDirection and centre - x point towards the centre, so their angle equals the one swept
// on the arc. A clockwise sweep is negative, hence the shift by a full turn: with sweep -pi/2 and
// x halfway along, a is 7pi/4, and a - 2pi = -pi/4 lies inside.
bool InSector(const QZVVector2D& startDirection, const QZVPt2D& centre, const QZVPt2D& x,
              unsigned char ccw, double sweep)
{
    const double a = DirectedAngle(startDirection, centre - x, true);
    if (ccw == 1)
        return a - sweep < 1e-9;
    return a - 2.0 * kPi - sweep > -1e-9;
}

} // namespace

int QZVBiarc::SetEnds(const QZVPt2D& start, const QZVPt2D& end, const QZVVector2D& startTangent,
                      const QZVVector2D& endTangent)
{
    p0 = start;
    p1 = end;
    t0 = UnitVector(startTangent);
    t1 = UnitVector(endTangent);
    valid = 0;
    QZVVector2D chord = p1 - p0;
    // Tested before Normalize, because a chord of no length has no direction. The ends are already
    // stored when 1 is returned.
    if (std::fabs(chord.x) < 1e-9 && std::fabs(chord.y) < 1e-9)
        return 1;
    chord.Normalize();
    const bool straight = std::fabs(std::fabs(Dot(t0, chord)) - 1.0) < 1e-9
        && std::fabs(std::fabs(Dot(chord, t1)) - 1.0) < 1e-9;
    return straight ? 1 : 0;
}

int QZVBiarc::Compute()
{
    valid = 0;
    const QZVVector2D chord = UnitVector(p1 - p0);
    const double alpha = SignedAngle(t0, chord);
    const double beta = SignedAngle(chord, t1);
    const double tanAlpha = BoundedTan(alpha);
    const double tanBeta = BoundedTan(beta);
    const bool sameSign = (tanAlpha > 0.0 && tanBeta > 0.0) || (tanAlpha < 0.0 && tanBeta < 0.0);
    // theta is the turn of the first arc; the second takes the remaining alpha + beta - theta. For
    // alpha 60 and beta -30 degrees, theta is 105 and the rest -75, an S shape whose second radius
    // comes out negative.
    const double theta = sameSign ? alpha : (3.0 * alpha - beta) / 2.0;

    const double s = 2.0 * std::sin((alpha + beta) / 2.0);
    // s and the two sines below are divisors, so a vanishing one ends the computation with valid
    // still 0.
    if (std::fabs(s) < 1e-9)
        return 1;
    const double sinHalfTheta = std::sin(theta / 2.0);
    const double sinRest = std::sin((alpha + beta - theta) / 2.0);
    if (std::fabs(sinHalfTheta) < 1e-9 || std::fabs(sinRest) < 1e-9)
        return 1;

    const double length = Distance(p0, p1);
    double radius1 = (length / s) * std::sin((beta - alpha + theta) / 2.0) / sinHalfTheta;
    double radius2 = (length / s) * std::sin((2.0 * alpha - theta) / 2.0) / sinRest;

    const QZVVector2D n0 = QuarterTurned(t0);
    junctionTangent = TurnedCounterclockwise(t0, theta);
    const QZVVector2D nj = QuarterTurned(junctionTangent);
    // Centres and junction need the signed radii: a negative radius puts the centre to the right
    // of the tangent. The signs are therefore moved into ccw1 and ccw2 afterwards.
    j = p0 + radius1 * (n0 - nj);
    c1 = p0 + radius1 * n0;
    c2 = j + radius2 * nj;

    ccw1 = 1;
    if (radius1 < 0.0) {
        radius1 = -radius1;
        ccw1 = 0;
    }
    ccw2 = 1;
    if (radius2 < 0.0) {
        radius2 = -radius2;
        ccw2 = 0;
    }
    r1 = radius1;
    r2 = radius2;
    valid = 1;

    u0 = UnitVector(c1 - p0);
    uJ1 = UnitVector(c1 - j);
    uJ2 = UnitVector(c2 - j);
    u1 = UnitVector(c2 - p1);
    // A clockwise quarter circle measures 3pi/2 counterclockwise, and subtracting 2pi gives its
    // signed sweep of -pi/2.
    sweep1 = DirectedAngle(u0, uJ1, true) - (ccw1 == 0 ? 2.0 * kPi : 0.0);
    sweep2 = DirectedAngle(uJ2, u1, true) - (ccw2 == 0 ? 2.0 * kPi : 0.0);
    return 0;
}

bool QZVBiarc::InArc1Sector(const QZVPt2D& x) const { return InSector(u0, c1, x, ccw1, sweep1); }

bool QZVBiarc::InArc2Sector(const QZVPt2D& x) const { return InSector(uJ2, c2, x, ccw2, sweep2); }

int QZVBiarc::PointDeviation(const QZVPt2D& x, double& deviation) const
{
    if (valid == 0)
        return 1;
    // The nearer end gives the starting value, which stands when x falls in neither sector.
    double d = std::min(Distance(x, p0), Distance(x, p1));
    if (d >= 1e-9) {
        if (InArc1Sector(x))
            d = std::min(d, std::fabs(Distance(x, c1) - r1));
        else if (InArc2Sector(x))
            d = std::min(d, std::fabs(Distance(x, c2) - r2));
    }
    deviation = d;
    return 0;
}

int QZVBiarc::Deviation(double& deviation) const
{
    // With valid checked here, the PointDeviation calls in the loop cannot refuse, so their return
    // value is not needed.
    if (valid == 0)
        return 1;
    double largest = 0.0;
    for (double f : {0.25, 0.5, 0.75}) {
        double d = 0.0;
        PointDeviation(p0 + f * (p1 - p0), d);
        largest = std::max(largest, d);
    }
    deviation = largest;
    return 0;
}
