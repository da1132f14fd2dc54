#include "FrontRows.h"

#include "FrontGeom.h"
#include "RowPlace.h"
#include "Wedge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace pellum::front {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kMaxRows = 400;       // rows per surface before the rest is filled
constexpr int kMaxFreezeSweeps = 400;

std::string skipLine(const char* routine, int ns)
{
    char b[96];
    std::snprintf(b, sizeof b, "WORK LIST FULL IN %s, SKIP SURFACE %6d", routine, ns);
    return b;
}

float dist3(SurfaceHost& h, int a, int b)
{
    const float* p = h.xyz(a);
    const float* q = h.xyz(b);
    const float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The working plane of a group: (u, v) stretched by the surface's mean
// lengths per parameter unit, v mirrored when the outer loop runs clockwise.
struct Plane {
    bool flip = false;
    float su = 1, sv = 1;
    float x(float u) const { return u * su; }
    float y(float v) const { return (flip ? -v : v) * sv; }
    float u(float x) const { return x / su; }
    float v(float y) const { return (flip ? -y : y) / sv; }
};

// One loop of a front group in the working plane, region on its left.
struct Ring {
    int loop = 0;            // front loop number
    bool reversed = false;   // stored against the working direction
    std::vector<FrontPt> p;
    std::vector<float> scale;  // model length per (u, v) unit at each point
};

// A point of the new row, made a node only when an element uses it.
struct NewPt {
    float u = 0, v = 0;
    int ring = 0, vert = 0;
    int id = 0;
};

// The front of one ring after the row: points are either an old ring point
// (old >= 0) or a new point (nw >= 0).
struct Key {
    int old = -1, nw = -1;
    bool operator==(const Key& o) const { return old == o.old && nw == o.nw; }
};

class GroupRow {
public:
    GroupRow(SurfaceHost& h, surf::FrontLists& f, std::vector<Ring>& rings, const Plane& pl)
        : h_(h), f_(f), rings_(rings), pl_(pl)
    {
    }

    // Lays the row; returns false when no element could be placed.
    bool plan();
    // Stores nodes and elements and writes the new loops; status as MESH_SURF.
    int store();

private:
    SurfaceHost& h_;
    surf::FrontLists& f_;
    std::vector<Ring>& rings_;
    Plane pl_;
    std::vector<NewPt> np_;
    // Per ring and point: the new points of the point (-1 alone: stays), and
    // per ring and side: an extra point in the middle of a long new side.
    std::vector<std::vector<std::vector<int>>> off_;
    std::vector<std::vector<int>> mid_;
    std::vector<int> base_;  // first global old index of each ring

    float h() const { return f_.hrow > 0 ? f_.hrow : f_.hsurf; }
    int oldIndex(int r, int i) const { return base_[r] + i; }
    const FrontPt& oldPt(int g) const
    {
        int r = 0;
        while (r + 1 < int(base_.size()) && base_[r + 1] <= g) ++r;
        return rings_[r].p[g - base_[r]];
    }
    void keyUV(const Key& k, float& u, float& v) const
    {
        if (k.nw >= 0) {
            u = np_[k.nw].u, v = np_[k.nw].v;
        } else {
            const FrontPt& p = oldPt(k.old);
            u = p.u, v = p.v;
        }
    }
    Key startKey(int r, int i) const
    {
        const int o = off_[r][i].front();
        return o < 0 ? Key{oldIndex(r, i), -1} : Key{-1, o};
    }
    Key endKey(int r, int i) const
    {
        const int o = off_[r][i].back();
        return o < 0 ? Key{oldIndex(r, i), -1} : Key{-1, o};
    }
    void freeze(int r, int i) { off_[r][i].assign(1, -1); }
    void freezeNew(int nw)
    {
        if (nw < 0) return;
        // Every point that uses the new point stays where it is.
        for (std::size_t r = 0; r < off_.size(); ++r)
            for (std::size_t i = 0; i < off_[r].size(); ++i)
                for (int o : off_[r][i])
                    if (o == nw) {
                        freeze(int(r), int(i));
                        break;
                    }
        for (auto& m : mid_)
            for (int& x : m)
                if (x == nw) x = -1;
    }
    std::vector<std::vector<Key>> elements(int r, int i, bool fan) const;
    std::vector<Key> newFront(int r) const;
    bool sweep();
};

// The elements that the row makes between side i -> i+1 of ring r and the
// new points (fan = false), or the fan at point i (fan = true); each a list
// of 3 or 4 keys in the working plane's counter-clockwise order.
std::vector<std::vector<Key>> GroupRow::elements(int r, int i, bool fan) const
{
    std::vector<std::vector<Key>> out;
    const int n = int(rings_[r].p.size());
    const int j = (i + 1) % n;
    const Key A{oldIndex(r, i), -1}, B{oldIndex(r, j), -1};
    if (fan) {
        const auto& o = off_[r][i];
        for (std::size_t k = 0; k + 1 < o.size(); ++k)
            if (o[k] >= 0 && o[k + 1] >= 0 && o[k] != o[k + 1])
                out.push_back({A, Key{-1, o[k + 1]}, Key{-1, o[k]}});
        return out;
    }
    const Key C = startKey(r, j), D = endKey(r, i);
    const int m = mid_[r][i];
    if (m >= 0 && C.nw >= 0 && D.nw >= 0 && !(C == D)) {
        out.push_back({A, B, Key{-1, m}, D});
        out.push_back({B, C, Key{-1, m}});
    } else {
        std::vector<Key> q{A, B};
        if (!(C == B)) q.push_back(C);
        if (!(D == A) && !(D == q.back())) q.push_back(D);
        if (q.size() >= 3) out.push_back(q);
    }
    return out;
}

std::vector<Key> GroupRow::newFront(int r) const
{
    std::vector<Key> fr;
    const int n = int(rings_[r].p.size());
    auto push = [&fr](const Key& k) {
        if (fr.empty() || !(fr.back() == k)) fr.push_back(k);
    };
    for (int i = 0; i < n; ++i) {
        for (int o : off_[r][i]) push(o < 0 ? Key{oldIndex(r, i), -1} : Key{-1, o});
        const int j = (i + 1) % n;
        if (mid_[r][i] >= 0 && endKey(r, i).nw >= 0 && startKey(r, j).nw >= 0 &&
            !(endKey(r, i) == startKey(r, j)))
            push(Key{-1, mid_[r][i]});
    }
    while (fr.size() > 1 && fr.front() == fr.back()) fr.pop_back();
    return fr;
}

bool GroupRow::plan()
{
    const float hh = h();
    base_.assign(rings_.size(), 0);
    int total = 0;
    for (std::size_t r = 0; r < rings_.size(); ++r) base_[r] = total, total += int(rings_[r].p.size());
    off_.assign(rings_.size(), {});
    mid_.assign(rings_.size(), {});
    for (std::size_t r = 0; r < rings_.size(); ++r) {
        const Ring& g = rings_[r];
        const int n = int(g.p.size());
        off_[r].assign(n, {});
        mid_[r].assign(n, -1);
        for (int i = 0; i < n; ++i) {
            const FrontPt& a = g.p[(i + n - 1) % n];
            const FrontPt& b = g.p[i];
            const FrontPt& c = g.p[(i + 1) % n];
            float d1u = b.u - a.u, d1v = b.v - a.v, d2u = c.u - b.u, d2v = c.v - b.v;
            const float l1 = std::hypot(d1u, d1v), l2 = std::hypot(d2u, d2v);
            if (l1 <= 0 || l2 <= 0) {
                off_[r][i].push_back(-1);
                continue;
            }
            d1u /= l1, d1v /= l1, d2u /= l2, d2v /= l2;
            const float turn = std::atan2(d1u * d2v - d1v * d2u, d1u * d2u + d1v * d2v);
            const float alpha = kPi - turn;  // angle on the region's side
            const float huv = hh / g.scale[i];
            // Left normals of the two sides.
            const float n1u = -d1v, n1v = d1u, n2u = -d2v, n2v = d2u;
            auto add = [&](float du, float dv, float d) {
                NewPt q;
                q.u = b.u + du * d, q.v = b.v + dv * d;
                q.ring = int(r), q.vert = i;
                np_.push_back(q);
                off_[r][i].push_back(int(np_.size()) - 1);
            };
            if (alpha < 70.0f * kPi / 180.0f) {
                off_[r][i].push_back(-1);
            } else if (alpha <= 240.0f * kPi / 180.0f) {
                float bu = n1u + n2u, bv = n1v + n2v;
                const float bl = std::hypot(bu, bv);
                bu /= bl, bv /= bl;
                const float d = std::min(huv / std::sin(0.5f * alpha), 2.0f * huv);
                add(bu, bv, d);
            } else {
                add(n1u, n1v, huv);
                if (alpha > 300.0f * kPi / 180.0f) {
                    float bu = n1u + n2u, bv = n1v + n2v;
                    const float bl = std::hypot(bu, bv);
                    if (bl > 1e-6f) add(bu / bl, bv / bl, huv);
                }
                add(n2u, n2v, huv);
            }
        }
        // Narrowing: neighbouring new points closer than half a size become one.
        std::vector<char> merged(np_.size(), 0);
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const int a = off_[r][i].back(), b = off_[r][j].front();
            if (a < 0 || b < 0 || a == b || merged[a] || merged[b]) continue;
            const float s = 0.5f * (g.scale[i] + g.scale[j]);
            const float d = std::hypot(np_[a].u - np_[b].u, np_[a].v - np_[b].v) * s;
            if (d < 0.5f * hh) {
                np_[a].u = 0.5f * (np_[a].u + np_[b].u);
                np_[a].v = 0.5f * (np_[a].v + np_[b].v);
                off_[r][j].front() = a;
                merged[a] = 1;
            } else if (d > 1.6f * hh) {
                NewPt q;
                q.u = 0.5f * (np_[a].u + np_[b].u), q.v = 0.5f * (np_[a].v + np_[b].v);
                q.ring = int(r), q.vert = i;
                np_.push_back(q);
                merged.push_back(0);
                mid_[r][i] = int(np_.size()) - 1;
            }
        }
    }
    for (int s = 0; s < kMaxFreezeSweeps; ++s)
        if (!sweep()) break;
    for (std::size_t r = 0; r < rings_.size(); ++r)
        for (std::size_t i = 0; i < rings_[r].p.size(); ++i) {
            for (const auto& e : elements(int(r), int(i), false))
                // Only elements that reach a new point advance the front.
                for (const Key& k : e)
                    if (k.nw >= 0) return true;
        }
    return false;
}

