#pragma once

#include <cstddef>
#include <vector>

class ElementNormals;
class Vec;

// Counts the elements whose normal points against a draw direction and finds
// the largest angle by which such a normal turns beyond 90 degrees.
class UndercutCheck {
public:
    // direction: a unit vector.
    UndercutCheck(const ElementNormals& normals, const Vec& direction);
    virtual ~UndercutCheck() = default;

    int GetCount() const { return m_count; }
    float GetMaxAngle() const { return m_maxAngle; }
    // 1 for an undercut element (1-based), 0 otherwise.
    int GetFlag(int element) const { return m_flags[static_cast<size_t>(element)]; }

private:
    int m_count = 0;
    float m_maxAngle = 0.0f;
    std::vector<int> m_flags;
};
