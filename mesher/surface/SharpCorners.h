// Sharp-corner treatment of a front loop.
#pragma once

#include "LoopPrep.h"
#include "SurfaceHost.h"

namespace pellum {

// What a corner step hands to the steps below besides the loop.
struct CornerCall {
    int ns = 0;
    int part = 0;
    float size = 0;     // the element size h
    int edgeCheck = 0;  // 1: the chosen edges are checked against the loops
};

// The steps of the general route that the corner treatments hand corners
// and new edges to (the wedge closing in the variable-size modes, crossing
// checks of new edges); without them a corner stays with the treatment here.
class CornerSteps {
public:
    virtual ~CornerSteps() = default;
    // CORNER_STRIP at the corner j (kind 0: a single sharp corner, j2 = j)
    // or at the corner pair j, j2 (kind 1); jm is the live neighbour before
    // j, jp the one after j2.  counter grows by the elements made; general 1
    // sends the corner on to the caller's own kinds; result non-zero or
    // status 1 and above end the caller.
    virtual void cornerStrip(const CornerCall& c, LoopArrays& a, int first, int& last, int j,
                             int j2, int jm, int jp, int& counter, int kind, int& result,
                             int& general, int& status) = 0;
    // CHECK_NEW_EDGES for the edge between loop positions p and q: 0 to go on.
    virtual int checkNewEdges(const CornerCall& c, LoopArrays& a, int first, int last, int p,
                              int q) = 0;
    // SEG_CROSS_CHECK for the edge p-q: 0 none crossed, 1 the loop itself,
    // 3 another loop of its region, 4 a loop of another region.  Changes nothing.
    virtual int segCrossCheck(const CornerCall& c, LoopArrays& a, int first, int last, int p,
                              int q) = 0;
};

// SHARP_CORNERS: corner > 0 treats only that position, otherwise every
// position of class 1, 2 or 9.  Status above 0 on a failure.
void SHARP_CORNERS(SurfaceHost& h, int ns, LoopArrays& a, int first, int& last, int part,
                   float size, int corner, int edgeCheck, int& result, int& status,
                   CornerSteps* steps = nullptr);

// The nearest position before (dir -1) or after (dir 1) p, cyclically in
// first .. last, whose class is not 0; p itself when there is none.
int liveNeighbour(const LoopArrays& a, int first, int last, int p, int dir);

// TRI_HAS_VERTEX: 1 when a live loop vertex lies in the (u, v) triangle a, b, c.
int TRI_HAS_VERTEX(const LoopArrays& l, int a, int b, int c, int first, int last);

}  // namespace pellum
