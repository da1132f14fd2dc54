// The structured patch mesher: a plan of peel steps that brings opposite
// sides of a four-cornered loop to equal counts, then a grid.
#pragma once

#include "LoopPrep.h"
#include "PatchCore.h"

#include <vector>

namespace pellum::patch {

constexpr int kPlanCap = 500;

struct PlanEntry {
    int kind;   // 1 ring, 2 corner step, 3 reducing layer, 4 grid, 5 layer, 6 row peel, 7 two rows
    int side;
    int count;
    bool operator==(const PlanEntry&) const = default;
};

// What the planning fixes besides the entries.
struct PlanSides {
    int L = 0, Lo = 0, M = 0, Mo = 0, Y = 0;
    int X = 0, submode = 0;   // row side and sub-mode of the row peels
};

// Builds the plan for the side counts s[1..4]; false when the plan would
// exceed its capacity.
bool buildPlan(const int s[5], std::vector<PlanEntry>& plan, PlanSides& ps);

// SPREAD_COUNTS: distributes the reductions of the kind-3 entries.
void SPREAD_COUNTS(std::vector<PlanEntry>& plan, int dd, int p, int sl, int l, int x);

// Segment lengths and side means of a loop (PATCH_CORNERS).
struct SideStats {
    std::vector<float> seglen;   // 1-based by loop position
    float sidemean[21] = {};
};

// PATCH_CORNERS on positions first .. last of the loop a (node ids and
// classes); mode 1 selects the corners, mode 0 measures with the corners given.
void PATCH_CORNERS(SurfaceHost& h, const LoopArrays& a, int first, int last, int* cls,
                   int* corners, int& ncorner, int mode, SideStats& st);

// ADJUST_PLAN: may change the plan at entry it (0-based) and ask for a re-plan.
void ADJUST_PLAN(SurfaceHost& h, std::vector<PlanEntry>& plan, int it, const PatchLoop& l,
                 float size, const SideStats& st, int& replan);

// RETURN_LOOP: hands the loop back in the caller's arrays (first .. last,
// last repeating first); giveup back to 0 when there is nothing or no room.
void RETURN_LOOP(SurfaceHost& h, int ns, const PatchLoop& l, LoopArrays& b, int first, int& last,
                 float size, int& giveup);

// PATCH_MESH on positions first .. last of b (last repeats first).
// giveup 1: the rest of the loop was handed back in b; err above 0: failure.
void PATCH_MESH(SurfaceHost& h, int ns, int first, int& last, LoopArrays& b, float sizes[4],
                int uniform, int part, int lineMode, int node0, int& giveup, int& err);

// The patch meshers as MESH_SURF calls them.
class PatchRoute final : public surf::PatchSteps {
public:
    int meshSmallLoop(SurfaceHost& h, int ns, int part, float size, const LoopArrays& a,
                      int from, int to) override;
    void patchMesh(SurfaceHost& h, int ns, int first, int& last, LoopArrays& b, float sizes[4],
                   int uniform, int part, int lineMode, int node0, int& giveup,
                   int& err) override
    {
        PATCH_MESH(h, ns, first, last, b, sizes, uniform, part, lineMode, node0, giveup, err);
    }
};

}  // namespace pellum::patch
