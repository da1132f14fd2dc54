/*
 * Answers the route's questions about loops with small predicates, most of which only read the
 * values handed in. The list lookups return the first rule that holds, so the order of a list
 * settles overlaps, and nullptr when none does.
 */
#include "RouteRules.h"

#include "LoopRoutines.h"

#include <cmath>

namespace pellum::surf {

// The count is kept after the first call, so a, first and end must be set before it and sidesKnown
// cleared if they change.
int LoopAtHand::sides()
{
    if (!sidesKnown) {
        int corners4 = 0;
        PATCH_SIDES(*a, first, end, sideCount, corners4);
        sidesKnown = true;
    }
    return sideCount;
}

bool smallLoop(LoopAtHand& l) { return l.positions <= 6 && l.tag == 0; }

// A lone loop of six nodes with four corners fits smallLoop too, which comes first in
// kServedLoops; kPatchedLoops has no such rule, so there it becomes a patch.
bool smallPatch(LoopAtHand& l) { return l.positions < 10 && l.corners == 4 && l.tag == 0; }

bool rowsAtHand(LoopAtHand& l) { return l.rows; }

const LoopRule* servingRule(LoopAtHand& l)
{
    for (const LoopRule& rule : kServedLoops)
        if (rule.holds(l)) return &rule;
    return nullptr;
}

// The side count comes last, so the loop is walked only once the cheap tests pass.
bool fourSides(LoopAtHand& l) { return l.positions >= 10 && l.corners == 4 && l.tag == 0 && l.sides() == 4; }

const PatchRule* patchRule(LoopAtHand& l)
{
    for (const PatchRule& rule : kPatchedLoops)
        if (rule.holds(l)) return &rule;
    return nullptr;
}

bool cutsSharpCorners(const LoopAtHand& l) { return l.sharp && (l.tag == 0 || !l.rows); }

bool listsItsHoles(const LoopAtHand& l) { return l.rows && l.tag == -1; }

bool closesCornerPair(const LoopAtHand& l)
{
    return l.rows && (l.tag == 0 || l.holesListed > 0) && l.cut != 1 && l.cut != -1;
}

bool usedUpBySplit(const CarriedLoop& c) { return c.rowResult == 1 && c.tag == -10; }

bool mergedIntoItsLeader(const CarriedLoop& c) { return c.rowResult == -1 && c.lead > 0 && c.tag == c.lead; }

const CarryRule* droppedBehind(const CarriedLoop& c)
{
    for (const CarryRule& rule : kDroppedBehind)
        if (rule.drops(c)) return &rule;
    return nullptr;
}

bool joinsAcross(const Stall& s) { return s.passes == 1 && s.rows; }

bool endsTheRoute(const Stall& s) { return s.passes > 10; }

bool turnedAgainstTheRegions(const NewLoopShape& s) { return s.nodes >= 3 && s.nodes <= 6 && s.tag == 0 && s.turn < 0; }

// Turn is side times height and longest is a side squared, so the limit is on height over side:
// with a side of 10, a height up to 0.001.
bool threeOnALine(const NewLoopShape& s)
{
    return s.nodes == 3 && s.tag == 0 && std::fabs(s.turn) <= 1e-4 * s.longest;
}

bool takesInAcrossItsEdge(const NewLoopShape& s) { return s.turn > 0; }

const NoRegionRule* noRegion(const NewLoopShape& s)
{
    for (const NoRegionRule& rule : kNoRegions)
        if (rule.holds(s)) return &rule;
    return nullptr;
}

}  // namespace pellum::surf