// One check of the planned row; freezes what fails and tells whether
// anything changed.
bool GroupRow::sweep()
{
    const float hh = h();
    bool changed = false;
    // Elements: turned the right way and not too thin.
    for (std::size_t r = 0; r < rings_.size(); ++r) {
        const int n = int(rings_[r].p.size());
        for (int i = 0; i < n; ++i) {
            const float minArea = 0.02f * (hh / rings_[r].scale[i]) * (hh / rings_[r].scale[i]);
            bool bad = false;
            for (int fan = 0; fan < 2 && !bad; ++fan)
                for (const auto& e : elements(int(r), i, fan == 1)) {
                    float u[4], v[4];
                    for (std::size_t k = 0; k < e.size(); ++k) keyUV(e[k], u[k], v[k]);
                    if (elementFits(u, v, int(e.size()), minArea)) continue;
                    if (fan == 1) {
                        freeze(int(r), i);
                    } else if (mid_[r][i] >= 0) {
                        mid_[r][i] = -1;
                    } else {
                        freeze(int(r), i);
                        freeze(int(r), (i + 1) % n);
                    }
                    changed = bad = true;
                    break;
                }
        }
    }
    if (changed) return true;

    // Segments of the old fronts and of the new ones.
    struct Seg {
        Key a, b;
        float u0, v0, u1, v1;
        bool isNew;
    };
    std::vector<Seg> segs;
    for (std::size_t r = 0; r < rings_.size(); ++r) {
        const int n = int(rings_[r].p.size());
        for (int i = 0; i < n; ++i) {
            const FrontPt& a = rings_[r].p[i];
            const FrontPt& b = rings_[r].p[(i + 1) % n];
            segs.push_back({Key{oldIndex(int(r), i), -1}, Key{oldIndex(int(r), (i + 1) % n), -1},
                            a.u, a.v, b.u, b.v, false});
        }
        const auto fr = newFront(int(r));
        for (std::size_t k = 0; k < fr.size(); ++k) {
            const Key& a = fr[k];
            const Key& b = fr[(k + 1) % fr.size()];
            if (a.nw < 0 && b.nw < 0) continue;  // an old side that stays
            Seg s{a, b, 0, 0, 0, 0, true};
            keyUV(a, s.u0, s.v0);
            keyUV(b, s.u1, s.v1);
            segs.push_back(s);
        }
        // Rungs from an old point to its new points.
        for (int i = 0; i < n; ++i)
            for (int o : off_[r][i])
                if (o >= 0) {
                    Seg s{Key{oldIndex(int(r), i), -1}, Key{-1, o}, rings_[r].p[i].u,
                          rings_[r].p[i].v, np_[o].u, np_[o].v, true};
                    segs.push_back(s);
                }
    }
    auto shares = [](const Seg& x, const Seg& y) {
        return x.a == y.a || x.a == y.b || x.b == y.a || x.b == y.b;
    };
    // Every pair found in this sweep is given up at once.
    std::vector<char> dropped(np_.size(), 0);
    auto drop = [&](int nw) {
        if (nw >= 0 && !dropped[nw]) {
            dropped[nw] = 1;
            freezeNew(nw);
            changed = true;
        }
    };
    for (std::size_t x = 0; x < segs.size(); ++x) {
        if (!segs[x].isNew) continue;
        for (std::size_t y = 0; y < segs.size(); ++y) {
            if (x == y || shares(segs[x], segs[y])) continue;
            const Seg& s = segs[x];
            const Seg& t = segs[y];
            if (segmentsCross(s.u0, s.v0, s.u1, s.v1, t.u0, t.v0, t.u1, t.v1)) {
                drop(s.a.nw);
                drop(s.b.nw);
                if (t.isNew) {
                    drop(t.a.nw);
                    drop(t.b.nw);
                }
            }
        }
    }
    if (changed) return true;
    // New points: inside the trimmed region and not too close to another front.
    for (std::size_t r = 0; r < rings_.size(); ++r)
        for (std::size_t i = 0; i < off_[r].size(); ++i) {
            const std::vector<int> offs = off_[r][i];  // a drop rewrites the list
            for (int o : offs) {
                if (o < 0) continue;
                if (dropped[o]) continue;
                if (!h_.insideTrimmed(pl_.u(np_[o].u), pl_.v(np_[o].v), 1e-4f)) {
                    drop(o);
                    continue;
                }
                const float s = rings_[r].scale[i];
                const float lim = 0.45f * hh / s;
                for (const Seg& t : segs) {
                    if (t.a.nw == o || t.b.nw == o) continue;
                    // The point's own old sides and its neighbours' lie a size away.
                    if (!t.isNew && ((t.a.old >= 0 && std::abs(t.a.old - oldIndex(int(r), int(i))) <= 1) ||
                                     (t.b.old >= 0 && std::abs(t.b.old - oldIndex(int(r), int(i))) <= 1)))
                        continue;
                    if (t.a.old == oldIndex(int(r), int(i)) || t.b.old == oldIndex(int(r), int(i))) continue;
                    if (pointSegDist(np_[o].u, np_[o].v, t.u0, t.v0, t.u1, t.v1) < lim) {
                        drop(o);
                        if (t.isNew) {
                            drop(t.a.nw);
                            drop(t.b.nw);
                        }
                        break;
                    }
                }
            }
        }
    return changed;
}

