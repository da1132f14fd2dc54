/*
 * Builds a per-node index of edge numbers in two passes over the edge list: the first counts the
 * edge ends at each node, the second drops each edge number into the slots those counts reserve.
 */
#include "NodeEdgeMap.h"

#include "DisplayMesh.h"

NodeEdgeMap::NodeEdgeMap(const DisplayMesh& mesh, int edgeCount, const int* first, const int* second)
    : m_nodeCount(mesh.GetNodeCount()), m_offset(static_cast<std::size_t>(m_nodeCount) + 1, 0)
{
    const auto valid = [this](int v) { return v >= 1 && v <= m_nodeCount; };
    for (int e = 1; e <= edgeCount; ++e)
        for (int v : {first[e], second[e]})
            if (valid(v)) ++m_offset[static_cast<std::size_t>(v)];
    // Running sums turn the counts into range ends: counts 2, 0, 3 give offsets 0, 2, 2, 5.
    for (int v = 1; v <= m_nodeCount; ++v) m_offset[static_cast<std::size_t>(v)] += m_offset[static_cast<std::size_t>(v) - 1];
    m_edges.assign(static_cast<std::size_t>(m_offset.back()), 0);
    std::vector<int> fill(m_offset.begin(), m_offset.end() - 1);
    for (int e = 1; e <= edgeCount; ++e)
        for (int v : {first[e], second[e]})
            if (valid(v)) m_edges[static_cast<std::size_t>(fill[static_cast<std::size_t>(v) - 1]++)] = e;
}

NodeEdgeMap::~NodeEdgeMap() = default;

int NodeEdgeMap::GetEdgeCountAt(int node) const
{
    if (node < 1 || node > m_nodeCount) return 0;
    return m_offset[static_cast<std::size_t>(node)] - m_offset[static_cast<std::size_t>(node) - 1];
}

int NodeEdgeMap::GetEdgeAt(int node, int k) const
{
    // The count is 0 for a node out of range, so this also guards the offset lookup.
    if (k < 0 || k >= GetEdgeCountAt(node)) return 0;
    return m_edges[static_cast<std::size_t>(m_offset[static_cast<std::size_t>(node) - 1] + k)];
}
