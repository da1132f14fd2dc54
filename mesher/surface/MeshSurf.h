// MESH_SURF: meshes one trimmed surface from its boundary loops.
#pragma once

#include "LoopPrep.h"
#include "SharpCorners.h"
#include "SurfaceHost.h"

#include <array>
#include <vector>

namespace pellum::surf {

// Statuses of MESH_SURF and of the meshers it calls besides those of ADD_NODE (1, 2).
constexpr int kErrElemFull = 3;    // the element table is full
constexpr int kErrListFull = 4;    // a work list is full

constexpr int kFrontLoops = 300;    // loops of the front and new-loop lists
constexpr int kSnapLoops = 100;     // loops of the stall snapshot
constexpr int kCornerPositions = 200;

// A loop of a region that the general route left open: node ids with their
// (u, v), not closed by a repeated node.
struct OpenLoop {
    std::vector<int> ids;
    std::vector<float> u, v;
};

// The work lists of the general route: the front loops of a pass, the new
// loops they leave, their group tags and the state of the loop being served.
struct FrontLists {
    LoopArrays front;                               // FRONT, FRONTU, FRONTV and classes
    std::array<int, kFrontLoops + 1> frontEnd{};    // FRONTEND
    std::array<int, kFrontLoops + 1> fgroup{};      // FGROUP
    int nfront = 0;                                 // NFRONT
    LoopArrays newf;                                // NEWF, NEWFU, NEWFV
    int newfcnt = 0;                                // NEWFCNT
    std::array<int, kFrontLoops + 1> newfEnd{};     // NEWFEND
    std::array<int, kFrontLoops + 1> nfgroup{};     // NFGROUP
    int nnewf = 0;                                  // NNEWF
    int gleader = 0;                                // GLEADER
    int ifront = 0, loopFirst = 0, loopLast = 0, frontFirst = 0;
    int ncorner = 0;
    std::array<int, kCornerPositions + 1> cornerPos{};
    int nlFirst = 0;                                // NLFIRST
    int rowResult = 0;                              // ROWRESULT
    float hsurf = 0, gapUnit = 0, hlocal = 0, hrow = 0;
    int pcflag = 0, ns = 0, part = 0, nodeMode = 0;
    int passNo = 0;                                 // PASSNO
    // While the fronts are rebuilt: the loops that a corner step's split or
    // merge left in place of the loop it worked on (result 1 or -1), with
    // their tags (0 alone, -1 it encloses holes, k > 0 a hole of piece k,
    // counted from 1).  When the loop leads a group, groupHoles are its holes:
    // new edges are tested against them, a crossed one is bridged in, and the
    // pieces hold the holes that are left.
    std::vector<OpenLoop> pieces;
    std::vector<int> pieceTags;
    std::vector<OpenLoop> groupHoles;
};

// The steps of the general route that trim a front loop and lay its rows.
class FrontSteps {
public:
    virtual ~FrontSteps() = default;
    // CUT_EARS on the front loop first .. last (last may shrink).
    virtual int cutEars(FrontLists& f, int first, int& last) = 0;
    // CLOSE_CORNER_PAIR on the front loop; result 1 split, -1 merge, <= -10 give up.
    virtual int closeCornerPair(FrontLists& f, LoopArrays& a, int first, int& last,
                                int edgeCheck, int& result) = 0;
    // The row placement of every side of front loop f.ifront: closes its new
    // loop in the new-loop lists, or hands it to a split or merge (rowResult).
    virtual int layRows(FrontLists& f) = 0;
    // Covers the regions that the open loops bound when the rows give a
    // surface up (outer loops run the way of the surface's outer boundary,
    // holes the other way).  0 covered, 1 not covered, above 1 a status.
    virtual int fillOpen(FrontLists&, const std::vector<OpenLoop>&) { return 1; }
    // The corner steps that SHARP_CORNERS hands the corners of new loops to.
    virtual CornerSteps* cornerSteps(FrontLists&) { return nullptr; }
};

// The structured patch meshers that MESH_SURF hands four-sided loops and
// small loops to (patch::PatchRoute).
class PatchSteps {
public:
    virtual ~PatchSteps() = default;
    // MESH_SMALL_LOOP on positions from .. to of a (a loop of 3 to 6 nodes).
    virtual int meshSmallLoop(SurfaceHost& h, int ns, int part, float size, const LoopArrays& a,
                              int from, int to) = 0;
    // PATCH_MESH on positions first .. last of b (last repeats first); giveup 1:
    // the rest of the loop was handed back in b; err above 0: failure.
    virtual void patchMesh(SurfaceHost& h, int ns, int first, int& last, LoopArrays& b,
                           float sizes[4], int uniform, int part, int lineMode, int node0,
                           int& giveup, int& err) = 0;
};

// ids/u/v: the boundary loops, loop after loop, each closed by repeating its
// first point at loopEnd[k] (1-based).  Status 0 done, above 0 failure.
void MESH_SURF(SurfaceHost& h, int ns, LoopArrays& a, int* loopEnd, int nloop,
               const float sizes[4], int sizeSwitch, int part, int& word15, int nodeMode,
               int& status, PatchSteps& patches, FrontSteps* steps = nullptr);

// Whether the surface's elements after element e0 cover the region of the
// boundary loops (closed as MESH_SURF takes them) once: every element turned
// the way of the outer loop, their (u, v) areas adding up to the region's,
// every boundary side borne by one element and every other edge by two.
bool meshCovers(SurfaceHost& h, const LoopArrays& a, const int* loopEnd, int nloop, int e0);

}  // namespace pellum::surf