int GroupRow::store()
{
    // Nodes of the new points that the elements use.
    auto nodeOf = [&](const Key& k, int& id) -> int {
        if (k.old >= 0) {
            id = oldPt(k.old).id;
            return 0;
        }
        NewPt& q = np_[k.nw];
        if (q.id == 0) {
            const float u = pl_.u(q.u), v = pl_.v(q.v);
            float p[3];
            h_.evalSurf(f_.ns, u, v, p);
            const int err = h_.addNode(f_.ns, p, u, v, 0, q.id);
            if (err != 0) return err;
        }
        id = q.id;
        return 0;
    };
    for (std::size_t r = 0; r < rings_.size(); ++r)
        for (std::size_t i = 0; i < rings_[r].p.size(); ++i)
            for (int fan = 0; fan < 2; ++fan)
            for (const auto& e : elements(int(r), int(i), fan == 1)) {
                int nodes[4];
                for (std::size_t k = 0; k < e.size(); ++k)
                    if (const int err = nodeOf(e[k], nodes[k]); err != 0) return err;
                const int el = h_.addElm(nodes, int(e.size()), f_.part);
                if (el == 0) return 3;
                h_.linkElm(nodes, int(e.size()), el, 0);
            }

    // The new loops, in the stored direction, the outer one leading.
    int leadIndex = 0;
    for (std::size_t r = 0; r < rings_.size(); ++r) {
        auto fr = newFront(int(r));
        if (fr.size() < 3) continue;
        if (rings_[r].reversed) std::reverse(fr.begin(), fr.end());
        if (f_.nnewf >= surf::kFrontLoops || f_.newfcnt + int(fr.size()) + 1 > kLoopPositions) {
            h_.msgout(skipLine("MESH_ROW", f_.ns));
            return 4;
        }
        for (std::size_t k = 0; k <= fr.size(); ++k) {
            const Key& key = fr[k % fr.size()];
            int id = 0;
            if (const int err = nodeOf(key, id); err != 0) return err;
            float u, v;
            if (key.old >= 0) {
                u = oldPt(key.old).ou, v = oldPt(key.old).ov;
            } else {
                u = pl_.u(np_[key.nw].u), v = pl_.v(np_[key.nw].v);
            }
            ++f_.newfcnt;
            f_.newf.ids[f_.newfcnt] = id;
            f_.newf.u[f_.newfcnt] = u;
            f_.newf.v[f_.newfcnt] = v;
        }
        f_.newfEnd[++f_.nnewf] = f_.newfcnt;
        if (rings_.size() == 1) {
            f_.nfgroup[f_.nnewf] = 0;
        } else if (leadIndex == 0) {
            leadIndex = f_.nnewf;
            f_.nfgroup[f_.nnewf] = -1;
        } else {
            f_.nfgroup[f_.nnewf] = leadIndex;
        }
    }
    // A leader left without members stands alone.
    if (leadIndex > 0 && leadIndex == f_.nnewf) f_.nfgroup[leadIndex] = 0;
    return 0;
}

