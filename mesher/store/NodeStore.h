// The node and element store: every change of the node and element tables goes
// through these operations.  Node ids and element ids are slot indices (1-based).
// Node lists passed in are plain arrays counted from 0 (node 1 is list[0]).
#pragma once

#include "base/MesherState.h"

namespace pellum {

// Packed integers (truncating division on 32-bit words).
inline void IPACK100(int& a, int b) { a = a * 100 + b; }
inline int IDIV100(int a) { return a / 100; }
inline int IMOD100(int a) { return a - 100 * (a / 100); }
inline void IPACK1000(int& a, int b) { a = a * 1000 + b; }
inline int IDIV1000(int a) { return a / 1000; }
inline int IMOD1000(int a) { return a - 1000 * (a / 1000); }

// Element descriptor: kind, part, node count and three small values.
void PACK_ELM7(ElmDsc& d, int kind, int part, int nnod, int s1 = 0, int s2 = 0, int s3 = 0);
int ELM7_KIND(const ElmDsc& d);
int ELM7_PART(const ElmDsc& d);
int ELM7_NNOD(const ElmDsc& d);

void ADD_NODE0(Mesher& m, const float* xyz, int& id, int& status);
void ADD_NODE_CHK(Mesher& m, const float* xyz, int& id, int& status);
void ADD_NODE(Mesher& m, int ns, const float* xyz, int& id, float u, float v, int attr,
              int& status);
void DEL_NODE(Mesher& m, int id, int mode);
// Takes back the slots of the nodes after node n when every one of them is deleted (a
// surface's mesh taken back before it is meshed anew): the next node added takes slot
// n + 1 and its label, so a surface meshed twice counts its second mesh's nodes only
// against its node table.  Returns whether the slots were taken back.
bool TAKE_BACK_NODES(Mesher& m, int n);

void ADD_ELM(Mesher& m, const int* nodes, int kind, int part, int nnod, int split);
void ADD_ELM_CHK(Mesher& m, const int* nodes, int kind, int part, int nnod, int split,
                 int& status);
void MAKE_ELM(Mesher& m, const int* nodes, int kind, int part, int nnod, int& id,
              int& status, int nolink, int word2);
void DEL_ELM(Mesher& m, int e, int nolink);
void SET_ELM(Mesher& m, const int* nodes, int e, int oldn, int newn, int part, int kind,
             int nolink);
void ELM_INFO(Mesher& m, int e, int& nnod, int& part, int& kind);
// COINCIDENT_RULE: what repeated nodes make of an element of nnod nodes nd[0..nnod-1]:
// 0 it stays, 1 it has collapsed and goes, 2 the quad becomes the triangle tri[0..2].
int COINCIDENT_RULE(const int* nd, int nnod, int tri[3]);
// CHECK_COINCIDENT: applies COINCIDENT_RULE to element e (result as the rule's).
void CHECK_COINCIDENT(Mesher& m, int e, int* nodes, int& nnod, int part, int& result,
                      int nolink);
void REPL_NODE(Mesher& m, int oldId, int newId, int first, int last);

// Compacts the nodes from n0 on, keeping only those that elements from e0 on use.
void COMPRESS_NODES(Mesher& m, int n0, int e0);

// UV_TURN: sign of (p2 - p1) x (p3 - p1) in (u,v), times the current surface's
// orientation flag when that is set.
void UV_TURN(Mesher& m, const float* p1, const float* p2, const float* p3, int& result);

}  // namespace pellum
