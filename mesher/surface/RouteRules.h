// The rules by which the general route of MESH_SURF decides what becomes of a loop of
// its fronts, pass after pass.  Each rule is a predicate over the loop as the rules see
// it and states in one line what it accepts.  Where the route asks a list, the first
// rule that holds decides, and the list says what becomes of a loop that none holds.
// A new case is a new rule in its list, not a new branch in the route.
#pragma once

#include "LoopPrep.h"

namespace pellum::surf {

// A loop of the fronts, or a new loop about to become one, as the rules see it.
struct LoopAtHand {
    int positions = 0;  // its nodes, the closing repeat not counted
    int corners = 0;    // its positions of a class below 5
    int tag = 0;        // 0 alone, -1 it leads a group (holes inside), k > 0 a hole of loop k
    bool rows = false;  // the row steps are at hand
    // Where it stands (positions first .. end - 1 of a, end repeating first), for the
    // rules that count its sides.
    const LoopArrays* a = nullptr;
    int first = 0, end = 0;
    // While the fronts are rebuilt: a sharp corner that the preparation found, the
    // holes listed for its corner pair, and what the sharp-corner cut did to it
    // (1 split, -1 merged, otherwise neither).
    bool sharp = false;
    int holesListed = 0;
    int cut = 0;

    // Its sides as the patch mesher counts them, counted once when a rule first asks.
    int sides();
    bool sidesKnown = false;
    int sideCount = 0;
};

// ---- which step serves a front loop in a pass (kServedLoops) ----
// Six nodes or fewer, standing alone: closed at once by the small-loop mesher (a
// needle of three is taken into its neighbour's element).
bool smallLoop(LoopAtHand& l);
// Fewer than ten nodes with four corners, standing alone: one patch (a loop that leads
// a group has holes inside, which a patch would cover; a hole's own loop runs the
// other way round, and a patch on it meshes the hole, turned against the surface).
bool smallPatch(LoopAtHand& l);
// The row steps are at hand: rows along its sides.
bool rowsAtHand(LoopAtHand& l);

enum class LoopStep { SmallLoop, Patch, Rows };

struct LoopRule {
    const char* name;
    bool (*holds)(LoopAtHand&);
    LoopStep step;
};

inline constexpr LoopRule kServedLoops[] = {
    {"small loop", smallLoop, LoopStep::SmallLoop},
    {"small patch", smallPatch, LoopStep::Patch},
    {"rows", rowsAtHand, LoopStep::Rows},
};

// The rule that serves the loop; nullptr when no step can (the surface is given up).
const LoopRule* servingRule(LoopAtHand& l);

// ---- what the patch pass after a rebuild takes whole (kPatchedLoops) ----
// Four corners and four sides, standing alone, ten nodes or more: one patch, its rows
// along the (u, v) curves where the surface has them.
bool fourSides(LoopAtHand& l);

struct PatchRule {
    const char* name;
    bool (*holds)(LoopAtHand&);
    bool alongCurves;  // the patch mesher's line mode follows the surface's (u, v) curves
};

inline constexpr PatchRule kPatchedLoops[] = {
    {"small patch", smallPatch, false},
    {"four sides", fourSides, true},
};

// The rule by which the patch pass takes the loop; nullptr when it leaves it to the rows.
const PatchRule* patchRule(LoopAtHand& l);

// ---- the corner steps of a loop while the fronts are rebuilt, asked in this order ----
// A sharp corner that the preparation found, on a loop standing alone or where no rows
// follow: cut at once (a group's corners are cut by the rows' own ear cutting, which
// sees the group's other loops).
bool cutsSharpCorners(const LoopAtHand& l);
// A loop that leads a group, rows at hand: its holes are listed, so that the new edge of
// its first corner pair is tested against them (a crossed hole is bridged in).
bool listsItsHoles(const LoopAtHand& l);
// Rows at hand, the loop standing alone or leading a group whose holes were all listed,
// and neither split nor merged by its sharp-corner cut: its first corner pair is closed.
bool closesCornerPair(const LoopAtHand& l);

// ---- the loops carried over behind a split or merged loop (kDroppedBehind) ----
struct CarriedLoop {
    int rowResult = 0;  // 1 the served loop was split, -1 merged with a hole
    int tag = 0;        // the carried loop's group tag (-10 used up by the split)
    int lead = 0;       // the front loop that leads the served loop's group, 0 none
};
// Behind a split: a loop that the split used up.
bool usedUpBySplit(const CarriedLoop& c);
// Behind a merge: a hole of the merged loop's group, which went into it.
bool mergedIntoItsLeader(const CarriedLoop& c);

struct CarryRule {
    const char* name;
    bool (*drops)(const CarriedLoop&);
};

inline constexpr CarryRule kDroppedBehind[] = {
    {"used up by the split", usedUpBySplit},
    {"merged into its leader", mergedIntoItsLeader},
};

// The rule that drops the loop; nullptr when it is carried over.
const CarryRule* droppedBehind(const CarriedLoop& c);

// ---- fronts that stand unchanged from pass to pass ----
struct Stall {
    int passes = 0;     // passes in a row that left the fronts as they were
    bool rows = false;  // the row steps are at hand
};
// The fronts stand unchanged for the first time and rows are at hand: strips and bands
// narrower than the rows are joined across.
bool joinsAcross(const Stall& s);
// The fronts stood unchanged more than ten passes: the route ends (the gap fill after it
// closes what is open; without rows the surface is given up).
bool endsTheRoute(const Stall& s);

// ---- a small new loop that is no region (kNoRegions) ----
// A new loop as the rows left it, before the fronts are rebuilt from it.
struct NewLoopShape {
    int nodes = 0;
    int tag = 0;          // 0 alone, otherwise in a group
    double turn = 0;      // twice its (u, v) area, positive where it turns as the regions do
    double longest = 0;   // the square of its longest side, of a loop of three nodes
};
// Three to six nodes standing alone, turned against the regions: the rows folded there,
// and its elements would lie turned over.
bool turnedAgainstTheRegions(const NewLoopShape& s);
// Three nodes standing alone on one line in (u, v): the rows closed a curved boundary's
// chord across them, and its element would stand across the surface.
bool threeOnALine(const NewLoopShape& s);
// The loop across a shared edge that takes a loop that is no region in: one that turns
// as the regions do.
bool takesInAcrossItsEdge(const NewLoopShape& s);

struct NoRegionRule {
    const char* name;
    bool (*holds)(const NewLoopShape&);
};

inline constexpr NoRegionRule kNoRegions[] = {
    {"turned against the regions", turnedAgainstTheRegions},
    {"three on a line", threeOnALine},
};

// The rule by which the new loop is no region; nullptr when it is one.
const NoRegionRule* noRegion(const NewLoopShape& s);

}  // namespace pellum::surf
