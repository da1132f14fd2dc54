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
// is judged by lengths of the part, which settle as the mesh is refined and
// scale with the outline: how far the outline runs over the blank there (the
// region's depth, the farthest a point of its edge lies from the edge's other
// pieces), how long the region is, and how large the loop is. The same part is
// judged alike at every element size, and an outline in inches and the same
// outline in millimetres, or scaled by any factor, are judged alike.

// One region where the loop lies over itself or turned over.
struct OutlineOverlap {
    double depth = 0.0;   // how far the outline runs over the blank there
    double length = 0.0;  // how long the region is: the farthest two of its points lie apart
    double extent = 0.0;  // how large the loop is: the farthest two of its points lie apart
    // Two sides of the loop (numbers of their first points) that cross at its
    // edge, and where.
    int first = -1;
    int second = -1;
    PolygonVertex at;
};

// How deep an overlap is against its length (0 for none, infinite for a depth
// without a length to measure it by).
double Share(const OutlineOverlap& o);

// What an overlap is, decided by the first rule of kOverlapRules that holds;
// where none holds the overlap is a fold.
enum class OverlapKind { RoundOff, Pinch, Fold };

// Shallower than a millionth of the loop: the round-off of the figures (two
// edges on one line, one of them a hair across), no crossing to speak of.
bool roundOff(const OutlineOverlap& o);
// Shallower than a thousandth of the loop: a speck, less than the outline's
// own drawing can tell (two sides crossing at a node), whatever its shape.
bool speck(const OutlineOverlap& o);
// Shallower than a tenth of its length: two edges lying along each other (the
// lips of a slit, the edges of a hole) that pass each other by a sliver, the
// development's own approximation. A slit's lips passing by a wedge, a flap
// turned back over the blank (it runs over the blank as far as it is long) and
// a wall's edge run in over the bottom's go deeper.
bool sliver(const OutlineOverlap& o);

inline constexpr double kRoundOffShare = 1e-6;  // of the loop's extent
inline constexpr double kSpeckShare = 1e-3;     // of the loop's extent
inline constexpr double kSliverShare = 0.1;     // of the region's length

struct OverlapRule {
    const char* name;
    bool (*holds)(const OutlineOverlap&);
    OverlapKind kind;
};

inline constexpr OverlapRule kOverlapRules[] = {
    {"round-off", roundOff, OverlapKind::RoundOff},
    {"speck", speck, OverlapKind::Pinch},
    {"sliver", sliver, OverlapKind::Pinch},
};

OverlapKind overlapKind(const OutlineOverlap& o);

// Whether a is the worse of two overlaps: a fold before a pinch; of two folds
// the deeper (where the blank lies over itself the most), of two pinches the one
// deeper against its length (the nearer to a fold).
bool Worse(const OutlineOverlap& a, const OutlineOverlap& b);

// How a loop goes round its inside: the outline round a blank one way, a hole's
// the other; Own takes the way of the loop's signed area.
enum class LoopWay { Counterclockwise, Clockwise, Own };

// Whether the loop closes, or is a chain whose ends do not meet: an open chain's
// points are taken as a loop that runs back from its last point to its first,
// a way back on which nothing crosses.
enum class LoopEnds { Closed, Open };

// The loop's overlaps, worst first (those of the round-off left out), and the
// kind of the worst: RoundOff where the loop does not cross itself to speak of.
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
// an outline pinched by a sliver or a speck is an outline still. Throws
// std::bad_alloc where memory runs out.
bool OutlineCrossesItself(const Polygon2D& outline);
