// A boundary loop of one surface as a doubly linked chain of segments between boundary
// nodes, each end with its node number and (u, v); the records of the boundary clean-up
// before meshing.
#pragma once

namespace pellum::alt {

struct BdySeg3dbl {
  int start = 0;
  float su = 0, sv = 0;
  int end = 0;
  float eu = 0, ev = 0;
  BdySeg3dbl* prev = nullptr;
  BdySeg3dbl* next = nullptr;
};

struct BdySeg3dblList {
  BdySeg3dbl* first = nullptr;
  BdySeg3dbl* last = nullptr;
  int count = 0;
};

// nullptr after "creat_bdy_3dbl_seg: not enough menory" when memory ran out.
BdySeg3dbl* creat_bdy_3dbl_seg(int start, float su, float sv, int end, float eu, float ev);
void init_seg_list(BdySeg3dblList& list);
void append_bdy_3dbl_seg(BdySeg3dblList& list, BdySeg3dbl* seg);
// Links seg in after `after` and counts it.
void insert_bdy_3dbl_seg_after(BdySeg3dblList& list, BdySeg3dbl* after, BdySeg3dbl* seg);
// Unlinks seg, frees it and counts it off.
void remove_bdy_3dbl_seg(BdySeg3dblList& list, BdySeg3dbl* seg);
void free_bdy_3dbl_seg_list(BdySeg3dblList& list);

}  // namespace pellum::alt
