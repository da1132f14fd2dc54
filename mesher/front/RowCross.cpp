/*
 * Finds where the rung or the row edge to a new row point crosses a front edge in (u, v), and
 * picks the crossing the row acts on. rowCrossLists gathers pointers into the work lists and the
 * tested point in one CrossLists; the FRONT_CROSS functions run the searches of FrontCross on it
 * and turn each CrossHit into a RowCrossing. The NEWPT_CROSS functions combine those searches for
 * a new point, and ROW_END_CROSS serves the row's closing edge. The front lists are read here and
 * not changed.
 */
#include "RowCross.h"

namespace pellum::front {

namespace {

RowCrossing fromHit(const CrossHit& h, int start)
{
    RowCrossing r;
    r.kind = h.kind, r.index = h.pos, r.loop = h.loop;
    r.u = h.u, r.v = h.v;
    r.start = start;
    return r;
}

CrossHit toHit(const RowCrossing& r)
{
    CrossHit h;
    h.kind = r.kind, h.pos = r.index, h.loop = r.loop;
    h.u = r.u, h.v = r.v;
    return h;
}

// The first crossing in the set (and loop) `kind` after position `pos`.
RowCrossing scanAfter(const CrossLists& c, int mode, int kind, int pos, int loop, int start)
{
    CrossHit given, out;
    given.kind = kind, given.pos = pos, given.loop = loop;
    if (!NEXT_CROSSING(c, mode, given, out)) return {};
    return fromHit(out, start);
}

// The nearest crossing refined by the next one in its set (both modes of
// NEWPT_CROSS2).
void refine(const CrossLists& c, int mode, RowCrossing& x)
{
    const RowCrossing after = FRONT_CROSS_AFTER(c, mode, x);
    if (after.kind == 0) return;
    const RowCrossing kept = NEARER_CROSS(c, mode, x, after);
    // NEARER_CROSS swaps the index alone, so a changed index means the later crossing won, and its
    // point has to be copied along or the index and (u, v) would belong to different edges.
    if (kept.index != x.index) {
        x.index = kept.index;
        x.u = after.u, x.v = after.v;
    }
}

}  // namespace

// The result borrows the arrays of f through raw pointers: it must not outlive f, and a resize of
// those vectors leaves it dangling.
CrossLists rowCrossLists(const surf::FrontLists& f, int s, int state, float u, float v, int nid)
{
    CrossLists c;
    c.fid = f.front.ids.data(), c.fu = f.front.u.data(), c.fv = f.front.v.data();
    c.E = f.frontEnd.data();
    c.nl = f.nfront, c.lp = f.ifront, c.r = s;
    c.qid = f.newf.ids.data(), c.qu = f.newf.u.data(), c.qv = f.newf.v.data();
    c.R = f.newfEnd.data();
    c.nq = f.newfcnt, c.nr = f.nnewf;
    c.nu = u, c.nv = v, c.nid = nid;
    c.H = f.ncorner, c.t = state;
    c.loopLink = f.fgroup.data(), c.rowLink = f.nfgroup.data(), c.w = f.gleader;
    c.skipSharedOther = false;
    return c;
}

RowCrossing FRONT_CROSS(const CrossLists& c, int mode)
{
    // Slots are indexed by crossing kind, 1 to 4; slot 0 stays unused.
    CrossHit best[5];
    if (FIRST_CROSSING(c, mode, best))
        for (int k = 1; k <= 4; ++k)
            if (best[k].kind != 0) return fromHit(best[k], CROSS_START(c, mode));
    return {};
}

RowCrossing FRONT_CROSS_BOTH(const CrossLists& c)
{
    CrossHit rung[5], edge[5];
    if (!FIRST_CROSSING(c, 1, rung) || !FIRST_CROSSING(c, 2, edge)) return {};
    for (int k = 1; k <= 4; ++k) {
        const CrossHit& a = rung[k];
        const CrossHit& b = edge[k];
        if (a.kind == 0 && b.kind == 0) continue;
        // The walk takes the loops, then the edges in order; the rung first
        // on a shared edge.
        const bool takeRung =
            a.kind != 0 && (b.kind == 0 || a.loop < b.loop || (a.loop == b.loop && a.pos <= b.pos));
        // With the rung at loop 3, position 20, and the row edge at loop 3, position 18, the row
        // edge is returned; if both sit at position 20, the rung is.
        return takeRung ? fromHit(a, CROSS_START(c, 1)) : fromHit(b, CROSS_START(c, 2));
    }
    return {};
}

RowCrossing FRONT_CROSS_NEAR(const CrossLists& c, int mode)
{
    CrossHit best[5];
    const int start = CROSS_START(c, mode);
    // Even without a crossing the start node is filled in, which NEWPT_CROSS2 relies on for both
    // of its results.
    if (!FIRST_CROSSING(c, mode, best)) return fromHit({}, start);
    int k = 0;
    float d = 999999.9f;
    for (int j = 1; j <= 4; ++j)
        if (best[j].kind != 0 && best[j].dist < d) k = j, d = best[j].dist;
    // The strict comparison above keeps the lower kind when two distances are equal; k stays 0
    // when no slot holds a crossing.
    return fromHit(k > 0 ? best[k] : CrossHit{}, start);
}

RowCrossing FRONT_CROSS_AFTER(const CrossLists& c, int mode, const RowCrossing& given)
{
    return scanAfter(c, mode, given.kind, given.index, given.loop, given.start);
}

RowCrossing FRONT_CROSS_IN(const CrossLists& c, int mode, int kind, int loop)
{
    const int hi = c.E[c.lp] - 1;
    if (c.r >= hi || (c.t >= 1 && c.r <= 0)) return {};
    const int start = CROSS_START(c, mode);
    switch (kind) {
    case 1:  // the row being built, from its first entry
        // The scan begins after the given position, so the end of the last finished row (0 when
        // there is none) makes the first entry of the row being built the first one tested.
        return scanAfter(c, mode, 1, c.nr > 0 ? c.R[c.nr] : 0, c.lp, start);
    case 2:  // the rest of the front loop, from the rung's side
        // In corner states 1 and 2 the scan starts one entry earlier, so with r = 12 it goes on
        // after 11 instead of 12.
        return scanAfter(c, mode, 2, c.t < 1 ? c.r : c.r - 1, c.lp, start);
    case 3:  // one completed new loop, from its first entry
        if (loop < 1 || loop > c.nr) return {};
        return scanAfter(c, mode, 3, loop > 1 ? c.R[loop - 1] : 0, loop, start);
    case 4:  // one later front loop, from its first entry
        if (loop < 1 || loop > c.nl) return {};
        return scanAfter(c, mode, 4, loop > 1 ? c.E[loop - 1] : 0, loop, start);
    default:
        return {};
    }
}

RowCrossing NEARER_CROSS(const CrossLists& c, int mode, const RowCrossing& first,
                         const RowCrossing& second)
{
    if (first.kind != second.kind) return first;
    RowCrossing r = first;
    // The point and start node stay those of the first crossing; a caller that needs the point of
    // the second must copy it, as refine does.
    if (NEARER_HIT(c, mode, toHit(first), toHit(second))) r.index = second.index;
    return r;
}

RowCrossing NEWPT_CROSS1(const surf::FrontLists& f, int s, int state, float u, float v)
{
    const CrossLists c = rowCrossLists(f, s, state, u, v);
    RowCrossing x = FRONT_CROSS(c, 2);
    if (x.kind == 0) x = FRONT_CROSS(c, 1);
    return x;
}

void NEWPT_CROSS2(const surf::FrontLists& f, int s, int state, float u, float v,
                  RowCrossing& rung, RowCrossing& edge)
{
    const CrossLists c = rowCrossLists(f, s, state, u, v);
    edge = FRONT_CROSS_NEAR(c, 2);
    rung = FRONT_CROSS_NEAR(c, 1);
    // When both segments cross, neither is refined and both nearest crossings go back as found.
    if (rung.kind == 0 && edge.kind > 0) refine(c, 2, edge);
    else if (rung.kind > 0 && edge.kind == 0) refine(c, 1, rung);
}

void NEWPT_CROSS3(const surf::FrontLists& f, int s, int state, float u, float v,
                  RowCrossing& rung, RowCrossing& edge)
{
    const CrossLists c = rowCrossLists(f, s, state, u, v);
    edge = FRONT_CROSS_NEAR(c, 2);
    if (edge.kind == 0) {
        rung = FRONT_CROSS_NEAR(c, 1);
        if (rung.kind > 0) refine(c, 1, rung);
        return;
    }
    // The rung against the row edge's set and loop alone; its loop stays
    // cleared.
    rung = FRONT_CROSS_IN(c, 1, edge.kind, edge.loop);
    rung.loop = 0;
    // FRONT_CROSS_IN leaves the start at 0 when it finds nothing, so it is set again here for
    // either outcome.
    rung.start = CROSS_START(c, 1);
    if (rung.kind == 0) refine(c, 2, edge);
}

// Returns a reference to one of its arguments, so the result lives no longer than they do. A rung
// of kind 4 beats a row edge of kind 2; a rung of kind 3 loses to a row edge of kind 4.
const RowCrossing& COMBINE_CROSSINGS(const RowCrossing& rung, const RowCrossing& edge)
{
    const int k1 = rung.kind, k2 = edge.kind;
    if (k1 == 0) return edge;  // none when both are 0
    if (k2 == 0) return rung;
    if (k1 == k2) return edge;
    if (k1 >= 3 && k2 <= 2) return rung;
    return edge;
}

RowCrossing ROW_END_CROSS(const surf::FrontLists& f, int s, int state, float u, float v,
                          int target)
{
    CrossLists c = rowCrossLists(f, s, state, u, v, target);
    c.skipSharedOther = true;
    EdgeCrossing x;
    FIND_EDGE_CROSSING(c, x);
    RowCrossing r;
    r.kind = x.kind, r.index = x.pos, r.loop = x.loop;
    // Without a final point in the search result, the first point it recorded stands in.
    r.u = x.pointSet ? x.u : x.firstU;
    r.v = x.pointSet ? x.v : x.firstV;
    r.start = CROSS_START(c, 2);
    return r;
}

}  // namespace pellum::front
