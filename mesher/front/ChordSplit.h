// The split of a front loop along a straight chord, for a vertex where no
// row point can be placed: the region still to be meshed is joined from the
// vertex to its nearest other node and leaves two new loops.
#pragma once

#include "MeshSurf.h"
#include "SurfaceHost.h"

#include <vector>

namespace pellum::front {

// The region still to be meshed around front loop f.ifront: the new row
// under construction and the rest of the front (node ids with their (u, v),
// 0-based, not closed); vertexPos the 0-based position of front position k
// (0 when the vertex is not met).
struct RegionPolygon {
    std::vector<int> ids;
    std::vector<float> u, v;
    int vertexPos = 0;
};
void chordRegion(const surf::FrontLists& f, int sideStart, int k, RegionPolygon& poly);

// CHORD_SPLIT at front position k of the loop whose side began at
// sideStart.  status: 0 done; 1 no node to join; 10, 11, 12 a region check
// failed; 20 the new-loop lists are full.  result: 0 nothing done; 1 the
// region was split into new loops; 2 the nearest node lies on another loop
// (the new row under construction is then dropped).
void CHORD_SPLIT(SurfaceHost& h, surf::FrontLists& f, int sideStart, int k, int& status,
                 int& result);

// FRONT_PT_CHECK: the region checks of CHORD_SPLIT for the single point
// (u, v); returns 0, 10, 11 or 12.
int FRONT_PT_CHECK(const surf::FrontLists& f, float u, float v);

}  // namespace pellum::front
