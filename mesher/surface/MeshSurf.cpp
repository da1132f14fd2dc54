#include "MeshSurf.h"
#include "PoleFan.h"
#include "ElementTurn.h"
#include "ZipLoops.h"
#include "NeedleLoop.h"
#include "LoopRoutines.h"
#include "NodeMerge.h"
#include "RouteRules.h"
#include "SharpCorners.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pellum::surf {

namespace {

// Restarts of one rebuild of the fronts: each split or merge leaves smaller
// loops, so a rebuild that keeps restarting is going round.
constexpr int kRebuildRestarts = 200;

std::string surfLine(int ns, const char* text)
{
    char line[80];
    std::snprintf(line, sizeof line, "SKIP SURFACE %5d%s", ns, text);
    std::string s = line;
    if (s.size() < 60) s.resize(60, ' ');
    return s;
}

// The note that the route's net filled part of a surface: the route's rows
// left it open or unsound, and the fill of its regions stood in for them.
std::string filledLine(int ns, const char* text)
{
    char line[80];
    std::snprintf(line, sizeof line, "SURFACE %5d%s", ns, text);
    std::string s = line;
    if (s.size() < 60) s.resize(60, ' ');
    return s;
}

// The general route of MESH_SURF: passes of trimmed fronts and rows.
class GeneralRoute {
public:
    GeneralRoute(SurfaceHost& h, FrontLists& f, PatchSteps& patches, FrontSteps* steps,
                 int& status)
        : h_(h), f_(f), patches_(patches), steps_(steps), status_(status)
    {
    }

    void run(const LoopArrays& a, const int* loopEnd, int nloop);

private:
    SurfaceHost& h_;
    FrontLists& f_;
    PatchSteps& patches_;
    FrontSteps* steps_;
    int& status_;
    std::vector<int> snapEnd_, snapId_;
    int nsnap_ = 0;

