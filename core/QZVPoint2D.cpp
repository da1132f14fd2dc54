/*
 * Implements the checked and tolerance-based operations of the plane point; bad indices and
 * division by zero end in exceptions.
 */
#include "QZVPoint2D.h"

#include "QZVException.h"

#include <cmath>
#include <new>

QZVPoint2D* QZVPoint2D::Create(double x, double y)
{
    QZVPoint2D* p = new (std::nothrow) QZVPoint2D(x, y);
    if (p == nullptr)
        throw QZVExceptionMemory();
    return p;
}

double QZVPoint2D::GetComponent(int i) const
{
    switch (i) {
    case 0: return m_x;
    case 1: return m_y;
    default: throw QZVExceptionOutOfRange();
    }
}

void QZVPoint2D::SetComponent(int i, double value)
{
    switch (i) {
    case 0: m_x = value; break;
    case 1: m_y = value; break;
    default: throw QZVExceptionOutOfRange();
    }
}

double QZVPoint2D::Length() const
{
    return std::sqrt(m_x * m_x + m_y * m_y);
}

bool QZVPoint2D::IsZero() const
{
    return Length() < QZV_ZERO_TOLERANCE;
}

// Only an exact 0 throws; a tiny divisor such as 1e-9 still divides, unlike the tolerance used by
// IsZero.
QZVPoint2D QZVPoint2D::operator/(double d) const
{
    if (d == 0.0)
        throw QZVExceptionDivideByZero();
    return {m_x / d, m_y / d};
}

// Tolerant equality is not transitive: x values 0, 0.000008 and 0.000016 match pairwise in
// sequence, but the first and last differ.
bool QZVPoint2D::operator==(const QZVPoint2D& o) const
{
    return std::fabs(m_x - o.m_x) < QZV_ZERO_TOLERANCE && std::fabs(m_y - o.m_y) < QZV_ZERO_TOLERANCE;
}
