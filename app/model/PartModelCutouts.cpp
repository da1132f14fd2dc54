// Closing the cut-outs of the part mesh with triangle patches.

#include "PartModel.h"

#include "DisplayMesh.h"
#include "FillMeshHole.h"
#include "FreeEdgeLoops.h"
#include "MessageSink.h"
#include "QZVException.h"
#include "SelectionSet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// One filled hole: the new nodes (ids from the filler, coordinates) and its triangles.
struct Patch {
    // Read back from the filler after the fill; CloseCutouts accepts them only as an unbroken run
    // that continues the node numbers already given out.
    std::vector<int> nodeNumbers;
    std::vector<float> coordinates;
    std::vector<int> elements;  // 4 per triangle, node numbers of the grown mesh
};

// Fills one rim (mesh node numbers) with new nodes numbered from firstNew.
bool FillRim(const DisplayMesh& mesh, const std::vector<int>& rim, int firstNew, Patch& patch)
{
    int n = static_cast<int>(rim.size());
    auto* ids = static_cast<int*>(std::malloc(sizeof(int) * rim.size()));
    auto* xyz = static_cast<float*>(std::malloc(sizeof(float) * 3 * rim.size()));
    // Either block may be missing here, and freeing a null pointer does nothing, so one exit
    // serves both cases.
    if (!ids || !xyz) {
        std::free(ids);
        std::free(xyz);
        return false;
    }
    // The double coordinates of the mesh are narrowed to float for the filler, three per rim node:
    // rim entry 2 lands in xyz[6] to xyz[8].
    for (std::size_t k = 0; k < rim.size(); ++k) {
        ids[k] = rim[k];
        const double* c = mesh.NodeCoords(rim[k]);
        for (int d = 0; d < 3; ++d) xyz[3 * k + static_cast<std::size_t>(d)] = static_cast<float>(c[d]);
    }
    int next = firstNew, elementCount = 0;
    int* elements = nullptr;
    // The count n and both blocks are read again after this call, now for the new nodes. The
    // element block is released with free below, so it has to come from malloc.
    const int ok = FillMeshHole(n, ids, xyz, next, elementCount, elements, 0);
    if (ok == 1 && elementCount > 0) {
        patch.nodeNumbers.assign(ids, ids + n);
        patch.coordinates.assign(xyz, xyz + 3 * n);
        // Slot 0 of the filler's table is skipped: for 2 triangles, entries 4 to 11 are copied,
        // which makes 8 values.
        patch.elements.assign(elements + 4, elements + 4 * (elementCount + 1));
    }
    std::free(ids);
    std::free(xyz);
    std::free(elements);
    // A fill that reports success without any triangle counts as failed, and the caller then gives
    // up the whole operation.
    return ok == 1 && elementCount > 0;
}

}  // namespace

