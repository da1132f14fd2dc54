// Sharp-corner treatment of a front loop.
#pragma once

#include "LoopPrep.h"
#include "SurfaceHost.h"

namespace pellum {

// The steps of the general route that the corner treatment hands corners
// and new edges to (corner strips in the variable-size modes, crossing
// checks of new edges); absent steps leave the corner to the treatment here.
class CornerSteps {
public:
    virtual ~CornerSteps() = default;
    // CORNER_STRIP: general = 1 sends the corner on to the kinds here.
    virtual void cornerStrip(LoopArrays& a, int first, int& last, int j, int jm, int jp,
                             int& counter, int& result, int& general, int& status) = 0;
    // CHECK_NEW_EDGES for the node pair (p, q): result 0 to go on.
    virtual int checkNewEdges(LoopArrays& a, int first, int last, int p, int q) = 0;
};

// SHARP_CORNERS: corner > 0 treats only that position, otherwise every
// position of class 1, 2 or 9.  Status above 0 on a failure.
void SHARP_CORNERS(SurfaceHost& h, int ns, LoopArrays& a, int first, int& last, int part,
                   float size, int corner, int edgeCheck, int& result, int& status,
                   CornerSteps* steps = nullptr);

// TRI_HAS_VERTEX: 1 when a live loop vertex lies in the (u, v) triangle a, b, c.
int TRI_HAS_VERTEX(const LoopArrays& l, int a, int b, int c, int first, int last);

}  // namespace pellum
