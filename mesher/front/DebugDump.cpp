// Debug dumps of the loop sets of the general route.
#include "DebugDump.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace pellum::front {

namespace {

// Lists here leave slot 0 unused: one of size n + 1 holds entries 1 .. n, so k equal to the size
// is already outside.
bool inside(const std::vector<int>& list, int k) { return k >= 1 && k < int(list.size()); }

// The points of one loop k of a set with end indices ends: k, "     ", id.
void writeLoopIds(std::FILE* out, const std::vector<int>& ids, const std::vector<int>& ends, int k)
{
    // A loop number without an end index writes nothing, which keeps the read of ends[k] below in
    // range.
    if (!inside(ends, k)) return;
    // A loop starts one past the end of the loop before it: with ends[1] = 4 and ends[2] = 7, loop
    // 2 covers positions 5 .. 7. Loop 1 has no predecessor and starts at 1, so slot 0 is not read.
    const int from = k > 1 ? ends[k - 1] + 1 : 1;
    for (int p = from; p <= ends[k]; ++p)
        if (inside(ids, p)) std::fprintf(out, "%8d     %8d\n", p, ids[p]);
}

// The LIN and node files of DUMP_UV_LOOPS.
class UvWriter {
public:
    // Both handles are only borrowed; whoever opened them must close them after the last write.
    UvWriter(std::FILE* lin, std::FILE* dat) : lin_(lin), dat_(dat) {}

    void label(int n) { std::fprintf(lin_, "LINE%7d\n", n); }
    void point(float u, float v) { std::fprintf(lin_, "%16.7E%16.7E%16.7E\n", u, v, 0.0f); }
    // One segment: a record for each end in both files.
    void segment(int ida, float ua, float va, int idb, float ub, float vb)
    {
        // The LIN records hold coordinates alone; the node ids go only into the second file, with
        // the ends in the same order.
        point(ua, va);
        point(ub, vb);
        std::fprintf(dat_, "%8d%16.7E%16.7E%16.7E\n", ida, ua, va, 0.0f);
        std::fprintf(dat_, "%8d%16.7E%16.7E%16.7E\n", idb, ub, vb, 0.0f);
    }
    // Segments between consecutive points from .. to of a point list.
    void chain(const std::vector<int>& id, const std::vector<float>& u, const std::vector<float>& v,
               int from, int to)
    {
        // The three lists may differ in length, so the shortest one limits the range. Clipping the
        // ends here lets callers pass positions outside the lists.
        const int size = int(std::min({id.size(), u.size(), v.size()}));
        if (from < 1) from = 1;
        if (to > size - 1) to = size - 1;
        // Each step joins p to p + 1, so from 2 to 4 gives the segments 2-3 and 3-4 and writes
        // point 3 twice. A range of one point, or an empty one, gives nothing.
        for (int p = from; p < to; ++p) segment(id[p], u[p], v[p], id[p + 1], u[p + 1], v[p + 1]);
    }

private:
    std::FILE* lin_;
    std::FILE* dat_;
};

}  // namespace

void DUMP_BDY_LOOPS(const std::vector<int>& ids1, int n1, const std::vector<int>& ends1, int cur,
                    const std::vector<int>& ids2, int r, const std::vector<int>& ends2, int n2,
                    int selector)
{
    const char* name = selector == 0 ? "BDY0.DAT" : "BDY1.DAT";
    std::remove(name);
    std::FILE* out = std::fopen(name, "w");
    if (out == nullptr) return;
    std::fprintf(out, "BOUNDARY\n");
    // The walk ends at the first loop number ends1 has no entry for, even if n1 is larger.
    for (int i = 1; i <= n1 && inside(ends1, i); ++i) {
        if (i == cur) std::fprintf(out, "THIS IS CURRENT BDY%8d\n", i);
        else std::fprintf(out, "BDY%8d\n", i);
        writeLoopIds(out, ids1, ends1, i);
    }
    std::fprintf(out, "NEW BOUNDARY\n");
    for (int i = 1; i <= n2 && inside(ends2, i); ++i) writeLoopIds(out, ids2, ends2, i);
    std::fprintf(out, "NEW NODES\n");
    // This list ignores the loop ends in ends2: it is simply the first r entries of ids2, cut off
    // at the end of the list.
    for (int k = 1; k <= r && inside(ids2, k); ++k) std::fprintf(out, "%8d     %8d\n", k, ids2[k]);
    std::fclose(out);
}

