#include "CoincidentNodes.h"

#include <algorithm>
#include <cmath>

namespace {

// Cells per axis at most; with one cell of room on either side the index fits
// 21 bits, and three of them one key.
constexpr double kCellsPerAxis = 1 << 20;
constexpr int kIndexBits = 21;

bool Finite(const MeshNode& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

std::uint64_t Pack(std::uint64_t i, std::uint64_t j, std::uint64_t k)
{
    return (i << (2 * kIndexBits)) | (j << kIndexBits) | k;
}

std::uint64_t Field(std::uint64_t key, int axis)
{
    return (key >> ((2 - axis) * kIndexBits)) & ((std::uint64_t{1} << kIndexBits) - 1);
}

}  // namespace

bool NodesCoincide(const MeshNode& a, const MeshNode& b, double t)
{
    // The differences in float, as the positions are held.
    return std::fabs(b.x - a.x) <= t && std::fabs(b.y - a.y) <= t && std::fabs(b.z - a.z) <= t;
}

CoincidentNodes::CoincidentNodes(const MeshRecord& r, double t) : m_record(r), m_tolerance(t)
{
    if (!(t >= 0.0)) return;  // no two nodes lie within a tolerance that is not a number
    double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    std::fill(m_lo, m_lo + 3, HUGE_VAL);
    int count = 0;
    for (int n = 1; n <= r.nodeCount; ++n) {
        const MeshNode* p = r.Node(n);
        if (p == nullptr || !Finite(*p)) continue;
        const double at[3] = {p->x, p->y, p->z};
        for (int d = 0; d < 3; ++d) {
            m_lo[d] = std::min(m_lo[d], at[d]);
            hi[d] = std::max(hi[d], at[d]);
        }
        ++count;
    }
    if (count < 2) return;
    // Two nodes within the tolerance lie in the same or neighbouring cells: a
    // difference within it in float is less than a thousandth more in exact
    // arithmetic, and the cells are larger by a thousandth. Cells are no smaller
    // than the extent allows the keys to count.
    const double extent = std::max({hi[0] - m_lo[0], hi[1] - m_lo[1], hi[2] - m_lo[2]});
    m_cell = std::max(1.001 * t, extent / kCellsPerAxis);
    if (!(m_cell > 0.0)) m_cell = 1.0;  // all nodes at one place and no tolerance
    m_sorted.reserve(static_cast<std::size_t>(count));
    for (int n = 1; n <= r.nodeCount; ++n)
        if (const MeshNode* p = r.Node(n); p != nullptr && Finite(*p)) m_sorted.emplace_back(Key(*p), n);
    std::sort(m_sorted.begin(), m_sorted.end());
}

std::uint64_t CoincidentNodes::Key(const MeshNode& p) const
{
    const double at[3] = {p.x, p.y, p.z};
    std::uint64_t index[3] = {};
    for (int d = 0; d < 3; ++d) {
        // From 1, so that the cell before the first has an index too; an infinite
        // cell puts every node in one.
        const double cell = std::floor((at[d] - m_lo[d]) / m_cell);
        index[d] = 1 + static_cast<std::uint64_t>(std::clamp(cell, 0.0, kCellsPerAxis + 1.0));
    }
    return Pack(index[0], index[1], index[2]);
}

bool CoincidentNodes::Has(int n) const
{
    return Scan(n, [](int) { return true; });
}

std::vector<int> CoincidentNodes::Partners(int n) const
{
    std::vector<int> partners;
    Scan(n, [&partners](int m) {
        partners.push_back(m);
        return false;
    });
    return partners;
}

std::vector<char> CoincidentNodes::All() const
{
    std::vector<char> coincident(static_cast<std::size_t>(m_record.nodeCount) + 1, 0);
    // In key order the first key of each of the nine runs of cells around a
    // node only grows, so each run's start is found by a cursor moving on.
    constexpr std::uint64_t kK = 1, kJ = std::uint64_t{1} << kIndexBits, kI = kJ << kIndexBits;
    std::size_t cursor[9] = {};
    for (const auto& [key, n] : m_sorted) {
        const MeshNode& p = *m_record.Node(n);
        int run = 0;
        bool found = false;
        for (std::uint64_t ii = key - kI; !found && ii <= key + kI; ii += kI)
            for (std::uint64_t first = ii - kJ - kK; !found && first <= ii + kJ - kK; first += kJ, ++run) {
                std::size_t& at = cursor[run];
                while (at < m_sorted.size() && m_sorted[at].first < first) ++at;
                for (std::size_t k = at; k < m_sorted.size() && m_sorted[k].first <= first + 2 * kK; ++k)
                    if (m_sorted[k].second != n && NodesCoincide(p, *m_record.Node(m_sorted[k].second), m_tolerance)) {
                        found = true;
                        break;
                    }
            }
        coincident[static_cast<std::size_t>(n)] = found ? 1 : 0;
    }
    return coincident;
}

bool CoincidentNodes::Scan(int n, const std::function<bool(int)>& found) const
{
    const MeshNode* p = m_record.Node(n);
    if (p == nullptr || m_sorted.empty() || !Finite(*p)) return false;
    const std::uint64_t key = Key(*p);
    const std::uint64_t i = Field(key, 0), j = Field(key, 1), k = Field(key, 2);
    // The cells around are the runs of keys (i + di, j + dj, k - 1 .. k + 1).
    for (std::uint64_t ii = i - 1; ii <= i + 1; ++ii)
        for (std::uint64_t jj = j - 1; jj <= j + 1; ++jj) {
            const std::uint64_t last = Pack(ii, jj, k + 1);
            auto at = std::lower_bound(m_sorted.begin(), m_sorted.end(), std::make_pair(Pack(ii, jj, k - 1), 0));
            for (; at != m_sorted.end() && at->first <= last; ++at)
                if (at->second != n && NodesCoincide(*p, *m_record.Node(at->second), m_tolerance) &&
                    found(at->second))
                    return true;
        }
    return false;
}
