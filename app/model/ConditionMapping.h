#pragma once

#include "PtrVector.h"

#include <vector>

class Polyline;
class QZVElement;
class QZVElementLinePoint;
class QZVElementPointValues;
class QZVFEModel;
class QZVNodalConstraint;
class QZVNode;
class QZVPoint3D;

// Turning a process condition's line into the mesh data its entity stores.
// Every mapping except GetPolylineBoundaryNodes empties the list it fills
// first (deleting the records of a record list).

// New vertex points, one per node at its position on the node's first
// element; 0, or 1 (line left empty) for a null node or a node without element.
int FillPolylineFromNodes(Polyline& line, const std::vector<QZVNode*>& nodes);
// The boundary node nearest to each point, consecutive repeats dropped;
// QZVExceptionNullPointer for a null line or model.
void GetPolylineBoundaryNodes(const Polyline* line, QZVFEModel* model, std::vector<QZVNode*>& nodes);
// One record per distinct nearest node (of the whole model, or of the
// boundary), for every point or only the vertices; 0.
int MapConstraintNodes(bool verticesOnly, const Polyline& line, QZVFEModel& model,
                       PtrVector<QZVNodalConstraint>& records);
int MapConstraintBoundaryNodes(bool verticesOnly, const Polyline& line, QZVFEModel& model,
                               PtrVector<QZVNodalConstraint>& records);
// Inside test in the x-y plane against the closed polygon of the line's vertices.
bool IsInsideConditionPolygon(const Polyline& line, const std::vector<const QZVPoint3D*>& vertices,
                              const QZVPoint3D& point);
// Elements inside the line: a triangle with its integration point inside, a
// quadrilateral with at least 2 of its 4.
void MapWeldedBlankElements(const Polyline& line, QZVFEModel& model, PtrVector<QZVElement>& elements);
void MapTrimAreaElements(const Polyline& line, QZVFEModel& model, PtrVector<QZVElement>& elements);
// One record per element with an integration point inside, a slot per point.
void MapPressurePadElements(const Polyline& line, QZVFEModel& model, PtrVector<QZVElementPointValues>& records);
// Moves every vertex onto the element of a neighbouring traced point at its
// local coordinates (carries section lines from the part to the developed
// blank, whose elements correspond one to one); 0. A vertex without a traced
// neighbour (the first of two adjacent vertices, a one-point line) stays.
int MoveVerticesOntoMesh(Polyline& line, QZVFEModel& model);
// Element line points of the crossing points, merged per element; 0, or 1
// (no records) when an interior point lies on no element.
int MapDrawBeadLine(const Polyline& line, QZVFEModel& model, PtrVector<QZVElementLinePoint>& records);
