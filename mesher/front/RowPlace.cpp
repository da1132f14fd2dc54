/*
 * Advances one front loop by a row of elements, side by side between its corners, and leaves the
 * remaining front as a completed new loop. run sets up the state and calls side for each side in
 * turn; side works out sizes and row ends, then hands over to caseA (one segment), caseB (nothing
 * to serve) or caseC (a full row, meshed by MESH_ROW), and afterSide tries to close what is left
 * early. The new loop grows in newf from nlFirst to newfcnt, so newfcnt < nlFirst means it is
 * still empty. ended_ says the result is already stored, givenUp_ that the remaining sides are
 * skipped, and cornerPending_ that the next side starts at its corner itself.
 */
#include <cstdio>
#include "RowPlace.h"

#include "ChordSplit.h"
#include "CornerNode.h"
#include "LoopContain.h"
#include "LoopRoutines.h"
#include "MeshRow.h"
#include "NodeMerge.h"
#include "PatchCore.h"
#include "PatchMeshers.h"
#include "SharpCorners.h"
#include "store/VecUtil.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace pellum::front {

using namespace pellum::vec;

namespace {

// Turns an angle from acos into a fraction of a half turn: a cosine of 0 gives about 0.5.
constexpr float kPi = 3.14159f;

// A new loop, or a remainder, of a few nodes closed with elements.
int closeSmall(SurfaceHost& h, const surf::FrontLists& f, const std::vector<int>& ids,
               const std::vector<float>& u, const std::vector<float>& v)
{
    patch::PatchCtx c{h, f.ns, f.part, f.hsurf, 0};
    patch::PatchLoop l;
    for (std::size_t k = 0; k < ids.size(); ++k) l.push(ids[k], u[k], v[k]);
    return patch::MESH_SMALL_LOOP(c, l);
}

}  // namespace

// A widening mark directly beside the middle point of a reflex corner is moved one point further
// away, and dropped when that place is taken, missing or next to another middle point. Flags 0 0 0
// 1 2 become 0 0 1 0 2.
void moveFanMarks(RowPoints& row)
{
    const int n = row.n;
    auto& fl = row.flag;
    fl[n + 1] = 0;
    for (int k = 1; k <= n; ++k) {
        if (fl[k] != 2) continue;
        if (k > 1 && fl[k - 1] == 1) {
            fl[k - 1] = 0;
            if (k > 3 && fl[k - 3] != 2 && fl[k - 2] == 0) fl[k - 2] = 1;
        }
        if (k < n && fl[k + 1] == 1) {
            fl[k + 1] = 0;
            // The bound k + 2 < n keeps the read of fl[k + 3] inside the row.
            if (k + 2 < n && fl[k + 3] != 2 && fl[k + 2] == 0) fl[k + 2] = 1;
        }
    }
}

void RowPlace::meshRow(RowPoints& row, RowSide& side, float size, int& status)
{
    MESH_ROW(h_, f_, row, side, size, failFlag_, status);
}

float RowPlace::d3(int a, int b) { return dist3(h_.xyz(a), h_.xyz(b)); }

// Gives the link for the row about to be stored. A leader's row gets the number nnewf + 1, so this
// must run before nnewf is raised: with 4 finished rows gleader becomes 5, and the row is then
// stored as number 5 with link -1.
int RowPlace::derivedTag()
{
    const int tag = f_.fgroup[f_.ifront];
    if (tag == 0) return 0;
    if (tag == -1) {
        f_.gleader = f_.nnewf + 1;
        return -1;
    }
    return f_.gleader;
}

bool RowPlace::appendNew(int id, float u, float v)
{
    // A full list is reported before anything is written, so newfcnt still names the last valid
    // entry.
    if (f_.newfcnt + 1 > kLoopPositions) return false;
    ++f_.newfcnt;
    f_.newf.ids[f_.newfcnt] = id;
    f_.newf.u[f_.newfcnt] = u;
    f_.newf.v[f_.newfcnt] = v;
    return true;
}

// Moves new node id to (u, v) on the surface unless that folds one of its
// elements; su, sv (its list entry) follow.
bool RowPlace::moveNode(int id, float u, float v, float& su, float& sv)
{
    // Ids up to the node offset are boundary nodes, which keep their place.
    if (id <= h_.nodeOffset()) return false;
    float p[3];
    h_.evalSurf(f_.ns, u, v, p);
    // The fold test has to come before the coordinates are written; on refusal the node, its (u,
    // v) and the list entry all stay as they were.
    if (MOVE_FLIPS_ELM(h_, p, id) != 0) return false;
    float* x = h_.xyz(id);
    x[0] = p[0], x[1] = p[1], x[2] = p[2];
    h_.setNodeUV(id, u, v);
    su = u, sv = v;
    return true;
}

int RowPlace::run()
{
    f_.frontFirst = f_.loopFirst;
    // Entries before nlFirst belong to finished rows and must not be touched by this loop.
    f_.nlFirst = f_.newfcnt + 1;
    f_.rowResult = 0;
    cornerPending_ = 0, givenUp_ = 0, ended_ = false;
    // A loop without corners is served as one single side.
    nsides_ = std::max(f_.ncorner, 1);
    // Elements turn like the outer loops; a hole runs the other way.
    float area = 0;
    // Shoelace sum, twice the signed area of the loop in (u, v); the last point is paired with the
    // first.
    for (int p = f_.loopFirst; p <= f_.loopLast; ++p) {
        const int q = p == f_.loopLast ? f_.loopFirst : p + 1;
        area += f_.front.u[p] * f_.front.v[q] - f_.front.u[q] * f_.front.v[p];
    }
    // A link of 0 or -1 marks an outer loop, a positive one a hole. An outer loop with area 4 and
    // a hole with area -4 both give +1, so the turn tests in fits can use one sign for the whole
    // region.
    sense_ = (area >= 0) == (f_.fgroup[f_.ifront] <= 0) ? 1.0f : -1.0f;
    for (int s = 1; s <= nsides_; ++s) {
        if (const int st = side(s); st > 0) return st;
        // The result is already in the lists here, and closeNewLoop would store a second row.
        if (ended_) return 0;
        if (givenUp_) break;
    }
    // Reached after the last side or after a side gave up; in the latter case the rest of the
    // front has already been copied to the new loop.
    return closeNewLoop();
}

