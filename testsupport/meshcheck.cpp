/*
 * Measures a surface mesh and reads one from a NASTRAN file. The main check takes one pass over
 * the elements for counts, areas and directed edges, merges those into undirected edges, and walks
 * the edges used once into loops. A second edge table, from edge to element indices, then serves
 * the fold test and the node checks, and everything ends up in one report. The checks index
 * coordinates by node id without testing it, so each element needs at least one node and valid
 * ids; the reader refuses elements whose ids have no grid point.
 */
#include "meshcheck.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace pellum::testing {

namespace {

// Vector area of an element (half the sum of the fan's cross products), so
// that a non-convex quad counts with the area it covers.
double elemArea(const MeshData& m, const std::vector<int>& e)
{
    double s[3] = {0, 0, 0};
    const auto& a = m.xyz[e[0]];
    for (std::size_t k = 1; k + 1 < e.size(); ++k) {
        const auto& b = m.xyz[e[k]];
        const auto& c = m.xyz[e[k + 1]];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        s[0] += u[1] * v[2] - u[2] * v[1];
        s[1] += u[2] * v[0] - u[0] * v[2];
        s[2] += u[0] * v[1] - u[1] * v[0];
    }
    return 0.5 * std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
}

using V3 = std::array<double, 3>;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Unit normal of an element from the fan of its corners (zero when it has no area).
V3 elemNormal(const MeshData& m, const std::vector<int>& e)
{
    V3 s{0, 0, 0};
    const V3& a = m.xyz[e[0]];
    for (std::size_t k = 1; k + 1 < e.size(); ++k) {
        const V3 u = sub(m.xyz[e[k]], a), v = sub(m.xyz[e[k + 1]], a);
        s[0] += u[1] * v[2] - u[2] * v[1];
        s[1] += u[2] * v[0] - u[0] * v[2];
        s[2] += u[0] * v[1] - u[1] * v[0];
    }
    const double l = std::sqrt(dot(s, s));
    // A zero normal stays zero, so its dot product with a neighbour is 0 and an element without
    // area never counts as folded.
    if (l > 0) s = {s[0] / l, s[1] / l, s[2] / l};
    return s;
}

using EdgeElements = std::map<std::pair<int, int>, std::vector<std::size_t>>;

// Coincident used nodes (closer than tol) and used nodes inside a free edge that its
// element does not hold (a flat element's own corner on its side is joined to it).
void nodeChecks(const MeshData& m, const std::set<int>& used,
                const std::vector<std::pair<int, int>>& freeEdges, const EdgeElements& byEdge, MeshReport& r)
{
    double lo = 1e300, hi = -1e300;
    for (int id : used)
        for (double c : m.xyz[id]) lo = std::min(lo, c), hi = std::max(hi, c);
    // The tolerance grows with the widest spread over all three axes taken together, but never
    // drops below 1e-5: coordinates from 0 to 200 give 2e-3. With no used nodes the spread is
    // negative and the floor of 1.0 applies.
    const double tol = 1e-5 * std::max(1.0, hi - lo);
    std::vector<int> byX(used.begin(), used.end());
    // Sorting by x lets the inner loop stop at the first node more than tol further along, instead
    // of comparing all pairs.
    std::sort(byX.begin(), byX.end(), [&](int a, int b) { return m.xyz[a][0] < m.xyz[b][0]; });
    for (std::size_t i = 0; i < byX.size(); ++i)
        for (std::size_t j = i + 1; j < byX.size() && m.xyz[byX[j]][0] - m.xyz[byX[i]][0] <= tol; ++j) {
            const V3 d = sub(m.xyz[byX[j]], m.xyz[byX[i]]);
            // Counts pairs, not nodes: three nodes at one spot add 3.
            if (dot(d, d) <= tol * tol) ++r.coincidentNodes;
        }
    // A set, because one node can lie inside several free edges and must count once.
    std::set<int> hanging;
    for (const auto& [a, b] : freeEdges) {
        const V3 ab = sub(m.xyz[b], m.xyz[a]);
        const double l2 = dot(ab, ab);
        if (l2 <= 0) continue;
        // A free edge has exactly one element, so front() is its owner. The lookup works because
        // both tables store the smaller node id first.
        const std::vector<int>& own = m.elems[byEdge.at({a, b}).front()];
        for (int id : byX) {
            if (std::find(own.begin(), own.end(), id) != own.end()) continue;
            const V3 ap = sub(m.xyz[id], m.xyz[a]);
            // Position along the edge as a fraction, 0 at a and 1 at b. The outer thousandth at
            // each end is left out, so nodes at the edge's ends are not taken for hanging ones.
            const double t = dot(ap, ab) / l2;
            if (t <= 1e-3 || t >= 1 - 1e-3) continue;
            const V3 off{ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]};
            // Squared form of "no further from the edge than a thousandth of its length". On an
            // edge of length 2, l2 is 4 and the limit 4e-6; a node 0.01 to the side has 1e-4 and
            // does not count.
            if (dot(off, off) <= 1e-6 * l2) hanging.insert(id);
        }
    }
    r.hangingNodes = int(hanging.size());
}

}  // namespace

