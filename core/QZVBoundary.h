#pragma once

#include <vector>

class QZVNode;
class QZVEdge;

// One closed loop of free edges of the finite-element part, in loop order:
// edge i runs from node i to node i + 1 (the last edge back to node 0).
class QZVBoundary {
public:
    QZVBoundary() = default;
    virtual ~QZVBoundary() = default;

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }

    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
    // Node i (0-based); QZVExceptionOutOfRange outside.
    QZVNode* GetNode(int i) const;
    const std::vector<QZVNode*>& GetNodes() const { return m_nodes; }
    std::vector<QZVNode*>& Nodes() { return m_nodes; }
    const std::vector<QZVEdge*>& GetEdges() const { return m_edges; }
    std::vector<QZVEdge*>& Edges() { return m_edges; }
    bool Contains(const QZVNode* node) const;
    // Position of the node in the loop, -1 when absent.
    int IndexOf(const QZVNode* node) const;
    // Sum of the edge lengths.
    double GetPerimeter() const;

private:
    int m_id = 0;
    std::vector<QZVNode*> m_nodes;
    std::vector<QZVEdge*> m_edges;
};