void DUMP_UV_LOOPS(SurfaceHost& h, const ChordLoops& l, int pos, int rowFirst, int rowLast,
                   float pu, float pv, int /*flag1*/, int /*flag2*/, int& res1, int& res2,
                   int& res3)
{
    // Set before any file is opened, so the results are defined on the early returns too.
    res1 = res2 = res3 = 0;
    std::FILE* lin = std::fopen("bdy_UV_pt.lin", "w");
    if (lin == nullptr) return;
    std::FILE* dat = std::fopen("bdy_UV_pt.dat", "w");
    if (dat == nullptr) {
        std::fclose(lin);
        return;
    }
    UvWriter w(lin, dat);
    const int np = int(std::min({l.pid.size(), l.pu.size(), l.pv.size()}));
    auto pointAt = [&](int k) { return k >= 1 && k < np; };
    const int f = l.f;
    // f indexes both pend and ptag, so it must lie inside both. Otherwise the tag stays 0, and the
    // groups that depend on the current loop are skipped.
    const bool haveCur = f >= 1 && f < int(l.pend.size()) && f < int(l.ptag.size());
    const int curFirst = haveCur ? l.first(f) : 1, curLast = haveCur ? l.pend[f] - 1 : 0;
    const int curTag = haveCur ? l.ptag[f] : 0;

    std::fprintf(lin, "VELT DATA (LARGE FORMAT)\nPART C001V001\n");
    w.label(1);
    w.point(pu, pv);
    // Three single points share label 1. The label is written even when the position is out of
    // range and its point is left out.
    w.label(1);
    if (pointAt(pos)) w.point(l.pu[pos], l.pv[pos]);
    w.label(1);
    if (pointAt(rowLast)) w.point(l.pu[rowLast], l.pv[rowLast]);
    if (rowFirst >= 1 && rowLast >= rowFirst) {
        w.label(2);
        w.chain(l.pid, l.pu, l.pv, rowFirst, rowLast);
    }
    if (haveCur) {
        w.label(3);
        // A pos before the loop's first point is raised to it, so that no segment of the preceding
        // loop slips in.
        w.chain(l.pid, l.pu, l.pv, pos < curFirst ? curFirst : pos, curLast);
    }
    if (curTag > 0) {
        w.label(4);
        const int ns = int(std::min(l.send.size(), l.sown.size()));
        // Taken are the secondary loop numbered uenc itself and those whose owner entry is uenc; k
        // also stays within both the end and the owner list.
        for (int k = l.a; k <= l.b && k < ns; ++k)
            if (k == l.uenc || l.sown[k] == l.uenc)
                w.chain(l.sid, l.su, l.sv, l.sfirst(k), l.send[k]);
    }
    if (haveCur && curTag != 0) {
        w.label(5);
        // Only loops numbered below f are searched. With tag -1 on the current loop, its group is
        // the loops whose tag is f: for f = 5, those tagged 5. With a positive tag, it is the
        // loops carrying that same tag.
        for (int k = 1; k < f; ++k) {
            const int tag = l.ptag[k];
            if ((curTag == -1 && tag == f) || (curTag > 0 && tag == curTag))
                w.chain(l.pid, l.pu, l.pv, l.first(k), l.pend[k]);
        }
    }
    h.console(std::to_string(rowLast) + " " + std::to_string(rowFirst));
    std::fclose(lin);
    std::fclose(dat);
}

}  // namespace pellum::front
