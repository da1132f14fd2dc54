/*
 * Adds a z coordinate to the plane point and provides the vector arithmetic used for positions and
 * directions. The binary operators return new values, while Set, Normalize and the compound
 * operators modify the object. Component access, length and the zero test are virtual and so
 * include z even through a base reference. The arithmetic and comparison operators are not
 * virtual: through a QZVPoint2D reference they see only x and y.
 */
#pragma once

#include "QZVPoint2D.h"

// A forward declaration is enough to declare ToVec, but code calling it needs the full Vec type.
class Vec;

// Double-precision point or vector in space: coordinates, normals, directions.
class QZVPoint3D : public QZVPoint2D {
public:
    QZVPoint3D() = default;
    QZVPoint3D(double x, double y, double z) : QZVPoint2D(x, y), m_z(z) {}
    QZVPoint3D(const QZVPoint3D&) = default;
    QZVPoint3D& operator=(const QZVPoint3D&) = default;
    ~QZVPoint3D() override = default;

    // New points owned by the caller; QZVExceptionMemory when allocation fails.
    static QZVPoint3D* Create(double x, double y, double z);
    QZVPoint3D* CreateCopy() const;

    double GetZ() const { return m_z; }
    double z() const { return m_z; }
    void SetZ(double z) { m_z = z; }
    // Hides the two-argument Set of the base, so x and y cannot be set alone through this name.
    void Set(double x, double y, double z)
    {
        m_x = x;
        m_y = y;
        m_z = z;
    }
    void Set(const QZVPoint3D& p) { Set(p.m_x, p.m_y, p.m_z); }

    double GetComponent(int i) const override;
    void SetComponent(int i, double value) override;
    double Length() const override;
    bool IsZero() const override;

    double Dot(const QZVPoint3D& o) const { return m_x * o.m_x + m_y * o.m_y + m_z * o.m_z; }
    // Right-handed and order-dependent: (1, 0, 0) cross (0, 1, 0) gives (0, 0, 1), and swapping
    // the operands flips the sign.
    QZVPoint3D Cross(const QZVPoint3D& o) const
    {
        return {m_y * o.m_z - m_z * o.m_y, m_z * o.m_x - m_x * o.m_z, m_x * o.m_y - m_y * o.m_x};
    }
    double DistanceTo(const QZVPoint3D& o) const { return (*this - o).Length(); }
    // Divides by the length; unchanged when shorter than QZV_ZERO_TOLERANCE.
    void Normalize();
    // Works on a copy, so a vector too short to normalise is returned unchanged.
    QZVPoint3D Normalized() const
    {
        QZVPoint3D p(*this);
        p.Normalize();
        return p;
    }
    // A new Vec (count 1) with a copy of x, y, z.
    Vec ToVec() const;

    QZVPoint3D operator+(const QZVPoint3D& o) const { return {m_x + o.m_x, m_y + o.m_y, m_z + o.m_z}; }
    QZVPoint3D operator-(const QZVPoint3D& o) const { return {m_x - o.m_x, m_y - o.m_y, m_z - o.m_z}; }
    QZVPoint3D operator-() const { return {-m_x, -m_y, -m_z}; }
    QZVPoint3D operator*(double f) const { return {m_x * f, m_y * f, m_z * f}; }
    // Throws QZVExceptionDivideByZero for 0.
    QZVPoint3D operator/(double d) const;
    QZVPoint3D& operator+=(const QZVPoint3D& o);
    QZVPoint3D& operator-=(const QZVPoint3D& o);
    QZVPoint3D& operator*=(double f);
    bool operator==(const QZVPoint3D& o) const;
    bool operator!=(const QZVPoint3D& o) const { return !(*this == o); }

protected:
    double m_z = 0.0;
};