// When m.uv is not empty it must cover every used node id. Without surfDist the largest surface
// distance stays 0.
MeshReport checkMesh(const MeshData& m,
                     const std::function<double(const std::array<double, 3>&)>& surfDist)
{
    MeshReport r;
    // Directed edge uses: (a, b) -> count.
    std::map<std::pair<int, int>, int> directed;
    std::set<int> used;
    std::vector<double> uvArea;
    for (const auto& e : m.elems) {
        const int n = int(e.size());
        if (n == 3)
            ++r.triangles;
        else if (n == 4)
            ++r.quads;
        else
            ++r.others;
        // A quad 1 2 2 3 has three distinct nodes out of four and is degenerate; it still takes
        // part in all later checks.
        std::set<int> distinct(e.begin(), e.end());
        if (int(distinct.size()) != n) ++r.degenerate;
        for (int k = 0; k < n; ++k) {
            used.insert(e[k]);
            ++directed[{e[k], e[(k + 1) % n]}];
        }
        r.area += elemArea(m, e);
        if (!m.uv.empty()) {
            double a = 0.0;
            for (int k = 0; k < n; ++k) {
                const auto& p = m.uv[e[k]];
                const auto& q = m.uv[e[(k + 1) % n]];
                a += p[0] * q[1] - q[0] * p[1];
            }
            // The sign is the turning direction in (u, v), positive for counter-clockwise, so it
            // must be kept for the majority vote below.
            uvArea.push_back(0.5 * a);
        }
    }
    r.nodesUsed = int(used.size());
    if (!uvArea.empty()) {
        int pos = 0, neg = 0;
        for (double a : uvArea) pos += a > 0, neg += a < 0;
        // The majority decides which turn is right, so a mesh that is mirrored as a whole has no
        // inverted elements. A tie goes to positive, and zero areas do not vote but do count as
        // inverted: 0.5, 0.5, -0.5 and 0 give 2.
        const int sign = pos >= neg ? 1 : -1;
        for (double a : uvArea)
            if (a * sign <= 0.0) ++r.invertedUV;
    }
    // Undirected edges: uses and directions.
    std::map<std::pair<int, int>, std::pair<int, int>> undirected;  // (fwd, bwd)
    // Triangles 1 2 3 and 2 1 4 use edge 1-2 once each way, giving (1, 1), as consistent
    // neighbours do. If both ran from 1 to 2 it would be (2, 0), which is misoriented.
    for (const auto& [k, c] : directed) {
        if (k.first < k.second)
            undirected[{k.first, k.second}].first += c;
        else
            undirected[{k.second, k.first}].second += c;
    }
    std::map<int, std::vector<int>> freeNext;  // free directed edges a -> b
    std::vector<std::pair<int, int>> freeEdges;
    int nfree = 0;
    for (const auto& [k, c] : undirected) {
        const int total = c.first + c.second;
        if (total > 2) ++r.nonManifold;
        if (total == 2 && (c.first == 2 || c.second == 2)) ++r.misoriented;
        if (total == 1) {
            freeEdges.push_back(k);
            // Restores the direction in which the owning element runs along the edge, since the
            // loop walk follows edges head to tail.
            if (c.first == 1)
                freeNext[k.first].push_back(k.second);
            else
                freeNext[k.second].push_back(k.first);
            ++nfree;
        }
    }
    // Walk the free edges into loops.
    std::set<std::pair<int, int>> done;
    int inLoops = 0;
    for (const auto& [a0, outs] : freeNext) {
        for (int b0 : outs) {
            if (done.count({a0, b0})) continue;
            int a = a0, b = b0, len = 0;
            bool closed = false;
            std::vector<std::pair<int, int>> walk;
            while (true) {
                walk.push_back({a, b});
                ++len;
                // Only a return to the starting node closes the loop; meeting another node of the
                // walk again does not.
                if (b == a0) {
                    closed = true;
                    break;
                }
                auto it = freeNext.find(b);
                if (it == freeNext.end()) break;
                int nb = -1;
                for (int c : it->second)
                    if (!done.count({b, c})) {
                        bool inWalk = false;
                        // Edges of the current walk are not in done yet, so they are looked up
                        // here to keep the walk from using one twice.
                        for (auto& w : walk) inWalk = inWalk || (w.first == b && w.second == c);
                        if (!inWalk) nb = c;
                    }
                if (nb < 0) break;
                a = b;
                b = nb;
                if (len > nfree) break;
            }
            // Marked even when the walk did not close, so each free edge belongs to one walk only
            // and those of an unclosed walk are counted as open.
            for (auto& w : walk) done.insert(w);
            if (closed) {
                r.freeLoops.push_back(len);
                inLoops += len;
            }
        }
    }
    r.openFreeEdges = nfree - inLoops;
    // Elements folded onto an edge neighbour.
    EdgeElements byEdge;
    for (std::size_t i = 0; i < m.elems.size(); ++i) {
        const auto& e = m.elems[i];
        for (std::size_t k = 0; k < e.size(); ++k) {
            const int a = e[k], b = e[(k + 1) % e.size()];
            byEdge[{std::min(a, b), std::max(a, b)}].push_back(i);
        }
    }
    std::set<std::size_t> folded;
    for (const auto& [edge, list] : byEdge) {
        if (list.size() != 2) continue;
        const V3 n1 = elemNormal(m, m.elems[list[0]]), n2 = elemNormal(m, m.elems[list[1]]);
        // Both elements of the pair are recorded, and the set counts an element once however many
        // neighbours it folds onto. Normals follow the node order, so a misoriented pair in a flat
        // mesh has a dot product of -1 and is counted here too.
        if (dot(n1, n2) < -0.5) folded.insert(list[0]), folded.insert(list[1]);
    }
    r.folded = int(folded.size());
    nodeChecks(m, used, freeEdges, byEdge, r);
    if (surfDist)
        for (int id : used) r.maxSurfDist = std::max(r.maxSurfDist, surfDist(m.xyz[id]));
    return r;
}

