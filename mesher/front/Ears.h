// Ear cutting at the sharp corners of a front loop, before its row.
#pragma once

#include "LoopPrep.h"
#include "SurfaceHost.h"

namespace pellum::front {

// CUT_EARS on the loop positions first .. last of a (last in and out): cuts
// one triangle at a time off a corner of class 1 sharper than 30 degrees
// whose two neighbours lie closer than 0.8 h (size mode 0) or than 0.4 times
// the two corner edges (other size modes), and compacts the loop after every
// cut.  A loop of three or four vertices is closed by one element when loop
// (its number among the fronts) is at most 1.  On return the loop is either
// consumed (last = first) or prepared again.  Returns 0, or 3 when the
// element table is full.
int CUT_EARS(SurfaceHost& h, int ns, LoopArrays& a, int first, int& last, int part, float size,
             int loop);

}  // namespace pellum::front
