#pragma once

#include "QZVPoint3D.h"

#include <vector>

class QZVElement;
class QZVEdge;

// Mesh node of the finite-element part: its position (the QZVPoint3D base),
// its ID (1-based position in the part's node list), its label (the mesh's
// node id), the elements and edges that use it and its normal.
class QZVNode : public QZVPoint3D {
public:
    QZVNode() = default;
    QZVNode(int id, int label, double x, double y, double z) : QZVPoint3D(x, y, z), m_id(id), m_label(label) {}
    // Copies position, ID, label and normal; the element and edge lists start empty.
    QZVNode(const QZVNode& other);
    QZVNode& operator=(const QZVNode&) = delete;
    ~QZVNode() override = default;

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int GetLabel() const { return m_label; }
    void SetLabel(int label) { m_label = label; }

    const QZVPoint3D& GetPosition() const { return *this; }
    void SetPosition(const QZVPoint3D& p) { Set(p.GetX(), p.GetY(), p.GetZ()); }

    const std::vector<QZVElement*>& GetElements() const { return m_elements; }
    int GetElementCount() const { return static_cast<int>(m_elements.size()); }
    // First element of the node's element list; null when none.
    QZVElement* GetFirstElement() const { return m_elements.empty() ? nullptr : m_elements.front(); }
    void AddElement(QZVElement* element);
    void RemoveElement(QZVElement* element);

    const std::vector<QZVEdge*>& GetEdges() const { return m_edges; }
    void AddEdge(QZVEdge* edge) { m_edges.push_back(edge); }
    void ClearEdges() { m_edges.clear(); }

    const QZVPoint3D& GetNormal() const { return m_normal; }
    QZVPoint3D& Normal() { return m_normal; }
    void SetNormal(const QZVPoint3D& n) { m_normal = n; }

private:
    int m_id = 0;
    int m_label = 0;
    std::vector<QZVElement*> m_elements;
    std::vector<QZVEdge*> m_edges;
    QZVPoint3D m_normal;
};