int RowPlace::side(int sideNo)
{
    auto& fr = f_.front;
    const int LF = f_.loopFirst, LL = f_.loopLast;
    const bool last = sideNo == nsides_;
    int sideEnd;
    if (f_.ncorner < 2) {
        sideStart_ = LF, sideEnd = LL, sideNext_ = LF;
    } else {
        sideStart_ = f_.cornerPos[sideNo];
        if (!last)
            sideEnd = sideNext_ = f_.cornerPos[sideNo + 1];
        else
            sideEnd = LL, sideNext_ = LF;
    }
    int angleFlag = 0;
    auto frac = [&](int p) {
        if (fr.cls[p] == 1 || fr.cls[p] == 2) {
            angleFlag = 1;
            // Rounding can push the cosine slightly outside -1 to 1, where acos would return NaN,
            // so it is clamped first.
            return std::acos(std::fmax(-1.0f, std::fmin(1.0f, fr.cosv[p]))) / kPi;
        }
        return 0.5f;
    };
    const float F1 = frac(sideStart_), F2 = frac(sideNext_);

    auto id = [&](int p) { return fr.ids[p]; };
    // L1 and H1 are the segment length and size at the side's start, L2 and H2 those at its end;
    // DL and DH are the change per front node. From L1 = 1 to L2 = 2 over 10 nodes, DL is 0.1 and
    // the fifth node after the start gets 1.5.
    float L1, L2 = 0, H1, H2 = 0, DL = 0, DH = 0;
    int rowFirst = 0, rowLast = 0;
    if (f_.ncorner == 1) {
        L1 = fr.seg[sideEnd], L2 = fr.seg[sideStart_];
        H1 = d3(id(sideStart_), id(sideEnd));
        H2 = sideEnd > sideStart_ ? d3(id(sideStart_), id(sideStart_ + 1)) : H1;
        const int n = sideEnd - sideStart_ + 1;
        DL = (L2 - L1) / float(n), DH = (H2 - H1) / float(n);
        rowFirst = id(LL);
    } else if (f_.ncorner == 0) {
        L1 = fr.seg[LF];
        H1 = LL > LF ? d3(id(LF), id(LF + 1)) : f_.hrow;
    } else {
        // While the new loop is empty the row still hangs on the loop's last front node; later it
        // continues from the last new node.
        if (sideNo == 1 || f_.newfcnt < f_.nlFirst) {
            L1 = fr.seg[LL], H1 = d3(id(LL), id(LF)), rowFirst = id(LL);
        } else {
            L1 = fr.seg[sideStart_ - 1], H1 = d3(id(sideStart_ - 1), id(sideStart_));
            rowFirst = f_.newf.ids[f_.newfcnt];
        }
        if (!last) {
            L2 = fr.seg[sideEnd], H2 = d3(id(sideEnd + 1), id(sideEnd)), rowLast = id(sideEnd + 1);
        } else {
            L2 = fr.seg[LF], H2 = LL > LF ? d3(id(LF + 1), id(LF)) : H1;
            // With the new loop still empty the row ends on the first front
            // node still to be served.
            rowLast = f_.newfcnt >= f_.nlFirst ? f_.newf.ids[f_.nlFirst]
                      : f_.frontFirst > LF   ? id(f_.frontFirst)
                                             : 0;
        }
        const int n = sideEnd - sideStart_;
        // A side whose start and end coincide has no steps, and the test avoids the division by
        // zero.
        if (n != 0) DL = (L2 - L1) / float(n), DH = (H2 - H1) / float(n);
    }

    // The corner of a later side was already served by the row before it, so the side starts one
    // node further on unless that corner was left pending.
    int sideBeg;
    if (cornerPending_ == 0 && f_.ncorner >= 2 && sideNo > 1)
        sideBeg = sideStart_ + 1;
    else
        sideBeg = sideStart_;
    side_ = RowSide{sideBeg, sideEnd, sideNo, rowFirst, rowLast};

    // afterSide compares this count with newfcnt to see how many nodes the side added.
    const int before = f_.newfcnt;
    int st = 0;
    cornerMerged_ = false;
    if (sideEnd == sideBeg + 1)
        st = caseA();
    else if (sideBeg >= sideEnd)
        caseB(sideNo);
    else
        st = caseC(sideNo, H1, DH, L1, DL, F1, F2, angleFlag);
    if (st > 0) return st;
    if (ended_ || givenUp_) return 0;
    return afterSide(sideNo, before);
}

