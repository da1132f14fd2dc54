/*
 * Finds the closed loops of free edges in a mesh and stores them as one concatenated node list
 * with a size and start per loop. Trace first rejects meshes whose free edges cannot form simple
 * loops, then follows the edges from node to node, picks the outer loop by perimeter and hands
 * 0-based arrays to the constructor. The constructor checks and copies them, turning indices into
 * 1-based numbers. The accessors check their positions against these copies.
 */
#include "FreeEdgeLoops.h"

#include "BasicMesh.h"
#include "ElementAdjacency.h"

#include <algorithm>
#include <cmath>

FreeEdgeLoops::IsolatedEdge::IsolatedEdge(int n1, int n2)
    : QZVExceptionMesh("isolated free edge " + std::to_string(n1) + "-" + std::to_string(n2)), node1(n1), node2(n2)
{
}

FreeEdgeLoops::NonManifoldNode::NonManifoldNode(int n)
    : QZVExceptionMesh("non-manifold node " + std::to_string(n)), node(n)
{
}

// index holds the refused number as passed: a loop number, a node list position or a position
// within a loop, depending on the accessor.
FreeEdgeLoops::OutOfRange::OutOfRange(int i) : QZVExceptionOutOfRange("free-edge loop index " + std::to_string(i)), index(i)
{
}

FreeEdgeLoops::FreeEdgeLoops(int loopCount, int outerLoopIndex, const int* sizes, const int* offsets,
                             const int* nodes, const int* pairs)
    : m_loopCount(loopCount)
{
    // The arrays may be null when there are no loops, as they are then not read; pairs may be null
    // in either case.
    if (loopCount < 0 || (loopCount > 0 && (sizes == nullptr || offsets == nullptr || nodes == nullptr)))
        throw QZVExceptionInput("free-edge loops");
    if (loopCount > 0 && (outerLoopIndex < 0 || outerLoopIndex >= loopCount))
        throw QZVExceptionInput("outer loop index " + std::to_string(outerLoopIndex));
    m_outerLoop = loopCount > 0 ? outerLoopIndex + 1 : 0;
    int total = 0;
    for (int i = 0; i < loopCount; ++i) {
        if (sizes[i] < 0 || offsets[i] < 0)
            throw QZVExceptionInput("free-edge loop " + std::to_string(i + 1));
        // The length of the node list is not passed in, so it is taken from the farthest loop end:
        // sizes 4 and 3 at offsets 0 and 4 give 7. The caller must supply at least that many
        // nodes.
        total = std::max(total, offsets[i] + sizes[i]);
        m_sizes.push_back(sizes[i]);
        m_starts.push_back(offsets[i] + 1);
        // Without pairs each loop gets 0, 0, which is no mesh node number.
        m_pairs.push_back(pairs ? pairs[2 * i] : 0);
        m_pairs.push_back(pairs ? pairs[2 * i + 1] : 0);
    }
    m_nodes.assign(nodes, nodes + total);
}

FreeEdgeLoops::~FreeEdgeLoops() = default;