// The surface's lengths per unit of u and of v, fitted to the sides of the
// loops (side length squared = su^2 du^2 + sv^2 dv^2); one mean scale for
// both where the sides cannot tell them apart.

// Reads front loop k into a ring in the working plane.
Ring readRing(const surf::FrontLists& f, int k, const Plane& pl)
{
    Ring g;
    g.loop = k;
    const int first = k == 1 ? 1 : f.frontEnd[k - 1] + 1, last = f.frontEnd[k] - 1;
    for (int p = first; p <= last; ++p) {
        FrontPt q{f.front.ids[p], pl.x(f.front.u[p]), pl.y(f.front.v[p]), f.front.u[p], f.front.v[p]};
        if (!g.p.empty() && g.p.back().id == q.id) continue;
        g.p.push_back(q);
    }
    while (g.p.size() > 1 && g.p.front().id == g.p.back().id) g.p.pop_back();
    return g;
}

void ringScales(SurfaceHost& h, Ring& g)
{
    const int n = int(g.p.size());
    std::vector<float> side(n, 0.0f);
    float sum = 0;
    int cnt = 0;
    for (int i = 0; i < n; ++i) {
        const FrontPt& a = g.p[i];
        const FrontPt& b = g.p[(i + 1) % n];
        const float luv = std::hypot(b.u - a.u, b.v - a.v);
        if (luv > 1e-9f) {
            side[i] = dist3(h, a.id, b.id) / luv;
            if (side[i] > 0) sum += side[i], ++cnt;
        }
    }
    const float mean = cnt > 0 ? sum / float(cnt) : 1.0f;
    g.scale.assign(n, mean);
    for (int i = 0; i < n; ++i) {
        const float a = side[(i + n - 1) % n] > 0 ? side[(i + n - 1) % n] : mean;
        const float b = side[i] > 0 ? side[i] : mean;
        g.scale[i] = 0.5f * (a + b);
    }
}

}  // namespace