// A side of one segment: one quad between the two row ends.
int RowPlace::caseA()
{
    auto& fr = f_.front;
    const int sideNo = side_.sideNo, beg = side_.sideBeg, end = side_.sideEnd;
    int rf = side_.rowFirst, rl = side_.rowLast;
    const int fb = fr.ids[beg], fe = fr.ids[end];
    if (rf > 0 && rl > 0) {
        STRAIGHTEN_NODE(h_, f_.ns, rf, rl, fb);
        STRAIGHTEN_NODE(h_, f_.ns, rl, rf, fe);
        STRAIGHTEN_NODE(h_, f_.ns, rf, fb, rl);
        STRAIGHTEN_NODE(h_, f_.ns, rl, fe, rf);
    }
    // The list entries that hold the two row ends.
    const bool firstInFront = sideNo == 1 || f_.newfcnt < f_.nlFirst || f_.ncorner == 1;
    // These references name the list entries themselves, because the quad check below may replace
    // a row end and the front must then carry the new id.
    int& idF = firstInFront ? fr.ids[f_.loopLast] : f_.newf.ids[f_.newfcnt];
    float& uF = firstInFront ? fr.u[f_.loopLast] : f_.newf.u[f_.newfcnt];
    float& vF = firstInFront ? fr.v[f_.loopLast] : f_.newf.v[f_.newfcnt];
    const bool lastInFront = sideNo < nsides_;
    // On the last side with an empty new loop the entry at nlFirst holds no node, so it must be
    // neither filled nor used as a row end.
    const bool lastValid = lastInFront || f_.newfcnt >= f_.nlFirst;
    int& idL = lastInFront ? fr.ids[end + 1] : f_.newf.ids[f_.nlFirst];
    float& uL = lastInFront ? fr.u[end + 1] : f_.newf.u[f_.nlFirst];
    float& vL = lastInFront ? fr.v[end + 1] : f_.newf.v[f_.nlFirst];
    // The straightening above works on the nodes, not on the lists, so the list entries take their
    // (u, v) again from the node table.
    if (rf > 0) h_.getNodeUV(rf, uF, vF);
    if (rl > 0 && lastValid) h_.getNodeUV(rl, uL, vL);
    int nodes[4] = {rf, fb, fe, rl};
    // Both row ends must exist and the four nodes must be distinct along the quad's sides; a zero
    // id would otherwise reach the node tables in fits.
    if (!(rf > 0 && rl > 0 && lastValid && rf != rl && rf != fb && rl != fe && fits(nodes))) {
        // No quad fits between the row ends: the side's front goes on to
        // the new loop as it is.
        for (int p = beg; p <= end; ++p)
            if (!appendNew(fr.ids[p], fr.u[p], fr.v[p])) {
                patch::PatchCtx c{h_, f_.ns, f_.part, f_.hsurf, 0};
                return patch::listFull(c, "MESH_SURF");
            }
        return 0;
    }
    {
        const int el = h_.addElm(nodes, 4, f_.part);
        if (el == 0) return 3;
        h_.linkElm(nodes, 4, el, 0);
        int result = 0;
        CHECK_QUAD(h_, f_.ns, 4, el, f_.hsurf, result);
        // The quad's nodes are numbered 1 to 4 as rf, fb, fe, rl. On 13 the entry of node 1 takes
        // over node 3, on 42 the entry of node 4 takes over node 2, so the front goes on with the
        // node named second.
        if (result == 13) {
            idF = fe;
            h_.getNodeUV(fe, uF, vF);
        } else if (result == 42) {
            idL = fb;
            h_.getNodeUV(fb, uL, vL);
        }
    }
    // The quad used up the front up to the side's end while the row still
    // starts at the loop's last node: on side 1, and on a later side while
    // the new loop is still empty.
    if (sideNo == 1 || f_.newfcnt < f_.nlFirst) f_.frontFirst = end + 1;
    return 0;
}

// Whether the quad of the four nodes is a simple quad turned the way of the
// region's elements in (u, v) (one of its diagonals splits it into two
// triangles turned that way) that holds no node of the fronts.
bool RowPlace::fits(const int* q)
{
    float u[4], v[4];
    for (int k = 0; k < 4; ++k)
        if (h_.getNodeUV(q[k], u[k], v[k]) != 0) return false;
    // Twice the signed area of triangle a, b, c, made positive for the region's own turn; a flat
    // triangle gives 0 and fails.
    auto turns = [&](int a, int b, int c) {
        return ((u[b] - u[a]) * (v[c] - v[a]) - (v[b] - v[a]) * (u[c] - u[a])) * sense_ > 0;
    };
    if (!((turns(0, 1, 2) && turns(0, 2, 3)) || (turns(1, 2, 3) && turns(1, 3, 0)))) return false;
    // No element bears one of its edges the same way round: it would lie
    // on that element.
    for (int k = 0; k < 4; ++k) {
        // Neighbouring elements run along a shared edge in opposite directions, so finding a
        // followed by b in an existing element means overlap.
        const int a = q[k], b = q[(k + 1) % 4];
        int list[10];
        const int cnt = h_.getNodeElms(a, list);
        for (int i = 0; i < cnt; ++i) {
            const int* w = h_.elm(list[i]);
            const int nn = h_.elmNodeCount(list[i]);
            if (w[0] <= 0 || nn < 3 || nn > 4) continue;
            for (int j = 0; j < nn; ++j)
                if (w[2 + j] == a && w[2 + (j + 1) % nn] == b) return false;
        }
    }
    // No node of the fronts lies inside it (a hole's ring that the loop
    // runs round next to the side).
    const int n = f_.nfront >= 1 ? f_.frontEnd[f_.nfront] : 0;
    // Marks every front entry 1 to n as taking part in the test; index 0 is padding for the
    // 1-based lists.
    const std::vector<int> act(n + 1, 1);
    return LOOP_PT_IN_QUAD(h_, q[0], q[1], q[2], q[3], f_.front.ids.data(), 1, n, act.data()) == 0;
}

