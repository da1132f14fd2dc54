// The chord crossing check of the general route: a proposed chord between
// two points of the current loop is tested against the loops of its region;
// a crossed loop is split along a diagonal, a crossed hole bridged in.
#pragma once

#include "SurfaceHost.h"

#include <array>
#include <vector>

namespace pellum::front {

// Two sets of loops stored one after the other (1-based, entry 0 unused),
// each loop closed by repeating its first point.  The primary set is a stack
// whose last loop f is the current one; tags 0 alone, -1 encloses holes,
// k > 0 a hole of loop k.  Secondary loops a .. b carry owner tags (the
// enclosing primary loop, a - 1 still to be placed, -10 copied over).
struct ChordLoops {
    std::vector<int> pid{0}, act{0};
    std::vector<float> pu{0}, pv{0};
    std::vector<int> pend{0}, ptag{0};
    int f = 0;
    std::vector<int> sid{0};
    std::vector<float> su{0}, sv{0};
    std::vector<int> send{0}, sown{0};
    int a = 1, b = 0;
    int uenc = 0;     // the primary loop whose region is being meshed
    int bridged = 0;  // out: the secondary loop that a bridge joined in (0 none)

    int first(int k) const { return k > 1 ? pend[k - 1] + 1 : 1; }
    int sfirst(int k) const { return k > 1 ? send[k - 1] + 1 : 1; }
};

// SUBLOOP_CCW: 0 when the part of list[1..n] from position a forward to b,
// closed by the chord b-a, runs counter-clockwise; 1 otherwise.
int SUBLOOP_CCW(SurfaceHost& h, const std::vector<int>& list, int n, int a, int b);

// CHECK_CHORD: the chord pa-pb (point indices of the current loop, whose
// distinct points are s .. e) with its segments seg (node-id pairs).
// Status 0 nothing crossed; 1 the current loop was split; -1 a hole was
// bridged in; -10 no active point between pa and pb; -12 no diagonal;
// -13 no bridge.
int CHECK_CHORD(SurfaceHost& h, int ns, ChordLoops& l, int pa, int pb,
                const std::vector<std::array<int, 2>>& seg, float size, int s, int e);

// SEG_CROSS_CHECK: the crossing search of CHECK_CHORD alone, changing
// nothing: 0 none, 1 the current loop, 3 another primary loop of the
// region, 4 a secondary loop.
int SEG_CROSS_CHECK(SurfaceHost& h, const ChordLoops& l, int pa, int pb,
                    const std::vector<std::array<int, 2>>& seg, int s, int e);

// SPLIT_LOOP: the current loop, given by its position list, is cut along
// the diagonal between positions m and apex.
void SPLIT_LOOP(SurfaceHost& h, int ns, const std::vector<int>& list, int n, int m, int apex,
                ChordLoops& l, float size);

// BRIDGE_HOLE: hole loop j (status 3 primary, 4 secondary) is joined into
// the current loop by the bridge from position m to the hole's point k.
void BRIDGE_HOLE(SurfaceHost& h, int ns, const std::vector<int>& list, int n, int m, int status,
                 int j, int k, ChordLoops& l, float size);

}  // namespace pellum::front
