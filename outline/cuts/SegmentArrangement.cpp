/*
 * Turns a loose set of segments into pieces that meet only at their ends, then walks those pieces
 * to get one closed outline. SplitAtCrossings rewrites the point buffer, and TraceOuterBoundary
 * expects such a buffer, because it moves from piece to piece solely through matching end points.
 * Both build their own SegmentIndex over the buffer they are given, so neither depends on an index
 * left by the other. Points 2k and 2k + 1 must stay paired throughout.
 */
#include "SegmentArrangement.h"

#include "PlaneRoutines.h"
#include "SegmentIndex.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Brings the end points to the single precision in which the index keys are stored, so box test
// and intersection see the same coordinates.
PolygonVertex RoundedF(const PolygonVertex& v)
{
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

}  // namespace

int SplitAtCrossings(std::vector<PolygonVertex>& buffer, int& count)
{
    try {
        const std::unique_ptr<SegmentIndex> index = SegmentIndex::Build(buffer.data(), count);
        if (!index)
            return 0;
        // Pieces are collected apart from buffer, since the index and the keys refer to the
        // unsplit segments until the loop ends.
        std::vector<PolygonVertex> out;
        out.reserve(static_cast<std::size_t>(count) + 16);
        std::vector<PolygonVertex> points;
        const int segments = count / 2;
        for (int b = 0; b < segments; ++b) {
            const PolygonVertex b0 = buffer[2 * b], b1 = buffer[2 * b + 1];
            const SegmentIndex::Key kb = SegmentIndex::KeyOf(buffer.data(), b);
            double lo[4], hi[4];
            index->QueryRegion(kb, 0.01, lo, hi);
            points.clear();
            const PolygonVertex fb0 = RoundedF(b0), fb1 = RoundedF(b1);
            // The index yields candidates by cell, so the boxes themselves are compared before the
            // costlier intersection.
            index->Search(lo, hi, [&](int c) {
                if (c == b || !KeysOverlap(kb, SegmentIndex::KeyOf(buffer.data(), c), 0.01))
                    return;
                const PolygonVertex x =
                    SegmentIntersection(fb0, fb1, RoundedF(buffer[2 * c]), RoundedF(buffer[2 * c + 1]));
                if (!IsNoIntersection(x))
                    points.push_back(x);
            });
            if (points.empty()) {
                out.push_back(b0);
                out.push_back(b1);
                continue;
            }
            // Crossings are ordered along the segment by x, or by y when it is nearly vertical.
            // Running from x = 10 to 2 with crossings at 4 and 7, the order is 7, 4 and the pieces
            // are 10-7, 7-4 and 4-2.
            const bool byX = std::fabs(b0.x - b1.x) >= 0.001;
            const bool ascending = byX ? b1.x > b0.x : b1.y > b0.y;
            std::stable_sort(points.begin(), points.end(), [&](const PolygonVertex& p, const PolygonVertex& q) {
                const double a = byX ? p.x : p.y, c = byX ? q.x : q.y;
                return ascending ? a < c : a > c;
            });
            PolygonVertex from = b0;
            for (const PolygonVertex& p : points) {
                out.push_back(from);
                out.push_back(p);
                from = p;
            }
            out.push_back(from);
            out.push_back(b1);
        }
        buffer.clear();
        // A crossing that falls on an end point, or is found twice, produces a piece of almost no
        // length; such pairs are dropped whole to keep the pairing.
        for (std::size_t k = 0; k + 1 < out.size(); k += 2)
            if (!out[k].IsNear(out[k + 1])) {
                buffer.push_back(out[k]);
                buffer.push_back(out[k + 1]);
            }
        count = static_cast<int>(buffer.size());
        return count;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

namespace {

bool IsCollinear(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c)
{
    return std::fabs(Orient2D(a, b, c)) < 0.001;
}

// Removes collinear vertices of the walked boundary; its last vertex, the
// start point, stays.
void CleanCollinear(std::vector<PolygonVertex>& v)
{
    // The boundary is closed, so the predecessor of v[0] is the last vertex. The test is repeated
    // after the loop, because removals there can give v[0] a new successor.
    if (v.size() >= 3 && IsCollinear(v.back(), v[0], v[1]))
        v.erase(v.begin());
    bool removed = true;
    while (removed && v.size() >= 3) {
        removed = false;
        for (std::size_t j = 1; j + 1 < v.size();) {
            // After a removal j stays put, so the vertex that moved up is tested against the same
            // predecessor.
            if (IsCollinear(v[j - 1], v[j], v[j + 1])) {
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(j));
                removed = true;
            } else {
                ++j;
            }
        }
    }
    if (v.size() >= 3 && IsCollinear(v.back(), v[0], v[1]))
        v.erase(v.begin());
}

}  // namespace

int TraceOuterBoundary(Polygon2D& out, const std::vector<PolygonVertex>& buffer, int count, int limit)
{
    try {
        const std::unique_ptr<SegmentIndex> index = SegmentIndex::Build(buffer.data(), count);
        if (!index || count < 2)
            return 0;
        PolygonVertex S = buffer[0];
        for (int i = 1; i < count; ++i)
            if (S.y - buffer[i].y > 0.00001 || (buffer[i].y == S.y && buffer[i].x < S.x))
                S = buffer[i];
        double best = 6.283185307179586;
        PolygonVertex q0(0, 0);
        int piece = 0;
        for (int i = 0; i < count; ++i) {
            if (!buffer[i].IsNear(S))
                continue;
            // Even and odd points are partners: point 5 belongs to piece 2 and its other end is
            // point 4.
            const PolygonVertex& other = buffer[i % 2 == 0 ? i + 1 : i - 1];
            const double a = DirectionAngle(S, other);
            if (a >= best) {
                best = a;
                q0 = other;
                piece = i / 2;
            }
        }
        // The start point is left out here; it is appended when the walk returns to it and so
        // becomes the last vertex.
        std::vector<PolygonVertex> walk{q0};
        PolygonVertex prev = S, cur = q0;
        int steps = 1;
        for (;;) {
            double lo[4], hi[4];
            // A continuation must touch the current piece, so its box with a little slack is
            // region enough.
            index->QueryRegion(SegmentIndex::KeyOf(buffer.data(), piece), 0.001, lo, hi);
            double turn = 6.283185307179586;
            int winner = -1;
            PolygonVertex next;
            index->Search(lo, hi, [&](int c) {
                if (c == piece)
                    return;
                const PolygonVertex& e0 = buffer[2 * c];
                const PolygonVertex& e1 = buffer[2 * c + 1];
                const PolygonVertex* other = nullptr;
                if (e0.IsNear(cur))
                    other = &e1;
                else if (e1.IsNear(cur))
                    other = &e0;
                // Pieces leading straight back to prev are skipped, which also discards a
                // duplicate of the piece just walked.
                if (other == nullptr || other->IsNear(prev))
                    return;
                const double v = VertexAngle(prev, cur, *other);
                // On equal angles the candidate visited last wins, so the result depends on the
                // visiting order of Search.
                if (v <= turn) {
                    turn = v;
                    winner = c;
                    next = *other;
                }
            });
            if (winner < 0)
                return 0;
            prev = cur;
            cur = next;
            walk.push_back(cur);
            ++steps;
            piece = winner;
            // A walk has no use for more steps than there are pieces: 12 points make 6 pieces and
            // stop it at step 6 at the latest.
            limit = std::min(limit, count / 2);
            if (cur.IsNear(S) || steps > limit - 1)
                break;
        }
        CleanCollinear(walk);
        const int result = static_cast<int>(walk.size()) - 1;
        // Reverses the direction but leaves the start point last: q, a, b, S becomes b, a, q, S,
        // and 3 is returned for the four vertices.
        std::reverse(walk.begin(), walk.begin() + result);
        for (const PolygonVertex& v : walk)
            out.Append(v);
        return result;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