// Nothing to serve on this side.
void RowPlace::caseB(int sideNo)
{
    auto& fr = f_.front;
    const int LL = f_.loopLast;
    // The loop's last node is still part of the front, so it is carried over as the end of the new
    // loop.
    if (sideNo == nsides_) {
        appendNew(fr.ids[LL], fr.u[LL], fr.v[LL]);
        return;
    }
    const int end = side_.sideEnd;
    if (sideNo > 1 && side_.sideBeg == end && end < LL) {
        // There is no new node yet that could be merged or moved, so the corner is left to the
        // next side.
        if (f_.newfcnt < f_.nlFirst) {
            cornerPending_ = 1;
            return;
        }
        const int last = f_.newf.ids[f_.newfcnt];
        const int c = fr.cls[end];
        // A boundary node at the new loop's end stays where it is: it is
        // never merged into the corner.
        if (c >= 1 && c <= 3 && last <= h_.nodeOffset() && last != fr.ids[end]) {
            cornerPending_ = 1;
        } else if (c >= 1 && c <= 3) {
            MERGE_NODE(h_, fr.ids[end], last, f_.ns, 0);
            // The row's last node now is the corner, which is still in the front list; keeping the
            // entry would list the node twice.
            --f_.newfcnt;
            cornerMerged_ = true;
            // The next side starts at this corner: its first element covers
            // the corner's front segment next to the merged node.
            cornerPending_ = 1;
        } else if (c == 4) {
            const int o = h_.otherNbr(last, fr.ids[end]);
            float ou, ov;
            if (o > 0 && h_.getNodeUV(o, ou, ov) == 0 && last > h_.nodeOffset()) {
                float& u = f_.newf.u[f_.newfcnt];
                float& v = f_.newf.v[f_.newfcnt];
                // Pulls the row's last node a fifth of the way towards its neighbour: u = 1 with a
                // neighbour at 2 becomes 1.2. The 3D position is then evaluated from the new (u,
                // v) so both stay in step.
                u += 0.2f * (ou - u), v += 0.2f * (ov - v);
                float p[3];
                h_.evalSurf(f_.ns, u, v, p);
                float* x = h_.xyz(last);
                x[0] = p[0], x[1] = p[1], x[2] = p[2];
                h_.setNodeUV(last, u, v);
            }
            cornerPending_ = 1;
        }
    }
}

int RowPlace::caseC(int sideNo, float H1, float DH, float L1, float DL, float F1, float F2,
                    int angleFlag)
{
    auto& fr = f_.front;
    const int LF = f_.loopFirst, LL = f_.loopLast;
    const int beg = side_.sideBeg, end = side_.sideEnd;
    const bool lastSide = sideNo == nsides_;
    const bool firstPass = f_.passNo <= 1;
    const int mode = h_.sizeMode();
    const float segmax = h_.segMax(), segref = h_.segRef(), unit = f_.gapUnit;
    // The front node before the first one served: the side's corner when the side starts after it,
    // otherwise the loop's last node.
    const int prev = (cornerPending_ == 0 && f_.ncorner >= 2 && sideNo > 1) ? sideStart_ : LL;

    float E1[2] = {fr.u[prev] - fr.u[beg], fr.v[prev] - fr.v[beg]}, l1 = 0;
    unitv2(E1, l1);
    float T1[3];
    sub3(h_.xyz(fr.ids[prev]), h_.xyz(fr.ids[beg]), T1);
    float L1p = 0;
    unitv3(T1, L1p);

    RowPoints& row = row_;
    row.n = 0;
    // The closing gap is stored at row.n + 1, one past the last point, hence the extra room.
    std::vector<float> gap(kRowPoints + 3, 0.0f);
    float sum = 0, maxPair = -1.0f, minPair = 100000.0f;
    int maxIdx = 1, minIdx = 1, planned = 0, settle = 0;

    auto store = [&](const float* p, float u, float v, int flag) {
        if (row.n + 1 > kRowPoints) return false;
        ++row.n;
        float* q = row.p(row.n);
        q[0] = p[0], q[1] = p[1], q[2] = p[2];
        row.u[row.n] = u, row.v[row.n] = v, row.flag[row.n] = flag;
        row.flag[row.n + 1] = 0;
        // planned is the running estimate of nodes in the finished row: one per stored point, two
        // more for a widening, two fewer for a narrowing.
        ++planned;
        return true;
    };
    auto rowDist = [&](const float* a, const float* b) { return dist3(a, b); };
    auto resetPairs = [&](int k) {
        maxPair = -1.0f, minPair = 100000.0f;
        maxIdx = minIdx = k;
    };
    auto runFree = [&](int j) {
        return j >= 3 && row.flag[j] == 0 && row.flag[j - 1] == 0 && row.flag[j - 2] == 0;
    };
    auto markRun = [&](int j) {
        // Three points become one node, so the estimate falls by two, say from 12 to 10.
        row.flag[j] = row.flag[j - 1] = row.flag[j - 2] = -1;
        planned -= 2;
    };

    for (int i = beg; i <= end; ++i) {
        if (mode == 1) f_.hlocal = L1p;
        const float LP = L1p;
        const int next = i == LL ? LF : i + 1;
        float E2[2] = {fr.u[next] - fr.u[i], fr.v[next] - fr.v[i]}, l2 = 0;
        unitv2(E2, l2);
        float T2[3];
        sub3(h_.xyz(fr.ids[next]), h_.xyz(fr.ids[i]), T2);
        float L2p = 0;
        unitv3(T2, L2p);
        auto advance = [&]() {
            // The direction to the next node, reversed, is the direction back from that node. Each
            // path that moves on to the next i has to call this first, or the next point would be
            // built from the wrong segment.
            E1[0] = -E2[0], E1[1] = -E2[1], l1 = l2;
            T1[0] = -T2[0], T1[1] = -T2[1], T1[2] = -T2[2], L1p = L2p;
        };

        const int cls = fr.cls[i];
        // The loop's first node and a pending corner get no point of their own unless they are of
        // class 5 or more; the row passes them from the node before.
        if (cls < 5 && (i == LF || (i == beg && cornerPending_ == 1))) {
            if (i == beg) cornerPending_ = 0;
            advance();
            continue;
        }
        bool toGap = false;
        // The corner at the end of an inner side gets no point either; in later passes it still
        // goes to the gap check, which measures the closing gap to rowLast.
        if (f_.ncorner >= 1 && i == end && i < LL) {
            if (firstPass) {
                advance();
                continue;
            }
            toGap = true;
        }

        float ratio = 0.5f;
        int angMode = 0, fan = 0;
        if (!toGap) {
            if (cls < 7) {
                angMode = angleFlag;
                const int N = end - sideStart_ + (lastSide ? 1 : 0);
                if (angleFlag == 1 && N >= 1 && (i >= end - 2 || i <= beg + 2)) {
                    // Near the ends of a side the ratio runs linearly between the two corner
                    // fractions. With F1 = 0.5, F2 = 0.3 and N = 10, the first node after the
                    // start gets 0.48.
                    ratio = F1 + float(i - sideStart_) / float(N) * (F2 - F1);
                } else {
                    ratio = 0.5f, angMode = 0;
                }
            } else if (f_.ncorner == 0 || i > beg) {
                // A reflex corner gets three points, with ratios 0.333333, 0.5 and 0.666667. The
                // variable fan counts them, and the loop below runs once for each.
                ratio = 0.333333f, angMode = 1, fan = 1;
            } else {
                bool diagonal = true;
                if (f_.newfcnt >= f_.nlFirst) {
                    const int ln = f_.newf.ids[f_.newfcnt];
                    float D[3];
                    sub3(h_.xyz(ln), h_.xyz(fr.ids[i]), D);
                    const float c = E2[0] * (f_.newf.v[f_.newfcnt] - fr.v[i]) -
                                    E2[1] * (f_.newf.u[f_.newfcnt] - fr.u[i]);
                    // The side may open with the middle point if the new loop is empty, or if its
                    // last node lies on the required side of the next front segment and not too
                    // far back from it.
                    diagonal = c <= 0 && dot3(D, T2) >= -kCosCorner;
                }
                if (diagonal) {
                    ratio = 0.5f, f_.hrow = f_.hlocal * 1.4142f, fan = 2, angMode = 1;
                } else {
                    // Otherwise the rest of the front passes unchanged to the new loop, and run
                    // closes that loop without serving further sides.
                    for (int p = i; p <= LL; ++p)
                        if (!appendNew(fr.ids[p], fr.u[p], fr.v[p])) {
                            patch::PatchCtx c{h_, f_.ns, f_.part, f_.hsurf, 0};
                            return patch::listFull(c, "MESH_SURF");
                        }
                    givenUp_ = 1;
                    return 0;
                }
            }
        }

        // Runs once for an ordinary node and again for each further point of a reflex corner.
        for (;;) {
            bool checkGaps = true;
            if (!toGap) {
                CornerNodeIn in{E1, l1, E2, l2, T1, L1p, T2, L2p, f_.hrow,
                                H1 + float(i - sideStart_) * DH, f_.nodeMode, fr.u[i], fr.v[i],
                                fr.ids[i], f_.ncorner > 0 ? 1 : 0, cls, ratio, angMode, f_.ncorner};
                float step = L1 + float(i - sideStart_) * DL, un = 0, vn = 0, pn[3] = {0, 0, 0};
                int st = 1;
                CORNER_NODE(h_, f_.ns, in, step, un, vn, pn, st);
                // Without a position for this node the row cannot go on, so the region from the
                // side's start to node i is split or given up.
                if (st != 0) return giveUp(i, sideStart_);

                bool stored = false;
                if (fan > 0 && fan < 3) {
                    // The middle point carries flag 2. hrow is set here for the point that
                    // follows: 1.4142 times the local size for the middle one, the diagonal of a
                    // square, and the plain size again for the third.
                    const int flag = fan == 2 ? 2 : 0;
                    if (fan == 1)
                        f_.hrow = f_.hlocal * 1.4142f, ratio = 0.5f;
                    else
                        f_.hrow = f_.hlocal, ratio = 0.666667f;
                    stored = true;
                    if (!store(pn, un, vn, flag)) return patch::kErrListFull;
                } else if (fan == 3) {
                    stored = true;
                    if (!store(pn, un, vn, 0)) return patch::kErrListFull;
                } else if (i == beg && sideNo > 1 && cornerPending_ == 0) {
                    if (f_.newfcnt >= f_.nlFirst) {
                        const int c = f_.newfcnt;
                        // Two rows meet in this node, so no point is added: the existing node goes
                        // halfway to the position this side asks for, for example from (2, 0)
                        // towards (4, 2) to (3, 1).
                        moveNode(f_.newf.ids[c], 0.5f * (f_.newf.u[c] + un),
                                 0.5f * (f_.newf.v[c] + vn), f_.newf.u[c], f_.newf.v[c]);
                        if (f_.newfcnt - f_.nlFirst + 1 > 2)
                            BALANCE_LOOP_NODE(h_, f_.ns, 0, 0, f_.newf, f_.nlFirst, f_.newfcnt, 0, 0);
                    }
                    checkGaps = false;
                } else if (i == LL && f_.ncorner >= 2) {
                    if (f_.newfcnt >= f_.nlFirst) {
                        // The last front node shares its point with the first node of the new
                        // loop, which closes the ring around the first corner.
                        const int c = f_.nlFirst;
                        moveNode(f_.newf.ids[c], 0.5f * (f_.newf.u[c] + un),
                                 0.5f * (f_.newf.v[c] + vn), f_.newf.u[c], f_.newf.v[c]);
                    }
                    checkGaps = !firstPass;
                } else if (i == LL && f_.ncorner == 1) {
                    if (row.n >= 1) {
                        // With one corner the row's first point is not yet a node, so the row's
                        // own coordinates are averaged and evaluated again.
                        row.u[1] = 0.5f * (row.u[1] + un), row.v[1] = 0.5f * (row.v[1] + vn);
                        h_.evalSurf(f_.ns, row.u[1], row.v[1], row.p(1));
                    }
                    checkGaps = !firstPass;
                } else {
                    stored = true;
                    if (!store(pn, un, vn, 0)) return patch::kErrListFull;
                }
                // The first pass sets no widening or narrowing marks; just the remaining points of
                // a reflex corner are still placed.
                if (firstPass) {
                    if (stored && fan > 0 && fan < 3) {
                        ++fan;
                        continue;
                    }
                    break;
                }
            }
            if (!checkGaps) break;

            // Gap bookkeeping and the row length check.
            int k = 0;
            bool check = true;
            if (f_.ncorner >= 1 && i == end) {
                if (row.n == 0) {
                    check = false;
                } else {
                    // The closing gap counts like one more point, to the row's own first point
                    // with one corner and otherwise to rowLast.
                    k = row.n + 1;
                    gap[k] = f_.ncorner == 1 ? rowDist(row.p(1), row.p(row.n))
                                             : (side_.rowLast > 0 ? rowDist(h_.xyz(side_.rowLast), row.p(row.n)) : 0.0f);
                    ++planned;
                }
            } else if (row.n == 1) {
                if (f_.ncorner == 0) {
                    // In a loop without corners the first point has no predecessor yet, so its gap
                    // is 0 and is left out of the count further down.
                    gap[1] = 0;
                    check = false;
                } else {
                    k = 1;
                    gap[1] = side_.rowFirst > 0 ? rowDist(h_.xyz(side_.rowFirst), row.p(1)) : 0.0f;
                }
            } else if (row.n == 0) {
                check = false;
            } else {
                k = row.n;
                gap[k] = rowDist(row.p(k - 1), row.p(k));
            }
            if (check) {
                // In size mode 1 gaps are measured in front segment lengths, capped at segmax: a
                // gap of 3 over a segment of 2 counts 1.5, and with segmax 1.5 it counts 2. A
                // segment of nearly no length counts as 1 to avoid dividing by it.
                if (mode == 1) {
                    if (LP <= 0.001f)
                        gap[k] = 1.0f;
                    else
                        gap[k] /= segmax < 0.001f ? LP : std::fmin(LP, segmax);
                }
                sum += gap[k];
                const bool fanDue = fan > 0 && fan < 3;
                if (k == 2) maxPair = gap[1] + gap[2];
                if (k >= 3 && !fanDue) {
                    const float pair = gap[k] + gap[k - 1];
                    if (pair > maxPair) maxPair = pair, maxIdx = k;
                    if (pair < minPair) minPair = pair, minIdx = k;
                    if (fan != 3) {
                        const int n = planned - (f_.ncorner == 0 ? 1 : 0);
                        // Compares the length the planned gaps would fill with the measured one.
                        // Ten gaps at unit 1 over a length of 12.5 give -2.5, too few nodes; over
                        // 7.5 they give 2.5, too many.
                        const float excess = float(n) * unit - sum;
                        // Counts the checks since a short pair could not be narrowed for lack of
                        // three plain points.
                        if (settle > 0) ++settle;
                        int mark = 0;  // 1 widened, -1 narrowed
                        if (excess < 0) {
                            settle = 0;
                            if (mode == 1 && maxPair < 2 * segref) {
                            } else if (pair > 3.2f * unit) {
                                if (i < end && row.flag[k - 1] == 0) row.flag[k - 1] = 1, mark = 1;
                            } else if (-excess < 1.8f * unit) {
                            } else {
                                // The mark goes to the widest pair since the last reset, or to the
                                // next unmarked point after it.
                                const int m = maxIdx;
                                if (m > 2 && row.flag[m - 1] == 0) {
                                    row.flag[m - 1] = 1, mark = 1;
                                } else if (m == 2 && row.flag[2] == 0) {
                                    row.flag[2] = 1, mark = 1;
                                } else {
                                    for (int j = m + 1; j <= k; ++j)
                                        if (row.flag[j] == 0) {
                                            row.flag[j] = 1, mark = 1;
                                            break;
                                        }
                                }
                            }
                            if (mark == 1) planned += 2;
                        } else {
                            bool fromSmallest = false;
                            if (mode == 1 && minPair > 2 * segref) {
                            } else if (i < end && settle > 2 && k > 3) {
                                if (runFree(k) && excess > 1.2f * unit) markRun(k), mark = -1;
                                settle = 0;
                            } else if (row.flag[k - 2] < 1 && pair < unit && k > 3 && i < end) {
                                if (runFree(k))
                                    markRun(k), mark = -1;
                                else if (settle == 0)
                                    settle = 1;
                            } else if (excess < 1.8f * unit) {
                            } else {
                                // A larger surplus is taken out near the narrowest pair: first a
                                // run ending there, then later ones, then earlier ones.
                                int j = minIdx;
                                if (i == end && j == k) --j;
                                // At the side's end k is the closing gap and not a point, so the
                                // search stops one before it.
                                const int top = i == end ? k - 1 : k;
                                int found = 0;
                                if (j > 3 && runFree(j)) {
                                    found = j;
                                } else {
                                    for (int q = j + 1; q <= top && !found; ++q)
                                        if (q > 3 && runFree(q)) found = q;
                                    for (int q = j - 1; q >= 4 && !found; --q)
                                        if (runFree(q)) found = q;
                                }
                                if (found) markRun(found), mark = -1, fromSmallest = true;
                            }
                            if (mark == -1) settle = 0;
                            if (mark != 0 && fromSmallest) {
                                resetPairs(k);
                                // At the side's end k is one past the last point, so the index
                                // goes back to a real one. Clearing mark keeps the reset below
                                // from undoing this.
                                minIdx = row.n;
                                mark = 0;
                            }
                        }
                        // The gaps seen so far have been dealt with by the mark, so the widest and
                        // narrowest pairs start afresh.
                        if (mark != 0) resetPairs(k);
                    }
                }
            }
            // Fan test.
            if (fan > 0 && fan < 3) {
                ++fan;
                toGap = false;
                continue;
            }
            break;
        }
        advance();
    }

    // The end of the side: the marks around fans, the row, its smoothing.
    moveFanMarks(row);
    const int before = f_.newfcnt;
    int status = 0;
    meshRow(row, side_, f_.hlocal, status);
    if (status > 0) return status;
    cornerPending_ = 0;
    // MESH_ROW has already settled the loop, for example by splitting it at a crossing, so run
    // must not close it again.
    if (f_.rowResult != 0) {
        ended_ = true;
        return 0;
    }
    // The first new node of this row, or the first two in a loop without corners, are not smoothed
    // here: with 10 entries before the row, smoothing starts at 12 or 13.
    const int from = before + (f_.ncorner == 0 ? 3 : 2);
    for (int j = std::max(from, f_.nlFirst + 1); j <= f_.newfcnt; ++j)
        BALANCE_LOOP_NODE(h_, f_.ns, 0, 0, f_.newf, f_.nlFirst, j, 0, side_.rowFirst);
    return 0;
}

// After a side: the sharp closure of the gap to the rest of the front, and
// the direct closing of a small remainder.
int RowPlace::afterSide(int sideNo, int before)
{
    auto& fr = f_.front;
    const int LL = f_.loopLast, end = side_.sideEnd;
    const bool beforeLast = sideNo < nsides_;
    // The corner the row closes on: the next side's first vertex, or the
    // corner itself when the row's only node was merged into it (the row then
    // reaches it from the loop's last node, and the corner may have become
    // sharp).
    const int at = cornerMerged_ ? end : end + 1;
    if (beforeLast && (f_.newfcnt - before >= 2 || (cornerMerged_ && f_.newfcnt < f_.nlFirst)) && at + 1 <= LL) {
        const int a = fr.ids[at];
        // With an empty new loop the gap is bounded by the loop's last front node instead.
        const int from = f_.newfcnt >= f_.nlFirst ? f_.newf.ids[f_.newfcnt] : fr.ids[LL];
        float d1[3], d2[3], l = 0;
        sub3(h_.xyz(from), h_.xyz(a), d1);
        sub3(h_.xyz(fr.ids[at + 1]), h_.xyz(a), d2);
        // Both directions start at the corner, so a large cosine means a narrow wedge between the
        // new row and the rest of the front.
        if (unitv3(d1, l) > 0 && unitv3(d2, l) > 0 && dot3(d1, d2) >= kCosMax) {
            auto cur = std::make_unique<LoopArrays>();
            int n = 0;
            auto put = [&](int id, float u, float v) {
                ++n;
                cur->ids[n] = id, cur->u[n] = u, cur->v[n] = v;
            };
            // Builds the whole remaining front as one trial loop: last front node, new nodes, then
            // the front from the corner on. It is a copy, so f_ still holds the old lists if
            // nothing comes of it.
            put(fr.ids[LL], fr.u[LL], fr.v[LL]);
            for (int q = f_.nlFirst; q <= f_.newfcnt; ++q) put(f_.newf.ids[q], f_.newf.u[q], f_.newf.v[q]);
            for (int p = at; p <= LL - 1; ++p) put(fr.ids[p], fr.u[p], fr.v[p]);
            if (n + 1 > kLoopPositions) return patch::kErrListFull;
            cur->ids[n + 1] = cur->ids[1], cur->u[n + 1] = cur->u[1], cur->v[n + 1] = cur->v[1];
            const int n0 = n;
            int last = n, sharp = 0;
            float longest = 0, total = 0;
            PREP_LOOP(h_, *cur, 1, last, sharp, f_.hsurf, f_.pcflag, f_.ns, 0, longest, total);
            // PREP_LOOP may shorten the loop and shift positions, so the corner is looked up by
            // id; if it is gone, SHARP_CORNERS is skipped.
            int corner = 0;
            for (int p = 1; p <= last; ++p)
                if (cur->ids[p] == a) corner = p;
            int result = 0, st = 0;
            if (corner > 0)
                SHARP_CORNERS(h_, f_.ns, *cur, 1, last, f_.part, f_.hsurf, corner, 1, result, st);
            if (st > 0) return st;
            // Position 0 tells giveUp to skip the chord split and store the open region directly.
            if (result <= -10) return giveUp(0, end);
            // A loop shortened by PREP_LOOP alone also counts as changed. Otherwise the trial loop
            // is dropped and the next side follows.
            if (result == 1 || result == -1 || last < n0) {
                // The closed-in loop replaces the new loop being built.
                f_.newfcnt = f_.nlFirst - 1;
                if (f_.newfcnt + last + 1 > kLoopPositions || f_.nnewf >= surf::kFrontLoops)
                    return patch::kErrListFull;
                // The extra step repeats the first entry, since finished rows are stored closed.
                for (int p = 1; p <= last + 1; ++p) {
                    const int q = p <= last ? p : 1;
                    appendNew(cur->ids[q], cur->u[q], cur->v[q]);
                }
                const int tag = derivedTag();
                f_.newfEnd[++f_.nnewf] = f_.newfcnt;
                f_.nfgroup[f_.nnewf] = tag;
                f_.rowResult = 1;
                ended_ = true;
                return 0;
            }
        }
    }

    // Remainder test.
    std::vector<int> ids;
    std::vector<float> u, v;
    if (beforeLast) ids.push_back(fr.ids[LL]), u.push_back(fr.u[LL]), v.push_back(fr.v[LL]);
    // Collecting stops at eight nodes: more than six is already too many, so the full length is
    // not needed.
    for (int q = f_.nlFirst; q <= f_.newfcnt && ids.size() <= 7; ++q)
        ids.push_back(f_.newf.ids[q]), u.push_back(f_.newf.u[q]), v.push_back(f_.newf.v[q]);
    // The next side starts at this side's corner when the row's only node was
    // merged into it or when the side had no segment to serve and left the
    // corner to the next side: the corner is still part of the front.
    const bool cornerLeft = cornerMerged_ || (cornerPending_ == 1 && side_.sideBeg >= end);
    if (beforeLast)
        for (int p = cornerLeft ? end : end + 1; p <= LL - 1 && ids.size() <= 7; ++p)
            ids.push_back(fr.ids[p]), u.push_back(fr.u[p]), v.push_back(fr.v[p]);
    // One last front node, three new nodes and two front nodes make six and are closed with
    // elements at once; seven go on to the next side. The link must be 0, because a region with
    // further loops in its group cannot be filled from this ring alone.
    if (ids.size() <= 6 && f_.fgroup[f_.ifront] == 0) {
        const int st = closeSmall(h_, f_, ids, u, v);
        // The remainder has been used up by elements, so its entries leave the new-loop list and
        // no row is stored.
        f_.newfcnt = f_.nlFirst - 1;
        ended_ = true;
        return st;
    }
    return 0;
}