    bool full()
    {
        h_.msgout(surfLine(f_.ns, " WORK LIST FULL IN MESH_SURF"));
        status_ = kErrListFull;
        return false;
    }
    int first(int k) const { return k == 1 ? 1 : f_.frontEnd[k - 1] + 1; }
    // A route gave the surface up with part of it left without elements.
    void notMeshed()
    {
        h_.msgout(surfLine(f_.ns, " NOT MESHED"));
        status_ = 1;
    }
    int closeSmall(const LoopArrays& a, int from, int to);
    void openLoop(std::vector<OpenLoop>& out, const LoopArrays& a, int from, int to);
    void fillOrReport(std::vector<OpenLoop>& open);
    bool appendNew(const LoopArrays& a, int from, int to, int tag);
    int derivedTag(int tag);
    bool patchLoop(int k, int lineMode, int& remains);
    bool unchanged() const;
    void snapshot();
    void refit(int k, int oldLast, int newLast);
    bool zipBands(float rows, bool& zipped, bool local = false);
    bool zipStrips();
    bool restartRebuild(int q, int builtEnd, const std::vector<int>& frontOf,
                        const std::vector<int>& replaced);
    bool dropLoops(const std::vector<int>& gone);
    void joinTurnedLoops();
    bool meetStall(int& nstall);
    bool serveFronts(std::vector<int>& leaderNew);
    bool carryOver(std::vector<int>& leaderNew);
    bool rebuildFronts(std::vector<int>& leaderAt);
    void followLeaders(const std::vector<int>& leaderAt);
    bool patchPass();
    double sense_ = 1.0;  // the outer loop's turn in (u, v), which every region's loop shares
};

int GeneralRoute::closeSmall(const LoopArrays& a, int from, int to)
{
    if (to - from == 2 && ABSORB_NEEDLE(h_, a.ids[from], a.ids[from + 1], a.ids[to], f_.part)) return 0;
    return patches_.meshSmallLoop(h_, f_.ns, f_.part, f_.hsurf, a, from, to);
}

// Loop positions from .. to (closing entry excluded) as an open loop.
void GeneralRoute::openLoop(std::vector<OpenLoop>& out, const LoopArrays& a, int from, int to)
{
    OpenLoop l;
    for (int p = from; p <= to; ++p) {
        if (!l.ids.empty() && (l.ids.back() == a.ids[p] || (p == to && l.ids.front() == a.ids[p])))
            continue;
        l.ids.push_back(a.ids[p]), l.u.push_back(a.u[p]), l.v.push_back(a.v[p]);
    }
    if (l.ids.size() >= 3) out.push_back(std::move(l));
}

// A route gave the surface up: the regions still open are filled, and the
// surface is reported only when that fails.
void GeneralRoute::fillOrReport(std::vector<OpenLoop>& open)
{
    const int st = open.empty() ? 0 : steps_->fillOpen(f_, open);
    if (st == 1) {
        // MESH_SURF fills the surface anew, and names it not meshed where that fails too.
        h_.msgout(filledLine(f_.ns, ": OPEN REGIONS NOT FILLED"));
        status_ = 1;
        return;
    }
    if (st > 1) status_ = st;
    else if (!open.empty()) h_.msgout(filledLine(f_.ns, " OPEN REGIONS FILLED"));
}

// A completed new loop (closing entry included) at the end of the new lists.
bool GeneralRoute::appendNew(const LoopArrays& a, int from, int to, int tag)
{
    if (f_.nnewf >= kFrontLoops || f_.newfcnt + (to - from + 1) > kLoopPositions) return full();
    for (int p = from; p <= to; ++p) {
        ++f_.newfcnt;
        f_.newf.ids[f_.newfcnt] = a.ids[p];
        f_.newf.u[f_.newfcnt] = a.u[p];
        f_.newf.v[f_.newfcnt] = a.v[p];
    }
    f_.newfEnd[++f_.nnewf] = f_.newfcnt;
    f_.nfgroup[f_.nnewf] = tag;
    return true;
}

int GeneralRoute::derivedTag(int tag)
{
    if (tag == 0) return 0;
    if (tag == -1) {
        f_.gleader = f_.nnewf + 1;
        return -1;
    }
    return f_.gleader;
}

// Front loop k lost positions: close it again and move the later loops down.
void GeneralRoute::refit(int k, int oldLast, int newLast)
{
    LoopArrays& a = f_.front;
    const int shift = oldLast - newLast;
    a.copy(first(k), newLast + 1);
    if (shift > 0) {
        const int from = oldLast + 2, to = f_.frontEnd[f_.nfront];
        for (int p = from; p <= to; ++p) a.copy(p, p - shift);
        for (int q = k + 1; q <= f_.nfront; ++q) f_.frontEnd[q] -= shift;
    }
    f_.frontEnd[k] = newLast + 1;
}

bool GeneralRoute::patchLoop(int k, int lineMode, int& remains)
{
    float sizes[4] = {f_.hsurf, f_.hsurf, f_.hsurf, f_.hsurf};
    int last = f_.frontEnd[k], giveup = 0, err = 0;
    patches_.patchMesh(h_, f_.ns, first(k), last, f_.front, sizes, 1, f_.part, lineMode,
                       h_.nodeOffset(), giveup, err);
    if (err > 0) {
        status_ = err;
        return false;
    }
    remains = giveup;
    if (giveup) {
        // The remainder stays in the loop's positions, its last repeating its
        // first; drop that repeat and the rest (the compaction closes the loop
        // itself, and a repeat kept there would leave a side of no length).
        for (int p = last; p <= f_.frontEnd[k]; ++p) f_.front.cls[p] = 0;
        f_.loopLast = last - 1;
    }
    return true;
}

bool GeneralRoute::unchanged() const
{
    if (f_.nfront != nsnap_) return false;
    for (int k = 1; k <= f_.nfront; ++k) {
        if (f_.frontEnd[k] != snapEnd_[k]) return false;
        const int a = first(k), b = f_.frontEnd[k] - 1;
        int start = -1;
        for (int p = a; p <= b; ++p)
            if (snapId_[p] == f_.front.ids[a]) {
                start = p;
                break;
            }
        if (start < 0) return false;
        for (int i = 0; i <= b - a; ++i) {
            const int q = a + (start - a + i) % (b - a + 1);
            if (snapId_[q] != f_.front.ids[a + i]) return false;
        }
    }
    return true;
}

void GeneralRoute::snapshot()
{
    snapEnd_.assign(f_.nfront + 1, 0);
    const int n = f_.nfront >= 1 ? f_.frontEnd[f_.nfront] : 0;
    snapId_.assign(n + 1, 0);
    for (int k = 1; k <= f_.nfront; ++k) snapEnd_[k] = f_.frontEnd[k];
    for (int p = 1; p <= n; ++p) snapId_[p] = f_.front.ids[p];
    nsnap_ = f_.nfront;
}

// A group of an outer loop and one hole whose band is narrower than the given
// rows (1.5 in a pass: rows from either side would cross the other loop at
// their first point) is joined across and leaves the fronts; zipped tells
// whether any was.  With local set, a row is measured by the loops' own
// sides where the sizes range.  Returns false when nothing is left.
bool GeneralRoute::zipBands(float rows, bool& zipped, bool local)
{
    zipped = false;
    std::vector<int> gone(f_.nfront + 1, 0);
    for (int k = 1; k <= f_.nfront; ++k) {
        if (f_.fgroup[k] != -1) continue;
        int member = 0, count = 0;
        for (int m = 1; m <= f_.nfront; ++m)
            if (f_.fgroup[m] == k) member = m, ++count;
        if (count != 1) continue;
        const int fa = first(k), la = f_.frontEnd[k] - 1, fb = first(member), lb = f_.frontEnd[member] - 1;
        // With a size range the rows follow their loops' sides, not the surface's size.
        const float unit = local && h_.sizeMode() != 0 ? std::fmax(f_.hsurf, meanSide(h_, f_.front, fa, la, fb, lb))
                                                       : f_.hsurf;
        if (!bandWithinReach(h_, f_.front, fa, la, fb, lb, rows * unit)) continue;
        if (ZIP_LOOPS(h_, f_.front, fa, la, fb, lb, f_.part)) gone[k] = gone[member] = 1, zipped = true;
    }
    return dropLoops(gone);
}

// A loop standing alone that the rows leave unchanged pass after pass may be
// a strip narrower than a row between two rows that met: its sides are
// joined across.  Whether any loop was closed so.
bool GeneralRoute::zipStrips()
{
    std::vector<int> gone(f_.nfront + 1, 0);
    bool any = false;
    for (int k = 1; k <= f_.nfront; ++k) {
        if (f_.fgroup[k] != 0) continue;
        if (ZIP_STRIP(h_, f_.front, first(k), f_.frontEnd[k] - 1, 1.5f * f_.hsurf, f_.ns, f_.part))
            gone[k] = 1, any = true;
    }
    if (any) dropLoops(gone);
    return any;
}

// Takes the loops marked gone out of the fronts.  Returns false when
// nothing is left.
bool GeneralRoute::dropLoops(const std::vector<int>& gone)
{
    int nk = 0, w = 0;
    std::vector<int> moved(f_.nfront + 1, 0);
    for (int k = 1; k <= f_.nfront; ++k) {
        if (gone[k]) continue;
        const int fa = first(k), end = f_.frontEnd[k];
        for (int p = fa; p <= end; ++p) f_.front.copy(p, ++w);
        f_.frontEnd[++nk] = w;
        f_.fgroup[nk] = f_.fgroup[k];
        moved[k] = nk;
    }
    if (nk == f_.nfront) return true;
    for (int m = 1; m <= nk; ++m)
        if (f_.fgroup[m] > 0) f_.fgroup[m] = moved[f_.fgroup[m]];
    f_.nfront = nk;
    return nk > 0;
}

// The new loops of a rebuild that starts again after new loop q was split or
// merged: the front loops built so far (positions up to builtEnd), the pieces
// that took q's place and the new loops after q, but those used up (tag -10)
// and those the pieces replaced (the holes of a group that q leads, whether
// bridged in or carried in the pieces).  A member's tag follows its leader to
// the leader's new number.  False when the lists are full.
bool GeneralRoute::restartRebuild(int q, int builtEnd, const std::vector<int>& frontOf,
                                  const std::vector<int>& replaced)
{
    struct Loop {
        OpenLoop nodes;
        int tag = 0;
        bool own = false;  // a piece: its tag names a piece, counted from 1
    };
    const auto gone = [&](int k) { return std::find(replaced.begin(), replaced.end(), k) != replaced.end(); };
    std::vector<Loop> loops;
    std::vector<int> newIndex(f_.nnewf + 1, 0);
    std::vector<int> newOf(f_.nfront + 1, 0);
    for (int k = 1; k < q; ++k)
        if (frontOf[k] > 0) newOf[frontOf[k]] = k;
    for (int m = 1; m <= f_.nfront; ++m) {
        if (newOf[m] > 0 && gone(newOf[m])) continue;
        Loop l;
        for (int p = first(m); p < f_.frontEnd[m] && p <= builtEnd; ++p) {
            l.nodes.ids.push_back(f_.front.ids[p]);
            l.nodes.u.push_back(f_.front.u[p]), l.nodes.v.push_back(f_.front.v[p]);
        }
        l.tag = f_.fgroup[m];
        loops.push_back(std::move(l));
        if (newOf[m] > 0) newIndex[newOf[m]] = int(loops.size());
    }
    const int pieces0 = int(loops.size());
    for (std::size_t k = 0; k < f_.pieces.size(); ++k)
        loops.push_back({f_.pieces[k], k < f_.pieceTags.size() ? f_.pieceTags[k] : 0, true});
    for (int k = q + 1; k <= f_.nnewf; ++k) {
        if (f_.nfgroup[k] == -10 || gone(k)) continue;
        Loop l;
        for (int p = f_.newfEnd[k - 1] + 1; p < f_.newfEnd[k]; ++p) {
            l.nodes.ids.push_back(f_.newf.ids[p]);
            l.nodes.u.push_back(f_.newf.u[p]), l.nodes.v.push_back(f_.newf.v[p]);
        }
        l.tag = f_.nfgroup[k];
        loops.push_back(std::move(l));
        newIndex[k] = int(loops.size());
    }
    f_.pieces.clear();
    f_.pieceTags.clear();
    int w = 0, lastLeader = 0;
    if (int(loops.size()) > kFrontLoops) return full();
    for (std::size_t k = 0; k < loops.size(); ++k) {
        const OpenLoop& l = loops[k].nodes;
        if (w + int(l.ids.size()) + 1 > kLoopPositions) return full();
        for (std::size_t i = 0; i <= l.ids.size(); ++i) {
            const std::size_t at = i % l.ids.size();
            ++w;
            f_.newf.ids[w] = l.ids[at], f_.newf.u[w] = l.u[at], f_.newf.v[w] = l.v[at];
        }
        const int n = int(k) + 1, tag = loops[k].tag;
        f_.newfEnd[n] = w;
        if (tag == -1) lastLeader = n;
        if (loops[k].own) {
            f_.nfgroup[n] = tag > 0 ? pieces0 + tag : tag;
            continue;
        }
        const bool leaderKept = tag > 0 && tag < int(newIndex.size()) && newIndex[tag] > 0;
        f_.nfgroup[n] = tag > 0 ? (leaderKept ? newIndex[tag] : lastLeader) : tag;
    }
    f_.nnewf = int(loops.size());
    f_.newfcnt = w;
    f_.gleader = 0;
    return true;
}

// A small new loop that is no region (kNoRegions) belongs to the new loop
// across an edge they share that turns the regions' way: its other nodes go
// in between the edge's two nodes there, and it leaves the new loops (the
// lists only shrink).
void GeneralRoute::joinTurnedLoops()
{
    std::vector<std::vector<int>> ids(f_.nnewf + 1);
    std::vector<std::vector<float>> us(f_.nnewf + 1), vs(f_.nnewf + 1);
    for (int q = 1; q <= f_.nnewf; ++q)
        for (int p = q == 1 ? 1 : f_.newfEnd[q - 1] + 1; p < f_.newfEnd[q]; ++p)
            ids[q].push_back(f_.newf.ids[p]), us[q].push_back(f_.newf.u[p]), vs[q].push_back(f_.newf.v[p]);
    const auto shapeOf = [&](int q) {
        NewLoopShape s{int(ids[q].size()), f_.nfgroup[q]};
        const std::size_t n = ids[q].size();
        for (std::size_t k = 0; k < n; ++k)
            s.turn += double(us[q][k]) * vs[q][(k + 1) % n] - double(us[q][(k + 1) % n]) * vs[q][k];
        s.turn *= sense_;
        for (std::size_t k = 0; n == 3 && k < 3; ++k) {
            const double du = double(us[q][(k + 1) % 3]) - us[q][k], dv = double(vs[q][(k + 1) % 3]) - vs[q][k];
            s.longest = std::max(s.longest, du * du + dv * dv);
        }
        return s;
    };
    std::vector<char> gone(f_.nnewf + 1, 0);
    bool changed = false;
    for (int q = 1; q <= f_.nnewf; ++q) {
        const int n = int(ids[q].size());
        if (!noRegion(shapeOf(q))) continue;
        bool joined = false;
        for (int i = 0; i < n && !joined; ++i) {
            const int x = ids[q][i], y = ids[q][(i + 1) % n];
            for (int o = 1; o <= f_.nnewf && !joined; ++o) {
                if (o == q || gone[o] || !takesInAcrossItsEdge(shapeOf(o))) continue;
                const int m = int(ids[o].size());
                for (int j = 0; j < m && !joined; ++j) {
                    if (ids[o][j] != y || ids[o][(j + 1) % m] != x) continue;
                    // Loop o runs y, x: the nodes of q after y, up to x, go in between.
                    std::vector<int> ni;
                    std::vector<float> nu, nv;
                    for (int k = 2; k < n; ++k) {
                        const int at = (i + k) % n;
                        ni.push_back(ids[q][at]), nu.push_back(us[q][at]), nv.push_back(vs[q][at]);
                    }
                    ids[o].insert(ids[o].begin() + j + 1, ni.begin(), ni.end());
                    us[o].insert(us[o].begin() + j + 1, nu.begin(), nu.end());
                    vs[o].insert(vs[o].begin() + j + 1, nv.begin(), nv.end());
                    gone[q] = 1;
                    joined = changed = true;
                }
            }
        }
    }
    if (!changed) return;
    int w = 0, nk = 0;
    std::vector<int> moved(f_.nnewf + 1, 0), tags(f_.nfgroup.begin(), f_.nfgroup.end());
    for (int q = 1; q <= f_.nnewf; ++q) {
        if (gone[q]) continue;
        for (std::size_t k = 0; k <= ids[q].size(); ++k) {
            const std::size_t at = k % ids[q].size();
            ++w;
            f_.newf.ids[w] = ids[q][at], f_.newf.u[w] = us[q][at], f_.newf.v[w] = vs[q][at];
        }
        f_.newfEnd[++nk] = w;
        f_.nfgroup[nk] = tags[q];
        moved[q] = nk;
    }
    // A member's tag names its leader's new loop.
    for (int q = 1; q <= nk; ++q)
        if (f_.nfgroup[q] > 0) f_.nfgroup[q] = moved[f_.nfgroup[q]] > 0 ? moved[f_.nfgroup[q]] : f_.nfgroup[q];
    if (f_.gleader > 0) f_.gleader = moved[f_.gleader] > 0 ? moved[f_.gleader] : f_.gleader;
    f_.nnewf = nk;
    f_.newfcnt = w;
}

void GeneralRoute::run(const LoopArrays& a, const int* loopEnd, int nloop)
{
    const int npos = loopEnd[nloop];
    {
        double area = 0;
        for (int p = 1; p < loopEnd[1]; ++p) area += double(a.u[p]) * a.v[p + 1] - double(a.u[p + 1]) * a.v[p];
        sense_ = area >= 0 ? 1.0 : -1.0;
    }
    for (int p = 1; p <= npos; ++p) {
        f_.front.ids[p] = a.ids[p], f_.front.u[p] = a.u[p], f_.front.v[p] = a.v[p];
        f_.front.cls[p] = a.cls[p], f_.front.cosv[p] = a.cosv[p], f_.front.seg[p] = a.seg[p];
    }
    f_.nfront = nloop;
    for (int k = 1; k <= nloop; ++k) {
        f_.frontEnd[k] = loopEnd[k];
        f_.fgroup[k] = k == 1 ? (nloop == 1 ? 0 : -1) : 1;
    }
    int nstall = 0;
    for (int pass = 1;; ++pass) {
        if (pass >= 11 && !meetStall(nstall)) return;
        if (pass >= 10) {
            if (f_.nfront > kSnapLoops) {
                full();
                return;
            }
            snapshot();
        }
        bool zipped = false;
        if (steps_ && !zipBands(1.5f, zipped)) return;
        f_.nnewf = 0, f_.newfcnt = 0, f_.gleader = 0, f_.rowResult = 0, f_.hrow = f_.hsurf;
        f_.passNo = pass;
        // The new loop each group leader served in this pass went to.
        std::vector<int> leaderNew(f_.nfront + 1, 0);
        if (!serveFronts(leaderNew)) return;
        if (f_.rowResult != 0 && !carryOver(leaderNew)) return;
        if (f_.nnewf == 0) return;
        if (steps_) joinTurnedLoops();
        std::vector<int> leaderAt;
        if (!rebuildFronts(leaderAt)) return;
        followLeaders(leaderAt);
        if (!patchPass()) return;
    }
}

// Fronts that the rows left as they were, from pass 11 on: a strip or band
// narrower than the rows is joined across, and fronts that stay unchanged end
// the route.  False when the route ends.
bool GeneralRoute::meetStall(int& nstall)
{
    nstall = unchanged() ? nstall + 1 : 0;
    if (joinsAcross({nstall, steps_ != nullptr})) {
        // A strip between two rows that met, or else a band the rows stopped
        // short of each other in, up to two and a half rows wide.
        if (zipStrips()) {
            nstall = 0;
            if (f_.nfront == 0) return false;
        } else {
            bool zipped = false;
            if (!zipBands(2.5f, zipped, true)) return false;
            if (zipped) nstall = 0;
        }
    }
    if (endsTheRoute({nstall, steps_ != nullptr})) {
        // Loops the rows leave unchanged pass after pass stay open: the gap
        // fill after the route closes them, or the surface is filled anew.
        if (steps_) return false;
        status_ = 1;
        h_.msgout(surfLine(f_.ns, " ERROR CODE = 101"));
        h_.console(" " + std::to_string(nstall));
        return false;
    }
    return true;
}

// Serves the front loops in turn (kServedLoops), each leaving its new loop in
// the new lists, until the rows split or merge one (rowResult).  False when
// the route ends.
bool GeneralRoute::serveFronts(std::vector<int>& leaderNew)
{
    for (int k = 1; k <= f_.nfront; ++k) {
        if (k > 1 && f_.fgroup[k - 1] == -1) leaderNew[k - 1] = f_.gleader;
        f_.ifront = k;
        f_.loopFirst = first(k);
        f_.loopLast = f_.frontEnd[k] - 1;
        LoopAtHand loop{f_.loopLast - f_.loopFirst + 1, 0, f_.fgroup[k], steps_ != nullptr};
        // A loop small before its trimming is closed as it stands.
        if (smallLoop(loop)) {
            if ((status_ = closeSmall(f_.front, f_.loopFirst, f_.loopLast)) > 0) return false;
            continue;
        }
        if (steps_) {
            int last = f_.loopLast;
            // Surface number 10000 writes the mesh around the ear cutting.
            if (f_.ns == 10000) h_.dumpMesh();
            if ((status_ = steps_->cutEars(f_, f_.loopFirst, last)) > 0) return false;
            if (f_.ns == 10000) h_.dumpMesh();
            if (last < f_.loopLast) refit(k, f_.loopLast, last), f_.loopLast = last;
            int result = 0;
            last = f_.loopLast;
            if ((status_ = steps_->closeCornerPair(f_, f_.front, f_.loopFirst, last, 0, result)) > 0)
                return false;
            if (last < f_.loopLast) refit(k, f_.loopLast, last), f_.loopLast = last;
        }
        loop.positions = f_.loopLast - f_.loopFirst + 1, loop.tag = f_.fgroup[k];
        f_.ncorner = 0;
        for (int p = f_.loopFirst; p <= f_.loopLast; ++p)
            if (f_.front.cls[p] < 5) {
                if (f_.ncorner >= kCornerPositions) {
                    full();
                    return false;
                }
                f_.cornerPos[++f_.ncorner] = p;
            }
        loop.corners = f_.ncorner;
        const LoopRule* serves = servingRule(loop);
        if (!serves) {
            notMeshed();
            return false;
        }
        if (serves->step == LoopStep::SmallLoop) {
            if ((status_ = closeSmall(f_.front, f_.loopFirst, f_.loopLast)) > 0) return false;
            continue;
        }
        if (serves->step == LoopStep::Patch) {
            int remains = 0;
            if (!patchLoop(k, 1, remains)) return false;
            if (remains && !appendNew(f_.front, f_.loopFirst, f_.loopLast + 1,
                                      derivedTag(f_.fgroup[k])))
                return false;
            continue;
        }
        f_.nlFirst = f_.newfcnt + 1;
        if ((status_ = steps_->layRows(f_)) > 0) return false;
        if (f_.rowResult <= -10) {
            // The open regions: the new loops so far (the given-up loop's
            // among them) and the front loops not yet served.
            std::vector<OpenLoop> open;
            for (int q = 1; q <= f_.nnewf; ++q)
                openLoop(open, f_.newf, q == 1 ? 1 : f_.newfEnd[q - 1] + 1, f_.newfEnd[q] - 1);
            for (int q = k + 1; q <= f_.nfront; ++q)
                if (f_.fgroup[q] != -10) openLoop(open, f_.front, first(q), f_.frontEnd[q] - 1);
            fillOrReport(open);
            return false;
        }
        if (f_.rowResult != 0) break;
    }
    return true;
}

// The loops after the split or merged one are carried over into the new
// lists, but those kDroppedBehind names.  A group's member is tagged with the
// new loop its leader went to (a front tag names the leader's front loop, a
// new loop's tag the leader's new loop).  False when the lists are full.
bool GeneralRoute::carryOver(std::vector<int>& leaderNew)
{
    if (f_.fgroup[f_.ifront] == -1) leaderNew[f_.ifront] = f_.gleader;
    const int lead = f_.fgroup[f_.ifront] == -1 ? f_.ifront : f_.fgroup[f_.ifront];
    for (int q = f_.ifront + 1; q <= f_.nfront; ++q) {
        const int tag = f_.fgroup[q];
        if (droppedBehind({f_.rowResult, tag, lead})) continue;
        int newTag = tag;
        if (tag > 0) newTag = tag <= f_.nfront && leaderNew[tag] > 0 ? leaderNew[tag] : f_.gleader;
        if (!appendNew(f_.front, first(q), f_.frontEnd[q], newTag)) return false;
        if (tag == -1) leaderNew[q] = f_.gleader = f_.nnewf;
    }
    f_.rowResult = 0;
    return true;
}

// Rebuilds the fronts from the new loops; a group's members follow their
// leader's new place in the fronts (leaderAt).  A corner step that splits or
// merges the loop it trims starts the rebuild again (restart).  False when
// the route ends.
bool GeneralRoute::rebuildFronts(std::vector<int>& leaderAt)
{
    int used = 0;
    std::vector<int> frontOf;
    int restarts = 0;
    for (bool again = true; again;) {
        again = false;
        f_.nfront = 0;
        used = 0;
        leaderAt.assign(f_.nnewf + 1, 0);
        frontOf.assign(f_.nnewf + 1, 0);
        for (int q = 1; q <= f_.nnewf; ++q) {
            const int from = q == 1 ? 1 : f_.newfEnd[q - 1] + 1, to = f_.newfEnd[q];
            const int tag = f_.nfgroup[q];
            LoopAtHand loop{to - from, 0, tag, steps_ != nullptr};
            if (smallLoop(loop)) {
                if ((status_ = closeSmall(f_.newf, from, to - 1)) > 0) return false;
                continue;
            }
            if (f_.nfront >= kFrontLoops || used + (to - from + 1) > kLoopPositions) {
                full();
                return false;
            }
            const int fa = used + 1;
            for (int p = from; p <= to; ++p) {
                ++used;
                f_.front.ids[used] = f_.newf.ids[p];
                f_.front.u[used] = f_.newf.u[p];
                f_.front.v[used] = f_.newf.v[p];
                // A node that a step of this rebuild merged away (into a node of
                // an earlier loop) is followed to the node that took its place.
                const int id = f_.newf.ids[p];
                if (id > 0 && h_.nodeStatus(id) == 0) {
                    const int kept = h_.mergedInto(id);
                    float u = 0, v = 0;
                    if (kept != id && h_.getNodeUV(kept, u, v) == 0)
                        f_.front.ids[used] = kept, f_.front.u[used] = u, f_.front.v[used] = v;
                }
            }
            int last = used - 1, sharp = 0;
            float longest = 0, total = 0;
            PREP_LOOP(h_, f_.front, fa, last, sharp, f_.hsurf, f_.pcflag, f_.ns, 0, longest, total);
            int result = 0;
            f_.pieces.clear();
            loop.sharp = sharp == 1;
            if (cutsSharpCorners(loop)) {
                int st = 0;
                SHARP_CORNERS(h_, f_.ns, f_.front, fa, last, f_.part, f_.hsurf, 0, 1, result, st,
                              steps_ ? steps_->cornerSteps(f_) : nullptr);
                if (st > 0) {
                    status_ = st;
                    return false;
                }
            }
            // A leader's holes are still new loops here: a crossed hole is
            // bridged in (a merge), a crossed loop split, and the rebuild starts
            // again.  Its corners are closed by the pass's own trimming, which
            // looks at the other loops of the group.
            std::vector<int> holesOf;
            f_.groupHoles.clear();
            if (listsItsHoles(loop)) {
                for (int r = 1; r <= f_.nnewf; ++r) {
                    if (r == q || f_.nfgroup[r] != q) continue;
                    if (r < q && frontOf[r] > 0) {
                        openLoop(f_.groupHoles, f_.front, first(frontOf[r]), f_.frontEnd[frontOf[r]] - 1);
                    } else if (r > q) {
                        openLoop(f_.groupHoles, f_.newf, f_.newfEnd[r - 1] + 1, f_.newfEnd[r] - 1);
                    } else {
                        continue;
                    }
                    holesOf.push_back(r);
                }
                // A hole that could not be listed: the pair is left to the rows.
                if (f_.groupHoles.size() != holesOf.size()) f_.groupHoles.clear(), holesOf.clear();
            }
            loop.holesListed = int(holesOf.size());
            loop.cut = result;
            if (closesCornerPair(loop)) {
                const int st = steps_->closeCornerPair(f_, f_.front, fa, last, tag == 0 ? 1 : 2, result);
                f_.groupHoles.clear();
                if ((status_ = st) > 0) return false;
            }
            if ((result == 1 || result == -1) && !f_.pieces.empty()) {
                // The loop was split or merged: the fronts built so far, the
                // pieces and the new loops still to come are the new loops of
                // a rebuild from the first.
                if (++restarts > kRebuildRestarts) {
                    h_.msgout(surfLine(f_.ns, " FRONT REBUILD RESTARTS EXCEED THE LIMIT"));
                    status_ = kErrListFull;
                    return false;
                }
                if (!restartRebuild(q, fa - 1, frontOf, holesOf)) return false;
                again = true;
                break;
            }
            if (result < -10) {
                // The open regions: the fronts built so far, this loop as
                // it stands and the new loops still to come.
                if (!steps_) {
                    notMeshed();
                    return false;
                }
                std::vector<OpenLoop> open;
                for (int m = 1; m <= f_.nfront; ++m) openLoop(open, f_.front, first(m), f_.frontEnd[m] - 1);
                openLoop(open, f_.front, fa, last);
                for (int m = q + 1; m <= f_.nnewf; ++m)
                    if (f_.nfgroup[m] != -10) openLoop(open, f_.newf, f_.newfEnd[m - 1] + 1, f_.newfEnd[m] - 1);
                fillOrReport(open);
                return false;
            }
            if (last - fa + 1 >= 3) {
                f_.front.copy(fa, last + 1);
                used = last + 1;
                f_.frontEnd[++f_.nfront] = used;
                frontOf[q] = f_.nfront;
                if (tag == -1) leaderAt[q] = f_.nfront;
                f_.fgroup[f_.nfront] = tag;
            } else {
                used = fa - 1;
            }
        }
    }
    return f_.nfront != 0 && used >= 3;
}

// A member follows its leader's front loop, wherever that stands;
// one whose leader is gone joins the last group led.
void GeneralRoute::followLeaders(const std::vector<int>& leaderAt)
{
    int lastLeader = 0;
    for (int m = 1; m <= f_.nfront; ++m)
        if (f_.fgroup[m] == -1) lastLeader = m;
    for (int m = 1; m <= f_.nfront; ++m) {
        const int tag = f_.fgroup[m];
        if (tag > 0) f_.fgroup[m] = tag <= f_.nnewf && leaderAt[tag] > 0 ? leaderAt[tag] : lastLeader;
    }
}

// Patch pass over the loops that stand alone (kPatchedLoops); the loops it
// took whole leave the fronts.  False when the route ends.
bool GeneralRoute::patchPass()
{
    bool tagged = false;
    for (int q = 1; q <= f_.nfront; ++q) {
        const int fa = first(q), la = f_.frontEnd[q] - 1;
        int nc = 0;
        for (int p = fa; p <= la; ++p) nc += f_.front.cls[p] <= 4;
        LoopAtHand loop{la - fa + 1, nc, f_.fgroup[q], steps_ != nullptr, &f_.front, fa, la + 1};
        const PatchRule* patched = patchRule(loop);
        if (!patched) continue;
        const int lineMode = !patched->alongCurves || f_.pcflag > 0 ? 1 : 0;
        f_.loopLast = la;
        int remains = 0;
        if (!patchLoop(q, lineMode, remains)) return false;
        f_.fgroup[q] = remains ? -20 : -10;
        tagged = true;
        if (f_.nfront == 1 && !remains) return false;
    }
    if (tagged) {
        // Compact: drop loops taken whole and used-up vertices.
        LoopArrays& fr = f_.front;
        int w = 0, nk = 0, lead = 0;
        std::vector<int> moved(f_.nfront + 1, 0);
        for (int q = 1; q <= f_.nfront; ++q) {
            const int fa = first(q), la = f_.frontEnd[q] - 1;
            const int tag = f_.fgroup[q];
            if (tag == -10) continue;
            const int start = w + 1;
            for (int p = fa; p <= la; ++p) {
                if (tag == -20 && fr.cls[p] < 1) continue;
                fr.copy(p, ++w);
            }
            if (w - start + 1 < 3) {
                w = start - 1;
                continue;
            }
            fr.copy(start, ++w);
            f_.frontEnd[++nk] = w;
            f_.fgroup[nk] = tag;
            moved[q] = nk;
            if (tag == -1) lead = nk;
        }
        // Members follow their leader's new number; a loop the patch
        // mesher left a remainder of joins the group led last.
        for (int m = 1; m <= nk; ++m) {
            const int tag = f_.fgroup[m];
            if (tag == -20) f_.fgroup[m] = lead;
            else if (tag > 0) f_.fgroup[m] = moved[tag] > 0 ? moved[tag] : lead;
        }
        f_.nfront = nk;
        if (nk == 0) return false;
    }
    return true;
}

// Whether two sides of the boundary loops cross each other in (u, v), or the
// loops pass one node twice: such loops bound no region the fronts could fill.
// The node where they do goes to at.
bool loopsCross(const LoopArrays& a, const int* loopEnd, int nloop, int& at)
{
    struct Side {
        float u0, v0, u1, v1;
        int p, q;
    };
    std::vector<Side> sides;
    struct At {
        int id;
        float u, v;
    };
    std::vector<At> ats;
    for (int k = 1; k <= nloop; ++k)
        for (int p = k == 1 ? 1 : loopEnd[k - 1] + 1; p < loopEnd[k]; ++p) {
            sides.push_back({a.u[p], a.v[p], a.u[p + 1], a.v[p + 1], a.ids[p], a.ids[p + 1]});
            ats.push_back({a.ids[p], a.u[p], a.v[p]});
        }
    // A node met twice at the same (u, v) pinches the loops: they cross
    // there (a node met again across a seam of the surface does not).
    std::sort(ats.begin(), ats.end(), [](const At& x, const At& y) { return x.id < y.id; });
    for (std::size_t i = 1; i < ats.size(); ++i)
        if (ats[i].id == ats[i - 1].id && std::fabs(ats[i].u - ats[i - 1].u) + std::fabs(ats[i].v - ats[i - 1].v) <= 1e-6f) {
            at = ats[i].id;
            return true;
        }
    std::sort(sides.begin(), sides.end(), [](const Side& x, const Side& y) {
        return std::min(x.u0, x.u1) < std::min(y.u0, y.u1);
    });
    // The side of c from a-b: 0 within a hair of the line.
    const auto turn = [](float au, float av, float bu, float bv, float cu, float cv) {
        const double t = (double(bu) - au) * (double(cv) - av) - (double(bv) - av) * (double(cu) - au);
        const double l = (double(bu) - au) * (double(bu) - au) + (double(bv) - av) * (double(bv) - av);
        return t > 1e-6 * l ? 1 : t < -1e-6 * l ? -1 : 0;
    };
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const Side& x = sides[i];
        const float xmax = std::max(x.u0, x.u1);
        for (std::size_t j = i + 1; j < sides.size(); ++j) {
            const Side& y = sides[j];
            if (std::min(y.u0, y.u1) > xmax) break;
            if (x.p == y.p || x.p == y.q || x.q == y.p || x.q == y.q) continue;
            if (std::max(y.v0, y.v1) < std::min(x.v0, x.v1) || std::min(y.v0, y.v1) > std::max(x.v0, x.v1))
                continue;
            const int a1 = turn(x.u0, x.v0, x.u1, x.v1, y.u0, y.v0), a2 = turn(x.u0, x.v0, x.u1, x.v1, y.u1, y.v1);
            const int b1 = turn(y.u0, y.v0, y.u1, y.v1, x.u0, x.v0), b2 = turn(y.u0, y.v0, y.u1, y.v1, x.u1, x.v1);
            // Crossing, or a corner of one side lying on the other.
            if (a1 * a2 <= 0 && b1 * b2 <= 0 && (a1 != 0 || a2 != 0) && (b1 != 0 || b2 != 0)) {
                at = a1 == 0 ? y.p : a2 == 0 ? y.q : b2 == 0 ? x.q : x.p;
                return true;
            }
        }
    }
    return false;
}

