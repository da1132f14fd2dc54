#pragma once

#include <vector>

struct MeshRecord;

// The closed loops of free edges of a mesh, the longest marked as the outer
// boundary. Builds the current mesh record from the caller's arrays (which it
// never frees): only one finder or mesh repair tool may exist at a time.
class BoundaryLoopFinder {
public:
    // coordinates 3 per node, element nodes 4 per element (one-based; a
    // triangle repeats its first node). QZVExceptionInput for bad counts,
    // missing arrays, an element node outside 1..nodeCount or another finder
    // or tool in use; QZVExceptionMemory, QZVExceptionMesh when the record or
    // its topology cannot be built.
    BoundaryLoopFinder(int nodeCount, int elementCount, const double* coordinates, const int* elementNodes);
    BoundaryLoopFinder(const BoundaryLoopFinder&) = delete;
    BoundaryLoopFinder& operator=(const BoundaryLoopFinder&) = delete;
    ~BoundaryLoopFinder();

    // 0 when at least one loop was found; 1 for none (a closed surface), no
    // record or no element, or when memory runs out.
    int FindLoops();
    void Release();

    int loopCount = 0;
    std::vector<int> loopSizes;     // nodes (= edges) of each loop
    std::vector<int> loopNodes;     // node numbers of all loops, one after the other
    std::vector<int> loopOffsets;   // loop k: loopNodes[loopOffsets[k] .. loopOffsets[k + 1])
    std::vector<double> loopLengths;
    int longestLoop = 0;            // the outer boundary

private:
    void Build();
    int TraceLoop(int edge, int label);

    int nodeCount = 0;
    int elementCount = 0;
    const double* coordinates = nullptr;
    const int* elementNodes = nullptr;
    MeshRecord* record = nullptr;
};
