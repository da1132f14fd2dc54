#pragma once

#include <vector>

class DisplayMesh;

// The edges at each node of a mesh: the edges at node v (1-based) are
// edges[offset[v - 1]] .. edges[offset[v] - 1], 1-based numbers of the edge
// list the map was built from, in edge order.
class NodeEdgeMap {
public:
    // From the mesh's node count and an edge list of count edges given by
    // their two 1-based end nodes (first[1..count], second[1..count]); ends
    // outside 1..node count are left out.
    NodeEdgeMap(const DisplayMesh& mesh, int edgeCount, const int* first, const int* second);
    virtual ~NodeEdgeMap();

    int GetNodeCount() const { return m_nodeCount; }
    int GetEdgeCountAt(int node) const;
    // Edge k (0-based) at the node.
    int GetEdgeAt(int node, int k) const;

private:
    int m_nodeCount = 0;
    std::vector<int> m_offset;
    std::vector<int> m_edges;
};
