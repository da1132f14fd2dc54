#pragma once

#include "MeshPiece.h"

#include <vector>

class QZVFEModel;
class MeshRepairSettings;
class MeshCheckCounts;

// Holds a copy of a part mesh as flat malloc'ed arrays, builds the current
// mesh record from it and runs the mesh checks, or the checks and the
// repair, with the user's settings.
// Only one tool or boundary loop finder may exist at a time (they share the
// current mesh record); a second one is refused with QZVExceptionInput.
class QZVMeshRepairTool {
public:
    // Takes the five arrays over (the caller's pointers become null):
    // coordinates 3 per node, element nodes 4 per element (one-based; a
    // triangle repeats its first node), node ids, element ids, property ids.
    // QZVExceptionInput for a count <= 0, a missing array or an element that
    // names a node outside 1..nodeCount (the message names both);
    // QZVExceptionMemory when the record cannot be built.
    QZVMeshRepairTool(int nodeCount, int elementCount, double*& coordinates, int*& elementNodes, int*& nodeIds,
                      int*& elementIds, int*& propertyIds);
    // From a part: QZVExceptionNullPointer for null, QZVExceptionInput for a
    // part without nodes or elements, QZVExceptionMemory.
    explicit QZVMeshRepairTool(const QZVFEModel* part);
    QZVMeshRepairTool(const QZVMeshRepairTool&) = delete;
    QZVMeshRepairTool& operator=(const QZVMeshRepairTool&) = delete;
    virtual ~QZVMeshRepairTool();

    void Release();
    int SetCheckOptions(const MeshRepairSettings& settings);
    // Examines the mesh; 0 done (counts filled), 1 failed. The arrays stay as they are.
    int Check(const MeshRepairSettings& settings, MeshCheckCounts& counts);
    // Examines and repairs the mesh; the counts are those left after the
    // repair, and the tool's arrays hold the repaired mesh. 1 when a step,
    // a check or the hand-back fails (the arrays then hold the mesh as it was).
    int Repair(const MeshRepairSettings& settings, MeshCheckCounts& counts);
    // The pieces of the mesh the last Repair deleted (the Multiple Mesh kind),
    // in the mesh's units: geometry of the part that the repaired mesh lacks.
    const std::vector<MeshPiece>& DroppedPieces() const { return dropped; }
    // Hands the arrays to the caller, nodes and elements without an id
    // numbered on from the highest id; 1 when there is nothing to hand over.
    int DetachMesh(int& nodeCount, int& elementCount, double*& coordinates, int*& elementNodes, int*& nodeIds,
                   int*& elementIds, int*& propertyIds);
    // A new part of the arrays (caller owns it); 1 when there is nothing to build from.
    int CreatePart(QZVFEModel*& part);

    int GetNodeCount() const { return nodeCount; }
    int GetElementCount() const { return elementCount; }
    const double* GetCoordinates() const { return coordinates; }
    const int* GetElementNodes() const { return elementNodes; }

private:
    void BuildRecord();
    void FreeArrays();
    int NextNodeId(int id);
    int NextElementId(int id);

    const QZVFEModel* part = nullptr;
    int nodeCount = 0;
    int elementCount = 0;
    double* coordinates = nullptr;
    int* elementNodes = nullptr;
    int* nodeIds = nullptr;
    int* elementIds = nullptr;
    int* propertyIds = nullptr;
    int highestNodeId;
    int highestElementId;
    bool ownsRecord = false;
    std::vector<MeshPiece> dropped;
};
