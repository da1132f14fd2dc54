#pragma once

#include "QZVPoint3D.h"

#include <vector>

class QZVFEModel;
class QZVNode;
class QZVSymmetry;

// The symmetry plane of a part from the nodes of its symmetry condition: the
// orientation panel fits the normal, turns the part so that the plane
// becomes a coordinate plane (RotationBetween), collects the plane's nodes,
// rebuilds the symmetry line from them and sets the plane's constraints.

// 0 with plane 2 and the averaged boundary normal of the entity's nodes; 1
// (plane 0, normal (1, 0, 0) or the z-bound average) when no in-plane normal results.
int FitSymmetryPlane(const QZVSymmetry* entity, int& plane, QZVPoint3D& normal);
// Replaces the entity's records by the boundary nodes in the plane through
// its first node; 0, or 1 for a missing or invalid entity, plane 0 or a first
// node on no element.
int CollectSymmetryPlaneNodes(QZVSymmetry* entity, int plane);
// Defaults, the plane's fixed pairs, update; 0, or 1 for a missing or invalid
// entity or plane 0.
int SetSymmetryPlane(QZVSymmetry* entity, int plane);
// (0, 1, 0) for plane 1, (1, 0, 0) for any other value.
void SymmetryPlaneNormal(int plane, QZVPoint3D& out);
// Normalised sum of the stored boundary normals of the listed boundary nodes.
void AverageBoundaryNormal(QZVFEModel* model, const std::vector<QZVNode*>& nodes, QZVPoint3D& out);
// The boundary nodes p with |n.p - n.P0| below the tolerance, in boundary
// order; 0, or 1 when the model has no boundary nodes.
int CollectBoundaryNodesInPlane(const QZVPoint3D& p0, const QZVPoint3D& n, double tolerance, QZVFEModel* model,
                                std::vector<QZVNode*>& out);
