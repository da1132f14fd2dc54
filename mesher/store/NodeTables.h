// Node tables of the surface being meshed: (u,v) and element lists of its new nodes
// (ids above NODOFF) and of its boundary nodes.
#pragma once

namespace pellum {

struct Mesher;

int FIND_BNODE(Mesher& m, int id);
void GET_NODE_UV(Mesher& m, int id, float& u, float& v, int& err);
void SET_NODE_UV(Mesher& m, int id, float u, float v, int& err);
// list receives up to 10 element labels (list[0..count-1]).
void GET_NODE_ELMS(Mesher& m, int id, int& count, int* list);
// nodes[0..nnod-1]; mode 0 links, any other mode unlinks.
void LINK_ELM(Mesher& m, const int* nodes, int nnod, int label, int mode);
void OTHER_NBR(Mesher& m, int a, int b, int& result);

}  // namespace pellum
