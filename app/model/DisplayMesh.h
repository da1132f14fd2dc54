#pragma once

#include "BasicMesh.h"
#include "QZVPoint3D.h"

#include <vector>

struct ViewState;

// The part mesh as the desktop program holds it: the BasicMesh tables plus
// node and element ids, element kinds (attribute 4: 1 quadrilateral, 2
// triangle), element and node normals, element centres and the window
// positions that picking works on. Every table is 1-based with slot 0
// allocated; a triangle repeats its first node in the fourth place.
class DisplayMesh : public BasicMesh {
public:
    DisplayMesh() = default;
    // From flat 1-based arrays (all copied): node ids, element ids, property
    // ids, coordinates (3 per node), connectivity (4 per element), element
    // attributes (4 per element; the fourth is the kind). The fourth node of
    // every kind-2 element becomes its first.
    DisplayMesh(int nodeCount, int elementCount, int maxNodeId, int maxElementId, const int* nodeIds,
                const int* elementIds, const int* propertyIds, const double* coordinates,
                const int* connectivity, const int* attributes);
    // From a BasicMesh (null gives an empty mesh): ids 1..n, attributes 1, 1,
    // 0 and the kind from the fourth node.
    explicit DisplayMesh(const BasicMesh* mesh);
    // Copies everything but the element window centres (0) and the element
    // centres (absent).
    DisplayMesh(const DisplayMesh& other);
    DisplayMesh& operator=(const DisplayMesh&) = delete;
    ~DisplayMesh() override;

    // A new BasicMesh with copies of the tables; null when memory runs out.
    BasicMesh* CreateBasicMesh() const;

    int GetMaxNodeId() const;
    int GetMaxElementId() const;
    int GetHighestNodeId() const { return m_highestNodeId; }
    int GetHighestElementId() const { return m_highestElementId; }
    int GetNodeId(int i) const { return m_nodeIds[static_cast<std::size_t>(i)]; }
    int GetElementId(int e) const { return m_elementIds[static_cast<std::size_t>(e)]; }
    const int* GetAttributes(int e) const { return &m_attributes[4 * static_cast<std::size_t>(e)]; }
    int GetKind(int e) const { return m_attributes[4 * static_cast<std::size_t>(e) + 3]; }
    // 4 for kind 1, 3 for kind 2, 1 for any other kind.
    int GetCornerCount(int e) const;
    int GetTriangleCount() const { return m_triangleCount; }
    int GetQuadCount() const { return m_quadCount; }
    const double* GetElementNormal(int e) const { return &m_elementNormals[3 * static_cast<std::size_t>(e)]; }
    const double* GetNodeNormal(int i) const { return &m_nodeNormals[3 * static_cast<std::size_t>(i)]; }
    const int* GetNodeWindow(int i) const { return &m_nodeWindow[3 * static_cast<std::size_t>(i)]; }
    int GetWindowCentreX(int e) const { return m_windowCx[static_cast<std::size_t>(e)]; }
    int GetWindowCentreY(int e) const { return m_windowCy[static_cast<std::size_t>(e)]; }
    int GetWindowCentreDepth(int e) const { return m_windowDepth[static_cast<std::size_t>(e)]; }
    bool HasElementCentres() const { return !m_centres.empty(); }
    const double* GetElementCentre(int e) const { return &m_centres[3 * static_cast<std::size_t>(e)]; }

    void ComputeElementNormal(int e);
    void ComputeElementNormals();
    // Returns the node count.
    int ComputeNodeNormals();
    void ComputeElementCentres();

    // Window position of every node, then the element window centres.
    void ProjectToScreen(const ViewState& view);
    void ComputeScreenCentres();

    // Node whose window position is nearest (Manhattan) to (x, y); the lower
    // number on ties; 0 for no nodes.
    int FindNearestNode(int x, int y) const;
    // Euclidean distance; -1 for a node number outside 1..n.
    double NodeDistance(int a, int b) const;
    // Angle at a between the directions to b and c (radians); -1 for a bad
    // node number or a cosine outside -1..1.
    float NodeAngle(int a, int b, int c) const;
    // Element under the window point (see the candidate, depth and crossing
    // rules of the picking); 0 for no elements.
    int FindElementAt(double x, double y) const;
    // The 3-D point of the element under window point (x, y): 0 done, 1 for
    // element 0 or a view that cannot be inverted.
    int ComputePointOnElement(int element, double x, double y, const ViewState& view, double& X, double& Y,
                              double& Z) const;
    // Element number with the 3-D point, -1 when it could not be computed.
    int PickSurfacePoint(double x, double y, const ViewState& view, double point[3]) const;

    // Flips elements to agree with their neighbours; the node normals are
    // recomputed when that succeeds. The consistency step's result.
    int OrientConsistently();
    void GetBoundingBox(QZVPoint3D& min, QZVPoint3D& max) const;
    // centre + 0.75 (corner node - centre); false without element centres.
    bool GetShrunkCorner(int element, int corner, QZVPoint3D& point) const;

private:
    void CountKinds();
    void ComputeAll();
    void ReleaseAll();

    std::vector<int> m_nodeIds;
    std::vector<int> m_elementIds;
    int m_highestNodeId = 0;
    int m_highestElementId = 0;
    std::vector<int> m_nodeWindow;
    std::vector<int> m_attributes;
    std::vector<double> m_elementNormals;
    std::vector<double> m_nodeNormals;
    int m_triangleCount = 0;
    int m_quadCount = 0;
    std::vector<int> m_windowCx;
    std::vector<int> m_windowCy;
    std::vector<int> m_windowDepth;
    std::vector<double> m_centres; // empty = absent
};

// The edge-crossing test of the picking: does the ray from (px, py) towards
// the far point (r, r), r = -10000 (lowered by 1000 while it equals px or
// py), cross the edge (x1, y1)-(x2, y2)? An end on the ray's line counts as
// lying below it, so a ray through a vertex crosses one of its edges only.
bool RayCrossesEdge(int px, int py, int x1, int y1, int x2, int y2);
// -min of the barycentric coordinates of (x, y) in the window triangle;
// below 0 exactly when the point lies strictly inside.
double TriangleOutsideValue(double x, double y, const double tx[3], const double ty[3]);
