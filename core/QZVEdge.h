#pragma once

#include <vector>

class QZVNode;
class QZVElement;

// One distinct element side of the finite-element part: its nodes (the first
// and the last are its end nodes) and the elements that share it.
class QZVEdge {
public:
    QZVEdge() = default;
    QZVEdge(int id, QZVNode* node1, QZVNode* node2) : m_id(id), m_nodes{node1, node2} {}
    virtual ~QZVEdge() = default;

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }

    const std::vector<QZVNode*>& GetNodes() const { return m_nodes; }
    std::vector<QZVNode*>& Nodes() { return m_nodes; }
    QZVNode* GetStartNode() const { return m_nodes.empty() ? nullptr : m_nodes.front(); }
    QZVNode* GetEndNode() const { return m_nodes.empty() ? nullptr : m_nodes.back(); }
    // The end node that is not the given one; null when the node is not an end.
    QZVNode* GetOtherNode(const QZVNode* node) const;

    const std::vector<QZVElement*>& GetElements() const { return m_elements; }
    int GetElementCount() const { return static_cast<int>(m_elements.size()); }
    void AddElement(QZVElement* element) { m_elements.push_back(element); }
    // A free edge belongs to exactly one element.
    bool IsFree() const { return m_elements.size() == 1; }

private:
    int m_id = 0;
    std::vector<QZVNode*> m_nodes;
    std::vector<QZVElement*> m_elements;
};
