// Point filters of the alternative pipeline: points of a line that lie too close to the
// point kept before them are dropped, and the distances between the points kept are
// listed.  Lists are 1-based; the 3-D point of list entry i is xyz[3 * (pt[i] - 1)].
#pragma once

#include <vector>

namespace pellum {

struct Mesher;

// FILTER_AND_CALCULATE_DISTANCES over entries n1..n2: an entry stays when it lies at
// least 0.0025 from the entry kept before it in 3-D and at least 0.0004 in (u,v); the
// entries kept move down, n2 becomes the last of them and their 3-D distances are
// appended to dist (count of them in count).  n2 <= n1: a console line and count 0.
void FILTER_AND_CALCULATE_DISTANCES(Mesher& m, int* pt, int n1, int& n2, float* u, float* v,
                                    const float* xyz, std::vector<float>& dist, int& count);
// FILTER_LINES: the filter over every line (lend[k] its last entry, k = 1..nlines); the
// later lines move down behind a shortened one.  dist holds the distances of all lines,
// running[k] the number of them up to line k.
void FILTER_LINES(Mesher& m, int* pt, int* lend, int nlines, float* u, float* v,
                  const float* xyz, std::vector<float>& dist, std::vector<int>& running);

}  // namespace pellum
