#pragma once

#include "QZVObject.h"
#include "QZVPoint3D.h"

#include <vector>

class QZVNode;
class QZVEdge;
class QZVMaterial;

// Element type ids of the finite-element part.
enum QZVElementType : int { QZV_ELEMENT_QUAD4 = 1, QZV_ELEMENT_TRI3 = 2 };

// Abstract shell element of the finite-element part. Local coordinates:
// quadrilateral corners (-1,-1), (1,-1), (1,1), (-1,1); triangle corners
// (0,0), (1,0), (0,1), in the element's node order.
class QZVElement : public QZVObject {
public:
    ~QZVElement() override;
    QZVElement(const QZVElement&) = delete;
    QZVElement& operator=(const QZVElement&) = delete;

    // Type 1 gives a QZVQuad4Element, type 2 a QZVTri3Element; any other
    // type throws QZVExceptionTypeElement, allocation failure QZVExceptionMemory.
    static QZVElement* Create(int type, int id, int label);

    virtual int GetType() const = 0;
    virtual int GetNodeCount() const = 0;
    virtual int GetIntegrationPointCount() const = 0;
    // Local coordinates of corner k (1-based); QZVExceptionOutOfRange outside.
    virtual void GetNodeLocalCoords(int corner, double& xi, double& eta) const = 0;
    // Local coordinates of integration point i (0-based).
    virtual void GetIntegrationPointLocal(int i, double& xi, double& eta) const = 0;
    // Shape function values at (xi, eta), one per node, into n.
    virtual void ShapeFunctions(double xi, double eta, double* n) const = 0;
    // Derivatives of the shape functions by xi and eta, one per node each.
    virtual void ShapeDerivatives(double xi, double eta, double* dXi, double* dEta) const = 0;
    // True when (xi, eta) lies in the element's reference domain (with a small tolerance).
    virtual bool IsInsideLocal(double xi, double eta) const = 0;
    // Moves (xi, eta) to the nearest point of the reference domain.
    virtual void ClampLocal(double& xi, double& eta) const = 0;

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int GetLabel() const { return m_label; }
    void SetLabel(int label) { m_label = label; }
    int GetPropertyID() const { return m_propertyId; }
    void SetPropertyID(int id) { m_propertyId = id; }
    QZVMaterial* GetMaterial() const { return m_material; }
    void SetMaterial(QZVMaterial* material) { m_material = material; }

    // Node i (0-based); QZVExceptionOutOfRange outside, null while not set.
    QZVNode* GetNode(int i) const;
    const std::vector<QZVNode*>& GetNodes() const { return m_nodes; }
    // Replaces node i, unlinking the element from the old node and linking it to
    // the new one; QZVExceptionNullPointer for a null node, QZVExceptionOutOfRange
    // for a bad position.
    void SetNode(int i, QZVNode* node);
    // 0-based corner position of the node in this element, -1 when absent.
    int IndexOfNode(const QZVNode* node) const;
    // Reverses the node order (keeps the first node), flipping the normal.
    void Flip();

    const std::vector<QZVEdge*>& GetEdges() const { return m_edges; }
    std::vector<QZVEdge*>& Edges() { return m_edges; }

    // Unit normal (set by ComputeNormal): quadrilateral from the cross product
    // of the diagonals, triangle from the two edges leaving the first node.
    const QZVPoint3D& GetNormal() const { return m_normal; }
    const QZVPoint3D& ComputeNormal();
    void SetNormal(const QZVPoint3D& n) { m_normal = n; }
    // Mean of the node positions (set by ComputeCenter).
    const QZVPoint3D& GetCenter() const { return m_center; }
    const QZVPoint3D& ComputeCenter();
    void SetCenter(const QZVPoint3D& c) { m_center = c; }

    // Global position of integration point i (0-based); QZVExceptionOutOfRange outside.
    QZVPoint3D GetIntegrationPoint(int i) const;
    // Global point at (xi, eta); QZVExceptionOutOfRange outside [-1, 1].
    QZVPoint3D PointAt(double xi, double eta) const;
    // Local coordinates of the element point nearest to p (inside the reference
    // domain); returns the distance from p to that point.
    double FindLocalCoords(const QZVPoint3D& p, double& xi, double& eta) const;
    // Area of the element (sum over a 2x2 or 3-point rule of the surface Jacobian).
    double GetArea() const;

protected:
    QZVElement(int id, int label, int nodeCount);
    void RequireNodes() const;

    int m_id = 0;
    int m_label = 0;
    int m_propertyId = 1;
    QZVMaterial* m_material = nullptr;
    std::vector<QZVNode*> m_nodes;
    std::vector<QZVEdge*> m_edges;
    QZVPoint3D m_normal;
    QZVPoint3D m_center;
};
