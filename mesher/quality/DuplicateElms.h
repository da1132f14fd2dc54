// Duplicate and overlapping elements, and the operations that every quality repair
// shares: merging two nodes by their attributes and splitting the elements of a side at
// a node on it.  Everything works through the node-to-element map.
#pragma once

namespace pellum {

struct Mesher;
struct NodeElmMap;

// Result codes of fix_duplicate_elm: 0 nothing found; 2 found and removed; 3 found and
// not changed; 4 found and repaired.
void fix_duplicate_elms(Mesher& m, int first, int last, int mode, int pair[2], int& created,
                        NodeElmMap& map);
void fix_duplicate_elm(Mesher& m, int e, int mode, int& created, int& code, NodeElmMap& map);
// Accepts two elements on the two copies of a face given twice (surfaces that the run paired
// as lying on one place): each copy keeps its own mesh; one is left out after the mesh check.
bool copies_of_one_face(const Mesher& m, int e, int f);
// Accepts two elements on two pieces the preparation cut from one surface of the model:
// lying folded back on each other, they are that surface's layers where it folds over
// itself, a fold of the model and not of the mesh, which no repair is to undo.
bool layers_of_a_model_fold(const Mesher& m, int e, int f);

// A node is movable when its attribute is at most 1.
bool movable(Mesher& m, int node);
// result 1 A survives, 2 B survives, 0 nothing merged.  Two border nodes are merged only
// when that keeps one border loop apart from the others and leaves the merged node on a
// single run of its loop.
void merge_node_pair(Mesher& m, int a, int b, int& result, NodeElmMap& map);
// Whether splitting the elements on side a-b at node c (elements other than `skip`) keeps
// the mesh conforming: the new side from c to the far corner of each element split must
// not join two nodes that already share an element, and no quad on a-b may hold c.
bool split_keeps_conformity(Mesher& m, int a, int b, int c, int skip, const NodeElmMap& map);
// The border sides at a node (sides of exactly one live shell element other than `skip`),
// and whether side a-b is a side of no live shell element other than `skip` (a border
// side once `skip` is gone).  A repair that moves a border node
// onto a border side would join two border loops or pinch the region.
int border_sides(Mesher& m, int node, int skip, const NodeElmMap& map);
bool side_on_border(Mesher& m, int a, int b, int skip, const NodeElmMap& map);
void split_elms_at_edge_node(Mesher& m, int a, int b, int c, int& created, int& status,
                             NodeElmMap& map);
void fix_overlapping_quads(Mesher& m, int e, const int* en, int epart, int f, const int* fn,
                           int& result, int& created, NodeElmMap& map);

}  // namespace pellum