std::string MeshReport::summary() const
{
    std::ostringstream s;
    s << "tria " << triangles << ", quad " << quads << ", other " << others << ", nodes "
      << nodesUsed << ", free loops [";
    for (std::size_t k = 0; k < freeLoops.size(); ++k) s << (k ? " " : "") << freeLoops[k];
    s << "], open free edges " << openFreeEdges << ", non-manifold " << nonManifold
      << ", misoriented " << misoriented << ", inverted (u,v) " << invertedUV << ", degenerate "
      << degenerate << ", folded " << folded << ", coincident nodes " << coincidentNodes
      << ", hanging nodes " << hangingNodes << ", area " << area << ", max surface distance " << maxSurfDist;
    return s.str();
}

namespace {

std::string field(const std::string& line, std::size_t from, std::size_t len)
{
    // Cards may end early; a field past the end is empty, which num reads as 0. Without this test
    // substr would throw once from exceeds the line length.
    if (line.size() <= from) return {};
    return line.substr(from, len);
}

double num(const std::string& s)
{
    std::string t;
    for (char c : s)
        if (c != ' ') t += c;
    if (t.empty()) return 0.0;
    // NASTRAN short exponents: 1.5-3 stands for 1.5e-3.
    for (std::size_t k = 1; k < t.size(); ++k)
        if ((t[k] == '-' || t[k] == '+') && t[k - 1] != 'E' && t[k - 1] != 'e') {
            // The search starts at the second character, so a leading sign is no exponent: -1.5+2
            // becomes -1.5E+2, that is -150.
            t.insert(k, "E");
            break;
        }
    // Throws on text that is no number or is out of range; readNastran turns that into its error
    // message.
    return std::stod(t);
}

}  // namespace

