// The repair step of each check kind: one signed entity number in (a node,
// edge or element number of the kind's class; negative when the same defect
// survived a whole pass), an int out: 0 done or nothing to do, 1 an edit
// failed; some steps also give -1 (declined) or 2 (a second kind of success).
// Every step returns 0 for an entity deleted earlier in the pass.
#pragma once

#include "MeshRecord.h"

int RepairDuplicateNode(MeshRecord& record, int element);
int RepairFreeNode(MeshRecord& record, int node);
int RepairCoincidentNode(MeshRecord& record, int node);
int RepairOrientation(MeshRecord& record, int element);
int RepairDuplicateElement(MeshRecord& record, int element);
int RepairWarpage(MeshRecord& record, int element);
int RepairAspectRatio(MeshRecord& record, int element);
int RepairTriMinAngle(MeshRecord& record, int element);
int RepairTriMaxAngle(MeshRecord& record, int element);
int RepairQuadMinAngle(MeshRecord& record, int element);
int RepairQuadMaxAngle(MeshRecord& record, int element);
int RepairJacobianRatio(MeshRecord& record, int element);
int RepairIllShaped(MeshRecord& record, int element);
// Deletes the element's piece unless it is the larger share of the mesh or its
// free loop merges onto the mesh close by; a piece deleted is described in
// record.droppedPieces.
int RepairMultipleMesh(MeshRecord& record, int element);
int PairTriangleIntoQuad(MeshRecord& record, int element);

// Edge kinds: non-manifold edges, free edges of gaps, slits and small holes, folds.
int RepairBifurcation(MeshRecord& record, int edge);
int RepairConnectivity(MeshRecord& record, int edge);
int RepairFolded(MeshRecord& record, int edge);
