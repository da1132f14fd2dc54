// Coincident nodes: two live nodes of a mesh record whose positions differ by
// no more than a tolerance along each of x, y and z, each difference taken in
// the record's float positions. The nodes are found through a grid of cells no
// smaller than the tolerance, so the search takes n log n however the nodes lie:
// a wall standing in a coordinate plane puts every node at one x.
#pragma once

#include "MeshRecord.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The test of two nodes. A coordinate that is not a number or infinite is
// within no tolerance of another.
bool NodesCoincide(const MeshNode& a, const MeshNode& b, double tolerance);

// The record's nodes in their cells, for one tolerance; the record's nodes must
// not move, come or go while it is asked. Throws std::bad_alloc.
class CoincidentNodes {
public:
    CoincidentNodes(const MeshRecord& record, double tolerance);
    // Whether another live node coincides with live node n (numbered from 1).
    bool Has(int n) const;
    // The other live nodes that coincide with live node n.
    std::vector<int> Partners(int n) const;
    // Entry n (from 1 to the record's node count) 1 where Has(n); one sweep
    // over the cells. Throws std::bad_alloc.
    std::vector<char> All() const;

private:
    std::uint64_t Key(const MeshNode& p) const;
    // Calls found(m) for the other nodes m that coincide with n until it returns
    // true; whether it did.
    bool Scan(int n, const std::function<bool(int)>& found) const;

    const MeshRecord& m_record;
    double m_tolerance;
    double m_lo[3] = {0.0, 0.0, 0.0};
    double m_cell = 1.0;
    // The nodes with finite positions sorted by their cell's key.
    std::vector<std::pair<std::uint64_t, int>> m_sorted;
};
