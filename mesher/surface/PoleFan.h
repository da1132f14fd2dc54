// Wide poles of the boundary loops: a loop node where the surface collapses a side of
// its parameter box into one point (the apex of a flat cap fanned out from its middle,
// the end of a closed section collapsed into its centre).  In (u, v) the collapsed side
// has length and the node is a sharp corner between its loop neighbours; in space the
// surface fans out from it by the angle that its iso-lines sweep.  Where that angle is
// wide, an element sound in (u, v) between nodes on either side of the pole lies flat or
// folded in space.  Where the route left such an element, the pole is fanned by triangles
// of its own, and the route meshes anew the loops with the fan's outer nodes in the pole's
// place.
#pragma once

#include "LoopPrep.h"
#include "SurfaceHost.h"

#include <vector>

namespace pellum::surf {

// The collapsed side through a pole: the parameter along it (t, u when alongU) and the
// one across it (w), the side's w and the box's far side.
struct PoleSide {
    bool alongU = true;
    float w = 0, far = 0;
    float t(const LoopArrays& a, int p) const { return alongU ? a.u[p] : a.v[p]; }
    float cross(const LoopArrays& a, int p) const { return alongU ? a.v[p] : a.u[p]; }
    void eval(SurfaceHost& h, int ns, float t, float w, float q[3]) const
    {
        if (alongU)
            h.evalSurf(ns, t, w, q);
        else
            h.evalSurf(ns, w, t, q);
    }
};

// The side of the box through loop position p that the surface collapses (within tol in
// space) into the pole's point between its neighbours' parameters, if there is one.
bool collapsedSide(SurfaceHost& h, int ns, const LoopArrays& a, int p, int prev, int next, float tol, PoleSide& side);

// A pole of a loop as the fan rule sees it.
struct PoleCorner {
    double fan = 0;    // the angle (radians) swept about the pole in space along the (u, v)
                       // chord between its loop neighbours
    double reach = 0;  // the chord's nearest distance from the pole in space over its nearer end's
};

// A pole about which the surface fans out by more than 150 degrees between its loop
// neighbours while the chord between them keeps 0.15 of their distance from it (the
// surface turns a corner inside the fan, as where a straight border runs through the
// pole): the fan's triangles hold area, where the route's steps, working in (u, v), join
// nodes on either side of the pole through it.
bool widePole(const PoleCorner& c);

struct PoleRule {
    const char* name;
    bool (*holds)(const PoleCorner&);
};

inline constexpr PoleRule kFannedPoles[] = {
    {"wide pole", widePole},
};

// The rule by which the pole is fanned; nullptr when it is left to the route.
const PoleRule* fannedPole(const PoleCorner& c);

// A pole's fan as planned: the loop position it stands at and its new nodes' (u, v).
struct PoleFan {
    int at = 0;
    std::vector<float> u, v;
};

// The fans of the poles of the loops (1-based, loop k closed by repeating its first position
// at loopEnd[k]) that a rule of kFannedPoles takes: triangles of about 60 degrees from the
// pole to new nodes on the (u, v) chord between its loop neighbours.  A pole is left out
// where its fan would leave the loops in (u, v) or hold a flat triangle; sense is the sign
// of the region's (u, v) area.
std::vector<PoleFan> PLAN_POLE_FANS(SurfaceHost& h, int ns, const LoopArrays& a, const int* loopEnd, int nloop,
                                    float size, double sense);

// Whether an element after e0 that holds the pole of one of the fans lies flat in space (its
// area under a fiftieth of its longest side squared): sound in (u, v), it joins nodes on
// either side of the pole through it.
bool FLAT_AT_POLES(SurfaceHost& h, const LoopArrays& a, const std::vector<PoleFan>& fans, int e0);

// FAN_POLES: makes the planned fans (their nodes and triangles, turned as the region) and
// writes the loops with the fans' outer nodes in place of the poles to out and outEnd
// (nloop entries).  Returns the number of poles fanned; status above 0 when the node or
// element table ran full.
int FAN_POLES(SurfaceHost& h, int ns, const LoopArrays& a, const int* loopEnd, int nloop,
              const std::vector<PoleFan>& fans, int part, LoopArrays& out, int* outEnd, int& status);

}  // namespace pellum::surf
