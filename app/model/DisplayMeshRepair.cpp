/*
 * Carries a display mesh through the repair tool and back. The constructor copies the mesh's
 * 1-based tables into packed 0-based arrays and hands them to the tool, so checking and repairing
 * leave the display mesh untouched. Taking the result detaches the tool's arrays, shifts them back
 * to 1-based tables and swaps the new mesh in for the old one. Pointers to the old mesh dangle
 * after a successful swap, so callers must read the held mesh again.
 */
#include "DisplayMeshRepair.h"

#include "DisplayMesh.h"
#include "QZVException.h"
#include "QZVMeshRepairTool.h"

#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Frees the tool's malloc'ed arrays when the pointer goes out of scope.
template <class T>
struct CArray {
    T* p = nullptr;
    // Freeing null does nothing, so arrays whose pointers were nulled on handover are not freed
    // twice.
    ~CArray() { std::free(p); }
};

}  // namespace

DisplayMeshRepair::DisplayMeshRepair(DisplayMesh* meshIn) : mesh(meshIn)
{
    if (mesh == nullptr) throw QZVExceptionNullPointer("DisplayMeshRepair: no mesh");
    const int nodes = mesh->GetNodeCount();
    const int elements = mesh->GetElementCount();
    if (nodes <= 0 || elements <= 0) throw QZVExceptionInput("DisplayMeshRepair: mesh without nodes or elements");
    const auto n = static_cast<std::size_t>(nodes);
    const auto e = static_cast<std::size_t>(elements);
    CArray<double> xyz{static_cast<double*>(std::calloc(3 * n, sizeof(double)))};
    CArray<int> conn{static_cast<int*>(std::calloc(4 * e, sizeof(int)))};
    CArray<int> nodeIds{static_cast<int*>(std::calloc(n, sizeof(int)))};
    CArray<int> elementIds{static_cast<int*>(std::calloc(e, sizeof(int)))};
    CArray<int> propertyIds{static_cast<int*>(std::calloc(e, sizeof(int)))};
    // When some allocations succeed and another fails, the throw still frees the successful ones
    // through their holders.
    if (!xyz.p || !conn.p || !nodeIds.p || !elementIds.p || !propertyIds.p)
        throw QZVExceptionMemory("DisplayMeshRepair: no memory for the mesh arrays");
    for (int i = 1; i <= nodes; ++i) {
        const double* p = mesh->NodeCoords(i);
        for (int d = 0; d < 3; ++d) xyz.p[3 * static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(d)] = p[d];
        nodeIds.p[i - 1] = mesh->GetNodeId(i);
    }
    // Only the element's position shifts: element 1 fills conn[0..3], while the node numbers
    // stored there stay as they are.
    for (int k = 1; k <= elements; ++k) {
        const int* c = mesh->ElementNodes(k);
        for (int j = 0; j < 4; ++j) conn.p[4 * static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(j)] = c[j];
        elementIds.p[k - 1] = mesh->GetElementId(k);
        propertyIds.p[k - 1] = mesh->GetPropertyId(k);
    }
    // The tool takes the arrays over and nulls the pointers.
    m_tool = std::make_unique<QZVMeshRepairTool>(nodes, elements, xyz.p, conn.p, nodeIds.p, elementIds.p,
                                                 propertyIds.p);
}

DisplayMeshRepair::~DisplayMeshRepair() = default;

int DisplayMeshRepair::Check(const MeshRepairSettings& settings, MeshCheckCounts& counts)
{
    return m_tool ? m_tool->Check(settings, counts) : 1;
}

int DisplayMeshRepair::Repair(const MeshRepairSettings& settings, MeshCheckCounts& counts)
{
    return m_tool ? m_tool->Repair(settings, counts) : 1;
}

const std::vector<MeshPiece>& DisplayMeshRepair::DroppedPieces() const
{
    // Static, so the returned reference outlives the call.
    static const std::vector<MeshPiece> none;
    return m_tool ? m_tool->DroppedPieces() : none;
}

int DisplayMeshRepair::TakeRepairedMesh()
{
    int nodes = 0;
    int elements = 0;
    CArray<double> xyz;
    CArray<int> conn, nodeIds, elementIds, propertyIds;
    if (!m_tool || m_tool->DetachMesh(nodes, elements, xyz.p, conn.p, nodeIds.p, elementIds.p, propertyIds.p) != 0)
        return 1;
    try {
        const auto n = static_cast<std::size_t>(nodes);
        const auto e = static_cast<std::size_t>(elements);
        // One extra slot keeps index 0 unused: the tool's first node, xyz[0..2], lands in
        // coordinates[3..5].
        std::vector<double> coordinates(3 * (n + 1), 0.0);
        std::vector<int> ids(n + 1, 0), eids(e + 1, 0), props(e + 1, 0), connectivity(4 * (e + 1), 0),
            attributes(4 * (e + 1), 0);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t d = 0; d < 3; ++d) coordinates[3 * (i + 1) + d] = xyz.p[3 * i + d];
            ids[i + 1] = nodeIds.p[i];
        }
        for (std::size_t k = 0; k < e; ++k) {
            for (std::size_t j = 0; j < 4; ++j) connectivity[4 * (k + 1) + j] = conn.p[4 * k + j];
            eids[k + 1] = elementIds.p[k];
            props[k + 1] = propertyIds.p[k];
            int* a = &attributes[4 * (k + 1)];
            a[0] = 1;
            a[1] = 1;
            a[2] = 0;
            // The kind comes from the repeated node: 5, 6, 7, 5 gives 2 (triangle), 5, 6, 7, 8
            // gives 1 (quadrilateral).
            a[3] = conn.p[4 * k] == conn.p[4 * k + 3] ? 2 : 1;
        }
        // The constructor copies the tables, so the local vectors may go when this block ends.
        auto* repaired = new DisplayMesh(nodes, elements, nodes, elements, ids.data(), eids.data(), props.data(),
                                         coordinates.data(), connectivity.data(), attributes.data());
        repaired->ComputeNodeNormals();
        // Deleted last, so running out of memory in any step above leaves the old mesh held and
        // intact.
        delete mesh;
        mesh = repaired;
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}
