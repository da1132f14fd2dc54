// The corner march and the strip meshers.
#include "PatchMeshers.h"
#include "SmoothNode.h"

#include <vector>

namespace pellum::patch {

namespace {

// Meshes four-sided loops whose sides may carry unequal numbers of segments, by cutting elements
// off and handing the rest on. MESH_CORNER marches away from the corner between two one-segment
// sides, and MESH_CORNER22 lays two quads to reduce its loop to that shape before calling it.
// MESH_HEX_STRIP cuts a six-point piece off one end and leaves the remainder to MESH_STRIP, which
// lays a single row between opposite sides. Loop positions are 1-based, and close() has to run
// before position n + 1 is used for point 1.
constexpr int kSubLoop = 200;

// A sub-loop of positions of l (plus free node ids) handed to MESH_CAP.
struct SubLoop {
    PatchLoop l;
    bool full = false;
    // Once a push fails, full stays set and later adds do nothing, so a caller can add a whole run
    // of points and test once afterwards.
    void add(int id, float u, float v) { full = full || !l.push(id, u, v); }
};

}  // namespace

int MESH_CORNER(PatchCtx& c, PatchLoop& l)
{
    if (l.ncorner != 4) return 0;
    if (l.n <= 6) return MESH_SMALL_LOOP(c, l);
    if (l.n > 1000) return listFull(c, "MESH_CORNER");
    int s[5];
    l.sideCounts(s);
    int K = 0;
    for (int k = 1; k <= 4 && K == 0; ++k)
        if (s[k] == 1) K = k;
    if (K == 1 && s[2] != 1) K = 4;
    const int J = K + 1 > 4 ? 1 : K + 1;
    if (K == 0 || s[J] != 1) return 0;
    if (K > 1) {
        // After this turn the two one-segment sides are sides 1 and 2, so corners 1, 2 and 3 sit
        // at positions 1, 2 and 3, as the march below assumes. The side counts must be taken
        // again.
        rotateLoop(l, l.corners[K]);
        l.sideCounts(s);
    }
    l.close();
    if (s[3] == 1 || s[4] == 1) return MESH_CAP(c, l);
    const int N = l.n, C4 = l.corners[4];
    const int D = s[3] - s[4];
    int G = 0;
    // G is the number of surplus segments the longer side gives up per step, and R is what remains
    // of the surplus. With s[3] = 2 and s[4] = 6, D is -4, G is 2 and R starts at 4.
    if (D > 0) G = std::max(1, D / s[4]);
    if (D < 0) G = std::max(1, -D / s[3]);
    int R = D < 0 ? -D : D;
    int A = 1, B = 3, C = l.ids[2];
    float uc = l.u[2], vc = l.v[2];
    // E walks down side 4 from the loop's end while F walks up side 3. The front on the longer
    // side starts G points further along, and the gap is filled by a sub-loop.
    int E = N, F = 4;
    if (D < 0 && G > 0) E = N - G;
    if (D > 0 && G > 0) F = G + 4;
    std::vector<int> fresh;
    const int* I = l.ids.data();
    for (;;) {
        if (E < 1 || F > N) return listFull(c, "MESH_CORNER");
        int P = 0;
        // The new node is the parameter-space mean of the last inner node and both fronts.
        const float pu = (uc + l.u[E] + l.u[F]) / 3.0f, pv = (vc + l.v[E] + l.v[F]) / 3.0f;
        if (int err = newNode(c, pu, pv, P)) return err;
        fresh.push_back(P);
        if (G == 0) {
            if (int e = quad(c, I[A], C, P, I[E])) return e;
            if (int e = quad(c, C, I[B], I[F], P)) return e;
        } else if (D < 0) {
            if (int e = quad(c, C, I[B], I[F], P)) return e;
            // The longer side skipped G points, so this piece has more than four points and goes
            // to MESH_CAP. With sides 1, 1, 2 and 6 the first one holds points 1, 2, P, 8, 9 and
            // 10.
            SubLoop sl;
            sl.add(I[A], l.u[A], l.v[A]);
            sl.add(C, uc, vc);
            sl.add(P, pu, pv);
            // Position 1 also closes the loop, so on the first step the run ends at N.
            const int stop = A == 1 ? N : A - 1;
            for (int k = E; k <= stop; ++k) sl.add(I[k], l.u[k], l.v[k]);
            if (sl.full || sl.l.n > kSubLoop) return listFull(c, "MESH_CORNER");
            sl.l.ncorner = 4;
            for (int k = 1; k <= 4; ++k) sl.l.corners[k] = k;
            if (int e = MESH_CAP(c, sl.l)) return e;
            R -= G;
            // With the surplus used up, the following steps lay two plain quads each.
            if (R < 1) G = 0;
        } else {
            if (int e = quad(c, I[A], C, P, I[E])) return e;
            SubLoop sl;
            sl.add(I[F], l.u[F], l.v[F]);
            sl.add(P, pu, pv);
            sl.add(C, uc, vc);
            for (int k = B; k <= F - 1; ++k) sl.add(I[k], l.u[k], l.v[k]);
            if (sl.full || sl.l.n > kSubLoop) return listFull(c, "MESH_CORNER");
            sl.l.ncorner = 4;
            for (int k = 1; k <= 4; ++k) sl.l.corners[k] = k;
            if (int e = MESH_CAP(c, sl.l)) return e;
            R -= G;
            if (R < 1) G = 0;
        }
        // The march ends where a front meets the neighbour of corner 4 (or,
        // as a guard, has passed it).
        if (E - 1 <= C4 || F + 1 >= C4) {
            SubLoop sl;
            sl.add(I[E], l.u[E], l.v[E]);
            sl.add(P, pu, pv);
            int c4pos = 0;
            // The last piece runs from E over P and F along the loop back to E, passing corner 4
            // on the way; its place there is kept so that it stays a corner.
            for (int k = F; k <= E - 1 && k <= N; ++k) {
                sl.add(I[k], l.u[k], l.v[k]);
                if (k == C4) c4pos = sl.l.n;
            }
            if (sl.full || sl.l.n > kSubLoop) return listFull(c, "MESH_CORNER");
            // Places 1 to 3 are already corners, so the fourth moves to place 4 if corner 4 fell
            // among them or was not met.
            if (c4pos == 0 || c4pos <= 3) c4pos = sl.l.n >= 4 ? 4 : sl.l.n;
            sl.l.ncorner = 4;
            sl.l.corners[1] = 1, sl.l.corners[2] = 2, sl.l.corners[3] = 3, sl.l.corners[4] = c4pos;
            if (sl.l.n == 3) {
                if (int e = tri(c, sl.l.ids[1], sl.l.ids[2], sl.l.ids[3])) return e;
            } else if (int e = MESH_CAP(c, sl.l)) {
                return e;
            }
            if (!fresh.empty()) SMOOTH_NODES(c.host, c.ns, fresh.data(), 0, int(fresh.size()) - 1);
            SMOOTH_NODES(c.host, c.ns, l.ids.data(), 1, l.n);
            // The new nodes are smoothed again to take up whatever the pass over the loop's nodes
            // changed.
            if (!fresh.empty()) SMOOTH_NODES(c.host, c.ns, fresh.data(), 0, int(fresh.size()) - 1);
            return 0;
        }
        // P becomes the inner node for the next step. The front on the longer side moves G + 1
        // points, the other moves one.
        A = E, B = F, C = P, uc = pu, vc = pv;
        if (G < 1) {
            --E, ++F;
        } else if (D < 0) {
            E -= G + 1, ++F;
        } else {
            --E, F += G + 1;
        }
    }
}

// Takes a loop with one side of 1 segment, two of 2 and a remaining side K, where the side
// opposite K must have 2. Other shapes return 0 without elements. Two quads around a new node P
// use up one two-segment side, leaving sides of 1, 1, 2 and s[K] - 1 segments.
int MESH_CORNER22(PatchCtx& c, PatchLoop& l)
{
    if (l.ncorner != 4) return 0;
    if (l.n > 1000) return listFull(c, "MESH_CORNER22");
    int s[5];
    l.sideCounts(s);
    int c1 = 0, c2 = 0, K = 0;
    for (int k = 1; k <= 4; ++k) {
        if (s[k] == 1)
            ++c1;
        else if (s[k] == 2)
            ++c2;
        else
            K = k;
    }
    if (c1 != 1 || c2 != 2 || K == 0) return 0;
    const int Kp = wrap4(K - 1), Kn = wrap4(K + 1), Ko = wrap4(Kn + 1);
    if (s[Ko] != 2) return 0;
    l.close();
    const int N = l.n;
    const int* I = l.ids.data();
    auto C = [&](int k) { return l.corners[k]; };
    auto at = [&](int p) { return p > N ? p - N : p; };
    SubLoop sl;
    int P = 0;
    if (s[Kp] == 1 && s[Kn] == 2) {
        // E is the last point before corner Kn; corner 1 is preceded by position N.
        const int E = Kn == 1 ? N : C(Kn) - 1;
        const int mKo = at(C(Ko) + 1), mKn = at(C(Kn) + 1);
        const float pu = 0.5f * (l.u[E] + l.u[mKo]), pv = 0.5f * (l.v[E] + l.v[mKo]);
        if (int err = newNode(c, pu, pv, P)) return err;
        if (int e = quad(c, I[C(Kn)], I[mKn], P, I[E])) return e;
        if (int e = quad(c, I[C(Ko)], I[mKo], P, I[mKn])) return e;
        sl.add(I[mKo], l.u[mKo], l.v[mKo]);
        sl.add(I[C(Kp)], l.u[C(Kp)], l.v[C(Kp)]);
        for (int k = C(K);; k = at(k + 1)) {
            sl.add(I[k], l.u[k], l.v[k]);
            if (k == E || sl.full) break;
        }
        const int ePos = sl.l.n;
        sl.add(P, pu, pv);
        sl.l.ncorner = 4;
        // Corner 4 is E, so the side from E over P back to the start has two segments.
        sl.l.corners[1] = 1, sl.l.corners[2] = 2, sl.l.corners[3] = 3, sl.l.corners[4] = ePos;
    } else if (s[Kp] == 2 && s[Kn] == 1) {
        const int Ep = Kp == 1 ? N : C(Kp) - 1;
        const int a1 = at(C(K) + 1), mKp = at(C(Kp) + 1);
        const float pu = 0.5f * (l.u[a1] + l.u[Ep]), pv = 0.5f * (l.v[a1] + l.v[Ep]);
        if (int err = newNode(c, pu, pv, P)) return err;
        if (int e = quad(c, I[C(K)], I[a1], P, I[mKp])) return e;
        if (int e = quad(c, I[C(Kp)], I[mKp], P, I[Ep])) return e;
        sl.add(I[C(Kn)], l.u[C(Kn)], l.v[C(Kn)]);
        sl.add(I[C(Ko)], l.u[C(Ko)], l.v[C(Ko)]);
        sl.add(I[Ep], l.u[Ep], l.v[Ep]);
        sl.add(P, pu, pv);
        const int endPos = Kn == 1 ? N : C(Kn) - 1;
        for (int k = a1;; k = at(k + 1)) {
            sl.add(I[k], l.u[k], l.v[k]);
            if (k == endPos || sl.full) break;
        }
        sl.l.ncorner = 4;
        // Here P lies inside side 3, and the shortened side K starts at place 5.
        sl.l.corners[1] = 1, sl.l.corners[2] = 2, sl.l.corners[3] = 3, sl.l.corners[4] = 5;
    } else {
        return 0;
    }
    if (sl.full) return listFull(c, "MESH_CORNER22");
    const int err = MESH_CORNER(c, sl.l);
    if (err == 0) SMOOTH_NODES(c.host, c.ns, &P, 0, 0);
    return err;
}

// Lays one row between side K and the side opposite. Both remaining sides must have one segment;
// otherwise nofit is set and 0 is returned, so callers have to look at both.
int MESH_STRIP(PatchCtx& c, PatchLoop& l, int K, int& nofit)
{
    nofit = 0;
    if (c.ns <= 0) return 0;
    int s[5];
    l.sideCounts(s);
    int K2 = wrap4(K + 2), Kp = wrap4(K - 1), Kn = wrap4(K + 1);
    if (s[Kp] != 1 || s[Kn] != 1) {
        nofit = 1;
        return 0;
    }
    int A = s[K], B = s[K2], D = A - B;
    if (D == 0) return (K == 1 || K == 3) ? MESH_GRID(c, l, A, 1) : MESH_GRID(c, l, 1, A);
    if (A >= 1000) return listFull(c, "MESH_STRIP");
    if (D < 0) {
        // From here on K is the longer side, and each step advances one segment along it.
        std::swap(K, K2);
        std::swap(Kp, Kn);
        std::swap(A, B);
        D = -D;
    }
    // The rarer kind of element (triangles where the sides differ by at most
    // half, else quads) is spread evenly along the strip: the i-th step takes
    // one where i * count / A passes a whole number.  Bunched at one end, the
    // other side's nodes fell ever further behind and the strip sheared into
    // elements several sizes long.
    const bool fewTris = D <= A / 2;
    const int count = fewTris ? D : A - D;
    std::vector<int> flag(A + 2, fewTris ? 1 : 0);
    // With A = 5 and B = 3, count is 2 and entries 3 and 5 are marked. As step st reads entry st +
    // 1, steps 2 and 4 are triangles and steps 1, 3 and 5 are quads, one for each segment of the
    // shorter side.
    for (int i = 1; i <= A; ++i)
        if (i * count / A > (i - 1) * count / A) flag[i] = fewTris ? 0 : 1;
    l.close();
    int I = l.corners[K];
    // J starts at the far end of the opposite side and walks back, because the loop runs the other
    // way there. When that side is side 4, its end is the closing position n + 1.
    int J = K2 == 4 ? l.n + 1 : l.corners[Kp];
    const int* ids = l.ids.data();
    for (int st = 1; st <= A; ++st) {
        if (flag[st + 1] == 1) {
            if (int e = quad(c, ids[I], ids[I + 1], ids[J - 1], ids[J])) return e;
            --J;
        } else if (int e = tri(c, ids[I], ids[I + 1], ids[J])) {
            return e;
        }
        ++I;
    }
    return 0;
}

// Handles a strip with one end of 2 segments and the other of 1. The two-segment end is closed by
// three quads around a new centre node, which uses two segments of side K and one of the opposite
// side.
int MESH_HEX_STRIP(PatchCtx& c, PatchLoop& l, int K, int& nofit)
{
    nofit = 0;
    int err = 0;
    // Every return goes through here, so the caller's loop is emptied even on an error or when
    // nofit is set.
    auto finish = [&]() {
        l.n = 0;
        l.ncorner = 0;
        return err;
    };
    if (c.ns < 1) return finish();
    int s[5];
    l.sideCounts(s);
    l.close();
    const int K2 = wrap4(K + 2), Kp = wrap4(K - 1), Kn = wrap4(K + 1);
    const bool varA = s[Kp] == 2 && s[Kn] == 1;
    const bool varB = s[Kp] == 1 && s[Kn] == 2;
    if ((!varA && !varB) || s[K2] < 1 || s[K] < 2) {
        nofit = 1;
        return finish();
    }
    const int N = l.n;
    const int* I = l.ids.data();
    auto at = [&](int p) { return p < 1 ? p + N : (p > N + 1 ? p - N : p); };
    int E = Kp == 1 ? N + 1 : l.corners[Kp];
    int F = l.corners[K];
    const int G = l.corners[Kn], H = l.corners[K2];
    int b[7];
    int pa, pb, pc;
    if (varA) {
        b[0] = I[at(E - 1)], b[1] = I[E], b[2] = I[at(l.corners[Kp] + 1)];
        b[3] = I[F], b[4] = I[F + 1], b[5] = I[F + 2];
        pa = at(E - 1), pb = at(l.corners[Kp] + 1), pc = F + 1;
    } else {
        const int g2 = G == 1 ? N - 1 : G - 2, g1 = G == 1 ? N : G - 1;
        b[0] = I[at(H + 1)], b[1] = I[g2], b[2] = I[g1], b[3] = I[G], b[4] = I[at(G + 1)];
        b[5] = I[H];
        pa = at(H + 1), pb = g1, pc = at(G + 1);
    }
    // The centre is the mean of three alternate points of the hexagon, b[0], b[2] and b[4].
    const float mu = (l.u[pa] + l.u[pb] + l.u[pc]) / 3.0f, mv = (l.v[pa] + l.v[pb] + l.v[pc]) / 3.0f;
    if ((err = newNode(c, mu, mv, b[6]))) return finish();
    if ((err = THREE_QUADS(c, b))) return finish();
    // When the hexagon sits at the start of side K, both walking positions move past it. In the
    // other case it takes the far end and they stay put.
    if (varA) {
        E -= 1;
        F += 2;
    }
    const int SK = s[K], SK2 = s[K2];
    if (SK2 == 1 && SK == 2) return finish();
    // The opposite side is used up, so the rest of side K is fanned to its single remaining node.
    if (SK2 == 1) {
        for (int k = 0; k < SK - 2; ++k, ++F)
            if ((err = tri(c, I[F], I[F + 1], I[at(E)]))) return finish();
        return finish();
    }
    if (SK2 == 2 && SK == 2) {
        err = tri(c, I[F], I[at(E - 1)], I[at(E)]);
        return finish();
    }
    PatchLoop sub;
    bool full = false;
    for (int k = F; k <= F + SK - 2; ++k) full = full || !sub.push(I[at(k)], l.u[at(k)], l.v[at(k)]);
    for (int k = E - SK2 + 1; k <= E; ++k) full = full || !sub.push(I[at(k)], l.u[at(k)], l.v[at(k)]);
    if (full) {
        err = listFull(c, "MESH_HEX_STRIP");
        return finish();
    }
    sub.ncorner = 4;
    // With SK = 6 and SK2 = 4, five points of side K and four of the opposite side remain, giving
    // corners 1, 5, 6 and 9.
    sub.corners[1] = 1, sub.corners[2] = SK - 1, sub.corners[3] = SK, sub.corners[4] = sub.n;
    err = MESH_STRIP(c, sub, 1, nofit);
    return finish();
}

}  // namespace pellum::patch
