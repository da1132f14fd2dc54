/*
 * Compares every element normal with the draw direction: a negative dot product flags and counts
 * the element and offers its angle beyond 90 degrees as the new maximum.
 */
#include "UndercutCheck.h"

#include "ElementNormals.h"
#include "Vec.h"

#include <cmath>

UndercutCheck::UndercutCheck(const ElementNormals& normals, const Vec& direction)
    : m_flags(static_cast<size_t>(normals.GetCount()) + 1, 0)
{
    for (int i = 1; i <= normals.GetCount(); ++i) {
        const double* n = normals.NormalData(i);
        const double dot = n[0] * direction.X() + n[1] * direction.Y() + n[2] * direction.Z();
        // A zero normal gives 0 and never reaches the division by length; NaN is skipped too.
        if (!(dot < 0.0))
            continue;
        ++m_count;
        m_flags[static_cast<size_t>(i)] = 1;
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const double angle = (std::acos(dot / length) - 1.570796327) * 57.29577950560105;
        if (angle > m_maxAngle)
            m_maxAngle = static_cast<float>(angle);
    }
}
