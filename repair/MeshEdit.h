// Editing operations of the mesh record for the repair steps: every one keeps
// the incidences, edges, normals and the sorted node chain valid and marks
// what it changes as touched. Deleted entities leave empty slots until the
// compaction at the end of a repair pass. A failed allocation throws
// std::bad_alloc, which the repair run turns into its failure result.
#pragma once

#include "MeshRecord.h"

#include <vector>

// Queries.
int FindEdgeBetween(const MeshRecord& record, int a, int b, int& element);
int FindEdgeElement(const MeshRecord& record, int a, int b, int& element, int c);
int OtherSideNode(const MeshRecord& record, int a, int b, int element);
int NodeOrderInElement(const MeshRecord& record, int element, int a, int b);
int NextFreeEdgeByAngle(const MeshRecord& record, int n, int k, int label, int& node);
int FindNearestFreeNode(const MeshRecord& record, int node, double tolerance);
void ShortestElementSide(const MeshRecord& record, int element, int& a, int& b);
double LongestElementSide(const MeshRecord& record, int element, int& a, int& b);
void TwoShortestSides(const MeshRecord& record, int element, int& a, int& b, int& c, int& d);
double ShortestEdgeAtNode(const MeshRecord& record, int node);
int SmallestAreaElement(const MeshRecord& record, const std::vector<int>& elements);

// Building; the new entity's number is the count afterwards (0 when nothing was added).
int AddNode(MeshRecord& record, float x, float y, float z, bool sorted);
int AddMidpointNode(MeshRecord& record, int a, int b);
int AddCentroidNode(MeshRecord& record, const int* nodes, int count);
// 3, 4, 6 or 9 nodes (types 2, 1, 5, 4; quadratic ones with each corner
// followed by its side's mid-side node, the centre last); 0 (nothing added)
// for another count, a missing node, or a linear element in a quadratic
// record and the other way round.
int AddElement(MeshRecord& record, const int* nodes, int count, int propertyId);
int AddTriangleLike(MeshRecord& record, int reference, int a, int b, int c, int propertyId);
int AddQuadLike(MeshRecord& record, int reference, int a, int b, int c, int d, int propertyId);

// Deleting.
void DeleteElement(MeshRecord& record, int element);
void RemoveElementFromEdge(MeshRecord& record, int element, int edge);
void DeleteEdge(MeshRecord& record, int edge);
void DeleteNode(MeshRecord& record, int node);
void FlipAndMarkElement(MeshRecord& record, int element);

// Merging and splitting.
void MergeNodes(MeshRecord& record, int a, int b);  // a into b
void MergeDuplicateEdges(MeshRecord& record, int edge);
// Four-node quadrilaterals into two triangles, nine-node ones into two
// six-node triangles, along the shorter diagonal.
void SplitQuads(MeshRecord& record, const int* elements, int count);
void SplitQuadAtLargestAngle(MeshRecord& record, int element);
void RemoveSliverTriangle(MeshRecord& record, int element);
void CollapseShortestSide(MeshRecord& record, int element);
int CollectMeshRegion(MeshRecord& record, int element, std::vector<int>& out, int label, int& freeElement);
int MergeCloseFreeNodes(MeshRecord& record, const std::vector<int>& nodes);

// Operations outside the repair steps.
// Splits every quadrilateral of the current record, then compacts edges and
// elements; 1 without a current record or when memory runs out.
int SplitAllQuads();
// Deletes every node without elements, in node order.
void DeleteFreeNodes(MeshRecord& record);
// Moves each listed node that is the mid-side node of one of its edges to the
// middle of that edge.
void CentreMidSideNodes(MeshRecord& record, const int* nodes, int count);
// Moves each listed node that is the centre node of a nine-node quadrilateral
// to half the sum of its mid-side nodes less a quarter of the sum of its
// corners: the centre of the quadratic map through the eight boundary nodes.
void PlaceCentreNodes(MeshRecord& record, const int* nodes, int count);
// Two elements of three or four nodes that share exactly one side are cut anew
// from their outline (in the first element's direction) with the shared side
// one node further on, keeping their node counts; no property id; edges and
// elements compacted. False (nothing changed) otherwise.
bool SwapSharedSide(MeshRecord& record, const int pair[2]);
// Two triangles sharing one side become the quadrilateral of their four nodes,
// oriented like the first, with an inferred property id; edges and elements
// compacted. False (nothing changed) otherwise.
bool MergeTrianglePair(MeshRecord& record, const int pair[2]);

// Compaction: each empty slot takes the last entity, renumbered everywhere.
void CompactNodes(MeshRecord& record);
// CompactNodes without renaming the nodes in the defect lists.
void CompactNodeTable(MeshRecord& record);
void CompactEdges(MeshRecord& record);
void CompactElements(MeshRecord& record);
