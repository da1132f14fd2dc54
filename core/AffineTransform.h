#pragma once

#include "QZVPoint3D.h"

// Frame of three rows (the local x, y, z axes in global coordinates, applied
// to column vectors) and an origin. Identity rows and origin 0 by default.
class AffineTransform {
public:
    AffineTransform();
    virtual ~AffineTransform() = default;

    // Copies v (three doubles) into row i (0..2); QZVExceptionOutOfRange otherwise.
    void SetRow(int i, const double* v);
    void SetRow(int i, const QZVPoint3D& v);
    const double* GetRow(int i) const;
    double Get(int row, int column) const;
    void SetOrigin(const QZVPoint3D& origin);
    void SetOrigin(const double* origin);
    QZVPoint3D GetOrigin() const { return {m_origin[0], m_origin[1], m_origin[2]}; }
    void SetIdentity();

    // rows x (X - origin)
    QZVPoint3D ToLocal(const QZVPoint3D& global) const;
    // transposed rows x Y + origin
    QZVPoint3D ToGlobal(const QZVPoint3D& local) const;
    // rows x v and transposed rows x v (directions, no origin)
    QZVPoint3D RotateToLocal(const QZVPoint3D& v) const;
    QZVPoint3D RotateToGlobal(const QZVPoint3D& v) const;

private:
    double m_rows[3][3];
    double m_origin[3];
};
