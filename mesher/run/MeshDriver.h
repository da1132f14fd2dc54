// The mesh driver: selection of the surfaces, size checks, boundary orientation and
// sorting, the common edge nodes, meshing surface by surface, quality and statistics.
#pragma once

namespace pellum {

struct Mesher;
class MesherParts;

void MESH_DRIVER(Mesher& m, int& status, MesherParts& parts);
// The driver up to and including the common edge nodes (start, step 1, step 2).
// Returns the number of selected surfaces; 0 with a status, or with `stopped` set when
// the common-edge step failed, means nothing is to be meshed.
int MESH_DRIVER_EDGES(Mesher& m, int& status, bool& stopped);

void SELECT_SURFS(Mesher& m, int& count);
// Whether surface ns is a B-spline surface of a selected part.
bool meshedBspline(Mesher& m, int ns);
// The part "MESH" (kind 4) that receives the mesh, made current; false after the message
// when the part table is full.
bool ADD_MESH_PART(Mesher& m);
// box (as BOX6) of the 3-D boundary loops of surface ns.
void BDY_BOX(Mesher& m, int ns, float* box);
// Collects the (u,v) boundary curves of surface ns; false when they do not fit.
bool GET_BDYUV(Mesher& m, int ns);
// box = (xmin, xmax, ymin, ymax, zmin, zmax) of n points pts[3*i..].
void BOX6(const float* pts, int n, float* box);
// Heap sort of the n boxes (1-based tables) by component key (1..6), list moves along.
void HSORT_BOX(Mesher& m, int n, int key);

// MESH_STATS: the closing quality block of the message file.
void MESH_STATS(Mesher& m);

}  // namespace pellum
