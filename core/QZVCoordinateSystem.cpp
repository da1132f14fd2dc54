/*
 * Converts points by projecting onto the axes and summing back. The two directions undo each other
 * only while the axes are perpendicular unit vectors, which the constructor and setters do not
 * check.
 */
#include "QZVCoordinateSystem.h"

QZVCoordinateSystem::QZVCoordinateSystem() = default;

QZVCoordinateSystem::QZVCoordinateSystem(const QZVPoint3D& origin, const QZVPoint3D& x, const QZVPoint3D& y,
                                         const QZVPoint3D& z)
    : m_origin(origin), m_xAxis(x), m_yAxis(y), m_zAxis(z)
{
}

QZVCoordinateSystem::~QZVCoordinateSystem() = default;

bool QZVCoordinateSystem::AlignZAxis(const QZVPoint3D& n)
{
    if (n.IsZero())
        return false;
    QZVPoint3D x = n.Cross(m_zAxis);
    // The cross product grows with the length of n, so the limit is scaled by it and only the
    // angle matters.
    if (x.Length() < QZV_ZERO_TOLERANCE * n.Length())
        return false;
    x.Normalize();
    QZVPoint3D y = n.Cross(x);
    y.Normalize();
    // From the default frame, n = (1,0,0) gives x = (0,-1,0) and y = (0,0,-1), a right-handed set.
    m_xAxis = x;
    m_yAxis = y;
    m_zAxis = n.Normalized();
    return true;
}

QZVPoint3D QZVCoordinateSystem::ToLocal(const QZVPoint3D& global) const
{
    const QZVPoint3D d = global - m_origin;
    return {d.Dot(m_xAxis), d.Dot(m_yAxis), d.Dot(m_zAxis)};
}

QZVPoint3D QZVCoordinateSystem::ToGlobal(const QZVPoint3D& local) const
{
    return m_origin + m_xAxis * local.GetX() + m_yAxis * local.GetY() + m_zAxis * local.GetZ();
}
