// Debug writers of the general route: the loop sets as text files in the
// current folder, for people to look at.  Nothing in a mesh run calls them.
#pragma once

#include "ChordCheck.h"
#include "SurfaceHost.h"

#include <vector>

namespace pellum::front {

// DUMP_BDY_LOOPS: writes "BDY0.DAT" (selector 0) or "BDY1.DAT": the node ids
// of the loops of the first set (ids1, loop ends ends1[1 .. n1], the current
// loop cur marked), of the second set (ids2, ends2[1 .. n2]) and its first
// r entries.  All lists 1-based; entries beyond a list are left out.
void DUMP_BDY_LOOPS(const std::vector<int>& ids1, int n1, const std::vector<int>& ends1, int cur,
                    const std::vector<int>& ids2, int r, const std::vector<int>& ends2, int n2,
                    int selector);

// DUMP_UV_LOOPS: writes the loops in (u, v) as LIN geometry to
// "bdy_UV_pt.lin" and their segments' end nodes to "bdy_UV_pt.dat": the
// point (pu, pv), the point at position pos of the current loop, the row
// (primary points rowFirst .. rowLast), the current loop from pos on, the
// secondary loops of the enclosing loop and the primary loops of its group.
// flag1 and flag2 are not used; the three result flags are set to 0.
void DUMP_UV_LOOPS(SurfaceHost& h, const ChordLoops& l, int pos, int rowFirst, int rowLast,
                   float pu, float pv, int flag1, int flag2, int& res1, int& res2, int& res3);

}  // namespace pellum::front
