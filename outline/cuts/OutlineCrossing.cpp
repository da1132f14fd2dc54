#include "OutlineCrossing.h"

#include "PlaneRoutines.h"
#include "SegmentIndex.h"

#include <memory>
#include <new>

SegmentCrossing FindSegmentCrossing(const std::vector<PolygonVertex>& ends)
{
    SegmentCrossing found;
    const int count = static_cast<int>(ends.size() / 2);
    if (count < 2)
        return found;
    // Neighbours are found through the segment index.
    const std::unique_ptr<SegmentIndex> index = SegmentIndex::Build(ends.data(), 2 * count);
    if (!index)
        throw std::bad_alloc();
    for (int s = 0; s < count && found.first < 0; ++s) {
        const SegmentIndex::Key key = SegmentIndex::KeyOf(ends.data(), s);
        double lo[4], hi[4];
        index->QueryRegion(key, 0.0, lo, hi);
        index->Search(lo, hi, [&](int c) {
            if (c <= s || (found.second >= 0 && c >= found.second))
                return;
            const auto end = [&](int segment, int k) { return ends[2 * static_cast<std::size_t>(segment) + k]; };
            PolygonVertex x = SegmentIntersection(end(s, 0), end(s, 1), end(c, 0), end(c, 1));
            if (IsNoIntersection(x)) {
                // The point (0, 0) also stands for no crossing: a crossing there is
                // found with the four ends moved off it, and moved back.
                const auto moved = [&](int segment, int k) {
                    const PolygonVertex p = end(segment, k);
                    return PolygonVertex(p.x + 1.0, p.y + 1.0);
                };
                x = SegmentIntersection(moved(s, 0), moved(s, 1), moved(c, 0), moved(c, 1));
                if (IsNoIntersection(x))
                    return;
                x = PolygonVertex(x.x - 1.0, x.y - 1.0);
            }
            found.first = s;
            found.second = c;
            found.at = x;
        });
    }
    return found;
}

bool OutlineCrossesItself(const Polygon2D& outline)
{
    const int n = outline.GetCount();
    std::vector<PolygonVertex> ends;
    ends.reserve(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ends.push_back(outline[i]);
        ends.push_back(outline[(i + 1) % n]);
    }
    return FindSegmentCrossing(ends).first >= 0;
}
