// What the row of a front side hands between its steps: the candidate row
// points that the row placement puts down for MESH_ROW, and the state that
// MESH_ROW passes to the split and merge steps when its row runs into a
// front (its own loop or row: split; another loop of its group: merge).
//
// The front and new-loop lists are those of surf::FrontLists.  In the split
// and merge steps the completed new loops (NEWF, NEWFEND, NNEWF, NFGROUP)
// are the primary loop set and the front loops (FRONT, FRONTEND, NFRONT,
// FGROUP) the secondary set; GLEADER is the enclosing loop U_ENC, IFRONT the
// loop C being advanced, NEWFCNT the entry count B.
#pragma once

#include "MeshSurf.h"
#include "SurfaceHost.h"

#include <array>
#include <vector>

namespace pellum::front {

constexpr int kRowPoints = 3000;

// The candidate row of one side (all 1-based; flag[n + 1] is 0).
// Flags: 0 plain, 2 middle point of a reflex corner, 1 widen by two nodes
// before this point, -1 member of a run of three points narrowed to one node.
struct RowPoints {
    int n = 0;                                        // NROWPT
    std::array<float, 3 * (kRowPoints + 2)> xyz{};    // ROWXYZ, point i at 3 * i
    std::array<float, kRowPoints + 2> u{}, v{};       // ROWU, ROWV
    std::array<int, kRowPoints + 2> flag{};           // ROWFLAG
    float* p(int i) { return &xyz[3 * static_cast<size_t>(i)]; }
};

// The side that MESH_ROW serves.
struct RowSide {
    int sideBeg = 0, sideEnd = 0, sideNo = 0;
    int rowFirst = 0, rowLast = 0;  // in and out
};

// One partial crossing of a tested segment: kind 0 none, 1 the current row,
// 2 the rest of the front loop, 3 a completed new loop of the group, 4 a
// later front loop of the group; index the crossed edge's first entry (in
// NEWF for kinds 1 and 3, in FRONT for 2 and 4), loop its loop; (u, v) the
// crossing point; start the id of the tested segment's start node.
struct RowCrossing {
    int kind = 0, index = 0, loop = 0;
    float u = 0, v = 0;
    int start = 0;
};

// MESH_ROW's hand-over to the split and merge steps.
struct RowHandover {
    // The remaining front as one closed node list list[1 .. n] (entry n is
    // followed by entry 1); split the entries up to and including the row
    // part, so that list[split] is normally the new node newNode.
    std::vector<int> list{0};
    int n = 0, split = 0, newNode = 0;
    // The crossing acted on: kind, its position in list (kinds 1 and 2) or
    // its edge index (kinds 3 and 4), its loop (kinds 3 and 4).
    int kind = 0, pos = 0, loop = 0;
    // The rung's and the row edge's own crossings; for kinds 1 and 2 their
    // index is re-expressed as a position in list.
    RowCrossing rung, edge;
    int anchor = 0;   // the row node before the new one, or FRONT(SIDEBEG)
    int closing = 0;  // 1 when the crossing was met at the row's first node
    float size = 0;   // element size of the side (0: HROW of the lists)
};

// The state of MESH_ROW at the row's closing edge, for ROW_END_SPLIT and
// ROW_END_MERGE (the closing edge from the row's last node to ROWLAST
// crosses: kinds 1 and 2 split, 3 and 4 merge).
struct RowEnd {
    int newNode = 0;      // hand-over word: the new-node id
    int crossPos = 0;     // hand-over word: the crossing position
    RowCrossing cross;    // kind, index, loop and point of the crossing
    int rowStart = 0;     // first NEWF entry of the new loop being built
    int firstMerged = 0;  // the row's first point was merged
    int lastIdx = 0;      // last distinct FRONT entry of the loop
    int runCount = 0;     // narrowing run count
    int s = 0;            // front index of the crossing test
    int cornerState = 0;  // 0 plain, 1 middle of a reflex corner, 2 after it
    int b = 0;            // front index of the segment being served
};

// The split and merge steps (status 0 done, 1 failure where one is
// returned).  The ALT forms are used for a crossing at the first node of a
// loop without corners; failFlag is MESH_ROW's end-step failure flag.
int ROW_END_SPLIT(SurfaceHost& h, surf::FrontLists& f, RowEnd& e);
int ROW_END_MERGE(SurfaceHost& h, surf::FrontLists& f, RowEnd& e);
void FRONT_SPLIT(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho);
void FRONT_MERGE(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho);
void FRONT_SPLIT_ALT(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int& failFlag);
void FRONT_MERGE_ALT(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int& failFlag);

}  // namespace pellum::front