int RowPlace::closeNewLoop()
{
    const int a = f_.nlFirst, b = f_.newfcnt;
    if (b - a + 1 > 2) {
        BALANCE_LOOP_NODE(h_, f_.ns, 0, 0, f_.newf, a, b, 1, 0);
        if (f_.ncorner == 0) BALANCE_LOOP_NODE(h_, f_.ns, 0, 1, f_.newf, a, b, 1, 0);
    }
    // An empty new loop stores no row, and the first entry read below would not belong to this
    // loop.
    if (b < a) return 0;  // nothing left of the loop
    if (f_.nnewf >= surf::kFrontLoops || !appendNew(f_.newf.ids[a], f_.newf.u[a], f_.newf.v[a])) {
        patch::PatchCtx c{h_, f_.ns, f_.part, f_.hsurf, 0};
        return patch::listFull(c, "MESH_SURF");
    }
    const int tag = derivedTag();
    f_.newfEnd[++f_.nnewf] = f_.newfcnt;
    f_.nfgroup[f_.nnewf] = tag;
    return 0;
}

// No row point could be placed at front position k: the loop is split
// along a chord, or, when that cannot be done, its open region is left as a
// completed new loop and the surface is given up (rowResult -10).
int RowPlace::giveUp(int k, int start)
{
    // Copied before the chord split, which may change the lists that the region is read from; the
    // same holds for s0.
    RegionPolygon poly;
    chordRegion(f_, start, k, poly);
    const int s0 = f_.nnewf > 0 ? f_.newfEnd[f_.nnewf] + 1 : 1;
    if (k > 0) {
        int st = 0, result = 0;
        CHORD_SPLIT(h_, f_, start, k, st, result);
        if (st == 0 && result == 1) {
            cornerPending_ = 0;
            f_.rowResult = 1;
            ended_ = true;
            return 0;
        }
        if (st == 20) return patch::kErrListFull;
    }
    // Drops whatever the failed attempt or the unfinished row left after the last finished row.
    f_.newfcnt = s0 - 1;
    const int n = int(poly.ids.size());
    if (f_.nnewf >= surf::kFrontLoops || f_.newfcnt + n + 1 > kLoopPositions) {
        patch::PatchCtx c{h_, f_.ns, f_.part, f_.hsurf, 0};
        return patch::listFull(c, "MESH_SURF");
    }
    // Fewer than three nodes enclose no region, so nothing is stored. For n = 4 the loop writes
    // entries 0, 1, 2, 3, 0, which closes the row.
    if (n >= 3) {
        for (int j = 0; j <= n; ++j) appendNew(poly.ids[j % n], poly.u[j % n], poly.v[j % n]);
        const int tag = derivedTag();
        f_.newfEnd[++f_.nnewf] = f_.newfcnt;
        f_.nfgroup[f_.nnewf] = tag;
    }
    f_.rowResult = -10;
    ended_ = true;
    // Giving up is not an error status: the caller has to read rowResult to tell it from a normal
    // end.
    return 0;
}

// A return value above 0 is a failure; otherwise f.rowResult tells how the loop ended. failFlag is
// passed on to MESH_ROW for its end step.
int LAY_ROWS(SurfaceHost& h, surf::FrontLists& f, int& failFlag)
{
    auto rows = std::make_unique<RowPlace>(h, f, failFlag);
    return rows->run();
}

}  // namespace pellum::front
