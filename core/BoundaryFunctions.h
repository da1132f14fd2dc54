#pragma once

#include <vector>

class QZVFEModel;
class QZVNode;
class QZVPoint3D;

// Walks along the boundary loops of a finite-element part. The boundaries
// are built when missing. "The boundary" of a node is the loop it lies on.

// Distance along the boundary from a to b the shorter way round their loop;
// 0 when either node is not a boundary node, they lie on different loops, or
// the model has no boundary.
double BoundaryDistance(QZVFEModel* model, const QZVNode* a, const QZVNode* b);

// The boundary node (of any loop) nearest to the point; null when the model has no boundary.
QZVNode* FindNearestBoundaryNode(QZVFEModel* model, const QZVPoint3D& point);

// Among the loops after the first (the cut-outs), the index of the loop whose
// nearest node is closest to the point (a loop at distance 0 is taken at
// once); -1 when the model has only one loop or none.
int FindNearestCutoutLoop(QZVFEModel* model, const QZVPoint3D& point);

// Empties the list and fills it with the boundary nodes from `from` to `to`,
// both included, in path order along the shorter way (forward on ties); the
// single node when both are the same. 0 done, 1 when either node is not on
// the boundary, they lie on different loops, or the boundary cannot be built.
int GetBoundaryNodesBetween(QZVFEModel* model, const QZVNode* from, const QZVNode* to, std::vector<QZVNode*>& nodes);

// True when the node lies on a boundary loop of the model.
bool IsBoundaryNode(QZVFEModel* model, const QZVNode* node);

// True when the model has more than one boundary loop and the node lies on a
// loop other than the first (outer) one.
bool IsOnCutoutBoundary(QZVFEModel* model, const QZVNode* node);
