// Closing the narrow wedge at a sharp point of the current loop (or at the
// two-point end of a narrow part), and the corner steps of the general route
// that hand their corners and new edges to it and to the crossing tests.
#pragma once

#include "ChordCheck.h"
#include "LoopPrep.h"
#include "MeshSurf.h"
#include "SharpCorners.h"
#include "SurfaceHost.h"

#include <functional>

namespace pellum::front {

// The chord check that the wedge closing asks before it closes across the
// loop: the chord between loop positions pa and pb; 0 to go on, otherwise
// the status that ends the closing (1 or -1: the loops were changed).
using WedgeChordCheck = std::function<int(int pa, int pb)>;

// What the wedge closing works on and hands back.
struct WedgeCall {
    int ns = 0, part = 0;
    float size = 0;            // the target element size
    WedgeChordCheck chord;     // empty: the chord is not checked
    int mode = 0;              // 0 a single sharp point ic, 1 the end ic, ic2
    int ic = 0, ic2 = 0;       // ic in and out
    int ip = 0, in = 0;        // the live points before ic and after ic (mode 0) or ic2
    float vp[3] = {}, lp = 0;  // unit vector from ic's node to ip's node, and their distance
    float vn[3] = {}, ln = 0;  // the same from ic's (mode 1: ic2's) node to in's node
    int closures = 0;          // grows by one for every wedge closed
    int chordStatus = 0;       // out: the chord check's status when it ended the closing
    int decline = 0;           // out: 1 when the wedge chain is too short (nothing done)
    int err = 0;               // out: the error of a node, cap or fill that failed
};

// CLOSE_WEDGE on the loop a with distinct points s .. e (class 0: left the
// loop).  The consumed points get class 0; the caller rebuilds its loop when
// the closure count grew.
void CLOSE_WEDGE(SurfaceHost& h, LoopArrays& a, int s, int e, WedgeCall& w);

// CLOSE_WEDGE_ALT: the older variant (a point's distance from the longer
// edge stops the walk only below class 5; the merge branch only in mode 0
// and by the best point's distance; no transition branch).
void CLOSE_WEDGE_ALT(SurfaceHost& h, LoopArrays& a, int s, int e, WedgeCall& w);

// CHAIN_EDGE_DIST on the node list L[1..n]: the smallest 3-D distance of the
// nodes L[4..n] whose foot lies on the segment L[1]-L[2]; flag 0 when one
// does (dmin 100000 and flag 1 otherwise).
void CHAIN_EDGE_DIST(SurfaceHost& h, const int* L, int n, float& dmin, int& flag);

// The loop sets of the chord check for the loop first .. last of a (its
// classes as the active flags), with its place among the front loops of f
// (nullptr or k 0: the loop alone).  pos0 (out): the index of position
// first in the primary arrays.
void chordLoopsOf(const LoopArrays& a, int first, int last, const surf::FrontLists* f, int k,
                  ChordLoops& l, int& pos0);

// SEG_CROSS_CHECK of the edge between loop positions p and q against the
// loop first .. last of a alone: 0, or 1 when it crosses a live edge.
int loopSegCross(SurfaceHost& h, const LoopArrays& a, int first, int last, int p, int q);

// The corner steps of the general route: the corner strip is the wedge
// closing (mode 0 at a sharp corner, mode 1 at a corner pair); new edges and
// the wedge's chord are tested against the loop and the other loops of its
// group.  With a repair count, while the fronts are rebuilt (loop number 0),
// a new edge that crosses them has the chord check split the loop along a
// diagonal or bridge a crossed hole in: the step ends with 1 or -1 and the
// loops that take the loop's place in the lists' pieces.  Otherwise a
// crossing ends the step with kEdgeCrossed and leaves the loops as they are.
class FrontCorners final : public CornerSteps {
public:
    explicit FrontCorners(SurfaceHost& h) : h_(h) {}
    // The front loop number k of f that the next calls work on (0: none).
    void bind(surf::FrontLists* f, int k) { f_ = f, k_ = k; }
    // Counts the splits and bridges made; none are made without it.
    int* repairs = nullptr;
    // Counts the bridges alone (may stay null).
    int* merges = nullptr;

    void cornerStrip(const CornerCall& c, LoopArrays& a, int first, int& last, int j, int j2,
                     int jm, int jp, int& counter, int kind, int& result, int& general,
                     int& status) override;
    int checkNewEdges(const CornerCall& c, LoopArrays& a, int first, int last, int p,
                      int q) override;
    int segCrossCheck(const CornerCall& c, LoopArrays& a, int first, int last, int p,
                      int q) override;

private:
    SurfaceHost& h_;
    surf::FrontLists* f_ = nullptr;
    int k_ = 0;
};

}  // namespace pellum::front
