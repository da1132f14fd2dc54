// The node-to-element map of the quality improvement: for every node id 1..250000 the
// list of the shell elements that use it, over the whole model, kept current by the
// mapped wrappers of the node and element store below.
#pragma once

#include <memory>
#include <vector>

#include "geom/SurfaceProject.h"

namespace pellum {

struct Mesher;

constexpr int kMapNodes = 250000;  // node ids with a list slot

// NODE_ELM_MAP.  A slot without a head stands for a node never entered; a head with an
// empty list is kept until a later removal meets it or the map is released.
struct NodeElmMap {
  struct Head {
    bool present = false;
    std::vector<int> elms;  // each element at most once, in the order added
  };
  std::vector<Head> heads;  // slot = node id - 1; grows with the largest node entered
  // The surfaces' nearest points for the nodes the repairs place (made on first use); a
  // cache of the current surface's grid, whatever the map's constness.
  mutable std::unique_ptr<SurfaceProjector> projector;
  bool hasHead(int node) const {
    return node >= 1 && node <= int(heads.size()) && heads[node - 1].present;
  }
};

// Neighbour record: the neighbour, the number of nodes it shares with the element
// searched and, per shared node, its 1-based position in that element.
struct NbrRec {
  int elm = 0;
  int count = 0;
  int pos[8] = {};
};

// A live shell element: label above 0, kind 4, 3 or 4 nodes.  nnod and part out.
bool shellElm(Mesher& m, int e, int& nnod, int& part);
// The live shell elements other than e with the side a-b: `same` run it from a to b,
// `other` from b to a.
void sideUsers(Mesher& m, const NodeElmMap& map, int e, int a, int b, int& same, int& other);

void build_node_elm_map(Mesher& m, int first, int last, NodeElmMap& map, int& status);
void add_elm_to_node_map(NodeElmMap& map, int elm, const int* nodes, int nnod, int& status);
void remove_elm_from_node_map(NodeElmMap& map, int elm, const int* nodes, int nnod,
                              int& status);
void find_elm_neighbours_mapped(Mesher& m, int elm, int nnod, std::vector<NbrRec>& recs,
                                const NodeElmMap& map);
// The same records from the element lists of the current surface's node tables (at
// most 10 elements per node), for node ids of any size.
void find_elm_neighbours(Mesher& m, int elm, int nnod, std::vector<NbrRec>& recs);
void free_node_map_entry(int node, NodeElmMap& map);
void get_node_elms_mapped(int node, std::vector<int>& list, const NodeElmMap& map);

void delete_elm_mapped(Mesher& m, int elm, int mapFlag, NodeElmMap& map);
void update_elm_mapped(Mesher& m, const int* nodes, int elm, int oldn, int newn, int part,
                       int kind, int mapFlag, NodeElmMap& map);
void make_elm_mapped(Mesher& m, const int* nodes, int kind, int part, int nnod, int& elm,
                     int& status, int mapFlag, NodeElmMap& map, int word2);
void delete_node_mapped(Mesher& m, int node, int mapFlag, NodeElmMap& map);
void merge_node_mapped(Mesher& m, int a, int b, NodeElmMap& map, int midpoint);

// A new node at p with attribute 0 (movable) and no map list; id 0 when the node
// table is full.
int add_node_free(Mesher& m, const float* p);

}  // namespace pellum
