/*
 * Extends the plane point's operations to z, passing x and y work to the base class where it can.
 * The compound operators change the point in place and return it for chaining.
 */
#include "QZVPoint3D.h"

#include "QZVException.h"
#include "Vec.h"

#include <cmath>
#include <new>

QZVPoint3D* QZVPoint3D::Create(double x, double y, double z)
{
    QZVPoint3D* p = new (std::nothrow) QZVPoint3D(x, y, z);
    if (p == nullptr)
        throw QZVExceptionMemory();
    return p;
}

QZVPoint3D* QZVPoint3D::CreateCopy() const
{
    return Create(m_x, m_y, m_z);
}

// Indices other than 2 go to the base, which handles 0 and 1 and throws for the rest.
double QZVPoint3D::GetComponent(int i) const
{
    return i == 2 ? m_z : QZVPoint2D::GetComponent(i);
}

void QZVPoint3D::SetComponent(int i, double value)
{
    if (i == 2)
        m_z = value;
    else
        QZVPoint2D::SetComponent(i, value);
}

double QZVPoint3D::Length() const
{
    return std::sqrt(m_x * m_x + m_y * m_y + m_z * m_z);
}

bool QZVPoint3D::IsZero() const
{
    return Length() < QZV_ZERO_TOLERANCE;
}

void QZVPoint3D::Normalize()
{
    // The length is taken once, before any coordinate changes; very short vectors stay as they
    // are, so the result is not guaranteed to have length 1.
    const double length = Length();
    if (length < QZV_ZERO_TOLERANCE)
        return;
    m_x /= length;
    m_y /= length;
    m_z /= length;
}

Vec QZVPoint3D::ToVec() const
{
    return Vec(m_x, m_y, m_z);
}

QZVPoint3D QZVPoint3D::operator/(double d) const
{
    if (d == 0.0)
        throw QZVExceptionDivideByZero();
    return {m_x / d, m_y / d, m_z / d};
}

QZVPoint3D& QZVPoint3D::operator+=(const QZVPoint3D& o)
{
    m_x += o.m_x;
    m_y += o.m_y;
    m_z += o.m_z;
    return *this;
}

QZVPoint3D& QZVPoint3D::operator-=(const QZVPoint3D& o)
{
    m_x -= o.m_x;
    m_y -= o.m_y;
    m_z -= o.m_z;
    return *this;
}

QZVPoint3D& QZVPoint3D::operator*=(double f)
{
    m_x *= f;
    m_y *= f;
    m_z *= f;
    return *this;
}

// Each axis is tested separately: points 0.000009 apart on all three axes are equal, although
// their distance is about 0.0000156.
bool QZVPoint3D::operator==(const QZVPoint3D& o) const
{
    return QZVPoint2D::operator==(o) && std::fabs(m_z - o.m_z) < QZV_ZERO_TOLERANCE;
}