using Side = std::pair<int, int>;

Side sideKey(int p, int q) { return std::make_pair(std::min(p, q), std::max(p, q)); }

// How many of the surface's new elements (from element e0 on) hold each side.
std::map<Side, int> sideUses(SurfaceHost& h, int e0)
{
    std::map<Side, int> uses;
    for (int e = e0 + 1; e <= h.elemCount(); ++e) {
        const int* w = h.elm(e);
        const int nn = h.elmNodeCount(e);
        if (w[0] == 0 || nn < 3 || nn > 4) continue;
        for (int k = 0; k < nn; ++k) ++uses[sideKey(w[2 + k], w[2 + (k + 1) % nn])];
    }
    return uses;
}

// Regions that the general route left without elements although it ended
// normally: the edges of the surface's new elements (from element e0 on)
// that no second element shares and that are no boundary side, and the
// boundary sides that no element covers, close loops around them.  They are
// filled.  Returns 0 (no gap, or filled), 1 (not filled) or a status.
int closeGaps(SurfaceHost& h, FrontLists& f, FrontSteps& steps, const LoopArrays& a,
              const int* loopEnd, int nloop, int e0)
{
    const std::map<Side, int> uses = sideUses(h, e0);
    const auto key = sideKey;
    std::map<Side, bool> boundary;
    for (int k = 1; k <= nloop; ++k)
        for (int p = k == 1 ? 1 : loopEnd[k - 1] + 1; p < loopEnd[k]; ++p)
            if (a.ids[p] != a.ids[p + 1]) boundary[key(a.ids[p], a.ids[p + 1])] = true;
    // The gap loops run with the gap on their left, as the boundary does.
    std::multimap<int, int> next;
    for (int e = e0 + 1; e <= h.elemCount(); ++e) {
        const int* w = h.elm(e);
        const int nn = h.elmNodeCount(e);
        if (w[0] == 0 || nn < 3 || nn > 4) continue;
        for (int k = 0; k < nn; ++k) {
            const int p = w[2 + k], q = w[2 + (k + 1) % nn];
            if (uses.at(key(p, q)) == 1 && !boundary.count(key(p, q))) next.emplace(q, p);
        }
    }
    for (int k = 1; k <= nloop; ++k)
        for (int p = k == 1 ? 1 : loopEnd[k - 1] + 1; p < loopEnd[k]; ++p)
            if (a.ids[p] != a.ids[p + 1] && !uses.count(key(a.ids[p], a.ids[p + 1])))
                next.emplace(a.ids[p], a.ids[p + 1]);
    if (next.empty()) return 0;
    std::vector<OpenLoop> open;
    bool broken = false;
    while (!next.empty() && !broken) {
        OpenLoop l;
        const int start = next.begin()->first;
        int cur = start;
        for (;;) {
            const auto it = next.find(cur);
            if (it == next.end()) {
                broken = true;
                break;
            }
            const int to = it->second;
            next.erase(it);
            float u = 0, v = 0;
            h.getNodeUV(cur, u, v);
            l.ids.push_back(cur), l.u.push_back(u), l.v.push_back(v);
            cur = to;
            if (cur == start) break;
        }
        if (!broken && l.ids.size() >= 3) open.push_back(std::move(l));
    }
    if (broken) return 1;
    if (open.empty()) return 0;
    const int st = steps.fillOpen(f, open);
    if (st == 0) h.msgout(filledLine(f.ns, " GAPS FILLED"));
    return st;
}

