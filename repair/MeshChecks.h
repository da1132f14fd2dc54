// The 20 mesh checks over a prepared mesh record and the geometric measures
// they use. Defects go into the record's registry; a check fails (1) only when
// memory runs out, or for the connectivity check on a mesh without elements.
#pragma once

#include "MeshRecord.h"

int RunMeshChecks(MeshRecord& record);
// On the current record: 1 when there is none or the run fails.
int RunMeshChecksOnCurrent();
int RunCheckKind(MeshRecord& record, int kind);
// After an edit: the touched nodes, edges and elements again, and the kinds
// that depend on the whole mesh (bifurcation, connectivity, multiple mesh).
int RecheckTouched(MeshRecord& record);
// The folded-element check over all edges again (after a change of orientation).
int RecheckFolded(MeshRecord& record);

// Measures; element, edge and node indices count from 0 where named "index",
// numbers from 1 otherwise.
double NodeDistance(const MeshRecord& record, int a, int b);
double AngleBetween(const double u[3], const double v[3]);
double AngleAtNode(const MeshRecord& record, int a, int b, int c);
double TriangleArea(const MeshRecord& record, int a, int b, int c);
double ElementArea(const MeshRecord& record, int elementIndex);
// Corner angles in degrees into angles[4], re-entrant corners as 360 minus
// the angle; returns the number of corners.
int ElementAngles(const MeshRecord& record, int elementIndex, double angles[4]);
// The first corner of the largest (or smallest) of count angles.
int ExtremeAngleCorner(const double angles[4], int count, bool largest);
// Free edges of an element that are not on the outer loop (label 2).
int CountedFreeEdges(const MeshRecord& record, int element);
// to - from as doubles.
void NodeVector(const MeshRecord& record, int from, int to, double v[3]);
double ElementAspectRatio(const MeshRecord& record, int elementIndex, double tolerance);
double WarpageAngle(const MeshRecord& record, int elementIndex);
double JacobianRatio(const MeshRecord& record, int elementIndex);
double FoldAngle(const MeshRecord& record, int edgeIndex);
bool IsFoldedEdge(const MeshRecord& record, int edge);
// An edge of more than two elements (a bifurcation) two of which run away from it
// the same way, their directions across it within about 25 degrees: they lie on
// each other there, where the sheets of a junction fan out apart.
bool ElementsLieOnEachOther(const MeshRecord& record, int edge);
// The bifurcations at which elements lie on each other.
int CountElementsOnEachOther(const MeshRecord& record);
double AreaRatioAtNode(const MeshRecord& record, int nodeIndex);
double AreaRatioToNeighbours(const MeshRecord& record, int element);
// The number of another element with more than two of this element's corners, 0 when none.
int FindDuplicateElement(const MeshRecord& record, int elementIndex);
double LengthScale(const MeshRecord& record);
// The bow of an edge's mid-side node: its distance from the line through the
// ends over the ends' distance; 0 for an edge without one.
double EdgeCurvature(const MeshRecord& record, int edge);
double SmallestFreeEdgeAngle(const MeshRecord& record, int node, int other);
double SlitAngle(const MeshRecord& record, int node, int other);
