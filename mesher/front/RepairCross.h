// Repairs of a row edge that crosses the front: the row's closing edge ran
// into its own row or front loop (the pocket of the layer is cut at the
// crossing) or into another loop or finished row of its group (the two are
// joined into one new loop).  What is left is handed back as finished rows
// of the new-loop lists, which the next pass meshes like loops.
//
// The finished rows are the completed new loops of surf::FrontLists (NEWF,
// NEWFEND, NNEWF, NFGROUP); the row being built is NEWF from NEWFEND(NNEWF)
// + 1 to NEWFCNT; GLEADER is the link w of the current layer, FGROUP the
// loop links.
#pragma once

#include "FrontGeom.h"

#include "MeshSurf.h"
#include "RowHandover.h"
#include "SurfaceHost.h"

#include <vector>

namespace pellum::front {

// TRI_CROSSES_LOOP: 1 when edge x-a or edge x-b of the triangle (x, a, b)
// crosses or touches a segment of the closed loop loop[1 .. n] in (u, v);
// segments that end at x or at the edge's other node are skipped.
int TRI_CROSSES_LOOP(SurfaceHost& h, const int tri[3], const int* loop, int n);

// REPAIR_ROW_CROSSING (kinds 1 and 2) and REPAIR_LOOP_CROSSING (kinds 3
// and 4) on the state of the row at its closing edge.  Status 0 done, 1
// failure (nothing changed).  Out: e.newNode the closing node, e.crossPos
// the crossing's pocket position (row crossing) or the crossed segment
// (loop crossing), e.rowStart the first position of the row being built.
int REPAIR_ROW_CROSSING(SurfaceHost& h, surf::FrontLists& f, RowEnd& e);
int REPAIR_LOOP_CROSSING(SurfaceHost& h, surf::FrontLists& f, RowEnd& e);

// One entry of a row on its way into the new-loop lists.
struct RowNode {
    int id = 0;
    float u = 0, v = 0;
};

// The edits of the new-loop lists that the crossing repairs share.  Every
// edit is checked against the capacities of the lists; the first overflow
// writes "WORK LIST FULL IN <routine>, SKIP SURFACE n" and later edits do
// nothing.  rollback() restores the lists as they were when the store was
// made (positions from `from` on; the loop links too).
class RowStore {
public:
    RowStore(SurfaceHost& h, surf::FrontLists& f, const char* routine, int from);

    bool full() const { return full_; }
    // A row that stands alone or leads a group but encloses no region was
    // not written: the repair is to be rolled back.
    bool refused() const { return refused_; }
    void rollback();

    // Drops the row being built: NEWFCNT back to the end of the last finished row.
    void dropBuilding();
    // Appends row (closed here by a copy of its first entry) as a finished
    // row when it then has more than three entries; its link follows the
    // link of the current loop: 0 -> 0; -1 -> 0, and while later loops are
    // left the row becomes the group's leader and takes in the loops of the
    // group whose first point lies in it; other -> GLEADER.
    // Returns the row's number, 0 when it was dropped.
    int addSplitRow(const std::vector<RowNode>& row);
    // Stores the merged loop of a crossing of kind 3 (it replaces finished
    // row j; the rows after j follow it again) or kind 4 (front loop j joins
    // it), with the links and the group's loops that follow.  Returns the
    // merged row's number.
    int storeMerged(int kind, int j, const std::vector<RowNode>& merged);
    // Replaces the id of the entries noted by mark() (a node made later).
    void mark(int pos) { marks_.push_back(pos); }
    void setMarked(int id);
    int count() const { return f_.newfcnt; }

private:
    SurfaceHost& h_;
    surf::FrontLists& f_;
    const char* routine_;
    bool full_ = false, refused_ = false;
    // What rollback() restores.
    int from_, newfcnt_, nnewf_, gleader_;
    std::vector<RowNode> saved_;
    std::vector<int> newfEnd_, nfgroup_, fgroup_;
    std::vector<int> marks_;

    bool room(int entries, int rows);
    // Appends entries as one finished row with the given link (no size rule).
    int append(const std::vector<RowNode>& row, int link);
    void takeInPartners(int row);
};

// The (u, v) of a node from the surface's node tables.
RowNode rowNode(SurfaceHost& h, int id);

}  // namespace pellum::front
