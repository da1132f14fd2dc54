#pragma once

#include "QZVException.h"

#include <vector>

class BasicMesh;

// Read-only view of the closed loops of free edges of a mesh, 1-based: loop
// count, outer loop number, size and start offset (into the node list) of
// each loop, the concatenated node list (mesh node numbers) and one pair of
// ints per loop.
class FreeEdgeLoops {
public:
    // A bare edge that bounds no area (an element folded onto it), or a free
    // edge whose chain of free edges does not close into a loop.
    class IsolatedEdge : public QZVExceptionMesh {
    public:
        IsolatedEdge(int node1, int node2);
        int node1;
        int node2;
    };
    // A node where the free edges do not form a simple loop (more than two
    // free edges meet), or a node of an edge shared by more than two elements.
    class NonManifoldNode : public QZVExceptionMesh {
    public:
        explicit NonManifoldNode(int node);
        int node;
    };
    // A loop or list position outside the view.
    class OutOfRange : public QZVExceptionOutOfRange {
    public:
        explicit OutOfRange(int index);
        int index;
    };

    FreeEdgeLoops() = default;
    // From the loop finder's 0-based arrays: loop count, index of the outer
    // loop, loop sizes, loop start offsets, concatenated node list and one
    // pair of ints per loop (may be null). QZVExceptionInput for inconsistent
    // sizes or offsets.
    FreeEdgeLoops(int loopCount, int outerLoopIndex, const int* sizes, const int* offsets, const int* nodes,
                  const int* pairs);
    virtual ~FreeEdgeLoops();

    // Traces the free-edge loops of a mesh; the loop of largest perimeter is
    // the outer loop. Throws IsolatedEdge for an open chain and NonManifoldNode
    // for a non-manifold edge or node. Each loop's pair holds its first and last node.
    static FreeEdgeLoops Trace(const BasicMesh& mesh);

    int GetLoopCount() const { return m_loopCount; }
    // 1-based number of the outer loop (0 without loops).
    int GetOuterLoop() const { return m_outerLoop; }
    // Size and 1-based start offset of loop i (1-based); OutOfRange outside.
    int GetLoopSize(int loop) const;
    int GetLoopStart(int loop) const;
    // Entry k (1-based) of the node list; OutOfRange outside.
    int GetNode(int k) const;
    int GetNodeListSize() const { return static_cast<int>(m_nodes.size()); }
    // Node j (1-based) of loop i (1-based).
    int GetLoopNode(int loop, int j) const;
    std::vector<int> GetLoopNodes(int loop) const;
    void GetLoopPair(int loop, int& first, int& second) const;

private:
    void CheckLoop(int loop) const;

    int m_loopCount = 0;
    int m_outerLoop = 0;
    std::vector<int> m_sizes;   // per loop
    std::vector<int> m_starts;  // per loop, 1-based into m_nodes
    std::vector<int> m_nodes;
    std::vector<int> m_pairs;   // 2 per loop
};
