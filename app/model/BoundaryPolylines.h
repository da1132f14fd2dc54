#pragma once

class Polyline;
class QZVFEModel;
class QZVNode;
class QZVProcessEntity;

// Condition lines that run along the part's free boundary (blank holder
// lines), and the rebuilding of a symmetry line from its nodes.

// The nodes of boundary loop 0, the first once more at the end; highlighted,
// of the line kind, closed.
void FillPolylineFromOuterBoundary(QZVFEModel& model, Polyline& line, int lineKind);
void FillPolylineFromBoundary(QZVFEModel& model, int loop, Polyline& line, int lineKind);
// Grows a blank-holder line to the picked boundary node along the boundary,
// at the end nearer to it (ties, and the first point picked again, at the
// end); 0 done, 1 for a node off the
// boundary or a path that cannot be had (line unchanged).
int ExtendPolylineAlongBoundary(Polyline& line, QZVFEModel& model, QZVNode* node);
// Appends the node's position as a vertex unless it is off the boundary or
// already on the line (within 0.3 per coordinate); 0.
int AddBoundaryNodeToPolyline(Polyline& line, QZVFEModel& model, QZVNode* node);
// Deletes the first point within 0.3 of a boundary node; 0.
int RemoveBoundaryNodeFromPolyline(Polyline& line, QZVFEModel& model, QZVNode* node);
// The entity's line refilled from its constraint nodes in record order; 0,
// or 1 (a record without node, or no line to fill).
int RebuildEntityPolyline(QZVProcessEntity* entity);