// Whether positions x and y of a loop (positions in order, closed from the
// last back to the first) hold one node beside itself in (u, v): no further
// apart than the longest side at either pass (a node met again a period away,
// across a seam of the surface, is not).
bool passesBeside(const LoopArrays& a, const std::vector<int>& loop, std::size_t x, std::size_t y)
{
    const std::size_t n = loop.size();
    const auto gap = [&](std::size_t p, std::size_t q) {
        return std::hypot(a.u[loop[q]] - a.u[loop[p]], a.v[loop[q]] - a.v[loop[p]]);
    };
    const auto reach = [&](std::size_t p) { return std::max(gap((p + n - 1) % n, p), gap(p, (p + 1) % n)); };
    return a.ids[loop[x]] == a.ids[loop[y]] && gap(x, y) <= std::max(reach(x), reach(y));
}

// The first positions i < j of a loop that hold one node beside itself, with
// the loop running there and back from it on one side: a sliver whose two sides
// took the same nodes of a neighbour.
bool findPinch(const LoopArrays& a, const std::vector<int>& loop, std::size_t& i, std::size_t& j)
{
    const std::size_t n = loop.size();
    const auto id = [&](std::size_t k) { return a.ids[loop[k % n]]; };
    std::map<int, std::vector<std::size_t>> passes;
    for (std::size_t k = 0; k < n; ++k) passes[id(k)].push_back(k);
    bool found = false;
    for (const auto& [node, at] : passes)
        for (std::size_t x = 0; x < at.size(); ++x)
            for (std::size_t y = x + 1; y < at.size(); ++y) {
                const std::size_t p = at[x], q = at[y];
                if ((found && p >= i) || !passesBeside(a, loop, p, q)) continue;
                if (id(p + 1) == id(q + n - 1) || id(p + n - 1) == id(q + 1)) i = p, j = q, found = true;
            }
    return found;
}

