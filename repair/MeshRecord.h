// The working form of a shell mesh for the mesh checks and the boundary loops:
// one-based nodes, elements and edges with their incidences, a node chain
// sorted by (x, y, z), the check settings and the defect registry. Positions
// are held as floats. One record at a time is the current mesh record, which
// the entry functions build, fetch and free.
#pragma once

#include "MeshPiece.h"

#include <climits>
#include <cstddef>
#include <unordered_map>
#include <vector>

constexpr int kMeshNoId = INT_MIN;   // node, element or property without an id
constexpr int kMeshCheckKinds = 20;
constexpr int kMeshNoRepairKind = 20;

struct MeshNode {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::vector<int> edgeList;     // edge numbers
    std::vector<int> elementList;  // element numbers
    int nextSorted = 0, prevSorted = 0;
    int nodeId = kMeshNoId;
};

constexpr int kMeshMaxElementNodes = 9;

// Element types: 1 four-node quadrilateral, 2 three-node triangle, 4 nine-node
// quadrilateral, 5 six-node triangle. The nodes run counter-clockwise seen
// from the normal; in types 4 and 5 each corner is followed by the mid-side
// node of the side it begins, and the centre node of type 4 comes last. A
// record holds either linear (1, 2) or quadratic (4, 5) elements, never both.
struct MeshElement {
    int type = 0;
    int edgeCount = 0;  // 4 for types 1 and 4, else 3
    int nodeCount = 0;  // 4, 3, 9 or 6
    int nodeList[kMeshMaxElementNodes] = {};
    std::vector<int> edgeList;  // entry j: the edge of side j (corners j and j + 1)
    float normalX = 0.0f, normalY = 0.0f, normalZ = 0.0f;
    int meshRegion = 0;
    int flipMark = 0;
    float centroidX = 0.0f, centroidY = 0.0f, centroidZ = 0.0f;
    int elementId = kMeshNoId;
    int propertyId = kMeshNoId;
};

struct MeshEdge {
    int node1 = 0;     // the smaller node number
    int midNode = -1;  // no mid-side node
    int node2 = 0;
    std::vector<int> elementList;
    int freeLoop = 0;  // label of the free-edge loop, 0 = none
};

// One entity with a defect (or touched by an edit): bit k = check kind k.
struct DefectEntry {
    int entity = 0;
    unsigned kindBits = 0;
    DefectEntry* next = nullptr;
    DefectEntry* prev = nullptr;
};

// A doubly linked list of entries, newest at the head, with an index by entity.
struct DefectList {
    DefectEntry* head = nullptr;
    std::unordered_map<int, DefectEntry*> index;
};

enum MeshEntityClass { kNodeClass = 0, kEdgeClass = 1, kElementClass = 2 };

struct MeshRecord {
    std::vector<MeshElement*> elements;  // slot n-1: element n
    std::vector<MeshNode*> nodes;
    std::vector<MeshEdge*> edges;
    int nodeCount = 0, elementCount = 0, edgeCount = 0;
    int firstSortedNode = 0, lastSortedNode = 0;
    int repairKind = kMeshNoRepairKind;
    float coincidenceTolerance = 0.0f;
    int checkEnabled[kMeshCheckKinds] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    float triMinAngle = 15.0f, triMaxAngle = 150.0f, quadMinAngle = 15.0f, quadMaxAngle = 150.0f;
    float warpageAngle = 25.0f;
    float aspectRatioLimit = 5.0f;
    float curvatureLimit = 0.5f, areaRatioLimit = 5.0f, foldedAngle = 165.0f, jacobianRatioLimit = 0.25f;
    DefectList pending[3];  // by entity class
    DefectList touched[3];
    int defectCount[kMeshCheckKinds] = {};
    std::vector<MeshPiece> droppedPieces;  // by the repair, in its order

    MeshRecord() = default;
    MeshRecord(const MeshRecord&) = delete;
    MeshRecord& operator=(const MeshRecord&) = delete;
    ~MeshRecord();

    MeshNode* Node(int n) const { return n >= 1 && n <= nodeCount ? nodes[static_cast<std::size_t>(n - 1)] : nullptr; }
    MeshElement* Element(int e) const
    {
        return e >= 1 && e <= elementCount ? elements[static_cast<std::size_t>(e - 1)] : nullptr;
    }
    MeshEdge* Edge(int e) const { return e >= 1 && e <= edgeCount ? edges[static_cast<std::size_t>(e - 1)] : nullptr; }
};

inline bool IsQuadraticType(int type) { return type == 4 || type == 5; }
// The number of corners of an element: 4 for types 1 and 4, else 3.
inline int CornerCount(const MeshElement& element)
{
    return element.type == 1 || element.type == 4 ? 4 : 3;
}
// The node at corner k (from 0) of an element.
inline int CornerNode(const MeshElement& element, int k)
{
    return element.nodeList[IsQuadraticType(element.type) ? 2 * k : k];
}

