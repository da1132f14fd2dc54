/*
 * Judges element normals against the draw direction and counts the undercut ones, numbering
 * elements from 1.
 */
#include "UndercutElements.h"

#include "DisplayMesh.h"

#include <cmath>

bool IsUndercutNormal(const double normal[3])
{
    const float x = static_cast<float>(normal[0]), y = static_cast<float>(normal[1]), z = static_cast<float>(normal[2]);
    const float length = std::sqrt(x * x + y * y + z * z);
    // A zero-length normal, as of a collapsed element, is no undercut; the length test also guards
    // the division.
    return length > 0.0f && z / length < -0.001f;
}

bool IsUndercutElement(const DisplayMesh& mesh, int element) { return IsUndercutNormal(mesh.GetElementNormal(element)); }

int CountUndercutElements(const DisplayMesh& mesh)
{
    int count = 0;
    for (int e = 1; e <= mesh.GetElementCount(); ++e)
        count += IsUndercutElement(mesh, e) ? 1 : 0;
    return count;
}
