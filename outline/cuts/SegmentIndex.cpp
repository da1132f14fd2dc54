/*
 * Finds segments near a given one by treating each bounding box as a point with four coordinates
 * in a k-d tree. Build measures the overall bounds and inserts the segments one by one; Insert and
 * Search then derive the same cells from those bounds by repeated halving, so no cell is stored. A
 * caller turns a box into a region with QueryRegion, passes it to Search and filters the
 * candidates itself, for instance with KeysOverlap.
 */
#include "SegmentIndex.h"

#include <algorithm>
#include <new>

SegmentIndex::Key SegmentIndex::KeyOf(const PolygonVertex* buffer, int segment)
{
    const float x0 = static_cast<float>(buffer[2 * segment].x), y0 = static_cast<float>(buffer[2 * segment].y);
    const float x1 = static_cast<float>(buffer[2 * segment + 1].x), y1 = static_cast<float>(buffer[2 * segment + 1].y);
    return Key{{std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)}};
}

std::unique_ptr<SegmentIndex> SegmentIndex::Build(const PolygonVertex* buffer, int pointCount)
{
    try {
        auto index = std::make_unique<SegmentIndex>();
        float X0 = 3.4028235e38f, X1 = -3.4028235e38f, Y0 = 3.4028235e38f, Y1 = -3.4028235e38f;
        for (int i = 0; i < pointCount; ++i) {
            const float x = static_cast<float>(buffer[i].x), y = static_cast<float>(buffer[i].y);
            X0 = std::min(X0, x), X1 = std::max(X1, x), Y0 = std::min(Y0, y), Y1 = std::max(Y1, y);
        }
        // Components 0 and 1 of a key are both x values and 2 and 3 both y, hence each bound
        // appears twice. Every key must lie inside these bounds, or Search could prune the cell
        // that holds it.
        const double lo[4] = {X0, X0, Y0, Y0}, hi[4] = {X1, X1, Y1, Y1};
        std::copy(lo, lo + 4, index->m_lower);
        std::copy(hi, hi + 4, index->m_upper);
        index->m_nodes.reserve(static_cast<std::size_t>(pointCount / 2));
        for (int s = 0; s < pointCount / 2; ++s)
            index->Insert(KeyOf(buffer, s), s);
        return index;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void SegmentIndex::Insert(const Key& key, int segment)
{
    const int fresh = static_cast<int>(m_nodes.size());
    // The node is appended before any reference into m_nodes is taken, because growth of the
    // vector would invalidate it.
    m_nodes.push_back(Node{segment, -1, -1});
    ++m_count;
    if (fresh == 0)
        return;
    double lo[4], hi[4];
    std::copy(m_lower, m_lower + 4, lo);
    std::copy(m_upper, m_upper + 4, hi);
    int node = 0;
    for (int depth = 0;; ++depth) {
        // The four components take turns by depth. In a cell from 0 to 10, a value of 3 goes to
        // the lower half 0 to 5 and, four levels down, to 2.5 to 5; a value equal to the middle
        // goes up.
        const int k = depth % 4;
        const double mid = (lo[k] + hi[k]) / 2.0;
        int& child = mid > key.v[k] ? m_nodes[node].lower : m_nodes[node].upper;
        if (mid > key.v[k])
            hi[k] = mid;
        else
            lo[k] = mid;
        if (child < 0) {
            child = fresh;
            return;
        }
        node = child;
    }
}

void SegmentIndex::Search(const double qlo[4], const double qhi[4], const std::function<void(int)>& test) const
{
    if (m_nodes.empty())
        return;
    struct Entry {
        int node;
        int depth;
        double lo[4], hi[4];
    };
    std::vector<Entry> stack;
    Entry root{0, 0, {}, {}};
    std::copy(m_lower, m_lower + 4, root.lo);
    std::copy(m_upper, m_upper + 4, root.hi);
    stack.push_back(root);
    while (!stack.empty()) {
        const Entry e = stack.back();
        stack.pop_back();
        bool overlaps = true;
        // A subtree lies wholly within its node's cell, so one missed component rules out all of
        // it. Touching limits count as overlap.
        for (int k = 0; k < 4 && overlaps; ++k)
            overlaps = qlo[k] <= e.hi[k] && qhi[k] >= e.lo[k];
        if (!overlaps)
            continue;
        const Node& n = m_nodes[static_cast<std::size_t>(e.node)];
        test(n.segment);
        const int k = e.depth % 4;
        const double mid = (e.lo[k] + e.hi[k]) / 2.0;
        const auto push = [&](int child, bool upperHalf) {
            if (child < 0)
                return;
            Entry c = e;
            c.node = child;
            c.depth = e.depth + 1;
            (upperHalf ? c.lo : c.hi)[k] = mid;
            stack.push_back(c);
        };
        // The stack reverses the order, so the upper half is visited first.
        push(n.lower, false);
        push(n.upper, true);
    }
}

void SegmentIndex::QueryRegion(const Key& key, double e, double lower[4], double upper[4]) const
{
    // Overlap limits each component on one side only, and the other side stays open to the index
    // bounds. For a box with x from 2 to 5 and e = 0.01, x min may reach 5.01 and x max must be at
    // least 1.99.
    lower[0] = m_lower[0];
    lower[1] = key.v[0] - e;
    lower[2] = m_lower[2];
    lower[3] = key.v[2] - e;
    upper[0] = key.v[1] + e;
    upper[1] = m_upper[1];
    upper[2] = key.v[3] + e;
    upper[3] = m_upper[3];
}

bool KeysOverlap(const SegmentIndex::Key& a, const SegmentIndex::Key& b, double e)
{
    return b.v[0] <= a.v[1] + e && b.v[1] >= a.v[0] - e && b.v[2] <= a.v[3] + e && b.v[3] >= a.v[2] - e;
}