// Whether the boundary loops enclose nothing: every side is passed as often
// one way as the other (a strip or corner narrower than the common edges'
// tolerance, whose sides took the same nodes of its neighbours).
bool enclosesNothing(const LoopArrays& a, const int* loopEnd, int nloop)
{
    std::map<std::pair<int, int>, int> sides;
    for (int k = 1; k <= nloop; ++k) {
        const int first = k == 1 ? 1 : loopEnd[k - 1] + 1;
        for (int p = first; p < loopEnd[k]; ++p) {
            const int x = a.ids[p], y = a.ids[p + 1 < loopEnd[k] ? p + 1 : first];
            if (x != y) sides[{std::min(x, y), std::max(x, y)}] += x < y ? 1 : -1;
        }
    }
    return std::all_of(sides.begin(), sides.end(), [](const auto& s) { return s.second == 0; });
}

// A node the loops pass once, after a spike through it was taken out (a sliver's
// end narrower than the tolerance, its sides joined on one edge), keeps the (u, v)
// of the pass that is left, while the elements take the node's own: the loop takes
// the node's own too.
void takeOwnParametersOfSinglePasses(SurfaceHost& h, LoopArrays& a, const int* loopEnd, int nloop)
{
    std::map<int, int> passes;
    for (int k = 1; k <= nloop; ++k)
        for (int p = k == 1 ? 1 : loopEnd[k - 1] + 1; p < loopEnd[k]; ++p) ++passes[a.ids[p]];
    for (int k = 1; k <= nloop; ++k) {
        const int first = k == 1 ? 1 : loopEnd[k - 1] + 1;
        for (int p = first; p < loopEnd[k]; ++p) {
            float nu = 0, nv = 0;
            if (passes[a.ids[p]] != 1 || h.getNodeUV(a.ids[p], nu, nv) != 0) continue;
            if (nu == a.u[p] && nv == a.v[p]) continue;
            a.u[p] = nu, a.v[p] = nv;
            if (p == first) a.u[loopEnd[k]] = nu, a.v[loopEnd[k]] = nv;
        }
    }
}

