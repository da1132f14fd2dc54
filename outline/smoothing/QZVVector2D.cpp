/*
 * Plane vector arithmetic with guards against tiny lengths and divisors. Normalize and UnitVector
 * leave a vector no longer than 1e-12 as it is, so their result is not certain to have length 1.
 * DirectedAngle builds on AngleBetween and takes the turning side from the sign of Cross.
 */
#include "QZVVector2D.h"

#include "SmoothingError.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double QZVVector2D::GetComponent(int i) const
{
    if (i == 0)
        return x;
    if (i == 1)
        return y;
    throw SmoothingError("Error int QZVVector2D::GetComponent.");
}

void QZVVector2D::SetComponent(int i, double value)
{
    if (i == 0)
        x = value;
    else if (i == 1)
        y = value;
}

QZVVector2D& QZVVector2D::operator+=(const QZVVector2D& v)
{
    x += v.x;
    y += v.y;
    return *this;
}

QZVVector2D& QZVVector2D::operator-=(const QZVVector2D& v)
{
    x -= v.x;
    y -= v.y;
    return *this;
}

QZVVector2D& QZVVector2D::operator/=(double s)
{
    if (std::fabs(s) >= 1e-12) {
        x /= s;
        y /= s;
    }
    return *this;
}

bool QZVVector2D::operator==(const QZVVector2D& v) const
{
    // Equality within a tolerance is not transitive, so it cannot serve as a key comparison in
    // sorted or hashed containers.
    return std::fabs(x - v.x) + std::fabs(y - v.y) < 1e-12;
}

void QZVVector2D::Normalize()
{
    const double length = Length(*this);
    if (length > 1e-12) {
        x /= length;
        y /= length;
    }
}

QZVVector2D operator+(const QZVVector2D& a, const QZVVector2D& b) { return {a.x + b.x, a.y + b.y}; }
QZVVector2D operator-(const QZVVector2D& a, const QZVVector2D& b) { return {a.x - b.x, a.y - b.y}; }
QZVVector2D operator-(const QZVVector2D& a) { return {-a.x, -a.y}; }
QZVVector2D operator*(double s, const QZVVector2D& v) { return {s * v.x, s * v.y}; }
QZVVector2D operator*(const QZVVector2D& v, double s) { return {s * v.x, s * v.y}; }

QZVVector2D operator/(const QZVVector2D& v, double s)
{
    if (std::fabs(s) < 1e-12)
        return v;
    return {v.x / s, v.y / s};
}

double Length(const QZVVector2D& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
double SquaredLength(const QZVVector2D& v) { return v.x * v.x + v.y * v.y; }
double Dot(const QZVVector2D& a, const QZVVector2D& b) { return a.x * b.x + a.y * b.y; }
double Cross(const QZVVector2D& a, const QZVVector2D& b) { return a.x * b.y - a.y * b.x; }

QZVVector2D UnitVector(const QZVVector2D& v)
{
    const double length = Length(v);
    if (length > 1e-12)
        return {v.x / length, v.y / length};
    return v;
}

double AngleBetween(const QZVVector2D& a, const QZVVector2D& b)
{
    const double lengths = Length(a) * Length(b);
    // The product limit matches two lengths of 1e-12 and keeps the divisions below away from zero.
    if (lengths <= 1e-24)
        return 0.0;
    const double c = std::clamp(Dot(a, b) / lengths, -1.0, 1.0);
    const double s = std::min(std::fabs(Cross(a, b)) / lengths, 1.0);
    // Using sine and cosine together keeps precision near 0 and pi, where acos alone loses it. The
    // sine is not negative, which limits the result to 0 .. pi.
    return std::atan2(s, c);
}

double DirectedAngle(const QZVVector2D& a, const QZVVector2D& b, bool counterclockwise)
{
    const double angle = AngleBetween(a, b);
    const double cross = Cross(a, b);
    // From (1, 0) to (0, -1) the cross product is -1 and the unsigned angle pi/2, so the result is
    // 3pi/2 counterclockwise and pi/2 clockwise. A zero cross product returns the unsigned angle
    // both ways, so parallel vectors give 0 and not 2pi.
    if (counterclockwise)
        return cross >= 0.0 ? angle : 2.0 * std::numbers::pi - angle;
    return cross > 0.0 ? 2.0 * std::numbers::pi - angle : angle;
}

bool SameDirection(const QZVVector2D& a, const QZVVector2D& b, double tolerance)
{
    const QZVVector2D ua = UnitVector(a);
    const QZVVector2D ub = UnitVector(b);
    // The sum runs from 0 for equal directions to about 2.83 for opposite diagonals; it is not an
    // angle.
    return std::fabs(ua.x - ub.x) + std::fabs(ua.y - ub.y) <= tolerance;
}
