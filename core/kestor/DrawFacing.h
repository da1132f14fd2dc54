// Which way a piece of sheet faces the draw direction (+z), and whether the solver
// develops it facing away. The one rule of orientation: the document turns a part
// over by it, the solver refuses a deck by it.
//
// Seen along the draw direction a piece covers the area its outline encloses,
// positive where its elements face up (their nodes counter-clockwise seen from
// above), negative where they face down.
//
// The solver starts from the piece laid flat along the draw direction. An element
// facing down lies there as its own mirror image, turned over about its level line
// (the line of it that is level; a level element's own frame takes the x axis). Where
// those lines are parallel (a plate, a panel or fold bent about level lines of one
// direction, a wave, in any turn about them), the whole region facing down is turned
// back over one line: the blank comes out as the mirror image of the one facing up,
// of the same size. Where they run in different directions (a cup, cone or dome,
// a bump, a panel whose axis is tilted: the piece curves round the draw direction)
// no one turning over brings each element back, and the blank comes out wrong (a
// turned-over cup 30 % too large, a cone or dome as a blank of negative size).
// Such a piece faces away when its area seen from above is negative by more than a
// tenth of its area: the solver develops it on past the deck's steps until its blank
// settles, and refuses it where it does not; the document turns it over. A piece
// that develops either way the document turns by its elements' normals on the whole.
#pragma once

namespace kestor {

// A piece faces away, for the solver, when its area seen from above is negative by
// more than this share of its area...
constexpr double kFacingAwayShare = 0.1;
// ...and the part of it facing down whose level line lies off the one line of the
// rest, counted by its area seen from above and weighted by the sine squared of the
// angle between the lines (a line at right angles counts whole), is more than this
// share of its area. A piece whose level lines are parallel has none of it. The
// share at which a blank developed facing away comes out off by more than a
// hundredth of its area (the accuracy a blank is held to) falls as the mesh gets
// finer: about 4 % for a panel tilted by degrees with elements 5 degrees round,
// 1.1 to 1.3 % with elements 0.6 degrees round. The share is that of the finest
// meshes tried: a coarse mesh may develop right a little above it, a fine one not.
constexpr double kCrossedLevelShare = 0.01;
// An element whose unit normal leans from the vertical by less than this in x and
// in y is level: it has no level line of its own.
constexpr double kLevelLean = 1e-4;

struct DrawFacing {
    int elements = 0;
    double area = 0.0;           // the piece's area
    double seen = 0.0;           // its area seen from above: negative where it faces down
    double crossed = 0.0;        // the area facing down off the common level line (see above)
    double crossedTurned = 0.0;  // the same of the area facing up: of the piece turned over
    double normals = 0.0;        // the sum of its elements' unit normals' z

    // Developed as it lies, its blank would come out wrong.
    bool FacesAway() const { return seen < -kFacingAwayShare * area && crossed > kCrossedLevelShare * area; }
    // Developed turned over, its blank would come out wrong.
    bool TurnedFacesAway() const
    {
        return seen > kFacingAwayShare * area && crossedTurned > kCrossedLevelShare * area;
    }
    // Whether to turn the piece over to develop it: when it faces away; and where
    // it develops either way, when its elements' unit normals point down on the whole
    // (of a fine plate facing up with a coarse longer one folded back over it, the
    // fine one decides, and the faces a tipped part's draw direction was chosen for
    // stay facing it).
    bool TurnOver() const { return FacesAway() || (!TurnedFacesAway() && normals < 0.0); }
};

// The elements of one piece, added one at a time by their corners in the order of
// their nodes. An element's unit normal is the cross product of its diagonals (of a
// triangle, of its first two sides), as the part model takes it.
class DrawFacingTally {
public:
    // corners: count points of x, y, z.
    void Add(const double (*corners)[3], int count);
    DrawFacing Result() const;

private:
    DrawFacing m_facing;
    // The level lines of the elements facing down [0] and up [1], as doubled angles
    // weighted by the elements' area seen from above: their sums and the sums of the
    // weights.
    double m_weight[2] = {0.0, 0.0}, m_cos[2] = {0.0, 0.0}, m_sin[2] = {0.0, 0.0};
};

}  // namespace kestor