// Drops the nodes of a loop passed there and back (a node whose neighbours
// are one node) until none is left.
void dropBackTracks(const LoopArrays& a, std::vector<int>& loop)
{
    for (bool again = true; again && loop.size() >= 3;) {
        again = false;
        for (std::size_t k = 0; k < loop.size() && loop.size() >= 3; ++k) {
            const std::size_t n = loop.size(), prev = (k + n - 1) % n, next = (k + 1) % n;
            if (a.ids[loop[prev]] != a.ids[loop[next]]) continue;
            // The node and the one after it go: the loop goes on from the one before.
            loop.erase(loop.begin() + std::ptrdiff_t(std::max(k, next)));
            loop.erase(loop.begin() + std::ptrdiff_t(std::min(k, next)));
            again = true;
        }
    }
}

// The loops as regions: a single loop pinched at a node is cut there into
// pieces (again where a piece is pinched), each without the run of nodes
// passed there and back at the cut; other loops stay as they are.  A piece
// beyond the largest one of which no side is another surface's lies over where
// the neighbours met across it: a flap of nothing but its own edges, it is
// left out.  Positions of each loop in order, not closed.
std::vector<std::vector<int>> regionLoops(SurfaceHost& h, const LoopArrays& a, const int* loopEnd, int nloop)
{
    std::vector<std::vector<int>> loops;
    for (int k = 1; k <= nloop; ++k) {
        std::vector<int> l;
        for (int p = k == 1 ? 1 : loopEnd[k - 1] + 1; p < loopEnd[k]; ++p) l.push_back(p);
        loops.push_back(std::move(l));
    }
    if (nloop != 1) return loops;
    std::vector<std::vector<int>> pieces, work = loops;
    while (!work.empty()) {
        std::vector<int> l = std::move(work.back());
        work.pop_back();
        std::size_t i = 0, j = 0;
        if (!findPinch(a, l, i, j)) {
            if (l.size() >= 3) pieces.push_back(std::move(l));
            continue;
        }
        std::vector<int> inner(l.begin() + std::ptrdiff_t(i), l.begin() + std::ptrdiff_t(j));
        std::vector<int> outer(l.begin() + std::ptrdiff_t(j), l.end());
        outer.insert(outer.end(), l.begin(), l.begin() + std::ptrdiff_t(i));
        for (auto* piece : {&outer, &inner}) {
            dropBackTracks(a, *piece);
            if (piece->size() >= 3) work.push_back(std::move(*piece));
        }
    }
    const auto area = [&](const std::vector<int>& l) {
        double t = 0;
        for (std::size_t k = 0; k < l.size(); ++k) {
            const int p = l[k], q = l[(k + 1) % l.size()];
            t += double(a.u[p]) * a.v[q] - double(a.u[q]) * a.v[p];
        }
        return std::fabs(t);
    };
    std::size_t largest = 0;
    for (std::size_t k = 1; k < pieces.size(); ++k)
        if (area(pieces[k]) > area(pieces[largest])) largest = k;
    std::vector<std::vector<int>> kept;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::vector<int>& l = pieces[k];
        bool bordered = k == largest;
        for (std::size_t m = 0; m < l.size() && !bordered; ++m)
            bordered = h.sharedNode(a.ids[l[m]]) && h.sharedNode(a.ids[l[(m + 1) % l.size()]]);
        if (bordered) kept.push_back(l);
    }
    // Nothing left with area: the loop stays as it is (and is not meshed as pieces).
    return kept.empty() ? loops : kept;
}

