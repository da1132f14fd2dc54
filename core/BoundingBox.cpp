/*
 * Grows an axis-aligned box from added points and reports its size per axis; Reset inverts the
 * bounds, so that the first point replaces both.
 */
#include "BoundingBox.h"

#include "QZVException.h"

#include <algorithm>

void BoundingBox::Reset()
{
    for (int i = 0; i < 3; ++i) {
        m_min[i] = 1.7976931348623157e308;
        m_max[i] = -1.7976931348623157e308;
    }
}

void BoundingBox::Add(double x, double y, double z)
{
    const double p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (p[i] < m_min[i])
            m_min[i] = p[i];
        // Not an else branch: after Reset, a first value of 2 must set both bounds.
        if (p[i] > m_max[i])
            m_max[i] = p[i];
    }
}

void BoundingBox::Add(const QZVPoint3D& p)
{
    Add(p.GetX(), p.GetY(), p.GetZ());
}

double BoundingBox::GetExtent(int i) const
{
    if (i < 0 || i > 2)
        throw QZVExceptionOutOfRange("axis " + std::to_string(i));
    return IsEmpty() ? 0.0 : m_max[i] - m_min[i];
}
