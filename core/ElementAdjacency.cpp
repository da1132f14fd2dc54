/*
 * Builds a table of numbered edges from the sides of a mesh's elements and answers queries on it.
 * The constructor does all the work: it enters each side under its pair of nodes, so elements
 * sharing two adjacent corners meet at one edge number. The other methods only read the finished
 * tables. The mesh is not kept, so a change of its connectivity needs a new object.
 */
#include "ElementAdjacency.h"

#include "BasicMesh.h"
#include "QZVException.h"

#include <algorithm>

ElementAdjacency::ElementAdjacency(const BasicMesh& mesh)
    : m_elementCount(mesh.GetElementCount()),
      m_edgeNodes(2, 0),
      m_edgeElements(1),
      m_elementEdges(4 * static_cast<size_t>(mesh.GetElementCount() + 1), 0),
      m_sideCounts(static_cast<size_t>(mesh.GetElementCount() + 1), 0),
      m_nodeEdges(static_cast<size_t>(mesh.GetNodeCount() + 1))
{
    const int nodeCount = mesh.GetNodeCount();
    for (int e = 1; e <= m_elementCount; ++e) {
        const int* n = mesh.ElementNodes(e);
        const int sides = mesh.IsTriangle(e) ? 3 : 4;
        m_sideCounts[static_cast<size_t>(e)] = sides;
        for (int k = 0; k < sides; ++k) {
            const int a = n[k];
            const int b = n[(k + 1) % sides];
            if (a < 1 || a > nodeCount || b < 1 || b > nodeCount)
                throw QZVExceptionInput("element " + std::to_string(e) + " refers to a node outside the mesh");
            // FindEdge sees the edges entered by earlier elements: triangles 1-2-3 and 2-1-4 yield
            // five edges, and edge 1 (nodes 1 and 2) lists both elements.
            int edge = FindEdge(a, b);
            if (edge == 0) {
                m_edgeNodes.push_back(std::min(a, b));
                m_edgeNodes.push_back(std::max(a, b));
                m_edgeElements.emplace_back();
                edge = GetEdgeCount();
                m_nodeEdges[static_cast<size_t>(a)].push_back(edge);
                // A collapsed side has one node at both ends and is entered in that node's list
                // once.
                if (b != a)
                    m_nodeEdges[static_cast<size_t>(b)].push_back(edge);
            }
            // An element passing over the same edge twice, such as triangle 1-2-2, is entered
            // twice.
            m_edgeElements[static_cast<size_t>(edge)].push_back(e);
            m_elementEdges[4 * static_cast<size_t>(e) + static_cast<size_t>(k)] = edge;
        }
    }
}

ElementAdjacency::~ElementAdjacency() = default;

int ElementAdjacency::FindEdge(int node1, int node2) const
{
    if (node1 < 1 || static_cast<size_t>(node1) >= m_nodeEdges.size())
        return 0;
    // Edges are stored smaller node first, so the argument order does not matter. node2 needs no
    // range check, since an unknown number matches no entry.
    const int lo = std::min(node1, node2), hi = std::max(node1, node2);
    for (int edge : m_nodeEdges[static_cast<size_t>(node1)]) {
        if (m_edgeNodes[2 * static_cast<size_t>(edge)] == lo && m_edgeNodes[2 * static_cast<size_t>(edge) + 1] == hi)
            return edge;
    }
    return 0;
}

void ElementAdjacency::CheckEdge(int e) const
{
    if (e < 1 || e > GetEdgeCount())
        throw QZVExceptionOutOfRange("edge " + std::to_string(e));
}

void ElementAdjacency::CheckElement(int e) const
{
    if (e < 1 || e > m_elementCount)
        throw QZVExceptionOutOfRange("element " + std::to_string(e));
}

void ElementAdjacency::GetEdgeNodes(int e, int& node1, int& node2) const
{
    CheckEdge(e);
    node1 = m_edgeNodes[2 * static_cast<size_t>(e)];
    node2 = m_edgeNodes[2 * static_cast<size_t>(e) + 1];
}

int ElementAdjacency::GetEdgeElementCount(int e) const
{
    CheckEdge(e);
    return static_cast<int>(m_edgeElements[static_cast<size_t>(e)].size());
}

const std::vector<int>& ElementAdjacency::GetEdgeElements(int e) const
{
    CheckEdge(e);
    return m_edgeElements[static_cast<size_t>(e)];
}

int ElementAdjacency::GetFreeEdgeCount() const
{
    int count = 0;
    // A collapsed side used by one element counts as free here too.
    for (size_t e = 1; e < m_edgeElements.size(); ++e)
        count += m_edgeElements[e].size() == 1 ? 1 : 0;
    return count;
}

int ElementAdjacency::GetSideCount(int e) const
{
    CheckElement(e);
    return m_sideCounts[static_cast<size_t>(e)];
}

int ElementAdjacency::GetElementEdge(int e, int side) const
{
    // GetSideCount also checks e. Side 3 of a triangle is refused, although its slot exists and
    // holds 0.
    if (side < 0 || side >= GetSideCount(e))
        throw QZVExceptionOutOfRange("side " + std::to_string(side));
    return m_elementEdges[4 * static_cast<size_t>(e) + static_cast<size_t>(side)];
}

int ElementAdjacency::GetNeighbour(int e, int side) const
{
    const std::vector<int>& elements = m_edgeElements[static_cast<size_t>(GetElementEdge(e, side))];
    if (elements.size() != 2)
        return 0;
    // An element entered twice on this edge comes back as its own neighbour.
    return elements[0] == e ? elements[1] : elements[0];
}
