/*
 * Finds the closed loops formed by edges that belong to exactly one element. The constructor
 * checks the arrays and builds the shared current mesh record with its topology, which FindLoops
 * then needs. FindLoops starts a walk at each free edge not yet marked, and TraceLoop marks edges
 * through freeLoop while it writes nodes and perimeter into the result arrays. Release clears the
 * results as well as the record, so they must be read before it.
 */
#include "BoundaryLoopFinder.h"

#include "MeshChecks.h"
#include "MeshRecord.h"
#include "QZVException.h"

#include <new>
#include <string>

BoundaryLoopFinder::BoundaryLoopFinder(int nodes, int elements, const double* xyz, const int* en)
    : nodeCount(nodes), elementCount(elements), coordinates(xyz), elementNodes(en)
{
    Build();
}

BoundaryLoopFinder::~BoundaryLoopFinder() { Release(); }

void BoundaryLoopFinder::Build()
{
    if (nodeCount <= 0 || elementCount <= 0 || coordinates == nullptr || elementNodes == nullptr)
        throw QZVExceptionInput("boundary loops: " + std::to_string(nodeCount) + " nodes and " +
                                std::to_string(elementCount) + " elements");
    if (CurrentMeshRecord() != nullptr)
        throw QZVExceptionInput("boundary loops: another mesh repair tool or boundary loop finder is in use");
    int e = 0, n = 0;
    if (FindMissingElementNode(nodeCount, elementCount, elementNodes, e, n))
        throw QZVExceptionInput("boundary loops: element " + std::to_string(e + 1) + " names node " +
                                std::to_string(n) + ", which does not exist (the mesh has " +
                                std::to_string(nodeCount) + " nodes)");
    if (BuildMeshRecord(nodeCount, elementCount, coordinates, elementNodes) != 0) {
        Release();
        throw QZVExceptionMemory("boundary loops: the mesh record cannot be built");
    }
    // Set before the topology step so that Release can free the record if that step fails; the
    // destructor does not run when the constructor throws.
    record = CurrentMeshRecord();
    if (BuildMeshTopology(*record) != 0) {
        Release();
        throw QZVExceptionMesh("boundary loops: the mesh topology cannot be built");
    }
}

void BoundaryLoopFinder::Release()
{
    loopSizes.clear();
    loopNodes.clear();
    loopOffsets.clear();
    loopLengths.clear();
    loopCount = 0;
    // Frees the record only while it is still the current one. Clearing the pointer makes a second
    // call harmless and FindLoops return 1.
    if (record != nullptr && record == CurrentMeshRecord()) FreeMeshRecord();
    record = nullptr;
}

// Walks from node1 of the start edge until it comes back to node2, taking the first unmarked free
// edge at each node. With edges 1-2, 2-3 and 3-1 and a start at 1-2, it stores nodes 1, 3, 2 and
// size 3.
int BoundaryLoopFinder::TraceLoop(int start, int label)
{
    MeshRecord& r = *record;
    MeshEdge* s = r.Edge(start);
    s->freeLoop = label;
    const int offset = loopOffsets[static_cast<size_t>(loopCount)];
    int size = 1;
    double perimeter = 0.0;
    const int target = s->node2;
    int current = s->node1;
    int from = s->node2;
    for (;;) {
        loopNodes[static_cast<size_t>(offset + size - 1)] = current;
        perimeter += NodeDistance(r, current, from);
        int next = 0;
        for (int ed : r.Node(current)->edgeList) {
            MeshEdge* e = r.Edge(ed);
            if (e != nullptr && e->elementList.size() == 1 && e->freeLoop == -1) {
                next = ed;
                break;
            }
        }
        // The edges walked stay marked and are not tried again. The caller does not advance
        // loopCount, so the next loop overwrites the nodes stored here.
        if (next == 0) return 1;  // an open chain
        MeshEdge* e = r.Edge(next);
        e->freeLoop = label;
        ++size;
        const int other = e->node1 == current ? e->node2 : e->node1;
        if (other == target) {
            perimeter += NodeDistance(r, other, current);
            loopNodes[static_cast<size_t>(offset + size - 1)] = target;
            loopSizes[static_cast<size_t>(loopCount)] = size;
            loopLengths[static_cast<size_t>(loopCount)] = perimeter;
            return 0;
        }
        from = current;
        current = other;
    }
}

int BoundaryLoopFinder::FindLoops()
{
    if (record == nullptr || record->elementCount <= 0) return 1;
    MeshRecord& r = *record;
    try {
        // A walk marks an edge once, so the stored nodes cannot outnumber the edges; the extra
        // place is for the end offset of the last loop.
        const size_t room = static_cast<size_t>(r.edgeCount) + 1;
        loopSizes.assign(room, 0);
        loopNodes.assign(room, 0);
        loopOffsets.assign(room, 0);
        loopLengths.assign(room, 0.0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    for (int ed = 1; ed <= r.edgeCount; ++ed)
        if (MeshEdge* e = r.Edge(ed)) e->freeLoop = -1;
    loopCount = 0;
    longestLoop = 0;
    double longest = 0.0;
    for (int ed = 1; ed <= r.edgeCount; ++ed) {
        const MeshEdge* e = r.Edge(ed);
        if (e == nullptr || e->elementList.size() != 1 || e->freeLoop != -1) continue;
        if (TraceLoop(ed, loopCount) != 0) continue;
        const size_t k = static_cast<size_t>(loopCount);
        loopOffsets[k + 1] = loopOffsets[k] + loopSizes[k];
        // Of loops with equal perimeter, the first found stays the longest.
        if (loopLengths[k] > longest) {
            longest = loopLengths[k];
            longestLoop = loopCount;
        }
        ++loopCount;
    }
    loopSizes.resize(static_cast<size_t>(loopCount));
    loopLengths.resize(static_cast<size_t>(loopCount));
    // One more offset than loops is kept, so the last one is the total node count, or 0 when no
    // loop was found.
    loopOffsets.resize(static_cast<size_t>(loopCount) + 1);
    loopNodes.resize(static_cast<size_t>(loopOffsets.back()));
    return loopCount > 0 ? 0 : 1;
}
