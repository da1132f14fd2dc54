/*
 * Implements component access and the arithmetic between points and vectors, where subtracting two
 * points gives a vector and adding a vector to a point gives a point. Both divisions leave the
 * point unchanged for a divisor smaller in magnitude than 1e-12.
 */
#include "QZVPt2D.h"

#include "SmoothingError.h"

#include <cmath>

double QZVPt2D::GetComponent(int i) const
{
    if (i == 0)
        return x;
    if (i == 1)
        return y;
    // Reading has no value to return for another index and raises, whereas SetComponent ignores
    // such an index.
    throw SmoothingError("Error parameters in QZVPt2D::GetComponent.");
}

void QZVPt2D::SetComponent(int i, double value)
{
    if (i == 0)
        x = value;
    else if (i == 1)
        y = value;
}

QZVPt2D& QZVPt2D::operator+=(const QZVVector2D& v)
{
    x += v.x;
    y += v.y;
    return *this;
}

QZVPt2D& QZVPt2D::operator-=(const QZVVector2D& v)
{
    x -= v.x;
    y -= v.y;
    return *this;
}

QZVPt2D& QZVPt2D::operator/=(double s)
{
    if (std::fabs(s) >= 1e-12) {
        x /= s;
        y /= s;
    }
    return *this;
}

double QZVPt2D::DistanceTo(const QZVPt2D& p) const { return Distance(*this, p); }

QZVPt2D operator+(const QZVPt2D& p, const QZVVector2D& v) { return {p.x + v.x, p.y + v.y}; }
QZVPt2D operator-(const QZVPt2D& p, const QZVVector2D& v) { return {p.x - v.x, p.y - v.y}; }
QZVVector2D operator-(const QZVPt2D& a, const QZVPt2D& b) { return {a.x - b.x, a.y - b.y}; }
QZVPt2D operator-(const QZVPt2D& p) { return {-p.x, -p.y}; }
QZVPt2D operator*(double s, const QZVPt2D& p) { return {s * p.x, s * p.y}; }

QZVPt2D operator/(const QZVPt2D& p, double s)
{
    if (std::fabs(s) < 1e-12)
        return p;
    return {p.x / s, p.y / s};
}

// hypot avoids overflow in the intermediate squares, so differences around 1e200 still give a
// finite distance.
double Distance(const QZVPt2D& a, const QZVPt2D& b) { return std::hypot(a.x - b.x, a.y - b.y); }

QZVPt2D Midpoint(const QZVPt2D& a, const QZVPt2D& b) { return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }
