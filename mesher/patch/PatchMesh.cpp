/*
 * Meshes a four-cornered surface patch by eating its boundary loop inward, step by step, until a
 * closing routine can fill what is left. buildPlan turns the four side counts into a list of
 * steps, and meshPatch carries them out on one PatchLoop, letting ADJUST_PLAN alter the current
 * step and planning afresh after that. With an empty plan the step is picked from the present
 * counts instead. If a step does not fit, RETURN_LOOP hands the remaining loop back. PATCH_MESH
 * wraps the run and undoes it when an element comes out turned the wrong way.
 */
#include "PatchMesh.h"
#include "PatchMeshers.h"
#include "store/VecUtil.h"
#include "ElementTurn.h"
#include "NodeMerge.h"

#include <cmath>
#include <cstdlib>

namespace pellum::patch {

using namespace pellum::vec;

// Works from the differences between opposite sides: Dmax belongs to L and Lo, with L the longer,
// and Dmin to M and Mo, with M the shorter. Equal differences make 2 and 4 the major pair. Returns
// false only when the plan outgrows kPlanCap; true with an empty plan leaves the choice of each
// step to meshPatch.
bool buildPlan(const int s[5], std::vector<PlanEntry>& plan, PlanSides& ps)
{
    plan.clear();
    const int S1 = s[1], S2 = s[2], S3 = s[3], S4 = s[4];
    const int D13 = S3 - S1, D24 = S4 - S2, A13 = std::abs(D13), A24 = std::abs(D24);
    const bool major13 = A24 < A13;
    const int Dmax = major13 ? A13 : A24, Dmin = major13 ? A24 : A13;
    if (major13) {
        ps.L = S1 > S3 ? 1 : 3;
        ps.Lo = ps.L == 1 ? 3 : 1;
        ps.M = S2 == S4 ? 2 : (S2 < S4 ? 2 : 4);
        ps.Mo = ps.M == 2 ? 4 : 2;
    } else {
        ps.L = S2 > S4 ? 2 : 4;
        ps.Lo = ps.L == 2 ? 4 : 2;
        ps.M = S1 == S3 ? 1 : (S1 < S3 ? 1 : 3);
        ps.Mo = ps.M == 1 ? 3 : 1;
    }
    ps.Y = wrap4(ps.L - 1) == ps.Mo ? ps.Mo : ps.L;
    const int DD = Dmax - Dmin, H = DD / 2, ODD = DD % 2, G = Dmin + H + ODD;
    const int RA = std::min(Dmin, H), RB = std::abs(Dmin - H);
    auto add = [&](int k, int sd, int cn) {
        plan.push_back({k, sd, cn});
        return int(plan.size()) <= kPlanCap;
    };
    bool ok = true;
    if (Dmax == 0) return add(4, 0, 0);
    if (S4 < A13 || S2 < A13 || S1 < A24 || S3 < A24) {
        const bool one = (A13 <= S4 && A13 <= S2 && (S1 < A24 || S3 < A24))
                         || (A24 <= S3 && A24 <= S1 && (S2 < A13 || S4 < A13));
        if (!one) return true;
        if (S1 < A24 || S3 < A24) {
            if (S3 < S1)
                ps.X = 1, ps.submode = S4 < S2 ? 3 : 2;
            else
                ps.X = 3, ps.submode = S2 < S4 ? 3 : 2;
        } else {
            if (S4 < S2)
                ps.X = 2, ps.submode = S1 < S3 ? 3 : 2;
            else
                ps.X = 4, ps.submode = S3 < S1 ? 3 : 2;
        }
        // P steps of kind 3 share the surplus DD, or DD steps of one each when DD is smaller than
        // P. They are interleaved with the Dmin steps of kind 6 as far as both last.
        int P = ps.X == ps.L ? s[ps.M] - Dmin : s[ps.M];
        if (P < 1) P = 1;
        int R = DD / P;
        if (DD < P) R = 1, P = DD;
        int E = DD - R * P;
        const int Q = std::min(P, Dmin);
        // The first E calls return R + 1 and the rest R, so the counts add up to DD: 7 over 3
        // steps gives R = 2, E = 1 and the counts 3, 2, 2.
        auto c3 = [&]() {
            if (E > 0) {
                --E;
                return R + 1;
            }
            return R;
        };
        for (int i = 0; i < Q - 1 && ok; ++i) ok = add(6, ps.X, 0) && add(3, ps.L, c3());
        if (Q > 0 && ok) ok = add(6, ps.X, 0);
        for (int i = 0; i < Dmin - Q && ok; ++i) ok = add(6, ps.X, 0);
        for (int i = 0; i < P - Q && ok; ++i) ok = add(3, ps.L, c3());
        if (Q > 0 && ok) ok = add(3, ps.L, c3());
        if (ok) ok = add(4, 0, 0);
        if (ok && R > 1) SPREAD_COUNTS(plan, DD, P, s[ps.L], ps.L, ps.X);
        return ok;
    }
    const int ring = (S1 >= 3 && S2 >= 3 && S3 >= 3 && S4 >= 3 && S4 >= A13 + 2 && S2 >= A13 + 2
                      && S1 >= A24 + 2 && S3 >= A24 + 2)
                         ? 1
                         : 0;
    // R sets how layers() spreads extra kind 5 rows: positive is rows per call, negative is one
    // row at every -R-th call, 0 is none. Q = 9 with G = 3 gives 2; Q = 2 with G = 5 gives -4, as
    // 6 / 2 = 3 and the remainder is not 1.
    const int Q = s[ps.M] - Dmax - 2 * ring;
    int R = 0;
    if (Q > 0 && Q < G) {
        R = -((G + 1) / Q);
        if ((G + 1) % Q != 1) R -= 1;
    } else if (Q > 0 && Q >= G) {
        R = Q / (G + 1);
    }
    int counter = 0;
    auto layers = [&]() {
        if (R > 0) {
            for (int i = 0; i < R && ok; ++i) ok = add(5, ps.L, 0);
        } else if (R < 0) {
            ++counter;
            if (counter % (-R) == 0) ok = ok && add(5, ps.L, 0);
        }
    };
    if (ring) ok = add(1, 0, 0);
    layers();
    // Kinds 2 and 7 alternate while both are needed, and the next loop adds the surplus of one.
    // That makes Dmin steps of kind 2 and H of kind 7, and Dmin + 2H + ODD = Dmax. Sides 8, 6, 4,
    // 5 give Dmax 4, Dmin 1, H 1, ODD 1 and the kinds 2, 7, 3, 4.
    for (int r = 1; r <= RA && ok; ++r) {
        ok = add(2, ps.L, 0);
        layers();
        ok = ok && add(7, ps.L, 0);
        if (!(r == RA && RB == 0)) layers();
    }
    for (int r = 1; r <= RB && ok; ++r) {
        ok = Dmin < H ? add(7, ps.L, 0) : add(2, ps.L, 0);
        if (r < RB) layers();
    }
    if (ODD == 1 && ok) ok = add(3, ps.L, 1);
    if (ok) ok = add(4, 0, 0);
    return ok;
}

// Deals the kind 3 counts again so that early steps take more than later ones. Each pass adds one
// to the entries before the V-th, and V falls by one per pass: with p = 4 and dd of 6 or more, the
// passes leave 3, 2, 1 in the first three entries. Pass 1 overwrites the old count instead of
// adding to it.
void SPREAD_COUNTS(std::vector<PlanEntry>& plan, int dd, int p, int sl, int l, int x)
{
    if (plan.empty()) return;
    int T = 0, V = p, pass = 1;
    for (;;) {
        int C = 0;
        bool early = false;
        for (auto& e : plan) {
            if (e.kind != 3) continue;
            ++C;
            if (C >= V) {
                early = true;
                break;
            }
            ++T;
            e.count = pass == 1 ? 1 : e.count + 1;
            if (T >= dd) return;
        }
        if (!early) break;
        --V;
        if (V <= 0) break;
        ++pass;
    }
    if (T >= dd) return;
    // B is a running estimate of the segments left on side l. A count is raised only while it is
    // at most half of B; a kind 6 step takes two off B when it works on l itself, else one.
    int B = sl;
    for (auto& e : plan) {
        if (e.kind == 1) {
            B -= 2;
        } else if (e.kind == 6) {
            B -= l == x ? 2 : 1;
        } else if (e.kind == 3 && e.count <= B / 2) {
            ++e.count;
            ++T;
            B -= e.count;
            if (T >= dd) return;
        }
    }
}

// Stores the 3D length of each segment under its start point, the last one closing back to first,
// then the mean length per side for three or four corners. Mode 1 first picks the corners from
// cls; any other mode keeps the caller's corners and does not read cls.
void PATCH_CORNERS(SurfaceHost& h, const LoopArrays& a, int first, int last, int* cls,
                   int* corners, int& ncorner, int mode, SideStats& st)
{
    st.seglen.assign(last + 2, 0.0f);
    for (int k = first; k <= last; ++k) {
        const int nxt = k == last ? first : k + 1;
        st.seglen[k] = dist3(h.xyz(a.ids[k]), h.xyz(a.ids[nxt]));
    }
    if (mode == 1) {
        ncorner = 0;
        int nhard = 0;
        for (int k = first; k <= last; ++k) {
            if (cls[k] > 5) return;
            if (cls[k] <= 4 && ncorner < 20) {
                corners[++ncorner] = k;
                if (cls[k] <= 3) ++nhard;
            }
        }
        if (h.sizeMode() <= 0 && ncorner != 4) return;
        if (nhard == 4 && ncorner > 4) {
            int n = 0;
            for (int k = first; k <= last; ++k)
                if (cls[k] <= 3) corners[++n] = k;
            ncorner = 4;
        } else if (nhard == 3 && ncorner == 5) {
            // Of the two class 4 corners, the one whose adjoining segments are more alike is
            // dropped: ratios 6 / 2 = 3 and 5 / 4 = 1.25 drop the second, and a tie drops the
            // first. Its class becomes 5 so that cls agrees with the corner list.
            int cand[2], nc = 0;
            for (int k = 1; k <= 5; ++k)
                if (cls[corners[k]] == 4) cand[nc++] = corners[k];
            float ratio[2];
            for (int i = 0; i < 2; ++i) {
                const int p = cand[i];
                const float s1 = p == first ? st.seglen[last] : st.seglen[p - 1], s2 = st.seglen[p];
                const float lo = std::fmin(s1, s2), hi = std::fmax(s1, s2);
                ratio[i] = lo <= 0.0001f ? 1.0f : hi / lo;
            }
            const int drop = ratio[1] < ratio[0] ? cand[1] : cand[0];
            cls[drop] = 5;
            int n = 0;
            for (int k = 1; k <= 5; ++k)
                if (corners[k] != drop) corners[++n] = corners[k];
            ncorner = 4;
        }
    }
    if (ncorner != 3 && ncorner != 4) return;
    for (int j = 1; j <= ncorner; ++j) {
        const int from = corners[j], to = j == ncorner ? last : corners[j + 1] - 1;
        float sum = 0.0f;
        int cnt = 0;
        for (int k = from; k <= to; ++k) sum += st.seglen[k], ++cnt;
        st.sidemean[j] = cnt > 0 ? sum / float(cnt) : 0.0f;
    }
}

// Looks at the step about to run (it counts from 0 here, from 1 in meshPatch) and may change it to
// keep segment lengths near T. replan 1 tells meshPatch to build a new plan once the step is done.
void ADJUST_PLAN(SurfaceHost& h, std::vector<PlanEntry>& plan, int it, const PatchLoop& l,
                 float size, const SideStats& st, int& replan)
{
    replan = 0;
    if (l.ncorner != 4 || it >= int(plan.size())) return;
    const int kind = plan[it].kind;
    if (kind != 3 && kind != 5 && kind != 6 && kind != 7) return;
    const int K = plan[it].side;
    if (K < 1 || K > 4) return;
    int s[5];
    l.sideCounts(s);
    const float T = h.sizeMode() == 0 ? size : st.sidemean[K];
    // A reduction is reconsidered only on a side of 2 to 4 segments facing a single one, a kind 5
    // layer on any count; both neighbouring sides need more than 2 segments.
    if (!(kind == 5 || (s[K] > 1 && s[K] < 5))) return;
    if (!(s[wrap4(K + 2)] == 1 || kind == 5)) return;
    if (!(s[wrap4(K - 1)] > 2 && s[wrap4(K + 1)] > 2)) return;
    float len = 0.0f;
    const int from = l.corners[K], to = K == 4 ? l.n + 1 : l.corners[K + 1];
    for (int j = from; j < to; ++j) {
        const int a = j > l.n ? 1 : j, b = j + 1 > l.n ? 1 : j + 1;
        len += dist3(h.xyz(l.ids[a]), h.xyz(l.ids[b]));
    }
    const float A = len / float(s[K]);
    // Segments longer than T on average get a plain layer first, and the reduction moves back one
    // place.
    if (kind != 5 && len > float(s[K]) * T) {
        if (int(plan.size()) >= kPlanCap) return;
        plan.insert(plan.begin() + it, PlanEntry{5, K, 0});
        replan = 1;
    } else if (A < 0.75f * T && kind == 5 && (s[K] < 4 || len / float(s[K] - 2) <= 1.3f * T)) {
        // A layer on short segments changes places with the first later kind 7, unless a kind 6
        // follows. With T = 1 and 6 segments of total length 3.6, the mean 0.6 is under 0.75 and
        // 3.6 / 4 = 0.9 is within 1.3, so the reduction comes first. Testing s[K] < 4 beforehand
        // also keeps s[K] - 2 from being a zero divisor.
        int J = -1;
        bool six = false;
        for (int k = it + 1; k < int(plan.size()); ++k) {
            if (plan[k].kind == 7 && J < 0) J = k;
            if (plan[k].kind == 6) six = true;
        }
        replan = 1;
        if (J >= 0 && !six) {
            plan[it].kind = 7;
            plan[J].kind = 5;
            plan[J].count = 0;
        }
    }
}

// Writes the remaining loop back into b, with last on the closing slot: 6 points from first = 1
// fill 1 to 6 and last becomes 7. It acts only with giveup already set, and clears giveup without
// touching b when the loop is empty or needs more slots than the old one had.
void RETURN_LOOP(SurfaceHost& h, int ns, const PatchLoop& l, LoopArrays& b, int first, int& last,
                 float size, int& giveup)
{
    if (giveup == 0) return;
    if (l.n < 1) {
        giveup = 0;
        return;
    }
    const int oldLast = last;
    if (oldLast - first + 1 < l.n + 1) {
        giveup = 0;
        return;
    }
    for (int k = 1; k <= l.n; ++k) {
        b.ids[first + k - 1] = l.ids[k];
        b.u[first + k - 1] = l.u[k];
        b.v[first + k - 1] = l.v[k];
    }
    last = first + l.n - 1;
    int sharp = 0;
    float longest = 0, total = 0;
    PREP_LOOP(h, b, first, last, sharp, size, h.surfFlag(ns), ns, 1, longest, total);
    last += 1;
    b.copy(first, last);
    for (int k = last + 1; k <= oldLast; ++k) b.cls[k] = 0;
}

namespace {

// Holds the loop and err by reference, so its methods change those of meshPatch directly.
struct PatchRun {
    PatchCtx& c;
    PatchLoop& l;
    int node0;
    int& err;

    // The layer step: flags and targets by side (1..4).
    bool layer(const int flag[5], const int target[5])
    {
        // Closing comes first because a row on side 4 may end at position N + 1. The new loop is
        // then assembled in loop order, from old points on unflagged sides and MESH_ROW's output
        // on flagged ones, and sides 1 to 3 each end in the next corner.
        l.close();
        const int N = l.n;
        int C[5];
        for (int k = 1; k <= 4; ++k) C[k] = l.corners[k];
        NewLoop nl;
        bool ok = true;
        auto add = [&](int p) { ok = ok && nl.push(l.ids[p], l.u[p], l.v[p]); };
        for (int k = 1; k <= 4 && ok; ++k) {
            const int km = k == 1 ? 4 : k - 1, kn = k == 4 ? 1 : k + 1;
            if (!flag[k]) {
                // Copied sides skip points that neighbouring rows bury or have already added. With
                // corners 1, 6, 9, 14, N = 16 and only side 1 flagged, the new loop is 16, the
                // row, 7, then 8 and 9 from side 2, 10 to 14 from side 3 and 15 from side 4.
                int from, to;
                if (k == 1) {
                    from = flag[4] ? C[1] + 1 : C[1];
                    to = flag[2] ? C[2] - 1 : C[2];
                } else if (k < 4) {
                    from = flag[k - 1] ? C[k] + 2 : C[k] + 1;
                    to = flag[k + 1] ? C[k + 1] - 1 : C[k + 1];
                } else {
                    from = flag[3] ? C[4] + 2 : C[4] + 1;
                    to = flag[1] ? N - 1 : N;
                }
                for (int p = from; p <= to; ++p) add(p);
            } else {
                // After a flagged side the previous row already covers the corner, so this row
                // begins one point further on. Side 1 starts from point N, later sides from the
                // last point added so far, and side 4 ends at the new loop's first point.
                const int from = (k > 1 && flag[km]) ? C[k] + 1 : C[k];
                const int to = k < 4 ? C[k + 1] : (flag[1] ? N : N + 1);
                int sid;
                float su, sv;
                if (k == 1) {
                    if (!flag[4]) add(N);
                    sid = l.ids[N], su = l.u[N], sv = l.v[N];
                } else {
                    if (nl.n == 0) return fail(kErrListFull);
                    sid = nl.ids[nl.n], su = nl.u[nl.n], sv = nl.v[nl.n];
                }
                int eid;
                float eu, ev;
                if (k < 4) {
                    const int ep = C[kn] + 1 > N ? 1 : C[kn] + 1;
                    eid = l.ids[ep], eu = l.u[ep], ev = l.v[ep];
                } else {
                    if (nl.n == 0) return fail(kErrListFull);
                    eid = nl.ids[1], eu = nl.u[1], ev = nl.v[1];
                }
                const int given = target[k] > 0 ? 1 : 0;
                if ((err = MESH_ROW(c, l, from, to, sid, su, sv, eid, eu, ev, nl, target[k], given)))
                    return false;
                if (k < 4 && !flag[kn]) ok = ok && nl.push(eid, eu, ev);
            }
            if (k == 1) ok = ok && nl.pushCorner(1) && nl.pushCorner(nl.n);
            else if (k < 4) ok = ok && nl.pushCorner(nl.n);
        }
        if (!ok) return fail(listFull(c, "PATCH_MESH"));
        return install(nl);
    }

    bool fail(int e)
    {
        err = e;
        return false;
    }

    // Installs a new loop; false when the patch is finished.
    bool install(const NewLoop& nl)
    {
        // The points are copied before the corner test, so a loop without corners still replaces
        // the old points although the patch ends here.
        if (nl.n == 0) return false;
        l.n = nl.n;
        for (int k = 1; k <= nl.n; ++k) l.ids[k] = nl.ids[k], l.u[k] = nl.u[k], l.v[k] = nl.v[k];
        if (nl.ncorner == 0) return false;
        l.ncorner = nl.ncorner;
        for (int k = 1; k <= nl.ncorner; ++k) l.corners[k] = nl.corners[k];
        l.close();
        return true;
    }
};

// Drops nodes that repeat their predecessor (over the closing point too);
// corners at dropped positions merge into the kept one.  True when any went.
bool dropRepeats(PatchLoop& l)
{
    // Keeps the first of each run of equal ids and strips a tail that repeats position 1. Ids 7,
    // 8, 8, 9, 7 keep positions 1, 2, 4, and the old positions map to 1, 2, 2, 3, 1. Corners that
    // fall together leave fewer than four, which meshPatch checks for.
    if (l.n < 2) return false;
    std::vector<int> keep = {1};
    for (int p = 2; p <= l.n; ++p)
        if (l.ids[p] != l.ids[keep.back()]) keep.push_back(p);
    while (keep.size() > 1 && l.ids[keep.back()] == l.ids[1]) keep.pop_back();
    if (int(keep.size()) == l.n) return false;
    std::vector<int> newPos(l.n + 2, 0);
    PatchLoop r;
    for (std::size_t k = 0; k < keep.size(); ++k) {
        r.push(l.ids[keep[k]], l.u[keep[k]], l.v[keep[k]]);
        newPos[keep[k]] = int(k) + 1;
    }
    // A dropped position maps to the kept node it repeats: the one before
    // it, or position 1 for the repeats at the end of the loop.
    int lastKept = 1;
    for (int p = 1; p <= l.n; ++p) {
        if (newPos[p] != 0)
            lastKept = newPos[p];
        else
            newPos[p] = l.ids[p] == l.ids[1] ? 1 : lastKept;
    }
    for (int k = 1; k <= l.ncorner; ++k) {
        const int q = newPos[l.corners[k]];
        bool dup = false;
        for (int j = 1; j <= r.ncorner; ++j) dup = dup || r.corners[j] == q;
        if (!dup) r.pushCorner(q);
    }
    for (int a = 1; a <= r.ncorner; ++a)
        for (int b = a + 1; b <= r.ncorner; ++b)
            if (r.corners[b] < r.corners[a]) std::swap(r.corners[a], r.corners[b]);
    l = r;
    l.close();
    return true;
}

// The steps of PATCH_MESH, without the check of their elements.
void meshPatch(SurfaceHost& h, int ns, int first, int& last, LoopArrays& b, float sizes[4],
               int uniform, int part, int lineMode, int node0, int& giveup, int& err)
{
    err = 0;
    giveup = 0;
    PatchLoop l;
    // last is the closing slot, so the loop has last - first points. Fewer than 3 points, or a
    // corner choice that does not yield four, returns with err and giveup both 0 and nothing
    // meshed.
    const int n = last - first;
    if (n < 3) return;
    if (n > kLoopCap) {
        PatchCtx c0{h, ns, part, sizes[0], lineMode};
        err = listFull(c0, "PATCH_MESH");
        return;
    }
    std::vector<int> cls(n + 1);
    for (int k = 0; k < n; ++k) {
        l.push(b.ids[first + k], b.u[first + k], b.v[first + k]);
        cls[k + 1] = b.cls[first + k];
    }
    float size;
    if (uniform == 1) {
        size = sizes[0];
        sizes[1] = sizes[2] = sizes[3] = sizes[0];
    } else {
        size = 0.25f * (sizes[0] + sizes[1] + sizes[2] + sizes[3]);
    }
    PatchCtx c{h, ns, part, size, lineMode};
    int corners[kLoopCap + 1], nc = 0;
    for (int k = 1; k <= n; ++k)
        if (cls[k] <= 4 && nc < kLoopCap) corners[++nc] = k;
    if (nc > 4) {
        nc = 0;
        for (int k = 1; k <= n; ++k)
            if (cls[k] <= 3 && nc < kLoopCap) corners[++nc] = k;
    }
    if (nc != 4) return;
    // Every patch loop starts at its corner 1.
    if (corners[1] != 1) {
        // sideCounts needs corner 1 at position 1 for the length of side 4. Corners 3, 7, 10, 14
        // become 1, 5, 8, 12, still in order because the first was the lowest.
        PatchLoop r;
        const int s0 = corners[1];
        for (int k = 0; k < n; ++k) {
            const int p = (s0 - 1 + k) % n + 1;
            r.push(l.ids[p], l.u[p], l.v[p]);
        }
        for (int k = 1; k <= 4; ++k) corners[k] = corners[k] - s0 + 1;
        l = r;
    }
    l.ncorner = 4;
    for (int k = 1; k <= 4; ++k) l.corners[k] = corners[k];
    l.close();

    SideStats st;
    {
        // Mode 0 keeps these corners and only measures. The means are taken once, from the loop as
        // it came, and serve all later steps.
        LoopArrays tmp;
        for (int k = 1; k <= n; ++k) tmp.ids[k] = l.ids[k];
        int cc[5] = {0, l.corners[1], l.corners[2], l.corners[3], l.corners[4]};
        int nc4 = 4;
        std::vector<int> cl(n + 1, 5);
        PATCH_CORNERS(h, tmp, 1, n, cl.data(), cc, nc4, 0, st);
    }

    std::vector<PlanEntry> plan;
    PlanSides ps;
    int s[5];
    l.sideCounts(s);
    if (!buildPlan(s, plan, ps)) {
        err = listFull(c, "PATCH_MESH");
        return;
    }
    PatchRun run{c, l, node0, err};
    auto giveUp = [&]() {
        // giveup must be 1 before the call, since RETURN_LOOP does nothing on 0.
        giveup = 1;
        RETURN_LOOP(h, ns, l, b, first, last, size, giveup);
    };
    int it = 0;
    for (int guard = 0; guard < 4 * kLoopCap; ++guard) {
        ++it;
        int replan = 0;
        // A step that used up a whole side leaves a node twice in a row: drop
        // the repeat (its corners become one), and close a loop of at most six
        // points as the small-loop closing of the per-surface mesher would.
        if (dropRepeats(l) && l.n <= 6) {
            err = MESH_SMALL_LOOP(c, l);
            return;
        }
        if (l.ncorner != 4) return giveUp();
        l.sideCounts(s);
        for (int k = 1; k <= 4; ++k)
            if (s[k] <= 0) return giveUp();
        l.close();
        // Three single-segment sides, or two that meet at a corner, close the patch at once; two
        // opposite ones go on to the step choice.
        int ones = 0, lastOne = 0;
        for (int k = 1; k <= 4; ++k)
            if (s[k] == 1) ++ones, lastOne = k;
        if (ones >= 3) {
            err = MESH_CAP(c, l);
            return;
        }
        if (ones == 2 && (s[wrap4(lastOne - 1)] == 1 || s[wrap4(lastOne + 1)] == 1)) {
            err = MESH_CORNER(c, l);
            return;
        }
        // The step: 0 layer, 1 corner peel, 2 row peel, 3 two-row transition.
        int mode = -1, K = 0, cnt1 = 0, cnt2 = 0, sub = 0;
        int flag[5] = {0, 0, 0, 0, 0}, target[5] = {0, 0, 0, 0, 0};
        int nofit = 0;
        const int D13 = s[3] - s[1], D24 = s[4] - s[2];
        if (!plan.empty()) {
            if (it > int(plan.size())) return giveUp();
            int kind = plan[it - 1].kind;
            if (kind == 3 || kind == 5 || kind == 6 || kind == 7) {
                // The call may insert or swap at this index, so kind, side and count are read
                // after it.
                ADJUST_PLAN(h, plan, it - 1, l, size, st, replan);
                kind = plan[it - 1].kind;
            }
            const int side = plan[it - 1].side, count = plan[it - 1].count;
            switch (kind) {
            case 1:
                mode = 0;
                flag[1] = flag[2] = flag[3] = flag[4] = 1;
                target[1] = s[1], target[2] = s[2] - 1, target[3] = s[3] - 1, target[4] = s[4] - 2;
                break;
            case 2:
                // What kind 2 does depends on the counts left by now: a corner peel while Lo and M
                // both exceed 1, a closing hex strip when a pair is down to 1 against 2, otherwise
                // a row peel.
                if (s[ps.Lo] > 1 && s[ps.M] > 1) {
                    mode = 1;
                    K = ps.Y;
                    cnt1 = s[K] - 2;
                    cnt2 = s[wrap4(K + 1)] - 2;
                } else if (s[ps.M] == 1 && s[ps.Mo] == 2) {
                    err = MESH_HEX_STRIP(c, l, ps.L, nofit);
                    return;
                } else if (s[ps.Lo] == 1 && s[ps.L] == 2) {
                    err = MESH_HEX_STRIP(c, l, ps.Mo, nofit);
                    return;
                } else {
                    mode = 2;
                    K = side;
                    sub = wrap4(side - 1) == ps.Mo ? 2 : 3;
                }
                break;
            case 3:
                // With both cross sides at one segment a single strip closes the patch. Otherwise
                // the layer sheds count segments: 9 with count 2 gives a target of 7.
                if (s[ps.Mo] == 1 && s[ps.M] == 1) {
                    err = MESH_STRIP(c, l, side, nofit);
                    if (nofit) giveUp();
                    return;
                }
                mode = 0;
                flag[side] = 1;
                target[side] = s[side] - count;
                break;
            case 4:
                if (s[1] != s[3] || s[2] != s[4]) return giveUp();
                err = MESH_GRID(c, l, s[1], s[2]);
                return;
            case 5:
                mode = 0;
                flag[side] = 1;
                target[side] = s[side];
                break;
            case 6:
                mode = 2;
                K = side;
                sub = ps.submode;
                break;
            case 7:
                mode = 3;
                K = side;
                break;
            default:
                return giveUp();
            }
        } else {
            // Without a plan each step follows from the present counts. replan stays 0 on this
            // path, so the plan remains empty until the patch ends.
            if (D13 == 0 && D24 == 0) {
                err = MESH_GRID(c, l, s[1], s[2]);
                return;
            }
            const bool allOver2 = s[1] > 2 && s[2] > 2 && s[3] > 2 && s[4] > 2;
            if (it == 1 && allOver2) {
                mode = 0;
                flag[1] = flag[2] = flag[3] = flag[4] = 1;
            } else if (D13 == 0) {
                if (s[1] == 1) {
                    err = MESH_STRIP(c, l, s[4] < s[2] ? 2 : 4, nofit);
                    if (nofit) giveUp();
                    return;
                }
                K = s[2] > s[4] ? 2 : 4;
                // Spreads the difference over s[1] rows, rounded up and held between 1 and s[K] -
                // 1: with s[1] = 4 and sides of 12 and 5, T = (7 + 3) / 4 = 2 and the target is
                // 10.
                int T = (std::abs(D24) + s[1] - 1) / s[1];
                T = std::max(1, std::min(T, s[K] - 1));
                mode = 0;
                flag[K] = 1;
                target[K] = s[K] - T;
            } else if (D24 == 0) {
                if (s[2] == 1) {
                    err = MESH_STRIP(c, l, s[3] < s[1] ? 1 : 3, nofit);
                    if (nofit) giveUp();
                    return;
                }
                K = s[1] > s[3] ? 1 : 3;
                int T = (std::abs(D13) + s[2] - 1) / s[2];
                T = std::max(1, std::min(T, s[K] - 1));
                mode = 0;
                flag[K] = 1;
                target[K] = s[K] - T;
            } else if (s[1] >= 2 && s[1] <= 3 && s[2] >= 2 && s[2] <= 3 && s[3] >= 2 && s[3] <= 3
                       && s[4] >= 2 && s[4] <= 3) {
                // Both differences are nonzero here, so each pair is a 2 and a 3 and the loop
                // comes in with 10 points.
                err = MESH_SMALL(c, l);
                if (err == 0 && l.n != 10) giveUp();
                return;
            } else {
                int shortN = 0, shorts[5], singles = 0;
                for (int k = 1; k <= 4; ++k)
                    if (s[k] < 3) shorts[++shortN] = k, singles += s[k] == 1;
                if (shortN == 1) {
                    K = wrap4(shorts[1] + 2);
                    mode = 2;
                    sub = s[wrap4(K + 1)] < s[wrap4(K - 1)] ? 2 : 3;
                } else if (shortN == 2 && singles <= 1) {
                    // After the swap J1 is the single-segment side, if there is one. Neighbouring
                    // short sides peel the row opposite J1; with opposite ones J2 has 2 segments,
                    // so its target is 1.
                    int J1 = shorts[1], J2 = shorts[2];
                    if (s[J2] == 1) std::swap(J1, J2);
                    if (wrap4(J1 + 1) == J2 || wrap4(J1 - 1) == J2) {
                        K = wrap4(J1 + 2);
                        mode = 2;
                        sub = wrap4(K - 1) == J2 ? 3 : 2;
                    } else {
                        mode = 0;
                        flag[J2] = 1;
                        target[J2] = s[J2] - 1;
                    }
                } else if (shortN == 3 && singles == 1) {
                    err = MESH_CORNER22(c, l);
                    return;
                } else if (shortN == 0) {
                    mode = 1;
                    // K is chosen so that K and K + 1, wrapped, are the two longer sides: with
                    // side 3 over side 1 and side 2 over side 4, K is 2 and the counts come from
                    // sides 2 and 3.
                    if (D13 > 0 && D24 > 0)
                        K = 3;
                    else if (D13 > 0 && D24 < 0)
                        K = 2;
                    else if (D13 < 0 && D24 > 0)
                        K = 4;
                    else
                        K = 1;
                    cnt1 = s[K] - 2;
                    cnt2 = s[wrap4(K + 1)] - 2;
                } else {
                    return giveUp();
                }
            }
        }

        NewLoop nl;
        if (mode == 0) {
            // On true the new loop is already installed; false ends the run, with err telling a
            // failure from a finished patch.
            if (!run.layer(flag, target)) {
                if (err == 0 && l.n > 0 && l.ncorner == 0) return;
                return;
            }
        } else if (mode == 1) {
            const int before = l.n;
            err = PEEL_CORNER(c, l, K, cnt1, cnt2, nofit);
            if (err > 0) return;
            // The peel works on l itself, so an unchanged point count means no progress and the
            // loop is handed back instead of being tried again.
            if (nofit || l.n == before) return giveUp();
        } else if (mode == 2) {
            err = PEEL_ROW(c, l, K, nl, sub, node0, nofit);
            if (err > 0) return;
            if (nofit) return giveUp();
            if (!run.install(nl)) return;
        } else {
            int nseg = 0, pos = 0;
            err = PEEL_TWO_ROWS(c, l, K, nl, nseg, pos, nofit);
            if (err > 0) return;
            if (nofit) return giveUp();
            if (!run.install(nl)) return;
        }
        l.close();
        // The altered step no longer fits the old plan's totals, so the rest is planned from the
        // new counts, and it = 0 makes the next pass start at entry 1.
        if (replan) {
            it = 0;
            l.sideCounts(s);
            if (!buildPlan(s, plan, ps)) {
                err = listFull(c, "PATCH_MESH");
                return;
            }
        }
    }
    giveUp();
}

// Whether the elements from e0 on all turn the loop's way (sense) in (u, v):
// a quad where one of its diagonals cuts it into two triangles turned so.
bool turnLoopsWay(SurfaceHost& h, int e0, double sense)
{
    // Only elements added after e0 are tested. Entries whose first word is 0 are passed over, and
    // a node whose (u, v) cannot be read fails the test.
    for (int e = e0 + 1; e <= h.elemCount(); ++e) {
        const int* w = h.elm(e);
        const int nn = h.elmNodeCount(e);
        if (w[0] == 0 || nn < 3 || nn > 4) continue;
        double u[4], v[4];
        for (int k = 0; k < nn; ++k) {
            float fu = 0, fv = 0;
            if (h.getNodeUV(w[2 + k], fu, fv) != 0) return false;
            u[k] = fu, v[k] = fv;
        }
        if (!surf::turnedWay(u, v, nn, sense)) return false;
    }
    return true;
}

}  // namespace

void PATCH_MESH(SurfaceHost& h, int ns, int first, int& last, LoopArrays& b, float sizes[4],
                int uniform, int part, int lineMode, int node0, int& giveup, int& err)
{
    // The steps place their rows by side counts alone: in a loop whose sides
    // close in at a sharp corner a row can run across the side opposite.  A
    // patch that leaves an element turned over or crossed in (u, v) is taken
    // back whole (its elements, its new nodes, the moves of the loop's nodes)
    // and the loop goes back to the rows as it came.  The rows take loops of
    // ten points or more; a smaller one would only come back here.
    struct Kept {
        int id, cls;
        float u, v, cosv, seg;   // the loop's entry
        float nu, nv, x[3];      // the node's own place
        bool placed;
    };
    std::vector<Kept> kept;
    double area = 0;
    for (int p = first; p <= last; ++p) {
        Kept k{b.ids[p], b.cls[p], b.u[p], b.v[p], b.cosv[p], b.seg[p], 0, 0, {0, 0, 0}, false};
        // Only nodes above nodeOffset can be shifted by moveNode, so only those with a (u, v) of
        // their own are marked for restoring.
        k.placed = k.id > h.nodeOffset() && h.getNodeUV(k.id, k.nu, k.nv) == 0;
        const float* x = h.xyz(k.id);
        k.x[0] = x[0], k.x[1] = x[1], k.x[2] = x[2];
        kept.push_back(k);
        // Shoelace sum for twice the signed area, ending at the closing slot; only its sign is
        // used, as the sense the elements must share.
        if (p < last) area += double(b.u[p]) * b.v[p + 1] - double(b.u[p + 1]) * b.v[p];
    }
    // Taken before the run, so that entries above e0 and n0 are the patch's own and last0 outlives
    // the change RETURN_LOOP makes to last.
    const int e0 = h.elemCount(), n0 = h.nodeCount(), last0 = last;
    meshPatch(h, ns, first, last, b, sizes, uniform, part, lineMode, node0, giveup, err);
    if (err > 0 || last0 - first < 10 || turnLoopsWay(h, e0, area >= 0 ? 1.0 : -1.0)) return;
    // A merge of a loop node (the small-loop closing's sharp corners) cannot be taken back.
    for (const Kept& q : kept)
        if (h.mergedInto(q.id) != q.id || h.nodeStatus(q.id) == 0) return;
    // Elements go before nodes, because a node is deleted only when its element list is empty.
    for (int e = e0 + 1; e <= h.elemCount(); ++e)
        if (h.elm(e)[0] != 0) deleteElement(h, e);
    int list[10];
    for (int n = n0 + 1; n <= h.nodeCount(); ++n)
        if (h.nodeStatus(n) != 0 && h.getNodeElms(n, list) == 0) h.delNode(n, 0);
    // kept[k] belongs to slot first + k, closing slot included. Marked nodes get back their xyz
    // together with their (u, v), so the two stay in step.
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const Kept& q = kept[k];
        const int p = first + int(k);
        b.ids[p] = q.id, b.cls[p] = q.cls, b.u[p] = q.u, b.v[p] = q.v, b.cosv[p] = q.cosv, b.seg[p] = q.seg;
        if (q.placed) {
            float* x = h.xyz(q.id);
            x[0] = q.x[0], x[1] = q.x[1], x[2] = q.x[2];
            h.setNodeUV(q.id, q.nu, q.nv);
        }
    }
    last = last0;
    giveup = 1;
}

int PatchRoute::meshSmallLoop(SurfaceHost& h, int ns, int part, float size, const LoopArrays& a,
                              int from, int to)
{
    // Both from and to are taken in, unlike meshPatch, which leaves out slot last. No corners are
    // set, and line mode 0 keeps inner chains straight.
    PatchCtx c{h, ns, part, size, 0};
    PatchLoop l;
    for (int p = from; p <= to; ++p) l.push(a.ids[p], a.u[p], a.v[p]);
    return MESH_SMALL_LOOP(c, l);
}

}  // namespace pellum::patch
