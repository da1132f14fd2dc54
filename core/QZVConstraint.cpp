/*
 * Stores the displacement settings of a constraint and derives one length from the fields that its
 * mode selects.
 */
#include "QZVConstraint.h"

#include "QZVException.h"

#include <cmath>

void QZVConstraint::Reset()
{
    QZVSymmetry::Reset();
}

void QZVConstraint::SetMode(int mode)
{
    m_mode = mode == 4 || mode == 8 || mode == 12 ? mode : 0;
}

double QZVConstraint::GetDisplayLength() const
{
    switch (m_mode) {
    case 0: {
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            if (m_flags[i])
                sum += m_values[i] * m_values[i];
        }
        // Enabled values 3 and 4 with the third axis off give 5.
        return std::sqrt(sum);
    }
    case 4:
    case 12: return std::fabs(m_normalMagnitude);
    case 8: return std::fabs(m_magnitude);
    default: return 0.0;
    }
}

void QZVConstraint::SetDisplacement(int axis, double value, bool on)
{
    if (axis < 0 || axis > 2)
        throw QZVExceptionOutOfRange("axis " + std::to_string(axis));
    // The value is stored even when the axis is off; the flag alone keeps it out of the length.
    m_values[axis] = value;
    m_flags[axis] = on ? 1 : 0;
}