void parameterScales(SurfaceHost& h, const surf::FrontLists& f, const std::vector<int>& loops,
                     float& su, float& sv)
{
    double aa = 0, ab = 0, bb = 0, ac = 0, bc = 0, sum = 0;
    int cnt = 0;
    for (int k : loops) {
        const int first = k == 1 ? 1 : f.frontEnd[k - 1] + 1, end = f.frontEnd[k];
        for (int p = first; p < end; ++p) {
            const double du = f.front.u[p + 1] - f.front.u[p], dv = f.front.v[p + 1] - f.front.v[p];
            const double l = dist3(h, f.front.ids[p], f.front.ids[p + 1]);
            const double a = du * du, b = dv * dv, c = l * l;
            if (a + b <= 0) continue;
            aa += a * a, ab += a * b, bb += b * b, ac += a * c, bc += b * c;
            sum += l / std::sqrt(a + b), ++cnt;
        }
    }
    const float mean = cnt > 0 && sum > 0 ? float(sum / cnt) : 1.0f;
    su = sv = mean;
    const double det = aa * bb - ab * ab;
    if (det <= 1e-9 * aa * bb) return;
    const double x = (ac * bb - ab * bc) / det, y = (aa * bc - ab * ac) / det;
    if (x <= 0 || y <= 0) return;
    su = float(std::sqrt(x)), sv = float(std::sqrt(y));
}

