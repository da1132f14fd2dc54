#pragma once

#include "PolygonVertex.h"

#include <functional>
#include <memory>
#include <vector>

// Point-region k-d tree over the bounding boxes of segments (points 2k and
// 2k + 1 of a buffer are segment k), keyed (x min, x max, y min, y max) in
// single precision, so that a segment is compared only with segments near it.
class SegmentIndex {
public:
    struct Key {
        double v[4];
    };

    // The index over count / 2 segments; null when memory runs out.
    static std::unique_ptr<SegmentIndex> Build(const PolygonVertex* buffer, int pointCount);
    static Key KeyOf(const PolygonVertex* buffer, int segment);

    void Insert(const Key& key, int segment);
    // Hands every segment whose cell overlaps the region [lower, upper] to test.
    void Search(const double lower[4], const double upper[4], const std::function<void(int)>& test) const;
    // The query region of a segment's box grown by slack.
    void QueryRegion(const Key& key, double slack, double lower[4], double upper[4]) const;

    int GetCount() const { return m_count; }

private:
    struct Node {
        int segment = 0;
        int lower = -1;
        int upper = -1;
    };
    int m_count = 0;
    double m_lower[4] = {0, 0, 0, 0};
    double m_upper[4] = {0, 0, 0, 0};
    std::vector<Node> m_nodes;  // m_nodes[0] is the root
};

// Whether two keys overlap when the first is grown by slack.
bool KeysOverlap(const SegmentIndex::Key& a, const SegmentIndex::Key& b, double slack);
