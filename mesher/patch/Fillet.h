// The quad patch, fillet and triangle fillet meshers, which spread side
// differences over transition rows and graded layers.
#pragma once

#include "PatchCore.h"

#include <vector>

namespace pellum::patch {

// arrange_n_in_m: n units over m slots (out[0 .. m-1]).
void arrange_n_in_m(int n, int m, int* out);

// check_final_mesh: done 1 when one of the finishing meshers took the loop.
int check_final_mesh(PatchCtx& c, PatchLoop& l, int& done, int& ones);
// quad_patch_mesh: rows off the longer sides until check_final_mesh takes the rest.
int quad_patch_mesh(PatchCtx& c, PatchLoop& l);

// fillet_mesh: graded layers between two rails; sidemean[1..4] by corner,
// start 0 or less: the corner with the smallest mean; crit 0 shortest cross lines.
int fillet_mesh(PatchCtx& c, PatchLoop& l, const float sidemean[5], int start, int crit);

// strip_loop: the loop of a strip between a lower and an upper line; false
// when it does not fit the loop arrays.
bool strip_loop(const PatchLoop& l, const PatchLoop& lower, const PatchLoop& upper, int rlow,
                int rhigh, int llow, int lhigh, PatchLoop& out);

// The three-cornered meshers.
int tri_fillet_mesh(PatchCtx& c, PatchLoop& l, const float sidemean[5], int start);
int tri_single_side_mesh(PatchCtx& c, PatchLoop& l, const float sidemean[5]);
int tri_fan_mesh(PatchCtx& c, PatchLoop& l);

}  // namespace pellum::patch
