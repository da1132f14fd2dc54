// Cleaning of a surface's sampled boundary lines before they are cut into boundary
// edges: pairs of lines that run out and straight back, short lines squeezed between two
// fold-backs, and junctions where two consecutive lines meet at a tiny angle.  Points are
// x y z triples with u and v in arrays of their own; error flags are 0 or 1.
#pragma once

#include "alt/SptEdge.h"
#include "alt/SurfacePoint.h"

namespace pellum::alt {

// Trimming lines: line i runs from the one-based point starts[i] to starts[i + 1], both
// included, so nStarts starts give nStarts - 1 lines.  The cleaned points (the first line
// whole, every later one from its second point on) go to the output arrays, which hold
// outCapacity points; more points set the error flag with a message and write nothing.
// size is the length scale of the tiny-angle seaming.
void filter_trimming_lines(const SurfacePoint& surface, const float* xyz, const float* u, const float* v,
                           const int* starts, int nStarts, float size, float* outXyz, float* outU, float* outV,
                           int outCapacity, int& outCount, int& changed, int& error);

// The sampled boundary loops of a surface, one line each: loop i holds the points from
// the previous loop's end (0 for the first) up to its own end, exclusive.  When the
// seaming changed them, the points and ends are written back (capacities pointCapacity
// and loopCapacity, else error 1 with a message and nothing written) and, when the count
// of lines changed, the loop count follows and every loop's flag becomes 1.  Memory
// running out ends the program (status 1).
void filter_untrimmed_surface_boundaries(const SurfacePoint& surface, float size, float* xyz, float* u, float* v,
                                         int* loopEnds, int& loopCount, int* loopFlags, int pointCapacity,
                                         int loopCapacity, int& error);

// The passes, on a list of count lines; each gives the number of lines it removed.
int remove_folded_line_pairs(SptEdge*& first, int& count);
int remove_short_folded_lines(SptEdge*& first, int& count);
void seam_tiny_angles(const SurfacePoint& surface, float size, SptEdge*& first, int& changed, int& error);

}  // namespace pellum::alt
