#pragma once

#include <vector>

class BasicMesh;

// Edge table and element neighbours of a BasicMesh. Edges, elements and
// nodes are numbered from 1; side k of an element runs from its corner k to
// corner k + 1 (the last side back to corner 1).
class ElementAdjacency {
public:
    // QZVExceptionInput when an element refers to a node outside the mesh.
    explicit ElementAdjacency(const BasicMesh& mesh);
    virtual ~ElementAdjacency();

    int GetEdgeCount() const { return static_cast<int>(m_edgeNodes.size() / 2) - 1; }
    // The two node numbers of edge e (smaller first); QZVExceptionOutOfRange outside.
    void GetEdgeNodes(int e, int& node1, int& node2) const;
    // Number of elements sharing edge e.
    int GetEdgeElementCount(int e) const;
    // The elements of edge e, in element order.
    const std::vector<int>& GetEdgeElements(int e) const;
    bool IsFreeEdge(int e) const { return GetEdgeElementCount(e) == 1; }
    bool IsNonManifoldEdge(int e) const { return GetEdgeElementCount(e) > 2; }
    int GetFreeEdgeCount() const;
    // Edge number of side k (0-based) of element e.
    int GetElementEdge(int e, int side) const;
    // The neighbour across side k of element e: 0 when the side is free or
    // shared by more than two elements.
    int GetNeighbour(int e, int side) const;
    int GetElementCount() const { return m_elementCount; }
    int GetSideCount(int e) const;
    // Edge number of the edge between two nodes, 0 when none.
    int FindEdge(int node1, int node2) const;

private:
    void CheckEdge(int e) const;
    void CheckElement(int e) const;

    int m_elementCount = 0;
    std::vector<int> m_edgeNodes;                   // 2 per edge, slot 0 unused
    std::vector<std::vector<int>> m_edgeElements;   // per edge, slot 0 unused
    std::vector<int> m_elementEdges;                // 4 per element, slot 0 unused
    std::vector<int> m_sideCounts;                  // 3 or 4 per element
    std::vector<std::vector<int>> m_nodeEdges;      // edges touching each node
};