FreeEdgeLoops FreeEdgeLoops::Trace(const BasicMesh& mesh)
{
    const ElementAdjacency adjacency(mesh);
    const int edgeCount = adjacency.GetEdgeCount();
    // Free edges at each node; a node with more than two is not a simple loop point.
    std::vector<std::vector<int>> freeAt(static_cast<size_t>(mesh.GetNodeCount() + 1));
    for (int e = 1; e <= edgeCount; ++e) {
        int a = 0, b = 0;
        adjacency.GetEdgeNodes(e, a, b);
        if (a == b)
            continue; // a collapsed side bounds nothing
        const std::vector<int>& elements = adjacency.GetEdgeElements(e);
        if (elements.size() == 2 && elements[0] == elements[1])
            throw IsolatedEdge(a, b); // an element folded onto one edge: a bare line
        // Only the smaller node of the edge is reported.
        if (adjacency.IsNonManifoldEdge(e))
            throw NonManifoldNode(a);
        if (!adjacency.IsFreeEdge(e))
            continue;
        // Entered at both ends, so the walk below can continue from either node.
        freeAt[static_cast<size_t>(a)].push_back(e);
        freeAt[static_cast<size_t>(b)].push_back(e);
    }
    // After this check and the next, a node has either no free edge or exactly two. A walk
    // entering a node by one edge can thus leave by the other and finally return to its start.
    for (size_t n = 1; n < freeAt.size(); ++n) {
        if (freeAt[n].size() > 2)
            throw NonManifoldNode(static_cast<int>(n));
    }
    // A node with a single free edge ends an open chain.
    for (size_t n = 1; n < freeAt.size(); ++n) {
        if (freeAt[n].size() == 1) {
            int a = 0, b = 0;
            adjacency.GetEdgeNodes(freeAt[n][0], a, b);
            throw IsolatedEdge(a, b);
        }
    }
    std::vector<char> used(static_cast<size_t>(edgeCount + 1), 0);
    std::vector<int> sizes, offsets, nodes, pairs;
    std::vector<double> perimeters;
    auto distance = [&mesh](int a, int b) {
        const double* p = mesh.NodeCoords(a);
        const double* q = mesh.NodeCoords(b);
        return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
    };
    for (int start = 1; start <= edgeCount; ++start) {
        if (!adjacency.IsFreeEdge(start) || used[static_cast<size_t>(start)])
            continue;
        // The walk starts from the smaller node of the lowest unused free edge, so the loop
        // direction comes from node numbers and not from element orientation.
        int first = 0, current = 0;
        adjacency.GetEdgeNodes(start, first, current);
        // A collapsed side can count as free but was left out of freeAt above, so it must not
        // start a loop.
        if (first == current)
            continue;
        used[static_cast<size_t>(start)] = 1;
        const int offset = static_cast<int>(nodes.size());
        nodes.push_back(first);
        double perimeter = distance(first, current);
        int previousEdge = start;
        // For a single triangle 1-2-3 the walk stores 1, 2, 3 and stops on reaching 1 again. The
        // start node is not repeated, but the closing edge is included in the perimeter.
        while (current != first) {
            nodes.push_back(current);
            const std::vector<int>& at = freeAt[static_cast<size_t>(current)];
            int next = 0;
            for (int e : at) {
                // Skips the edge just walked, leaving the node's other free edge.
                if (e != previousEdge && !used[static_cast<size_t>(e)])
                    next = e;
            }
            if (next == 0) {
                int a = 0, b = 0;
                adjacency.GetEdgeNodes(previousEdge, a, b);
                throw IsolatedEdge(a, b);
            }
            used[static_cast<size_t>(next)] = 1;
            int a = 0, b = 0;
            adjacency.GetEdgeNodes(next, a, b);
            const int other = a == current ? b : a;
            perimeter += distance(current, other);
            previousEdge = next;
            current = other;
        }
        // nodes is shared by all loops, so the size is what was added since offset.
        sizes.push_back(static_cast<int>(nodes.size()) - offset);
        offsets.push_back(offset);
        pairs.push_back(first);
        pairs.push_back(nodes.back());
        perimeters.push_back(perimeter);
    }
    int outer = 0;
    for (size_t i = 1; i < perimeters.size(); ++i) {
        // The strict comparison leaves a tie with the loop found first.
        if (perimeters[i] > perimeters[static_cast<size_t>(outer)])
            outer = static_cast<int>(i);
    }
    // Without loops the count is 0, and the constructor then sets the outer loop number to 0.
    return FreeEdgeLoops(static_cast<int>(sizes.size()), outer, sizes.data(), offsets.data(), nodes.data(),
                         pairs.data());
}

void FreeEdgeLoops::CheckLoop(int loop) const
{
    if (loop < 1 || loop > m_loopCount)
        throw OutOfRange(loop);
}

int FreeEdgeLoops::GetLoopSize(int loop) const
{
    CheckLoop(loop);
    return m_sizes[static_cast<size_t>(loop - 1)];
}

int FreeEdgeLoops::GetLoopStart(int loop) const
{
    CheckLoop(loop);
    return m_starts[static_cast<size_t>(loop - 1)];
}

int FreeEdgeLoops::GetNode(int k) const
{
    if (k < 1 || k > GetNodeListSize())
        throw OutOfRange(k);
    return m_nodes[static_cast<size_t>(k - 1)];
}

int FreeEdgeLoops::GetLoopNode(int loop, int j) const
{
    if (j < 1 || j > GetLoopSize(loop))
        throw OutOfRange(j);
    // Starts are 1-based, hence the - 1: node 3 of a loop starting at 5 is list entry 7.
    return GetNode(GetLoopStart(loop) + j - 1);
}

std::vector<int> FreeEdgeLoops::GetLoopNodes(int loop) const
{
    std::vector<int> result;
    const int size = GetLoopSize(loop);
    for (int j = 1; j <= size; ++j)
        result.push_back(GetLoopNode(loop, j));
    return result;
}

void FreeEdgeLoops::GetLoopPair(int loop, int& first, int& second) const
{
    CheckLoop(loop);
    // For a traced loop these are its first and last node, the two ends of the closing edge.
    first = m_pairs[2 * static_cast<size_t>(loop - 1)];
    second = m_pairs[2 * static_cast<size_t>(loop - 1) + 1];
}
