/*
 * Keeps a mesh in memory for the mesher's tests, on a surface given as a plain function of (u, v).
 * Nodes and elements are numbered from 1 and held in parallel arrays that must grow and shrink
 * together. Deleting a node only marks it, so the other numbers stay valid until free slots at the
 * end are taken back. Elements and the lists of elements at each node are kept separately: adding
 * an element does not link it to its nodes.
 */
#include "TestHost.h"

#include <algorithm>
#include <cmath>

namespace pellum::testing {

SurfaceFn planeXY()
{
    return [](float u, float v) { return std::array<float, 3>{u, v, 0.0f}; };
}

SurfaceFn cylinder(float r)
{
    // r is captured by value, since the function outlives this call. u is the angle in radians and
    // v the height along z.
    return [r](float u, float v) {
        return std::array<float, 3>{r * std::cos(u), r * std::sin(u), v};
    };
}

// The box and the range start out equal but are set separately afterwards.
TestHost::TestHost(SurfaceFn f, float umin, float umax, float vmin, float vmax)
    : f_(std::move(f)), box_{umin, umax, vmin, vmax}, range_{umin, umax, vmin, vmax}
{
}

// The position comes from the surface function, so the node lies on the surface. The limit on new
// nodes in addNode does not apply here.
int TestHost::boundaryNode(float u, float v)
{
    float p[3];
    evalSurf(1, u, v, p);
    xyz_.push_back({p[0], p[1], p[2]});
    u_.push_back(u);
    v_.push_back(v);
    attr_.push_back(1);
    status_.push_back(1);
    nodeElms_.emplace_back();
    return int(xyz_.size()) - 1;
}

int TestHost::addNode(int, const float p[3], float u, float v, int attr, int& id)
{
    // Only nodes beyond nodoff_ count towards the limit. On refusal id keeps its old value.
    if (nodeCount() - nodoff_ >= newNodeCap) {
        msgout("No. of nodes in surface exceeds the limit");
        return 1;
    }
    xyz_.push_back({p[0], p[1], p[2]});
    u_.push_back(u);
    v_.push_back(v);
    // Negative values are stored as 0, because -1 is what delNode writes.
    attr_.push_back(attr >= 0 ? attr : 0);
    status_.push_back(1);
    nodeElms_.emplace_back();
    id = int(xyz_.size()) - 1;
    return 0;
}

void TestHost::delNode(int node, int)
{
    status_[node] = 0;
    attr_[node] = -1;
    nodeElms_[node].clear();
}

// Drops all slots above node, but only if each of them is deleted. With 8 and 9 deleted, a call
// for 7 makes 7 the highest number; with 9 still live it changes nothing and returns false.
bool TestHost::takeBackSlots(int node)
{
    if (node < nodoff_ || node >= nodeCount()) return false;
    for (int n = node + 1; n <= nodeCount(); ++n)
        if (status_[n] != 0) return false;
    const std::size_t keep = std::size_t(node) + 1;
    xyz_.resize(keep), u_.resize(keep), v_.resize(keep), attr_.resize(keep), status_.resize(keep);
    nodeElms_.resize(keep);
    return true;
}

int TestHost::getNodeUV(int node, float& u, float& v)
{
    if (node <= 0 || node >= int(xyz_.size())) return 1;
    u = u_[node];
    v = v_[node];
    return 0;
}

int TestHost::setNodeUV(int node, float u, float v)
{
    // Nodes up to nodoff_ keep their parameters. For the others only (u, v) changes, not the
    // position in space.
    if (node <= nodoff_) return 1;
    u_[node] = u;
    v_[node] = v;
    return 0;
}

int TestHost::getNodeElms(int node, int list[10])
{
    // A node that the fixture never made has no elements.
    if (node < 1 || node >= int(nodeElms_.size())) return 0;
    const auto& l = nodeElms_[node];
    // The caller's list holds ten, so a longer one is not copied and counts as none.
    if (l.size() > 10) return 0;
    std::copy(l.begin(), l.end(), list);
    return int(l.size());
}

void TestHost::linkElm(const int* nodes, int nn, int elem, int mode)
{
    for (int k = 0; k < nn; ++k) {
        auto& l = nodeElms_[nodes[k]];
        // Mode 0 adds the element once, however often it is linked; any other mode removes it.
        if (mode == 0) {
            if (std::find(l.begin(), l.end(), elem) == l.end()) l.push_back(elem);
        } else {
            l.erase(std::remove(l.begin(), l.end(), elem), l.end());
        }
    }
}

// Looks up the node opposite b at a, one element further on. With e = (a, b, x, c) the other
// neighbour of a is c; the element f = (a, c, y, g) across the edge a-c then gives g. Returns 0
// when no element lies across that edge.
int TestHost::otherNbr(int a, int b)
{
    // The neighbour of a across the element edge a-b: the node next to a in
    // an element of a that does not hold b, on the side away from b.
    for (int e : nodeElms_[a]) {
        const int n = nnod_[e];
        // Positions count from 1, so 0 means the node is not in the element.
        int pa = 0, pb = 0;
        for (int p = 1; p <= n; ++p) {
            if (elm_[e][1 + p] == a) pa = p;
            if (elm_[e][1 + p] == b) pb = p;
        }
        if (pa == 0 || pb == 0) continue;
        const int prev = pa == 1 ? n : pa - 1, next = pa == n ? 1 : pa + 1;
        const int other = prev == pb ? next : prev;
        // The element across the edge a-other.
        const int c = elm_[e][1 + other];
        for (int f : nodeElms_[a]) {
            if (f == e) continue;
            const int m = nnod_[f];
            int qa = 0, qc = 0;
            for (int p = 1; p <= m; ++p) {
                if (elm_[f][1 + p] == a) qa = p;
                if (elm_[f][1 + p] == c) qc = p;
            }
            if (qa == 0 || qc == 0) continue;
            const int fp = qa == 1 ? m : qa - 1, fn = qa == m ? 1 : qa + 1;
            return elm_[f][1 + (fp == qc ? fn : fp)];
        }
    }
    return 0;
}

int TestHost::addElm(const int* nodes, int nn, int part)
{
    if (elemCount() >= elemCap) {
        msgout("No. of elems exceeds the limit");
        return 0;
    }
    std::array<int, 10> w{};
    // The first entry is the element's number and must be positive, as liveElements skips the
    // others. The nodes start at the third entry, which leaves room for eight.
    w[0] = elemCount() + 1;
    w[1] = 1;
    for (int k = 0; k < nn; ++k) w[2 + k] = nodes[k];
    elm_.push_back(w);
    nnod_.push_back(nn);
    part_.push_back(part);
    return elemCount();
}

void TestHost::packElm(int e, int, int part, int nn)
{
    // The node list itself is left as it is; only the count of valid entries and the part change.
    nnod_[e] = nn;
    part_[e] = part;
}

void TestHost::evalSurf(int, float u, float v, float p[3])
{
    const auto q = f_(u, v);
    p[0] = q[0], p[1] = q[1], p[2] = q[2];
}

int TestHost::surfNormal(int, float u, float v, const float*, float n[3])
{
    const float d = 1e-3f;
    const auto a = f_(u + d, v), b = f_(u - d, v), c = f_(u, v + d), e = f_(u, v - d);
    const float tu[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    const float tv[3] = {c[0] - e[0], c[1] - e[1], c[2] - e[2]};
    // The differences need no division by the step, because the normal is scaled to length 1
    // below. On the plane they are (0.002, 0, 0) and (0, 0.002, 0), giving (0, 0, 1).
    n[0] = tu[1] * tv[2] - tu[2] * tv[1];
    n[1] = tu[2] * tv[0] - tu[0] * tv[2];
    n[2] = tu[0] * tv[1] - tu[1] * tv[0];
    const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Where the surface collapses, the cross product vanishes and there is no direction to scale.
    if (l <= 0.0f) return 3;
    n[0] /= l, n[1] /= l, n[2] /= l;
    return 0;
}

void TestHost::surfBox(float& umin, float& umax, float& vmin, float& vmax)
{
    umin = box_[0], umax = box_[1], vmin = box_[2], vmax = box_[3];
}

void TestHost::setSurfBox(float umin, float umax, float vmin, float vmax)
{
    box_[0] = umin, box_[1] = umax, box_[2] = vmin, box_[3] = vmax;
}

void TestHost::surfRange(float& u0, float& u1, float& v0, float& v1)
{
    u0 = range_[0], u1 = range_[1], v0 = range_[2], v1 = range_[3];
}

void TestHost::setSurfRange(float u0, float u1, float v0, float v1)
{
    range_[0] = u0, range_[1] = u1, range_[2] = v0, range_[3] = v1;
}

void TestHost::surfGrid(int ns, const float* uvals, int nu, const float* vvals, int nv, float* pts)
{
    // v runs fastest: with nv = 4, the point i = 1, j = 2 starts at pts[18].
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) evalSurf(ns, uvals[i], vvals[j], &pts[3 * (i * nv + j)]);
}

// Finds the m + 1 parameters that divide a polyline into m parts of equal length. For points at x
// = 0, 1, 4 with parameters 0, 0.5, 1 and m = 2, the target length is 2. It lies a third of the
// way along the second segment, so the middle parameter is 0.667.
int TestHost::dividePoly(const float* pts, const float* par, int n, int m, float* out)
{
    if (n < 2 || m < 1) return 1;
    std::vector<double> acc(n, 0.0);
    for (int k = 1; k < n; ++k) {
        const float* a = pts + 3 * (k - 1);
        const float* b = pts + 3 * k;
        acc[k] = acc[k - 1] + std::sqrt(double(b[0] - a[0]) * (b[0] - a[0])
                                        + double(b[1] - a[1]) * (b[1] - a[1])
                                        + double(b[2] - a[2]) * (b[2] - a[2]));
    }
    if (acc[n - 1] <= 0.001) return 1;
    // The ends are copied, so no rounding moves them.
    out[0] = par[0];
    out[m] = par[n - 1];
    // k is not reset between targets: they only grow, so one pass over the points is enough.
    int k = 1;
    for (int i = 1; i < m; ++i) {
        const double target = acc[n - 1] * i / m;
        while (k < n - 1 && acc[k] < target) ++k;
        const double seg = acc[k] - acc[k - 1];
        // Repeated points make a segment of no length, which must not be divided by.
        const double f = seg > 0 ? (target - acc[k - 1]) / seg : 0.0;
        out[i] = float(par[k - 1] + f * (par[k] - par[k - 1]));
    }
    return 0;
}

std::vector<std::vector<int>> TestHost::liveElements() const
{
    std::vector<std::vector<int>> out;
    for (std::size_t e = 1; e < elm_.size(); ++e) {
        if (elm_[e][0] <= 0) continue;
        out.emplace_back(elm_[e].begin() + 2, elm_[e].begin() + 2 + nnod_[e]);
    }
    return out;
}

MeshData meshOf(TestHost& h)
{
    MeshData m;
    // Entry 0 stays unused and deleted nodes are copied too, so that the node numbers in the
    // elements remain valid indices.
    m.xyz.resize(h.nodeCount() + 1);
    m.uv.resize(h.nodeCount() + 1);
    for (int n = 1; n <= h.nodeCount(); ++n) {
        const float* x = h.xyz(n);
        m.xyz[n] = {x[0], x[1], x[2]};
        float u = 0, v = 0;
        h.getNodeUV(n, u, v);
        m.uv[n] = {u, v};
    }
    m.elems = h.liveElements();
    return m;
}

}  // namespace pellum::testing
