/*
 * Finds nodes that touch a side without belonging to its elements. The mean side length sets the
 * cell size of a grid over the nodes with elements; each side, or each half of it at a mid-side
 * node, then takes the nodes near it from the grid and measures their distance. Flags per node
 * collect the hits, so a node on several sides is reported once and in ascending order.
 */
#include "HangingNodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace {

using Point = std::array<double, 3>;

// Node n has to be live, as the pointer is used untested.
Point At(const MeshRecord& r, int n)
{
    const MeshNode* p = r.Node(n);
    return {p->x, p->y, p->z};
}

double Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point Minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// The nodes with elements in cubic cells: the nodes sorted by cell, and per cell
// that is not empty its run of them.
class NodeGrid {
public:
    // Needs a cell size above zero. The lower corner gets a pass of its own, because the cell
    // indices are counted from it.
    NodeGrid(const MeshRecord& r, double cell) : m_cell(cell)
    {
        m_lo = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
        for (int n = 1; n <= r.nodeCount; ++n)
            if (NodeHasElements(r, n)) {
                const Point p = At(r, n);
                for (int d = 0; d < 3; ++d) m_lo[d] = std::min(m_lo[d], p[d]);
            }
        std::vector<std::pair<std::uint64_t, int>> keyed;
        for (int n = 1; n <= r.nodeCount; ++n)
            if (NodeHasElements(r, n)) keyed.emplace_back(Key(Cell(At(r, n))), n);
        std::sort(keyed.begin(), keyed.end());
        m_nodes.reserve(keyed.size());
        m_runs.reserve(keyed.size());
        for (std::size_t k = 0; k < keyed.size(); ++k) {
            // Equal keys stand together after the sort, so a run is a half-open range: keys A, A,
            // B give A {0, 2} and B {2, 3}.
            if (k == 0 || keyed[k].first != keyed[k - 1].first) m_runs[keyed[k].first] = {k, k};
            ++m_runs[keyed[k].first].second;
            m_nodes.push_back(keyed[k].second);
        }
    }

    std::array<int, 3> Cell(const Point& p) const
    {
        std::array<int, 3> c{};
        // Clamped before the cast, so that a far point cannot overflow the int; -1 and kCells mean
        // outside. With m_lo 0 and cells of 2, a coordinate of 5 falls in cell 2 and -3 in cell
        // -1.
        for (std::size_t d = 0; d < 3; ++d)
            c[d] = static_cast<int>(std::clamp(std::floor((p[d] - m_lo[d]) / m_cell), -1.0, double(kCells)));
        return c;
    }

    // Calls visit(n) for the nodes of cell c.
    template <class Visit>
    void Nodes(const std::array<int, 3>& c, Visit&& visit) const
    {
        // Has to come before Key, where a negative index would spill into the bits of the other
        // axes.
        for (int x : c)
            if (x < 0 || x >= kCells) return;
        const auto it = m_runs.find(Key(c));
        if (it == m_runs.end()) return;
        for (std::size_t k = it->second.first; k < it->second.second; ++k) visit(m_nodes[k]);
    }

    double CellSize() const { return m_cell; }

private:
    static constexpr int kCells = 1 << 21;  // per axis: three fit one 64-bit key
    static std::uint64_t Key(const std::array<int, 3>& c)
    {
        return (static_cast<std::uint64_t>(c[0]) << 42) | (static_cast<std::uint64_t>(c[1]) << 21) |
               static_cast<std::uint64_t>(c[2]);
    }

    double m_cell;
    Point m_lo{};
    std::vector<int> m_nodes;
    std::unordered_map<std::uint64_t, std::pair<std::size_t, std::size_t>> m_runs;
};

// The mean length of the sides with elements, and the largest extent of their nodes.
void SideScale(const MeshRecord& r, double& mean, double& extent)
{
    double sum = 0.0;
    int count = 0;
    Point lo = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int ed = 1; ed <= r.edgeCount; ++ed) {
        const MeshEdge* e = r.Edge(ed);
        if (e == nullptr || e->elementList.empty()) continue;
        const Point a = At(r, e->node1), b = At(r, e->node2);
        const Point ab = Minus(b, a);
        sum += std::sqrt(Dot(ab, ab));
        ++count;
        for (int d = 0; d < 3; ++d) {
            lo[d] = std::min({lo[d], a[d], b[d]});
            hi[d] = std::max({hi[d], a[d], b[d]});
        }
    }
    mean = count > 0 ? sum / count : 0.0;
    extent = count > 0 ? std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) : 0.0;
}

// A chord whose box holds no more cells than this has them searched one by one.
constexpr int kBoxCells = 27;

// A thin triangle's own third corner can lie on its opposite side; the triangle holds that node,
// so it does not hang there.
bool HeldBy(const MeshRecord& r, const MeshEdge& e, int n)
{
    for (int x : e.elementList) {
        const MeshElement* m = r.Element(x);
        if (m != nullptr && std::find(m->nodeList, m->nodeList + m->nodeCount, n) != m->nodeList + m->nodeCount)
            return true;
    }
    return false;
}

}  // namespace

