// Records of the advancing front on one surface: mesh nodes, triangles, the element
// list, and the front-node table with each node's neighbours along the front.
#pragma once

namespace pellum::alt {

struct ElemNode {
  int node = 0;        // node id; -1 for the heap's placeholders
  int loop = 0;        // 1-based boundary loop, 0 inside the surface
  int index = 0;       // position in the front-node table
  int geometry = -1;   // 1 once normal and metric are stored
  float u = 0, v = 0;
  float normal[3] = {};
  float E = 0, F = 0, G = 0;
};

// Neighbour i lies across the edge from node i to node i + 1.
struct SurfElem {
  ElemNode* node[3] = {};
  SurfElem* neighbour[3] = {};
  SurfElem* next = nullptr;
};

struct ElemNodeCell {
  ElemNode* node = nullptr;
  ElemNodeCell* next = nullptr;
};

struct FrontNodeEntry {
  ElemNode* node = nullptr;
  ElemNodeCell* neighbours = nullptr;
  int count = 0;
  int interior = -1;  // interior-node record during smoothing
};

constexpr int kFrontNodeLimit = 20000;

ElemNode* create_new_elem_node(double u, double v, int node, int loop, int index);
// Same node id, u and v each within 0.0001.
bool same_elem_node(const ElemNode* a, const ElemNode* b);
// table holds kFrontNodeLimit entries.
void record_elem_node_data(FrontNodeEntry* table, int& fill, ElemNode* node, int& error);
SurfElem* create_new_surf_elem(ElemNode* n0, ElemNode* n1, ElemNode* n2);
void push_surf_elem(SurfElem*& list, SurfElem* e);
template <class T>
void clear_link(T*& link) {
  link = nullptr;
}
// Frees the element list.
void free_surf_elem_list(SurfElem*& list);

ElemNodeCell* create_elem_node_doub_ptr(ElemNode* node);
void connect_two_elem_nodes(FrontNodeEntry* table, int fill, ElemNode* p, ElemNode* q, int& error);
void disconnect_two_elem_nodes(FrontNodeEntry* table, int fill, ElemNode* p, ElemNode* q);
// Unlinks and frees every cell naming node (by record); gives how many went.
int remove_neighbour_cells(ElemNodeCell*& head, const ElemNode* node);
ElemNodeCell* find_neighbour_cell(ElemNodeCell* list, int nodeId);
void free_cell_list(ElemNodeCell*& head);
void free_front_node_table(FrontNodeEntry* table, int fill);

}  // namespace pellum::alt
