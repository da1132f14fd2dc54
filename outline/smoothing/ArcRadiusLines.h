#pragma once

#include "FitSample.h"
#include "QZVCmpLineArcNode.h"
#include "QZVPt2D.h"

#include <vector>

// The band that the lines replacing an arc keep: the stretch's own points (the
// data samples of its fit) and the band's sides as the fitting tool holds them.
struct ArcLineBand {
    unsigned char ccw = 1;  // the outline's orientation: which side is outer
    double upper = 0.0;     // towards the outer side, >= 0
    double lower = 0.0;     // towards the inner side, <= 0
    std::vector<FitSample> data;
};

// Most equal pieces an arc is cut into before its lines run through the points.
inline constexpr int kMaxArcLinePieces = 64;

// The points of the lines that replace an arc whose radius is out of the
// limits, its first point to its second. The points of the stretch along the
// arc (within twice the band's width of its circle, in its sweep) stay in the
// band: the chord when it keeps them there, else the chords of 2, 4, ... equal
// pieces of the arc, the first count that does; when none up to
// kMaxArcLinePieces does, lines through the points themselves. Without a band:
// the chord.
std::vector<QZVPt2D> ArcReplacementPoints(const QZVArcGeometry& arc, const ArcLineBand* band);