// Twice the signed (u, v) area of the boundary loops as regions: its sign is
// the outer loop's turn.
double loopsArea(SurfaceHost& h, const LoopArrays& a, const int* loopEnd, int nloop)
{
    double region = 0;
    for (const std::vector<int>& l : regionLoops(h, a, loopEnd, nloop))
        for (std::size_t k = 0; k < l.size(); ++k) {
            const int p = l[k], q = l[(k + 1) % l.size()];
            region += double(a.u[p]) * a.v[q] - double(a.u[q]) * a.v[p];
        }
    return region;
}

// Whether the surface's new elements (from element e0 on) meet edge to edge:
// every side of the boundary loops borne by one element, every other edge
// by two.
bool sealed(SurfaceHost& h, const LoopArrays& a, const int* loopEnd, int nloop, int e0)
{
    std::map<Side, int> uses = sideUses(h, e0);
    const auto key = sideKey;
    // A side met twice (both ways along a seam) is borne by two elements.
    std::map<std::pair<int, int>, int> sides;
    for (const std::vector<int>& l : regionLoops(h, a, loopEnd, nloop))
        for (std::size_t k = 0; k < l.size(); ++k) {
            const int p = l[k], q = l[(k + 1) % l.size()];
            if (a.ids[p] != a.ids[q]) ++sides[key(a.ids[p], a.ids[q])];
        }
    for (const auto& [side, n] : sides) {
        const auto it = uses.find(side);
        if (it == uses.end() || it->second != n) return false;
        uses.erase(it);
    }
    for (const auto& [edge, n] : uses)
        if (n != 2) return false;
    return true;
}

// Whether the surface's new elements (from element e0 on) tile the region
// of the boundary loops in (u, v): every element turned the way of the outer
// loop and their areas summing to the region's.
bool tiles(SurfaceHost& h, const LoopArrays& a, const int* loopEnd, int nloop, int e0)
{
    const double region = loopsArea(h, a, loopEnd, nloop);
    const double sense = region >= 0 ? 1.0 : -1.0;
    double sum = 0, scale = 0;
    for (int e = e0 + 1; e <= h.elemCount(); ++e) {
        const int* w = h.elm(e);
        const int nn = h.elmNodeCount(e);
        if (w[0] == 0 || nn < 3 || nn > 4) continue;
        double u[4], v[4], t = 0;
        for (int k = 0; k < nn; ++k) {
            float fu = 0, fv = 0;
            if (h.getNodeUV(w[2 + k], fu, fv) != 0) return false;
            u[k] = fu, v[k] = fv;
        }
        for (int k = 0; k < nn; ++k) t += u[k] * v[(k + 1) % nn] - u[(k + 1) % nn] * v[k];
        if (t * sense <= 0) return false;
        sum += t * sense;
        scale += std::fabs(t);
    }
    return std::fabs(sum - std::fabs(region)) <= 1e-3 * std::fabs(region) + 1e-9 * scale;
}

// Elements the route left turned over in (u, v) against the region.  A sliver
// triangle (its neighbours overlap by its area) goes, and the element across
// its long edge takes the middle node in.  Otherwise a new node of the element
// moves to the middle of its neighbours, where every element it is in keeps
// the region's turn; where none can, a sliver quad goes with its short diagonal
// merged (MERGE_TURNED_SLIVER).  Whether any element was set right.
bool settleTurnedElements(SurfaceHost& h, const LoopArrays& a, const int* loopEnd, int nloop, int e0, int ns,
                          int part)
{
    const double region = loopsArea(h, a, loopEnd, nloop);
    const double sense = region >= 0 ? 1.0 : -1.0;
    bool any = false;
    std::set<int> boundary;
    for (int p = 1; p <= loopEnd[nloop]; ++p) boundary.insert(a.ids[p]);
    const int last = h.elemCount();
    for (int e = e0 + 1; e <= last; ++e) {
        const int* w = h.elm(e);
        const int nn = h.elmNodeCount(e);
        if (w[0] == 0 || nn < 3 || nn > 4 || keepsTurn(h, e, sense, false)) continue;
        const int t[4] = {w[2], w[3], w[4], nn == 4 ? w[5] : 0};
        if (nn == 3) {
            deleteElement(h, e);
            if (ABSORB_NEEDLE(h, t[0], t[1], t[2], part, true)) {
                any = true;
                continue;
            }
            addLinked(h, t, 3, part);
        }
        bool moved = false;
        for (int k = 0; k < nn && !moved; ++k) moved = t[k] > h.nodeOffset() && RECENTRE_NODE(h, ns, t[k], sense);
        if (!moved && nn == 4) moved = MERGE_TURNED_SLIVER(h, ns, e, sense, boundary);
        any = any || moved;
    }
    return any;
}

// The surface's elements from element e0 on go, and the new nodes from n0 on
// that no element holds any more.
void removeMesh(SurfaceHost& h, int e0, int n0)
{
    for (int e = e0 + 1; e <= h.elemCount(); ++e)
        if (h.elm(e)[0] != 0) deleteElement(h, e);
    int list[10];
    for (int n = std::max(n0, h.nodeOffset()) + 1; n <= h.nodeCount(); ++n)
        if (h.nodeStatus(n) != 0 && h.getNodeElms(n, list) == 0) h.delNode(n, 0);
}

// The route left a mesh that does not tile the surface, or gave the surface
// up: its elements and new nodes go, and the region of the boundary loops is
// filled at once.  The nodes taken out leave their slots to the fill, which
// has the surface's node table to itself.  A fill that does not tile the
// surface either leaves nothing behind, and says why.
void refill(SurfaceHost& h, FrontLists& f, FrontSteps& steps, const LoopArrays& a,
            const int* loopEnd, int nloop, int e0, int n0, int& status)
{
    removeMesh(h, e0, n0);
    h.takeBackNodes(std::max(n0, h.nodeOffset()));
    std::vector<OpenLoop> open;
    for (int k = 1; k <= nloop; ++k) {
        OpenLoop l;
        for (int p = k == 1 ? 1 : loopEnd[k - 1] + 1; p < loopEnd[k]; ++p)
            l.ids.push_back(a.ids[p]), l.u.push_back(a.u[p]), l.v.push_back(a.v[p]);
        open.push_back(std::move(l));
    }
    status = 0;
    h.msgout(filledLine(f.ns, " FILLED ANEW"));
    const int st = steps.fillOpen(f, open);
    if (st > 1) {
        if (st == 2) h.msgout(filledLine(f.ns, ": FILLED ANEW, THE FILL RUNS THE NODE TABLE FULL"));
        status = st;
    } else if (st == 1 || !meshCovers(h, a, loopEnd, nloop, e0)) {
        removeMesh(h, e0, n0);
        h.msgout(filledLine(f.ns, st == 1 ? ": FILLED ANEW, THE FILL FINDS NO TRIANGLES"
                                          : ": FILLED ANEW, THE FILL DOES NOT COVER IT ONCE"));
        h.msgout(surfLine(f.ns, " NOT MESHED"));
        status = 1;
    }
}

}  // namespace

bool meshCovers(SurfaceHost& h, const LoopArrays& a, const int* loopEnd, int nloop, int e0)
{
    return sealed(h, a, loopEnd, nloop, e0) && tiles(h, a, loopEnd, nloop, e0);
}