int GeneralFront::layRows(surf::FrontLists& f)
{
    if (specified_) {
        ++rows_;
        return LAY_ROWS(h_, f, failFlag_);
    }
    const int k = f.ifront;
    if (f.fgroup[k] > 0) return 0;  // laid together with its group's outer loop
    std::vector<int> loops{k};
    if (f.fgroup[k] == -1)
        for (int q = 1; q <= f.nfront; ++q)
            if (q != k && f.fgroup[q] == k) loops.push_back(q);

    // The working plane: the outer loop counter-clockwise.
    Plane pl;
    parameterScales(h_, f, loops, pl.su, pl.sv);
    pl.flip = signedArea(readRing(f, k, pl).p) < 0;
    std::vector<Ring> rings;
    for (int q : loops) {
        Ring g = readRing(f, q, pl);
        const float a = signedArea(g.p);
        if ((q == k && a < 0) || (q != k && a > 0)) {
            std::reverse(g.p.begin(), g.p.end());
            g.reversed = true;
        }
        if (g.p.size() < 3) {
            if (q == k) return 0;  // an outer loop without area
            continue;
        }
        ringScales(h_, g);
        rings.push_back(std::move(g));
    }
    if (rings.empty()) return 0;

    ++rows_;
    bool laid = false;
    int status = 0;
    if (rows_ <= kMaxRows && rings[0].p.size() > 6) {
        GroupRow row(h_, f, rings, pl);
        if (row.plan()) {
            status = row.store();
            laid = true;
        }
    }
    if (status > 0 || laid) return status;

    // Nothing could advance: cover the rest of the region at once.
    std::vector<std::vector<FrontPt>> holes;
    for (std::size_t r = 1; r < rings.size(); ++r) holes.push_back(rings[r].p);
    int nodeErr = 0;
    auto newPoint = [&](float x, float y) {
        const float u = pl.u(x), v = pl.v(y);
        float p[3];
        h_.evalSurf(f.ns, u, v, p);
        int id = 0;
        nodeErr = h_.addNode(f.ns, p, u, v, 0, id);
        return nodeErr == 0 ? id : 0;
    };
    status = FILL_REGION(h_, f.part, rings[0].p, holes, f.hsurf, newPoint);
    if (status == 2) return nodeErr > 0 ? nodeErr : 2;
    if (status == 1) {
        char b[80];
        std::snprintf(b, sizeof b, "SKIP SURFACE %5d NOT MESHED", f.ns);
        h_.msgout(b);
    }
    return status;
}

}  // namespace pellum::front