// Works in two passes: each wanted hole is first filled into a patch while the mesh stays
// untouched, then old mesh and patches are copied into larger tables and the new mesh replaces the
// old. Having nothing to close returns 0 with changed false; a missing mesh or selection, or an
// exception, returns 1.
int PartModel::CloseCutouts(bool selectedOnly, bool& changed)
{
    changed = false;
    if (!m_selection || !m_mesh) return 1;
    if (selectedOnly && !m_selection->AnyHoleSelected()) return 0;
    const DisplayMesh& mesh = *m_mesh;
    try {
        // The loops as the selection numbers its holes.
        const FreeEdgeLoops loops = FreeEdgeLoops::Trace(mesh);
        // A single loop can only be the outer rim, so there is no hole to close.
        if (loops.GetLoopCount() <= 1) return 0;
        const int nodeCount = mesh.GetNodeCount(), elementCount = mesh.GetElementCount();
        std::vector<Patch> patches;
        int nextNode = nodeCount + 1, hole = -1;
        for (int loop = 1; loop <= loops.GetLoopCount(); ++loop) {
            if (loop == loops.GetOuterLoop()) continue;
            // Counted before the selection test, so unselected holes use up a number as well. With
            // loop 2 of 4 as the outer one, loops 1, 3 and 4 are holes 0, 1 and 2.
            ++hole;
            if (selectedOnly && !m_selection->IsHoleSelected(hole)) continue;
            std::vector<int> rim;
            const int start = loops.GetLoopStart(loop);
            for (int j = 0; j < loops.GetLoopSize(loop); ++j) rim.push_back(loops.GetNode(start + j));
            Patch patch;
            // One hole that cannot be filled drops the patches of the others too.
            if (!FillRim(mesh, rim, nextNode, patch)) throw QZVExceptionMesh("a hole cannot be filled");
            // With 100 mesh nodes and a first patch of 5, that patch holds 101 to 105 and the next
            // one starts at 106.
            nextNode += static_cast<int>(patch.nodeNumbers.size());
            patches.push_back(std::move(patch));
        }
        if (patches.empty()) return 0;

        // The grown tables, 1-based with slot 0.
        int newNodes = nodeCount, newElements = elementCount;
        for (const Patch& p : patches) {
            newNodes += static_cast<int>(p.nodeNumbers.size());
            newElements += static_cast<int>(p.elements.size() / 4);
        }
        const std::size_t nn = static_cast<std::size_t>(newNodes) + 1, ne = static_cast<std::size_t>(newElements) + 1;
        std::vector<int> nodeIds(nn, 0), elementIds(ne, 0), properties(ne, 0), connectivity(4 * ne, 0),
            attributes(4 * ne, 0);
        std::vector<double> coordinates(3 * nn, 0.0);
        int maxProperty = 0;
        for (int i = 1; i <= nodeCount; ++i) {
            nodeIds[static_cast<std::size_t>(i)] = mesh.GetNodeId(i);
            std::memcpy(&coordinates[3 * static_cast<std::size_t>(i)], mesh.NodeCoords(i), 3 * sizeof(double));
        }
        for (int e = 1; e <= elementCount; ++e) {
            const std::size_t k = static_cast<std::size_t>(e);
            elementIds[k] = mesh.GetElementId(e);
            properties[k] = mesh.GetPropertyId(e);
            maxProperty = std::max(maxProperty, properties[k]);
            std::memcpy(&connectivity[4 * k], mesh.ElementNodes(e), 4 * sizeof(int));
            std::memcpy(&attributes[4 * k], mesh.GetAttributes(e), 4 * sizeof(int));
        }
        // Two kinds of numbers run side by side: node and element are positions in the tables,
        // nodeId and elementId are the ids, which continue from the largest in use and end up as
        // the new maxima.
        int nodeId = mesh.GetMaxNodeId(), elementId = mesh.GetMaxElementId(), node = nodeCount, element = elementCount;
        int property = maxProperty;
        for (const Patch& p : patches) {
            // Every patch gets a property id of its own: if the largest in use is 3, the patches
            // get 4, 5 and so on.
            ++property;
            for (std::size_t j = 0; j < p.nodeNumbers.size(); ++j) {
                const std::size_t k = static_cast<std::size_t>(++node);
                // The connectivity names nodes by position, so a patch node must sit in the slot
                // its number states.
                if (p.nodeNumbers[j] != node) throw QZVExceptionMesh("hole patch nodes out of order");
                nodeIds[k] = ++nodeId;
                for (int d = 0; d < 3; ++d) coordinates[3 * k + static_cast<std::size_t>(d)] = p.coordinates[3 * j + static_cast<std::size_t>(d)];
            }
            for (std::size_t t = 0; t < p.elements.size() / 4; ++t) {
                const std::size_t k = static_cast<std::size_t>(++element);
                elementIds[k] = ++elementId;
                properties[k] = property;
                for (int c = 0; c < 4; ++c) {
                    const int v = p.elements[4 * t + static_cast<std::size_t>(c)];
                    // Patch triangles may name old rim nodes as well as new ones, so the whole
                    // range of the grown mesh is allowed.
                    if (v < 1 || v > newNodes) throw QZVExceptionMesh("hole patch names a missing node");
                    connectivity[4 * k + static_cast<std::size_t>(c)] = v;
                }
                // A fourth corner equal to the first marks a triangle: 7, 8, 9, 7 is one, 7, 8, 9,
                // 10 is not.
                const bool triangle = connectivity[4 * k] == connectivity[4 * k + 3];
                attributes[4 * k] = 1;
                attributes[4 * k + 1] = 1;
                attributes[4 * k + 2] = 0;
                attributes[4 * k + 3] = triangle ? 2 : 1;
            }
        }
        auto* grown = new DisplayMesh(newNodes, newElements, nodeId, elementId, nodeIds.data(), elementIds.data(),
                                      properties.data(), coordinates.data(), connectivity.data(), attributes.data());
        grown->OrientConsistently();
        // The local reference to the old mesh dangles from here on, so nothing below may use it.
        delete m_mesh;
        m_mesh = grown;
        // Control values 1 and 2 carry the node and element counts and must follow the mesh.
        m_analysisControl.SetValue(1, newNodes);
        m_analysisControl.SetValue(2, newElements);
        changed = true;
        return 0;
    } catch (const std::exception&) {
        // Running out of memory while the tables grow also ends here, not only the mesh exceptions
        // thrown above.
        ShowCoreMessage(kMsgMeshRepairFailed, kTextMeshRepairFailed);
        return 1;
    }
}