void MESH_SURF(SurfaceHost& h, int ns, LoopArrays& a, int* loopEnd, int nloop,
               const float sizes[4], int sizeSwitch, int part, int& word15, int nodeMode,
               int& status, PatchSteps& patches, FrontSteps* steps)
{
    status = 0;
    word15 = 0;
    if (ns <= 0) return;
    const float hsurf = sizeSwitch == 1 ? sizes[0] : 0.25f * (sizes[0] + sizes[1] + sizes[2] + sizes[3]);
    const int pcflag = h.surfFlag(ns);
    if (nloop < 1 || nloop > kFrontLoops || loopEnd[nloop] > kLoopPositions) {
        h.msgout(surfLine(ns, " WORK LIST FULL IN MESH_SURF"));
        status = kErrListFull;
        return;
    }
    // Its neighbours' common edges meet across the surface: nothing is left to mesh.
    if (enclosesNothing(a, loopEnd, nloop)) {
        h.msgout(filledLine(ns, ": SIDES JOINED BY COMMON EDGES"));
        h.msgout(surfLine(ns, " NOT MESHED"));
        status = 1;
        return;
    }

    // Prepare every boundary loop; later loops move down behind a shortened one.
    float totalLen = 0.0f, segmax = 0.0f;
    int count = 0;
    for (int k = 1; k <= nloop; ++k) {
        const int first = k == 1 ? 1 : loopEnd[k - 1] + 1;
        int last = loopEnd[k] - 1;
        const int oldEnd = loopEnd[k];
        int sharp = 0;
        float longest = 0.0f;
        PREP_LOOP(h, a, first, last, sharp, hsurf, pcflag, ns, 1, longest, totalLen);
        count += last - first + 1;
        segmax = k == 1 ? longest : std::max(segmax, longest);
        const int shift = oldEnd - (last + 1);
        if (shift > 0 && k < nloop) {
            for (int p = oldEnd + 1; p <= loopEnd[nloop]; ++p) {
                a.ids[p - shift] = a.ids[p];
                a.u[p - shift] = a.u[p];
                a.v[p - shift] = a.v[p];
            }
            for (int q = k + 1; q <= nloop; ++q) loopEnd[q] -= shift;
        }
        loopEnd[k] = last + 1;
        a.copy(first, last + 1);
    }
    h.segMax() = segmax;
    float& segref = h.segRef();
    if (count > 0 && segref < segmax)
        segref = totalLen / float(count);
    else
        segref = segmax;

    takeOwnParametersOfSinglePasses(h, a, loopEnd, nloop);
    // A loop pinched at a node (the two sides of a sliver took the same nodes of
    // a neighbour up to where it widens again) is two regions: each is meshed
    // on its own, without the run of nodes passed there and back between them.
    std::vector<int> whole;
    for (int p = 1; nloop == 1 && p < loopEnd[1]; ++p) whole.push_back(p);
    std::vector<std::vector<int>> pieces;
    if (std::size_t i = 0, j = 0; nloop == 1 && findPinch(a, whole, i, j)) {
        // The elements hold one (u, v) for each node: the loop's passes of a node
        // met again beside itself take it.
        std::map<int, std::vector<std::size_t>> passes;
        for (std::size_t k = 0; k < whole.size(); ++k) passes[a.ids[whole[k]]].push_back(k);
        std::vector<int> own;
        for (const auto& [id, at] : passes)
            for (std::size_t x : at)
                if (std::any_of(at.begin(), at.end(), [&](std::size_t y) { return y != x && passesBeside(a, whole, x, y); }))
                    own.push_back(whole[x]);
        for (int p : own) {
            float nu = 0, nv = 0;
            if (h.getNodeUV(a.ids[p], nu, nv) == 0) a.u[p] = nu, a.v[p] = nv;
        }
        a.copy(1, loopEnd[1]);
        pieces = regionLoops(h, a, loopEnd, nloop);
    }
    if (!pieces.empty() && !(pieces.size() == 1 && pieces[0].size() == whole.size())) {
        auto piece = std::make_unique<LoopArrays>();
        for (const std::vector<int>& l : pieces) {
            int n = 0;
            for (int p : l) {
                ++n;
                piece->ids[n] = a.ids[p], piece->u[n] = a.u[p], piece->v[n] = a.v[p];
            }
            piece->copy(1, n + 1);
            int pieceEnd[2] = {0, n + 1};
            MESH_SURF(h, ns, *piece, pieceEnd, 1, sizes, sizeSwitch, part, word15, nodeMode, status, patches, steps);
            if (status != 0) return;
        }
        return;
    }

    if (nloop == 1) {
        const int end = loopEnd[1];
        int sides = 0, nc0 = 0;
        PATCH_SIDES(a, 1, end, sides, nc0);
        if (sides == 2 && nc0 == 3) sides = 3;
        if (pcflag == 0 && sides == 4) {
            float sz[4] = {sizes[0], sizes[1], sizes[2], sizes[3]};
            int last = end, giveup = 0, err = 0;
            patches.patchMesh(h, ns, 1, last, a, sz, sizeSwitch, part, 0, h.nodeOffset(), giveup, err);
            if (err > 0) {
                status = err;
                return;
            }
            if (giveup == 0) return;
            loopEnd[1] = last;
        }
    }

    auto lists = std::make_unique<FrontLists>();
    lists->hsurf = hsurf;
    lists->gapUnit = h.sizeMode() == 0 ? hsurf : 1.0f;
    lists->hlocal = hsurf;
    lists->pcflag = pcflag;
    lists->ns = ns;
    lists->part = part;
    lists->nodeMode = nodeMode;
    if (int at = 0; steps && loopsCross(a, loopEnd, nloop, at)) {
        char why[48];
        std::snprintf(why, sizeof why, ": BOUNDARY LOOPS CROSS AT NODE %d", at);
        h.msgout(filledLine(ns, why));
        h.msgout(surfLine(ns, " NOT MESHED"));
        status = 1;
        return;
    }
    const int e0 = h.elemCount(), n0 = h.nodeCount();
    GeneralRoute(h, *lists, patches, steps, status).run(a, loopEnd, nloop);
    if (!steps || status > 1) return;
    if (status == 1) {
        // The rows gave the surface up (a row end they could not close, a row
        // not handed over, their nodes running the node table full, open
        // regions they left that no fill took), each named where it happened:
        // the surface is filled anew from its boundary.
        refill(h, *lists, *steps, a, loopEnd, nloop, e0, n0, status);
    } else {
        // A surface left with gaps is filled there; one whose elements then
        // do not meet edge to edge or lie on top of each other is filled anew
        // from its boundary.
        const int gaps = closeGaps(h, *lists, *steps, a, loopEnd, nloop, e0);
        if (gaps > 1) {
            status = gaps;
        } else if (gaps == 1 || (!meshCovers(h, a, loopEnd, nloop, e0) &&
                                 !(settleTurnedElements(h, a, loopEnd, nloop, e0, ns, part) &&
                                   meshCovers(h, a, loopEnd, nloop, e0)))) {
            refill(h, *lists, *steps, a, loopEnd, nloop, e0, n0, status);
        }
    }
    // Quads whose sides cross pass the tiling; where their inner nodes can be
    // moved to untangle them, they are.
    const double sense = loopsArea(h, a, loopEnd, nloop) >= 0 ? 1.0 : -1.0;
    if (status == 0) UNTANGLE_QUADS(h, ns, a, loopEnd, nloop, e0, sense);
    // An element at a wide pole that lies flat in space joined nodes on either side of
    // the pole through it: the pole is fanned by triangles of its own and the loops that
    // run through the fans' outer nodes are meshed anew (they hold no such pole).
    if (status == 0) {
        const std::vector<PoleFan> fans = PLAN_POLE_FANS(h, ns, a, loopEnd, nloop, hsurf, sense);
        if (!fans.empty() && FLAT_AT_POLES(h, a, fans, e0)) {
            removeMesh(h, e0, n0);
            auto fanned = std::make_unique<LoopArrays>();
            std::vector<int> fannedEnd(nloop + 1, 0);
            if (FAN_POLES(h, ns, a, loopEnd, nloop, fans, part, *fanned, fannedEnd.data(), status) > 0)
                MESH_SURF(h, ns, *fanned, fannedEnd.data(), nloop, sizes, sizeSwitch, part, word15, nodeMode, status,
                          patches, steps);
        }
    }
}

}  // namespace pellum::surf