// The end of an edge other than n.
inline int OtherEdgeEnd(const MeshEdge& edge, int n) { return edge.node1 == n ? edge.node2 : edge.node1; }
// A live node that some element uses.
inline bool NodeHasElements(const MeshRecord& record, int n)
{
    return record.Node(n) != nullptr && !record.Node(n)->elementList.empty();
}

// The entity class of check kind 0..19.
MeshEntityClass CheckKindClass(int kind);

// The current mesh record (null when none).
MeshRecord* CurrentMeshRecord();

// Builders of the current record (a record built before is left to its
// owner); 0 success, 1 for a count <= 0, a null array or a failed allocation
// (nothing is left built then). No topology yet. Element nodes: 4 per element, a triangle repeating its
// first node in the fourth place.
int BuildMeshRecord(int nodeCount, int elementCount, const double* coordinates, const int* elementNodes);
int BuildMeshRecordWithIds(int nodeCount, int elementCount, const double* coordinates, const int* elementNodes,
                           const int* nodeIds, const int* elementIds, const int* propertyIds);
// Hands the current record back as new malloc'ed arrays (the old ones freed);
// 1 without a record, when an allocation fails or when the record holds
// quadratic elements, which four nodes per element cannot carry (pointers
// null, counts 0).
int FetchMeshArrays(int& nodeCount, int& elementCount, double*& coordinates, int*& elementNodes);
int FetchMeshRecord(int& nodeCount, int& elementCount, double*& coordinates, int*& elementNodes, int*& nodeIds,
                    int*& elementIds, int*& propertyIds);
// 1 when there is no current record.
int FreeMeshRecord();
// The first element (from 0) that names a node outside 1..nodeCount, with
// that node; false when every element node exists.
bool FindMissingElementNode(int nodeCount, int elementCount, const int* elementNodes, int& element, int& node);

int BuildNodeElementIncidence(MeshRecord& record);
int BuildMeshEdges(MeshRecord& record);
void RemoveDuplicateIncidences(MeshRecord& record);
int BuildMeshTopology(MeshRecord& record);
// Normals, topology, centroids, sorted node chain, one orientation per piece,
// the mesh turned upwards; 1 on failure.
int PrepareMeshRecord();
int PrepareMeshRecord(MeshRecord& record);

// enabled: index = check kind; limits: folded angle, warpage angle, tri min,
// tri max, quad min, quad max angle, curvature, aspect ratio, area ratio,
// Jacobian ratio.
int ApplyMeshCheckOptions(const int enabled[kMeshCheckKinds], const double limits[10]);
void ApplyMeshCheckOptions(MeshRecord& record, const int enabled[kMeshCheckKinds], const double limits[10]);
void GetDefectCounts(int counts[kMeshCheckKinds]);

void ComputeElementNormal(MeshRecord& record, MeshElement& element);
void ComputeElementNormals(MeshRecord& record);
void ComputeElementCentroid(MeshRecord& record, MeshElement& element);
void ComputeElementCentroids(MeshRecord& record);
int SortMeshNodes(MeshRecord& record);
void ResortMeshNode(MeshRecord& record, int node);
int UnifyElementOrientation(MeshRecord& record);
int LabelElementOrientation(MeshRecord& record);
void FlipElement(MeshRecord& record, int element);
void OrientMeshUpwards(MeshRecord& record);
int InferPropertyId(MeshRecord& record, int element);

// +1 when element e runs along its side j from the edge's node1 to node2, else -1.
int SideDirection(const MeshRecord& record, const MeshElement& element, int side);
// Local positions of side j of an element (corner j and corner j + 1).
void SideNodes(const MeshElement& element, int side, int& a, int& b);
// The mid-side node of side j of a quadratic element, -1 for a linear one.
int SideMidNode(const MeshElement& element, int side);

// Defect registry.
int AddDefect(MeshRecord& record, int kind, int entity);
void RemoveDefect(MeshRecord& record, int kind, int entity);
void ClearDefectKind(MeshRecord& record, int kind);
int NthDefect(const MeshRecord& record, int kind, int n);
void DropEntityDefects(MeshRecord& record, MeshEntityClass cls, int entity);
int MarkTouched(MeshRecord& record, MeshEntityClass cls, int entity);
int MarkElementTouched(MeshRecord& record, int element);
void RenumberInLists(MeshRecord& record, MeshEntityClass cls, int from, int to);
void PruneDefectLists(MeshRecord& record);
void ResetDefects(MeshRecord& record);
