/*
 * Computes one normal per element and walks the mesh from neighbour to neighbour, flipping
 * elements whose shared side is found running the same way. Compute sizes the array and fills it
 * through ComputeElement, which the walk calls again for each flipped element. MakeConsistent
 * therefore changes the mesh as well as the stored normals, and it reports failures as return
 * codes.
 */
#include "ElementNormals.h"

#include "BasicMesh.h"
#include "ElementAdjacency.h"
#include "MessageSink.h"
#include "QZVException.h"

#include <cmath>
#include <deque>
#include <new>

namespace {

// True when the side (a, b) of element e runs from a to b.
bool RunsForward(const BasicMesh& mesh, int e, int a, int b)
{
    // Elements of matching orientation pass a shared side in opposite directions: triangle 1-2-3
    // runs from 1 to 2, its neighbour 2-1-4 from 2 to 1.
    const int* n = mesh.ElementNodes(e);
    const int sides = mesh.IsTriangle(e) ? 3 : 4;
    for (int k = 0; k < sides; ++k) {
        if (n[k] == a && n[(k + 1) % sides] == b)
            return true;
    }
    return false;
}

} // namespace

ElementNormals::ElementNormals(const BasicMesh& mesh)
{
    Compute(mesh);
}

ElementNormals::~ElementNormals() = default;

void ElementNormals::Compute(const BasicMesh& mesh)
{
    m_count = mesh.GetElementCount();
    m_normals.assign(3 * static_cast<size_t>(m_count + 1), 0.0);
    for (int e = 1; e <= m_count; ++e)
        ComputeElement(mesh, e);
}

void ElementNormals::ComputeElement(const BasicMesh& mesh, int e)
{
    // m_count is set by Compute, so a default-constructed object refuses every element until then.
    if (e < 1 || e > m_count)
        throw QZVExceptionOutOfRange("element " + std::to_string(e));
    const int* n = mesh.ElementNodes(e);
    const double* p1 = mesh.NodeCoords(n[0]);
    const double* p2 = mesh.NodeCoords(n[1]);
    const double* p3 = mesh.NodeCoords(n[2]);
    const double* p4 = mesh.NodeCoords(n[3]);
    double a[3], b[3];
    for (int i = 0; i < 3; ++i) {
        // A triangle repeats its first node as the fourth. For a unit square in the xy plane the
        // diagonals (1,1,0) and (-1,1,0) give the cross product (0,0,2), which is scaled to
        // (0,0,1) below.
        if (n[3] == n[0]) {
            a[i] = p2[i] - p1[i];
            b[i] = p3[i] - p1[i];
        } else {
            a[i] = p3[i] - p1[i];
            b[i] = p4[i] - p2[i];
        }
    }
    double* out = &m_normals[3 * static_cast<size_t>(e)];
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
    const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    // An element of practically no area keeps its tiny raw vector, which avoids a division by zero
    // but is not of unit length.
    if (length > 1e-20) {
        for (int i = 0; i < 3; ++i)
            out[i] /= length;
    }
}

Vec ElementNormals::GetNormal(int e)
{
    if (e < 1 || e > m_count)
        throw QZVExceptionOutOfRange("element " + std::to_string(e));
    return Vec::View(&m_normals[3 * static_cast<size_t>(e)]);
}

const double* ElementNormals::NormalData(int e) const
{
    if (e < 1 || e > m_count)
        throw QZVExceptionOutOfRange("element " + std::to_string(e));
    // The pointer leads into m_normals: ComputeElement changes the values behind it, and Compute
    // may reallocate the array and leave it dangling.
    return &m_normals[3 * static_cast<size_t>(e)];
}

int ElementNormals::MakeConsistent(BasicMesh& mesh, const std::function<void(int)>& onFlipped)
{
    try {
        // Only the count is compared. After moving nodes of a mesh with an unchanged element
        // count, call Compute first.
        if (m_count != mesh.GetElementCount())
            Compute(mesh);
        const ElementAdjacency adjacency(mesh);
        std::vector<char> visited(static_cast<size_t>(m_count + 1), 0);
        std::deque<int> queue;
        for (int seed = 1; seed <= m_count; ++seed) {
            if (visited[static_cast<size_t>(seed)])
                continue;
            // The lowest-numbered element not yet reached starts a new patch and keeps its
            // orientation as the reference.
            visited[static_cast<size_t>(seed)] = 1;
            queue.push_back(seed);
            while (!queue.empty()) {
                const int e = queue.front();
                queue.pop_front();
                const int sides = adjacency.GetSideCount(e);
                const int* n = mesh.ElementNodes(e);
                for (int k = 0; k < sides; ++k) {
                    const int f = adjacency.GetNeighbour(e, k);
                    if (f == 0)
                        continue;
                    const int a = n[k], b = n[(k + 1) % sides];
                    const bool same = RunsForward(mesh, f, a, b);
                    if (visited[static_cast<size_t>(f)]) {
                        // A visited element is not flipped again, so the walk stops here. Flips
                        // already made stay in the mesh.
                        if (same)
                            return 1;
                        continue;
                    }
                    if (same) {
                        mesh.FlipElement(f);
                        // The normal depends on the node order, so it is recomputed after the
                        // flip; the callback comes last and finds both updated.
                        ComputeElement(mesh, f);
                        if (onFlipped)
                            onFlipped(f);
                    }
                    visited[static_cast<size_t>(f)] = 1;
                    queue.push_back(f);
                }
            }
        }
        return 0;
    } catch (const std::bad_alloc&) {
        ShowCoreMessage(QZV_MSG_NO_MEMORY, QZV_TEXT_NO_MEMORY);
        return 2;
    } catch (const QZVExceptionMemory&) {
        ShowCoreMessage(QZV_MSG_NO_MEMORY, QZV_TEXT_NO_MEMORY);
        return 2;
    } catch (const QZVException&) {
        return 1;
    }
}

int ElementNormals::MakeConsistent(ElementNormals& normals, BasicMesh& mesh,
                                   const std::function<void(int)>& onFlipped)
{
    return normals.MakeConsistent(mesh, onFlipped);
}
