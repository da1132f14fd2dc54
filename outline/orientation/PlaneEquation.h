#pragma once

#include "Vec.h"

// The plane n . X + d = 0, its normal normalised on construction.
class PlaneEquation {
public:
    PlaneEquation() = default;
    PlaneEquation(double nx, double ny, double nz, double d);

    // Divides normal and offset by the normal's length when it is not 0.
    void Normalize();
    void Negate();
    Vec NormalVec() const { return Vec(m_n[0], m_n[1], m_n[2]); }
    // v - (v . n) n.
    Vec ProjectVector(const Vec& v) const;
    const double* Normal() const { return m_n; }
    double Offset() const { return m_d; }

private:
    double m_n[3] = {0.0, 0.0, 0.0};
    double m_d = 0.0;
};

// The common point of three planes with orthonormal normals.
void PlaneIntersection(double out[3], const PlaneEquation& a, const PlaneEquation& b, const PlaneEquation& c);
