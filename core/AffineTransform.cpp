/*
 * Converts points and directions between global coordinates and a local frame held as three axis
 * rows and an origin. Points have the origin removed before rotating to local and added after
 * rotating back; directions skip it. The way back uses the transpose as inverse, which holds only
 * for orthonormal rows, and no setter checks that.
 */
#include "AffineTransform.h"

#include "QZVException.h"

AffineTransform::AffineTransform()
{
    SetIdentity();
}

void AffineTransform::SetIdentity()
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m_rows[i][j] = i == j ? 1.0 : 0.0;
        m_origin[i] = 0.0;
    }
}

void AffineTransform::SetRow(int i, const double* v)
{
    if (i < 0 || i > 2)
        throw QZVExceptionOutOfRange("row " + std::to_string(i));
    if (v == nullptr)
        throw QZVExceptionNullPointer();
    for (int j = 0; j < 3; ++j)
        m_rows[i][j] = v[j];
}

void AffineTransform::SetRow(int i, const QZVPoint3D& v)
{
    const double values[3] = {v.GetX(), v.GetY(), v.GetZ()};
    // Goes through an array so that the range check stays in one place.
    SetRow(i, values);
}

const double* AffineTransform::GetRow(int i) const
{
    if (i < 0 || i > 2)
        throw QZVExceptionOutOfRange("row " + std::to_string(i));
    return m_rows[i];
}

double AffineTransform::Get(int row, int column) const
{
    if (column < 0 || column > 2)
        throw QZVExceptionOutOfRange("column " + std::to_string(column));
    return GetRow(row)[column];
}

void AffineTransform::SetOrigin(const QZVPoint3D& origin)
{
    m_origin[0] = origin.GetX();
    m_origin[1] = origin.GetY();
    m_origin[2] = origin.GetZ();
}

void AffineTransform::SetOrigin(const double* origin)
{
    if (origin == nullptr)
        throw QZVExceptionNullPointer();
    for (int i = 0; i < 3; ++i)
        m_origin[i] = origin[i];
}

QZVPoint3D AffineTransform::RotateToLocal(const QZVPoint3D& v) const
{
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = m_rows[i][0] * v.GetX() + m_rows[i][1] * v.GetY() + m_rows[i][2] * v.GetZ();
    return {out[0], out[1], out[2]};
}

QZVPoint3D AffineTransform::RotateToGlobal(const QZVPoint3D& v) const
{
    double out[3];
    // The row index varies within the sum, which applies the transpose without building it.
    for (int j = 0; j < 3; ++j)
        out[j] = m_rows[0][j] * v.GetX() + m_rows[1][j] * v.GetY() + m_rows[2][j] * v.GetZ();
    return {out[0], out[1], out[2]};
}

QZVPoint3D AffineTransform::ToLocal(const QZVPoint3D& global) const
{
    // With rows (0,1,0), (-1,0,0), (0,0,1) and origin (1,0,0), global (1,2,0) becomes (0,2,0),
    // then local (2,0,0); ToGlobal takes that back to (1,2,0).
    return RotateToLocal(global - GetOrigin());
}

QZVPoint3D AffineTransform::ToGlobal(const QZVPoint3D& local) const
{
    return RotateToGlobal(local) + GetOrigin();
}
