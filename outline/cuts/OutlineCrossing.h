#pragma once

#include "Polygon2D.h"
#include "PolygonVertex.h"

#include <vector>

// How an outline loop crosses itself: one rule for the standard cut's outline and
// the solver's developed blank. Two sides cross where each passes from one side
// of the other to the other; sides that only touch (end at one point, as
// neighbours do and loops touching at a corner) or lie on one line do not cross.
//
// A loop that crosses itself is cut at its crossings into loops that do not
// (each crossing joins the way in along one side to the way out along the
// other). Of those, the loops that go round the way the outline should and lie
// in no other such loop are the outline's own; every other one encloses a
// region where the loop lies over itself (inside another part of it going the
// same way round) or runs the other way round (turned over). Each such region
// is judged by how deep it is, the widest distance across it between its two
// edges, against the size of the sides that bound it (the shortest of them:
// where elements of several sizes meet, the finest decides): no length in the
// outline's units decides, so an outline in inches and the same outline in
// millimetres, or scaled by any factor, are judged alike.

// One region where the loop lies over itself or turned over.
struct OutlineOverlap {
    double depth = 0.0;  // how deep the loop crosses itself there
    double size = 0.0;   // the length of the shortest of the loop's sides that bound it
    // Two sides of the loop (numbers of their first points) that cross at its
    // edge, and where.
    int first = -1;
    int second = -1;
    PolygonVertex at;
};

// How deep an overlap is against its size (0 for none, infinite for a depth
// without a side to measure it by); the deepest overlap has the largest.
double Share(const OutlineOverlap& o);

// What an overlap is, decided by the first rule of kOverlapRules that holds;
// where none holds the overlap is a fold.
enum class OverlapKind { RoundOff, Pinch, Fold };

// Shallower than a millionth of its sides' size: the round-off of the figures
// (two edges on one line, one of them a hair across), no crossing to speak of.
bool roundOff(const OutlineOverlap& o);
// Shallower than a quarter of its sides' size: the edges of a slit or of a hole
// passing each other by a fraction of an element, the development's own
// approximation (the sides are the chords of the outline between its points).
bool pinch(const OutlineOverlap& o);

inline constexpr double kRoundOffShare = 1e-6;
inline constexpr double kPinchShare = 0.25;

struct OverlapRule {
    const char* name;
    bool (*holds)(const OutlineOverlap&);
    OverlapKind kind;
};

inline constexpr OverlapRule kOverlapRules[] = {
    {"round-off", roundOff, OverlapKind::RoundOff},
    {"pinch", pinch, OverlapKind::Pinch},
};

OverlapKind overlapKind(const OutlineOverlap& o);

// How a loop goes round its inside: the outline round a blank one way, a hole's
// the other; Own takes the way of the loop's signed area.
enum class LoopWay { Counterclockwise, Clockwise, Own };

// Whether the loop closes, or is a chain whose ends do not meet: an open chain's
// points are taken as a loop that runs back from its last point to its first,
// a way back on which nothing crosses.
enum class LoopEnds { Closed, Open };

// The loop's overlaps, deepest first (those of the round-off left out), and the
// kind of the deepest: RoundOff where the loop does not cross itself to speak of.
// A loop that crosses itself more often than it has sides is a fold without
// being measured (its one overlap has an infinite depth). Throws std::bad_alloc
// where memory runs out.
struct LoopCrossing {
    OverlapKind kind = OverlapKind::RoundOff;
    std::vector<OutlineOverlap> overlaps;
};
LoopCrossing JudgeLoopCrossing(const std::vector<PolygonVertex>& loop, LoopWay way,
                               LoopEnds ends = LoopEnds::Closed);

// Whether the closed outline folds over itself (an overlap of the kind Fold):
// an outline pinched by a fraction of its sides is an outline still. Throws
// std::bad_alloc where memory runs out.
bool OutlineCrossesItself(const Polygon2D& outline);
