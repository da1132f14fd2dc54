// The finite-element part rebuilt from the part mesh, mesh checks and repair
// of the part and binder meshes, and node coordinates from the part mesh into
// the finite-element part.

#include "PartModel.h"

#include "DiagramData.h"
#include "Discard.h"
#include "DisplayMesh.h"
#include "DisplayMeshRepair.h"
#include "KernelAdapters.h"
#include "MeshCheckCounts.h"
#include "QZVException.h"
#include "QZVFEModel.h"

#include <memory>

namespace {

// Repairs the mesh in the slot; on success the repaired mesh, oriented
// consistently, takes the slot, and dropped holds the pieces the repair
// deleted. 0 done, 1 failed (the slot unchanged).
int RepairInSlot(DisplayMesh*& slot, const MeshRepairSettings& settings, MeshCheckCounts& counts,
                 std::vector<MeshPiece>& dropped)
{
    DisplayMeshRepair repair(slot);
    if (repair.Repair(settings, counts) != 0 || repair.TakeRepairedMesh() != 0) return 1;
    slot = repair.mesh;
    slot->OrientConsistently();
    dropped = repair.DroppedPieces();
    return 0;
}

}  // namespace

void PartModel::RebuildFromMesh()
{
    if (!m_mesh) return;
    // Everything that refers to the old part goes before the part itself.
    Discard(m_diagramData);
    DeleteConditionsAndDisplays();
    m_drawInDisplay.reset();
    m_strainDirectionDisplay.reset();
    Discard(m_fePart);
    try {
        auto part = std::make_unique<QZVFEModel>();
        BuildFEModel(*m_mesh, *part);
        if (!m_materials.empty() && m_materials.front()) part->SetMaterial(m_materials.front());
        part->ComputeNodeNormals();
        if (!part->HasBoundaries()) part->BuildBoundaries();
        m_fePart = part.release();
        if (m_fePart->GetElementCount() > 0) {
            BuildFreeEdgeDisplay();
            BuildFreeNodeDisplay();
        }
    } catch (const std::exception&) {
        DeleteEdgeDisplays();
        Discard(m_fePart);
    }
}

bool PartModel::UpdatePartFromMesh()
{
    return m_mesh && m_fePart && CopyMeshNodesToModel(*m_mesh, *m_fePart);
}

int PartModel::RepairMesh(const MeshRepairSettings& settings, MeshCheckCounts& counts,
                          std::vector<MeshPiece>& dropped)
{
    dropped.clear();
    if (!m_mesh) return 1;
    try {
        m_mesh->OrientConsistently();
        if (RepairInSlot(m_mesh, settings, counts, dropped) != 0) return 1;
        m_analysisControl.SetValue(1, m_mesh->GetNodeCount());
        m_analysisControl.SetValue(2, m_mesh->GetElementCount());
        return 0;
    } catch (const QZVException& e) {
        m_lastError = e.what();
        return 1;
    }
}

int PartModel::CheckMesh(const MeshRepairSettings& settings, MeshCheckCounts& counts)
{
    if (!m_mesh) return 1;
    try {
        m_mesh->OrientConsistently();
        return DisplayMeshRepair(m_mesh).Check(settings, counts);
    } catch (const QZVException& e) {
        m_lastError = e.what();
        return 1;
    }
}

int PartModel::RepairBinderMesh(const MeshRepairSettings& settings)
{
    if (!m_binderMesh) return 1;
    try {
        MeshCheckCounts counts;
        std::vector<MeshPiece> dropped;
        // The repair may put another mesh into the slot.
        DisplayMesh* slot = m_binderMesh.get();
        const int failed = RepairInSlot(slot, settings, counts, dropped);
        if (slot != m_binderMesh.get()) {
            m_binderMesh.release();
            m_binderMesh.reset(slot);
        }
        return failed;
    } catch (const QZVException& e) {
        m_lastError = e.what();
        return 1;
    }
}
