#pragma once

#include "BoundingBox.h"
#include "QZVObject.h"
#include "QZVPoint3D.h"

#include <unordered_map>
#include <vector>

class QZVNode;
class QZVEdge;
class QZVBoundary;
class QZVElement;
class QZVMaterial;

// The finite-element part: owns its nodes, elements, edges and boundary loops.
// Node i (0-based) has the ID i + 1, element i the ID i + 1; elements refer
// to the model's own nodes. The topology (edges, boundaries, normals) is
// built on request from the current lists.
class QZVFEModel : public QZVObject {
public:
    QZVFEModel();
    // Deep copy of nodes, elements and topology; the elements keep their material pointers.
    QZVFEModel(const QZVFEModel& other);
    QZVFEModel& operator=(const QZVFEModel&) = delete;
    ~QZVFEModel() override;

    // A new empty model / a new copy; QZVExceptionMemory when allocation fails.
    static QZVFEModel* Create();
    static QZVFEModel* CreateCopy(const QZVFEModel& model);

    QZVString ToString() const override;

    // Deletes all nodes, elements, edges and boundaries.
    virtual void Clear();
    bool IsEmpty() const { return m_nodes.empty() && m_elements.empty(); }

    // ---- lists ----
    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
    int GetElementCount() const { return static_cast<int>(m_elements.size()); }
    int GetEdgeCount() const { return static_cast<int>(m_edges.size()); }
    // 0-based access; QZVExceptionOutOfRange outside the list.
    QZVNode* GetNode(int i) const;
    QZVElement* GetElement(int i) const;
    QZVEdge* GetEdge(int i) const;
    const std::vector<QZVNode*>& GetNodes() const { return m_nodes; }
    const std::vector<QZVElement*>& GetElements() const { return m_elements; }
    const std::vector<QZVEdge*>& GetEdges() const { return m_edges; }
    void ReserveNodes(int n);
    void ReserveElements(int n);
    void ReserveEdges(int n);
    // Appends and takes ownership; QZVExceptionNullPointer for null.
    void AddNode(QZVNode* node);
    void AddElement(QZVElement* element);
    // Creates and appends a node with ID = count + 1; returns it.
    QZVNode* CreateNode(int label, double x, double y, double z);
    // Creates and appends an element of the type (1 quadrilateral, 2 triangle)
    // with ID = count + 1 on the given 1-based node IDs; QZVExceptionOutOfRange
    // for a node ID outside the node list.
    QZVElement* CreateElement(int type, int label, const int* nodeIds, int propertyId = 1);

    // ---- look-ups ----
    int GetMaxNodeLabel() const;
    int GetMaxElementLabel() const;
    QZVNode* FindNodeByID(int id) const;
    // Nearest node to p, the first one on ties; null for an empty model.
    QZVNode* FindNearestNode(const QZVPoint3D& p) const;
    // Farthest node from p (null p or no nodes: null), the first one on ties.
    QZVNode* FindFarthestNode(const QZVPoint3D* p) const;
    // Node with the largest z, the first one on ties; null for an empty model.
    QZVNode* FindHighestNode() const;
    // Element with the smallest distance to p and the local coordinates of the
    // nearest point on it; the first element at distance 0 ends the search;
    // null when the model has no element.
    QZVElement* FindNearestElement(const QZVPoint3D& p, double& xi, double& eta) const;
    // Appends, in element order, every element with the property id.
    void CollectElementsWithProperty(int propertyId, std::vector<QZVElement*>& elements) const;

    // ---- materials ----
    // Gives every element the material (may be null); QZVExceptionNullPointer on a null element.
    void SetMaterial(QZVMaterial* material);
    void ReplaceElementMaterial(const QZVMaterial* oldMaterial, QZVMaterial* newMaterial);

