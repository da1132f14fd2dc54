/*
 * Answers two yes/no questions asked before an element is made or a node moved. The point tests
 * share one parity routine over (u, v) polygons and return 1 at the first active point found
 * inside. The move test works in 3-D instead, comparing corner normals before and after. Nothing
 * here changes the mesh, and no state is kept between calls.
 */
#include "LoopContain.h"

namespace pellum::front {

namespace {

// Parity of the +v and +u rays from (x, y) over the polygon pu, pv (n corners).
bool inside(float x, float y, const float* pu, const float* pv, int n, bool halfOpen)
{
    int cv = 0, cu = 0;
    for (int k = 0; k < n; ++k) {
        const float ua = pu[k], va = pv[k], ub = pu[(k + 1) % n], vb = pv[(k + 1) % n];
        // An edge with ua == ub fails both range forms, so the division below never meets a zero
        // denominator. Half-open ranges give each edge its start corner but not its end.
        const bool inU = halfOpen ? ((ua <= x && x < ub) || (ub < x && x <= ua))
                                  : ((ua < x && x < ub) || (ub < x && x < ua));
        if (inU && va + (vb - va) * (x - ua) / (ub - ua) > y) ++cv;
        const bool inV = halfOpen ? ((va <= y && y < vb) || (vb < y && y <= va))
                                  : ((va < y && y < vb) || (vb < y && y < va));
        if (inV && ua + (ub - ua) * (y - va) / (vb - va) > x) ++cu;
    }
    // Both rays must cross an odd number of edges; if they disagree, the point counts as outside.
    return cv % 2 == 1 && cu % 2 == 1;
}

void sub(const float* a, const float* b, float* r)
{
    r[0] = a[0] - b[0], r[1] = a[1] - b[1], r[2] = a[2] - b[2];
}

void cross(const float* a, const float* b, float* r)
{
    r[0] = a[1] * b[2] - a[2] * b[1];
    r[1] = a[2] * b[0] - a[0] * b[2];
    r[2] = a[0] * b[1] - a[1] * b[0];
}

// Whether the corner triangle (q0, q1, q2) keeps its turn when q0 moves to p.
bool keeps(const float* q0, const float* q1, const float* q2, const float* p)
{
    float a[3], b[3], g[3], m[3];
    sub(q1, q0, a), sub(q2, q0, b), cross(a, b, g);
    sub(q1, p, a), sub(q2, p, b), cross(a, b, m);
    // The old and new normals must point the same way. For (0,0,0), (1,0,0), (0,1,0), moving the
    // first corner to (1,1,0) turns the normal from z = 1 to z = -1, so the product is -1. A
    // zero-area triangle gives 0 and also fails.
    return g[0] * m[0] + g[1] * m[1] + g[2] * m[2] > 0;
}

}  // namespace

int LOOP_PT_IN_QUAD(SurfaceHost& h, int a, int b, int c, int d, const int* ids, int first,
                    int last, const int* act)
{
    const int q[4] = {a, b, c, d};
    float pu[4], pv[4];
    for (int k = 0; k < 4; ++k) h.getNodeUV(q[k], pu[k], pv[k]);
    for (int k = first; k <= last; ++k) {
        const int id = ids[k];
        if (act[k] == 0 || id == a || id == b || id == c || id == d) continue;
        float x = 0, y = 0;
        h.getNodeUV(id, x, y);
        if (inside(x, y, pu, pv, 4, false)) return 1;
    }
    return 0;
}

int LOOP_PT_IN_TRI(int p, int q, int r, const int* ids, const float* u, const float* v, int first,
                   int last, const int* act)
{
    // Here p, q, r are positions in the loop arrays, not node ids.
    const float pu[3] = {u[p], u[q], u[r]}, pv[3] = {v[p], v[q], v[r]};
    for (int k = first; k <= last; ++k) {
        const int id = ids[k];
        // Comparing ids rather than positions also skips a corner node that the loop passes a
        // second time.
        if (act[k] == 0 || id == ids[p] || id == ids[q] || id == ids[r]) continue;
        if (inside(u[k], v[k], pu, pv, 3, true)) return 1;
    }
    return 0;
}

int MOVE_FLIPS_ELM(SurfaceHost& h, const float pt[3], int node)
{
    int list[10];
    const int n = h.getNodeElms(node, list);
    for (int i = 0; i < n; ++i) {
        const int e = list[i];
        const int nn = h.elmNodeCount(e);
        if (nn != 3 && nn != 4) continue;
        const int* w = h.elm(e);
        int at = 0;
        for (int k = 1; k <= nn; ++k)
            if (w[1 + k] == node) at = k;
        if (at == 0) continue;
        const float* q0 = h.xyz(node);
        // Node k sits at w[1 + k], and the modulo wraps round the element: with nn = 4 and at = 4,
        // q1 is node 1 and q2 node 2.
        const float* q1 = h.xyz(w[1 + at % nn + 1]);
        const float* q2 = h.xyz(w[1 + (at + 1) % nn + 1]);
        if (!keeps(q0, q1, q2, pt)) return 1;
        // A quad is checked as two triangles split along the diagonal from the moved node; both
        // must keep their turn.
        if (nn == 4 && !keeps(q0, q2, h.xyz(w[1 + (at + 2) % nn + 1]), pt)) return 1;
    }
    return 0;
}

}  // namespace pellum::front