namespace pellum::front {

namespace {

bool insidePolygon(float x, float y, const std::vector<FrontPt>& p)
{
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].v > y) != (p[j].v > y) &&
            x < p[j].u + (y - p[j].v) / (p[i].v - p[j].v) * (p[i].u - p[j].u))
            in = !in;
    return in;
}

}  // namespace

// The corner steps for the corners of a new loop while the fronts are rebuilt.
CornerSteps* GeneralFront::cornerSteps(surf::FrontLists& f)
{
    auto corners = std::make_unique<FrontCorners>(h_);
    corners->bind(&f, 0);
    corners_ = std::move(corners);
    return corners_.get();
}

int GeneralFront::fillOpen(surf::FrontLists& f, const std::vector<surf::OpenLoop>& loops)
{
    ++fills_;
    // The working plane: (u, v) stretched like the surface, the largest
    // loop (an outer one) counter-clockwise.
    Plane pl;
    {
        double aa = 0, ab = 0, bb = 0, ac = 0, bc = 0, sum = 0;
        int cnt = 0;
        for (const auto& l : loops)
            for (std::size_t i = 0; i < l.ids.size(); ++i) {
                const std::size_t j = (i + 1) % l.ids.size();
                const double du = l.u[j] - l.u[i], dv = l.v[j] - l.v[i];
                const double d = dist3(h_, l.ids[i], l.ids[j]);
                const double a = du * du, b = dv * dv, c = d * d;
                if (a + b <= 0) continue;
                aa += a * a, ab += a * b, bb += b * b, ac += a * c, bc += b * c;
                sum += d / std::sqrt(a + b), ++cnt;
            }
        pl.su = pl.sv = cnt > 0 && sum > 0 ? float(sum / cnt) : 1.0f;
        const double det = aa * bb - ab * ab;
        if (det > 1e-9 * aa * bb) {
            const double x = (ac * bb - ab * bc) / det, y = (aa * bc - ab * ac) / det;
            if (x > 0 && y > 0) pl.su = float(std::sqrt(x)), pl.sv = float(std::sqrt(y));
        }
    }
    std::vector<std::vector<FrontPt>> rings;
    std::vector<float> area;
    std::size_t big = 0;
    for (const auto& l : loops) {
        std::vector<FrontPt> r;
        for (std::size_t i = 0; i < l.ids.size(); ++i)
            r.push_back({l.ids[i], pl.x(l.u[i]), pl.y(l.v[i]), l.u[i], l.v[i]});
        area.push_back(signedArea(r));
        if (std::fabs(area.back()) > std::fabs(area[big])) big = rings.size();
        rings.push_back(std::move(r));
    }
    if (rings.empty()) return 0;
    if (area[big] < 0) {
        pl.flip = true;
        for (std::size_t q = 0; q < rings.size(); ++q) {
            for (auto& p : rings[q]) p.v = -p.v;
            area[q] = -area[q];
        }
    }
    // Holes go to the smallest outer loop around them.
    std::vector<std::vector<std::vector<FrontPt>>> holes(rings.size());
    for (std::size_t q = 0; q < rings.size(); ++q) {
        if (area[q] >= 0) continue;
        int owner = -1;
        for (std::size_t o = 0; o < rings.size(); ++o)
            if (area[o] > 0 && insidePolygon(rings[q][0].u, rings[q][0].v, rings[o]) &&
                (owner < 0 || area[o] < area[owner]))
                owner = int(o);
        if (owner < 0) return 1;
        std::vector<FrontPt> hole = rings[q];
        holes[owner].push_back(std::move(hole));
    }
    int nodeErr = 0;
    auto newPoint = [&](float x, float y) {
        const float u = pl.u(x), v = pl.v(y);
        float p[3];
        h_.evalSurf(f.ns, u, v, p);
        int id = 0;
        nodeErr = h_.addNode(f.ns, p, u, v, 0, id);
        return nodeErr == 0 ? id : 0;
    };
    for (std::size_t o = 0; o < rings.size(); ++o) {
        if (area[o] <= 0) continue;
        const int st = FILL_REGION(h_, f.part, rings[o], holes[o], f.hsurf, newPoint);
        if (st == 2) return nodeErr > 1 ? nodeErr : 2;
        if (st != 0) return st;
    }
    return 0;
}

}  // namespace pellum::front