    // ---- geometry ----
    // Box over the nodes of all elements (empty without elements).
    BoundingBox GetBoundingBox() const;
    // Its corners; (0, 0, 0) for a model without elements.
    QZVPoint3D GetBoundingBoxMin() const;
    QZVPoint3D GetBoundingBoxMax() const;
    double GetDiagonalLength() const;
    double GetHeight() const;
    void ComputeElementNormals();
    void ComputeElementCenters();
    // Element normals, then every node normal as the normalised sum of its
    // elements' normals; returns the node count.
    int ComputeNodeNormals();
    // Flips every element when the rule of kestor::DrawFacing turns the part over
    // (it faces away from the draw direction, or develops either way and its
    // elements' normals point down on the whole); edges and boundaries built before
    // are then built anew.
    void OrientNormalsUp();
    // Moves every node by length times its node normal (node normals computed
    // first); nothing for an empty model or length 0.
    void OffsetAlongNormals(double length);
    // Moves every node by (dx, dy, dz).
    void Translate(double dx, double dy, double dz);

    // ---- topology ----
    // One QZVEdge per distinct element side; nodes and elements get their edge
    // lists. Rebuilding deletes the old edges and boundaries. Call it after
    // changing element nodes in place (QZVElement::SetNode).
    void BuildEdges();
    bool HasEdges() const { return !m_edges.empty(); }
    // Builds edges when missing (or when nodes or elements were added since)
    // and chains the free edges into closed boundary loops (outer loop, the
    // one of largest perimeter, first; then the others in the order found),
    // the ordered boundary-node list and the boundary normals.
    void BuildBoundaries();
    bool HasBoundaries() const { return m_boundariesBuilt; }
    int GetBoundaryCount() const { return static_cast<int>(m_boundaries.size()); }
    // Loop i (0-based); QZVExceptionOutOfRange outside.
    QZVBoundary* GetBoundary(int i) const;
    const std::vector<QZVBoundary*>& GetBoundaries() const { return m_boundaries; }
    // Empties the list, then copies the nodes of the first (outer) boundary loop
    // in loop order into it, building the boundaries when needed; 0 when at
    // least one node was copied, 1 when there is none.
    int GetBoundaryNodes(std::vector<QZVNode*>& nodes);
    // The ordered boundary-node list (nodes of the outer loop); boundaries built when needed.
    const std::vector<QZVNode*>& GetBoundaryNodeList();
    // Nodes of boundary loop i in loop order; 0 done, 1 when the loop does not exist.
    int GetBoundaryLoopNodes(int loop, std::vector<QZVNode*>& nodes);
    // True when the node lies on any boundary loop; QZVExceptionNullPointer for null.
    bool IsBoundaryNode(const QZVNode* node);
    // Index of the boundary loop holding the node, -1 when none.
    int FindBoundaryLoopOf(const QZVNode* node);
    // The stored in-plane outward boundary normal of a boundary node, null for other nodes.
    const QZVPoint3D* GetBoundaryNormal(const QZVNode* node) const;
    void ComputeBoundaryNormals();
    // Boundary loops of the region of elements with the property id; the list
    // is emptied (its records deleted) first and the caller owns the new loops,
    // whose node and edge pointers refer to this model (edges built when missing).
    void GetRegionBoundaries(int propertyId, std::vector<QZVBoundary*>& loops);
    // Drops edges, boundaries and boundary normals (after the node or element lists changed).
    void ClearTopology();

protected:
    void CopyFrom(const QZVFEModel& other);

    std::vector<QZVNode*> m_nodes;
    std::vector<QZVElement*> m_elements;
    std::vector<QZVEdge*> m_edges;
    std::vector<QZVBoundary*> m_boundaries;
    std::vector<QZVNode*> m_boundaryNodes;
    std::unordered_map<const QZVNode*, QZVPoint3D> m_boundaryNormals;
    bool m_boundariesBuilt = false;
    bool m_edgesStale = false; // nodes or elements were added since the edges were built
};
