#pragma once

#include <algorithm>
#include <memory>
#include <vector>

// The records of one solver run's results. Every node and integration point
// carries 37 single-precision values; the indices the program fixes: 0
// thickness, 1 minor and 2 major strain (engineering %), 3 equivalent
// stress, 4 equivalent strain (true), 5 major strain direction, 10 thickness
// strain, 12 safety margin, 13 forming-zone code, 14 formability code, 19..23
// forming displacements, 24..27 springback displacements.
inline constexpr int kResultQuantities = 37;

// 37 values and three integers (in a node record: its forming-zone and
// formability codes).
class ResultRange {
public:
    ResultRange() : values(kResultQuantities, 0.0f) {}
    ResultRange(float value, int integer) : values(kResultQuantities, value), first(integer), second(integer) {}
    void Release() { values.clear(); }

    std::vector<float> values;
    int first = 0;
    int second = 0;
    int third = 0;
};

// One node: ids, positions (part, developed blank, initial, a further vector
// of the result file), window positions of the part and blank positions, the
// node normal, its edges and elements (1-based numbers), the averaging weight
// and its 37 values.
class NodeResult {
public:
    NodeResult() = default;
    virtual ~NodeResult();

    int id = 0;
    float part[3] = {};
    float blank[3] = {};
    float initial[3] = {};
    int partWindow[3] = {};
    int blankWindow[3] = {};
    float normal[3] = {};
    float further[3] = {};
    std::vector<int> edges;
    std::vector<int> elements;
    float weight = 0.0f;
    ResultRange values;
};

// One element: id, the four display-mesh attributes (the fourth the kind: 1
// quadrilateral, 2 triangle), node and corner counts, normals, node and edge
// numbers (1-based), the forming-zone and formability codes, and one range
// of 37 values per integration point.
class ElementResult {
public:
    ElementResult() = default;
    virtual ~ElementResult();

    int id = 0;
    int attributes[4] = {};
    int nodeCount = 0;
    int cornerCount = 0;
    float normal[4] = {};
    float normal2[4] = {};
    float up[4] = {0, 0, 1, 0};
    float nodeNormals[4][4] = {};
    std::vector<int> nodes;
    std::vector<int> edges;
    int zone = 0;
    int formability = 0;
    // The integration-point records; a result file's copy holds one spare
    // record after the pointCount that count.
    std::vector<ResultRange> points;
    int pointCount = 0;

    // The records that hold values: pointCount of them, never more than exist.
    int PointCount() const { return std::min(pointCount, static_cast<int>(points.size())); }
};

// One distinct mesh edge: its end nodes (first < second, 1-based), the
// middle node (-1 none) and the elements sharing it.
class ResultEdge {
public:
    ResultEdge(int a, int b) : first(a), second(b) {}
    virtual ~ResultEdge();

    int kind0 = 0;
    int kind1 = 3;
    int elementCount = 0;
    int spare = 0;
    int first;
    int middle = -1;
    int second;
    std::vector<int> elements;
    std::vector<int> more;
};