std::vector<int> FindHangingNodes(const MeshRecord& r)
{
    double mean = 0.0, extent = 0.0;
    SideScale(r, mean, extent);
    // Written this way round, the test also stops on a mean that is not a number; a mesh without
    // sides has mean 0.
    if (!(mean > 0.0)) return {};
    // Cells no smaller than the extent allows the keys to count.
    const NodeGrid grid(r, std::max(mean, extent * 1e-6));
    const double cell = grid.CellSize();
    // The number of the last chord that met the node. Chords count from 1, so 0 means none, and
    // nothing needs clearing between chords.
    std::vector<int> seenBy(static_cast<std::size_t>(r.nodeCount) + 1, 0);
    std::vector<char> hanging(static_cast<std::size_t>(r.nodeCount) + 1, 0);
    int segment = 0;
    for (int ed = 1; ed <= r.edgeCount; ++ed) {
        const MeshEdge* e = r.Edge(ed);
        if (e == nullptr || e->elementList.empty()) continue;
        // The chord, or its two halves at a mid-side node.
        const bool halves = r.Node(e->midNode) != nullptr;
        const std::pair<int, int> chords[2] = {{e->node1, halves ? e->midNode : e->node2}, {e->midNode, e->node2}};
        for (int h = 0; h < (halves ? 2 : 1); ++h) {
            const auto [from, to] = chords[h];
            ++segment;
            const Point a = At(r, from), b = At(r, to), ab = Minus(b, a);
            const double length = std::sqrt(Dot(ab, ab));
            if (!(length > 0.0)) continue;
            const double offset = kHangingNodeOffset * length;
            // A chord of length 10 has an offset of 0.01; with a tolerance of 0.05 only nodes
            // between 0.05 and 9.95 along it count, and a tolerance of 5 leaves nothing to test.
            const double endGap = std::max(offset, static_cast<double>(r.coincidenceTolerance));
            if (2.0 * endGap >= length) continue;
            auto test = [&](int n) {
                // The samples of a long chord search overlapping cells, so one node can come up
                // several times.
                if (seenBy[static_cast<std::size_t>(n)] == segment) return;
                seenBy[static_cast<std::size_t>(n)] = segment;
                if (n == e->node1 || n == e->node2 || n == e->midNode || hanging[static_cast<std::size_t>(n)]) return;
                const Point ap = Minus(At(r, n), a);
                const double along = Dot(ap, ab) / length;
                if (along <= endGap || along >= length - endGap) return;
                // By Pythagoras this is the squared distance from the chord. On a chord of 10, a
                // node 4 along and 0.008 aside gives 16.000064 - 16 = 0.000064, within 0.01
                // squared, 0.0001.
                if (Dot(ap, ap) - along * along > offset * offset) return;
                if (!HeldBy(r, *e, n)) hanging[static_cast<std::size_t>(n)] = 1;
            };
            // The cells of the chord's box, widened by the offset; a long chord's by
            // samples along it no further apart than a cell, each with the cells around it.
            Point low{}, high{};
            for (std::size_t d = 0; d < 3; ++d) {
                low[d] = std::min(a[d], b[d]) - offset;
                high[d] = std::max(a[d], b[d]) + offset;
            }
            const std::array<int, 3> lo = grid.Cell(low), hi = grid.Cell(high);
            const long long cells = (hi[0] - lo[0] + 1LL) * (hi[1] - lo[1] + 1LL) * (hi[2] - lo[2] + 1LL);
            // A box of 3 x 3 x 3 cells is searched whole. A diagonal chord across 100 cells per
            // axis would have about a million in its box, but needs only 175 samples of 125 cells
            // each.
            if (cells <= kBoxCells) {
                for (int i = lo[0]; i <= hi[0]; ++i)
                    for (int j = lo[1]; j <= hi[1]; ++j)
                        for (int k = lo[2]; k <= hi[2]; ++k) grid.Nodes({i, j, k}, test);
                continue;
            }
            const int steps = std::max(1, static_cast<int>(std::ceil(length / cell)));
            // A node within the offset of the chord is no further from some sample than half a
            // cell plus the offset, so this reach covers it; an offset of 0.2 cells gives 2.
            const int reach = 1 + static_cast<int>(std::ceil(offset / cell));
            for (int s = 0; s <= steps; ++s) {
                const double t = static_cast<double>(s) / steps;
                const std::array<int, 3> c = grid.Cell({a[0] + t * ab[0], a[1] + t * ab[1], a[2] + t * ab[2]});
                for (int i = -reach; i <= reach; ++i)
                    for (int j = -reach; j <= reach; ++j)
                        for (int k = -reach; k <= reach; ++k) grid.Nodes({c[0] + i, c[1] + j, c[2] + k}, test);
            }
        }
    }
    std::vector<int> found;
    for (int n = 1; n <= r.nodeCount; ++n)
        if (hanging[static_cast<std::size_t>(n)]) found.push_back(n);
    return found;
}
