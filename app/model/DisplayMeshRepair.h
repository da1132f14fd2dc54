#pragma once

#include "MeshPiece.h"

#include <memory>
#include <vector>

class DisplayMesh;
class MeshCheckCounts;
class MeshRepairSettings;
class QZVMeshRepairTool;

// Runs the mesh repair tool on a display mesh: construct, Check (or the
// repair), TakeRepairedMesh, then the caller takes the held mesh. The
// wrapper never deletes the held mesh; TakeRepairedMesh deletes the mesh it
// was built on once the new one exists.
class DisplayMeshRepair {
public:
    // QZVExceptionNullPointer for null, QZVExceptionInput for a mesh without
    // nodes or elements, QZVExceptionMemory when the arrays cannot be made.
    explicit DisplayMeshRepair(DisplayMesh* mesh);
    DisplayMeshRepair(const DisplayMeshRepair&) = delete;
    DisplayMeshRepair& operator=(const DisplayMeshRepair&) = delete;
    virtual ~DisplayMeshRepair();

    // The tool's check: 0 done (counts filled), 1 failed.
    int Check(const MeshRepairSettings& settings, MeshCheckCounts& counts);
    // The tool's repair: 0 done (counts of what is left), 1 failed.
    int Repair(const MeshRepairSettings& settings, MeshCheckCounts& counts);
    // Builds a new mesh from the tool's arrays: 0 done (the old mesh is
    // deleted and the new one held), 1 failed (the old mesh stays).
    int TakeRepairedMesh();
    // The pieces of the mesh the repair deleted, in the mesh's units.
    const std::vector<MeshPiece>& DroppedPieces() const;

    DisplayMesh* mesh = nullptr;

private:
    std::unique_ptr<QZVMeshRepairTool> m_tool;
};
