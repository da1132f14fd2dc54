/*
 * Keeps a plane as normal and offset, and provides projection into it and the common point of
 * three planes.
 */
#include "PlaneEquation.h"

#include <cmath>

PlaneEquation::PlaneEquation(double nx, double ny, double nz, double d) : m_n{nx, ny, nz}, m_d(d)
{
    Normalize();
}

void PlaneEquation::Normalize()
{
    const double length = std::sqrt(m_n[0] * m_n[0] + m_n[1] * m_n[1] + m_n[2] * m_n[2]);
    if (length == 0.0)
        return;
    for (double& c : m_n)
        c /= length;
    // The offset shrinks with the normal so the plane stays put: (0, 0, 2) with d = -6 becomes (0,
    // 0, 1) with d = -3, still z = 3.
    m_d /= length;
}

void PlaneEquation::Negate()
{
    for (double& c : m_n)
        c = -c;
    // Negating both keeps the same points on the plane and swaps its sides.
    m_d = -m_d;
}

Vec PlaneEquation::ProjectVector(const Vec& v) const
{
    const double dot = v.X() * m_n[0] + v.Y() * m_n[1] + v.Z() * m_n[2];
    return Vec(v.X() - dot * m_n[0], v.Y() - dot * m_n[1], v.Z() - dot * m_n[2]);
}

void PlaneIntersection(double out[3], const PlaneEquation& a, const PlaneEquation& b, const PlaneEquation& c)
{
    // Holds only for orthonormal normals: the product of out with a's normal is then just
    // -a.Offset(), and likewise for b and c.
    for (int k = 0; k < 3; ++k)
        out[k] = -(a.Offset() * a.Normal()[k] + b.Offset() * b.Normal()[k] + c.Offset() * c.Normal()[k]);
}