// Replaces m.xyz and m.elems and leaves m.uv as it was. When an element refers to a missing grid
// point, m.xyz is already replaced although the result is false.
bool readNastran(const std::filesystem::path& file, MeshData& m, std::string& error)
{
    std::ifstream in(file);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    std::map<int, std::array<double, 3>> grid;
    std::vector<std::vector<int>> elemsByLabel;
    std::string line;
    try {
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Must be tested before plain GRID, whose prefix also matches this card. Fields here
            // are 16 wide, and z stands on the following line.
            if (line.rfind("GRID*", 0) == 0) {
                const int id = int(num(field(line, 8, 16)));
                const double x = num(field(line, 40, 16)), y = num(field(line, 56, 16));
                std::string l2;
                if (!std::getline(in, l2)) {
                    error = "GRID* without its second line";
                    return false;
                }
                grid[id] = {x, y, num(field(l2, 8, 16))};
            } else if (line.rfind("GRID", 0) == 0) {
                const int id = int(num(field(line, 8, 8)));
                grid[id] = {num(field(line, 24, 8)), num(field(line, 32, 8)), num(field(line, 40, 8))};
            } else if (line.rfind("CQUAD4", 0) == 0 || line.rfind("CTRIA3", 0) == 0) {
                // The second letter tells CQUAD4 from CTRIA3. Node ids start at column 24 counted
                // from 0, so a quad reads columns 24, 32, 40 and 48.
                const int n = line[1] == 'Q' ? 4 : 3;
                std::vector<int> e;
                for (int k = 0; k < n; ++k) e.push_back(int(num(field(line, 24 + 8 * k, 8))));
                elemsByLabel.push_back(e);
            }
        }
    } catch (const std::exception&) {
        error = std::string("bad number in ") + file.string() + ": " + line;
        return false;
    }
    int maxId = 0;
    for (auto& [id, p] : grid) maxId = std::max(maxId, id);
    // Node ids serve directly as indices, so gaps in the numbering hold filler points at the
    // origin. The grid.count test below keeps elements from using them, and it runs after the
    // whole file is read so that elements may precede their grid points.
    m.xyz.assign(maxId + 1, {0, 0, 0});
    for (auto& [id, p] : grid) m.xyz[id] = p;
    for (auto& e : elemsByLabel)
        for (int id : e)
            if (id <= 0 || id > maxId || !grid.count(id)) {
                error = "element refers to a missing GRID";
                return false;
            }
    m.elems = std::move(elemsByLabel);
    return true;
}

std::vector<double> freeLoopAreas(const MeshData& m)
{
    std::map<std::pair<int, int>, int> count;
    for (const auto& e : m.elems)
        for (std::size_t k = 0; k < e.size(); ++k) {
            const int a = e[k], b = e[(k + 1) % e.size()];
            ++count[{std::min(a, b), std::max(a, b)}];
        }
    // Neighbours are stored both ways, so the walk needs no consistent element orientation, unlike
    // the one in checkMesh.
    std::map<int, std::vector<int>> nbr;
    for (const auto& [edge, c] : count)
        if (c == 1) nbr[edge.first].push_back(edge.second), nbr[edge.second].push_back(edge.first);
    std::set<int> seen;
    std::vector<double> areas;
    for (const auto& [start, list] : nbr) {
        if (seen.count(start)) continue;
        std::vector<int> ids{start};
        seen.insert(start);
        int prev = start, cur = list.front();
        while (cur != start && !seen.count(cur)) {
            ids.push_back(cur);
            seen.insert(cur);
            const auto& n = nbr[cur];
            if (n.size() != 2) break;  // a non-manifold point: checkMesh reports it
            // Goes on to the neighbour it did not come from, which keeps the walk from turning
            // back.
            const int next = n[0] == prev ? n[1] : n[0];
            prev = cur, cur = next;
        }
        double a = 0;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto& p = m.xyz[ids[i]];
            const auto& q = m.xyz[ids[(i + 1) % ids.size()]];
            a += p[0] * q[1] - q[0] * p[1];
        }
        // The absolute value makes the walking direction irrelevant. A rectangle (0,0), (2,0),
        // (2,1), (0,1) sums to 4 and gives 2; z plays no part.
        areas.push_back(0.5 * std::fabs(a));
    }
    std::sort(areas.rbegin(), areas.rend());
    return areas;
}

}  // namespace pellum::testing
