/*
 * Tests the nodes, edges and elements of a MeshRecord for numbered kinds of defects and enters the
 * hits through AddDefect. RunMeshChecks sets the coincidence tolerance first and then takes the
 * kinds through RunCheckKind, which clears the old entries of a kind and hands over to per-entity
 * predicates or to passes that label free-edge loops and connected regions. After edits,
 * RecheckTouched moves touched entries to the pending lists, tests those again and repeats the
 * whole-mesh kinds. The tests rest on geometric measures that read the record without changing it.
 * A result of 1 from a check or run means it stopped early.
 */
#include "MeshChecks.h"

#include "CoincidentNodes.h"
#include "HangingNodes.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr double kDegrees = 57.295776;

// Two elements whose directions across their common edge lie within about 25
// degrees of each other lie on each other.
constexpr double kOnEachOtherCos = 0.9;

// The output must not be the same array as an input, because c[0] is written before a[0] and b[0]
// are read for the other components.
void Cross(const double a[3], const double b[3], double c[3])
{
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Length(const double a[3]) { return std::sqrt(Dot(a, a)); }

// A free edge borders exactly one element, so callers may read elementList[0] once this holds. A
// null edge is not free.
bool IsFree(const MeshEdge* e) { return e != nullptr && e->elementList.size() == 1; }

int SideOf(const MeshElement& m, int edge)
{
    for (int j = 0; j < m.edgeCount && j < static_cast<int>(m.edgeList.size()); ++j)
        if (m.edgeList[static_cast<size_t>(j)] == edge) return j;
    return -1;
}

// Smallest angle at n between the direction to k and its free-edge neighbours;
// with exclude > 0 only free edges of another element than exclude count.
double SmallestAngleAt(const MeshRecord& r, int n, int k, int exclude)
{
    // 361 lies above any real angle, so a node without a qualifying neighbour never passes a test
    // such as "at most 50 degrees".
    double best = 361.0;
    const MeshNode* p = r.Node(n);
    if (p == nullptr) return best;
    for (int ed : p->edgeList) {
        const MeshEdge* e = r.Edge(ed);
        if (!IsFree(e)) continue;
        const int x = OtherEdgeEnd(*e, n);
        if (x == k) continue;
        if (exclude > 0 && e->elementList[0] == exclude) continue;
        best = std::min(best, AngleAtNode(r, k, n, x));
    }
    return best;
}

// Searches the edges around a for the one ending at b. Edge numbers start at 1, so 0 stands for
// "no such edge".
int EdgeBetween(const MeshRecord& r, int a, int b)
{
    const MeshNode* p = r.Node(a);
    if (p == nullptr) return 0;
    for (int ed : p->edgeList) {
        const MeshEdge* e = r.Edge(ed);
        if (e != nullptr && OtherEdgeEnd(*e, a) == b) return ed;
    }
    return 0;
}

// Labels the loops of free edges from 2 on, the longest (first on ties) as 2;
// sizes[label] = edges of the loop.
int LabelFreeLoops(MeshRecord& r, std::vector<int>& sizes)
{
    for (int ed = 1; ed <= r.edgeCount; ++ed)
        if (MeshEdge* e = r.Edge(ed)) e->freeLoop = 0;
    std::vector<double> lengths;
    sizes.assign(2, 0);
    lengths.assign(2, 0.0);
    int label = 2;
    for (int start = 1; start <= r.edgeCount; ++start) {
        MeshEdge* s = r.Edge(start);
        if (!IsFree(s) || s->freeLoop != 0) continue;
        s->freeLoop = label;
        int count = 1;
        double length = NodeDistance(r, s->node1, s->node2);
        // The walk leaves by node1 and is closed once it comes back to node2. For a triangular
        // hole with edges 1-2, 2-3 and 3-1 it starts at 1 with target 2, takes 3-1, then 2-3, and
        // stops with a count of 3.
        const int target = s->node2;
        int current = s->node1;
        while (current != target) {
            int next = 0;
            // Where loops touch at a node, the first unlabelled free edge in the node's list is
            // followed. Each step labels an edge, so the walk must end.
            for (int ed : r.Node(current)->edgeList) {
                MeshEdge* e = r.Edge(ed);
                if (IsFree(e) && e->freeLoop == 0) {
                    next = ed;
                    break;
                }
            }
            if (next == 0) break;  // an open chain ends the loop here
            MeshEdge* e = r.Edge(next);
            e->freeLoop = label;
            ++count;
            const int other = OtherEdgeEnd(*e, current);
            length += NodeDistance(r, current, other);
            current = other;
        }
        sizes.push_back(count);
        lengths.push_back(length);
        ++label;
    }
    if (label == 2) return 0;
    int outer = 2;
    for (int l = 3; l < label; ++l)
        if (lengths[static_cast<size_t>(l)] > lengths[static_cast<size_t>(outer)]) outer = l;
    // Exchanges the two labels instead of renumbering, so all others stay. With lengths 4, 10 and
    // 6 for labels 2, 3 and 4, loop 3 becomes 2, loop 2 becomes 3 and loop 4 keeps its label. The
    // sizes must be swapped along, since CheckConnectivity looks them up by label.
    if (outer != 2) {
        for (int ed = 1; ed <= r.edgeCount; ++ed) {
            MeshEdge* e = r.Edge(ed);
            if (e == nullptr) continue;
            if (e->freeLoop == outer) e->freeLoop = 2;
            else if (e->freeLoop == 2) e->freeLoop = outer;
        }
        std::swap(sizes[2], sizes[static_cast<size_t>(outer)]);
    }
    return 0;
}

// Kind 6, entered on free edges. LabelFreeLoops has to run first, because the rule applied to an
// edge depends on whether its loop is the outer one (label 2), a long inner one or a short inner
// one.
int CheckConnectivity(MeshRecord& r)
{
    int live = 0;
    for (int e = 1; e <= r.elementCount && live == 0; ++e) live += r.Element(e) != nullptr;
    if (live == 0) return 1;
    std::vector<int> sizes;
    std::vector<char> entered;
    try {
        LabelFreeLoops(r, sizes);
        entered.assign(static_cast<size_t>(r.edgeCount) + 1, 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    std::vector<std::vector<int>> loopEdges;  // filled on first use
    for (int ed = 1; ed <= r.edgeCount; ++ed) {
        const MeshEdge* e = r.Edge(ed);
        if (!IsFree(e) || entered[static_cast<size_t>(ed)]) continue;
        const int label = e->freeLoop;
        bool defect = false;
        // Edges of the outer loop are judged one by one. SlitAngle leaves out free edges of the
        // same element, so a sharp corner formed by a single element passes, while borders of two
        // different elements that meet at 50 degrees or less count as a slit.
        if (label == 2) {
            defect = SlitAngle(r, e->node1, e->node2) <= 50.0 || SlitAngle(r, e->node2, e->node1) <= 50.0;
        } else if (sizes[static_cast<size_t>(label)] > 6) {
            // An inner loop of more than 6 edges is judged as a whole: one corner of 50 degrees or
            // less enters every edge of the loop. Here edges of the same element count too.
            if (SmallestFreeEdgeAngle(r, e->node1, e->node2) <= 50.0 ||
                SmallestFreeEdgeAngle(r, e->node2, e->node1) <= 50.0) {
                try {
                    // The lists for all labels are built together in one scan of the edges, so
                    // that further loops with a sharp corner need no scan of their own.
                    if (loopEdges.empty()) {
                        loopEdges.resize(sizes.size());
                        for (int x = 1; x <= r.edgeCount; ++x)
                            if (const MeshEdge* f = r.Edge(x); IsFree(f) && f->freeLoop > 0)
                                loopEdges[static_cast<size_t>(f->freeLoop)].push_back(x);
                    }
                } catch (const std::bad_alloc&) {
                    return 1;
                }
                for (int x : loopEdges[static_cast<size_t>(label)]) {
                    // The entered flags keep the outer scan from testing these edges again when it
                    // reaches them later.
                    if (entered[static_cast<size_t>(x)]) continue;
                    entered[static_cast<size_t>(x)] = 1;
                    if (AddDefect(r, 6, x) != 0) return 1;
                }
                continue;
            }
        } else {
            // An inner loop of up to 6 edges is a defect on every edge, whatever its angles.
            defect = true;
        }
        if (defect) {
            entered[static_cast<size_t>(ed)] = 1;
            if (AddDefect(r, 6, ed) != 0) return 1;
        }
    }
    return 0;
}

// Kind 18. Fills each connected region from a seed element over shared edges, using an explicit
// stack instead of recursion, and sums its area. The region with the largest area becomes region
// 1, and every element outside it is entered as a defect.
int CheckMultipleMesh(MeshRecord& r)
{
    std::vector<int> stack;
    std::vector<double> area(1, 0.0);
    try {
        for (int e = 1; e <= r.elementCount; ++e)
            if (MeshElement* m = r.Element(e)) m->meshRegion = 0;
        int label = 0;
        for (int seed = 1; seed <= r.elementCount; ++seed) {
            MeshElement* s = r.Element(seed);
            if (s == nullptr || s->meshRegion != 0) continue;
            ++label;
            area.push_back(0.0);
            s->meshRegion = label;
            stack.push_back(seed);
            while (!stack.empty()) {
                const int e = stack.back();
                stack.pop_back();
                const MeshElement* m = r.Element(e);
                area[static_cast<size_t>(label)] += ElementArea(r, e - 1);
                for (int ed : m->edgeList) {
                    const MeshEdge* edge = r.Edge(ed);
                    if (edge == nullptr) continue;
                    for (int x : edge->elementList) {
                        if (x == e) continue;
                        MeshElement* o = r.Element(x);
                        if (o != nullptr && o->meshRegion == 0) {
                            // Labelled when pushed, not when popped, so that no element gets onto
                            // the stack twice and its area is added only once.
                            o->meshRegion = label;
                            stack.push_back(x);
                        }
                        // With elements 1, 2 and 3 listed on one edge, 1 leads to 2, and both 2
                        // and 3 lead to 1. Element 3 is therefore not reached from 1 or 2 through
                        // this edge.
                        break;  // the first other element of the edge
                    }
                }
            }
        }
        if (label > 1) {
            int largest = 1;
            // The strict comparison keeps the lowest label when areas are equal. The two labels
            // are then exchanged, so region numbers stay unique.
            for (int l = 2; l <= label; ++l)
                if (area[static_cast<size_t>(l)] > area[static_cast<size_t>(largest)]) largest = l;
            if (largest != 1)
                for (int e = 1; e <= r.elementCount; ++e) {
                    MeshElement* m = r.Element(e);
                    if (m == nullptr) continue;
                    if (m->meshRegion == largest) m->meshRegion = 1;
                    else if (m->meshRegion == 1) m->meshRegion = largest;
                }
        }
    } catch (const std::bad_alloc&) {
        return 1;
    }
    for (int e = 1; e <= r.elementCount; ++e) {
        const MeshElement* m = r.Element(e);
        if (m != nullptr && m->meshRegion != 1 && AddDefect(r, 18, e) != 0) return 1;
    }
    return 0;
}

int CheckHangingNodes(MeshRecord& r)
{
    std::vector<int> found;
    try {
        found = FindHangingNodes(r);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    for (int n : found)
        if (AddDefect(r, 19, n) != 0) return 1;
    return 0;
}

bool HasRepeatedNode(const MeshElement& m)
{
    for (int i = 0; i < m.nodeCount; ++i)
        for (int j = i + 1; j < m.nodeCount; ++j)
            if (m.nodeList[i] == m.nodeList[j]) return true;
    return false;
}

// Kind 17. Counts corners that are nearly closed (up to 15 or from 345 degrees) and corners that
// are nearly straight or beyond (from 165 degrees). Two of the first sort or one of the second
// make the element a candidate; an angle of 350 counts in both.
bool IsIllShaped(const MeshRecord& r, int e)
{
    double a[4];
    const int n = ElementAngles(r, e - 1, a);
    int i = 0, j = 0;
    for (int k = 0; k < n; ++k) {
        if (a[k] <= 15.0 || a[k] >= 345.0) ++i;
        if (a[k] >= 165.0) ++j;
    }
    if (i <= 1 && j == 0) return false;
    // A candidate triangle is spared when it has at least 0.15 of the area of some neighbour. With
    // area 2 beside areas 10 and 20 the ratios are 0.2 and 0.1, the larger one counts, and it
    // passes. Without neighbours the ratio is hugely negative, so the triangle stays a defect.
    return !(n == 3 && AreaRatioToNeighbours(r, e) >= 0.15);
}

// The element test of kinds 0 and 9 to 17.
bool ElementDefect(const MeshRecord& r, int kind, int e)
{
    // The element must exist; callers test r.Element(e) for null first.
    const MeshElement& m = *r.Element(e);
    double a[4];
    switch (kind) {
    case 0: return HasRepeatedNode(m);
    case 9: return FindDuplicateElement(r, e - 1) != 0;
    case 10: return m.type == 1 && WarpageAngle(r, e - 1) > r.warpageAngle;
    case 11: return ElementAspectRatio(r, e - 1, r.coincidenceTolerance) > r.aspectRatioLimit;
    case 12:
    case 13:
    case 14:
    case 15: {
        const bool triangleKind = kind <= 13;
        if ((m.type == 2) != triangleKind) return false;
        const int n = ElementAngles(r, e - 1, a);
        const double limit = kind == 12 ? r.triMinAngle : kind == 13 ? r.triMaxAngle : kind == 14 ? r.quadMinAngle : r.quadMaxAngle;
        for (int k = 0; k < n; ++k)
            if ((kind == 12 || kind == 14) ? a[k] < limit : a[k] > limit) return true;
        return false;
    }
    // Written as a negated comparison so that a ratio that is not a number counts as a defect as
    // well.
    case 16: return m.type == 1 && !(JacobianRatio(r, e - 1) >= r.jacobianRatioLimit);
    case 17: return IsIllShaped(r, e);
    default: return false;
    }
}

}  // namespace

// Both nodes must exist, as neither pointer is tested. The subtraction is done in double, so that
// nearby nodes far from the origin lose no further digits.
void NodeVector(const MeshRecord& r, int from, int to, double v[3])
{
    const MeshNode* a = r.Node(from);
    const MeshNode* b = r.Node(to);
    v[0] = static_cast<double>(b->x) - a->x;
    v[1] = static_cast<double>(b->y) - a->y;
    v[2] = static_cast<double>(b->z) - a->z;
}

int ExtremeAngleCorner(const double angles[4], int count, bool largest)
{
    int k = 0;
    for (int j = 1; j < count; ++j)
        if (largest ? angles[j] > angles[k] : angles[j] < angles[k]) k = j;
    return k;
}

// Depends on the loop labels that LabelFreeLoops last left on the edges. A free edge that has not
// been labelled since still carries its old value, and one with label 0 is counted.
int CountedFreeEdges(const MeshRecord& r, int e)
{
    const MeshElement* m = r.Element(e);
    if (m == nullptr) return 0;
    int count = 0;
    for (int ed : m->edgeList) {
        const MeshEdge* edge = r.Edge(ed);
        if (edge != nullptr && edge->elementList.size() == 1 && std::abs(edge->freeLoop) != 2) ++count;
    }
    return count;
}

double NodeDistance(const MeshRecord& r, int a, int b)
{
    double v[3];
    NodeVector(r, a, b, v);
    return Length(v);
}

double AngleBetween(const double u[3], const double v[3])
{
    const double lu = Length(u), lv = Length(v);
    // A side shorter than 0.0001 has no usable direction and gives 0 degrees, so collapsed sides
    // show up as very sharp corners in the angle tests.
    if (lu < 0.0001 || lv < 0.0001) return 0.0;
    // Rounding can push the cosine of parallel vectors slightly past 1, for which acos would
    // return not a number.
    const double c = std::clamp(Dot(u, v) / (lu * lv), -1.0, 1.0);
    return std::acos(c) * kDegrees;
}

double AngleAtNode(const MeshRecord& r, int a, int b, int c)
{
    double u[3], v[3];
    NodeVector(r, b, a, u);
    NodeVector(r, b, c, v);
    return AngleBetween(u, v);
}

double TriangleArea(const MeshRecord& r, int a, int b, int c)
{
    double u[3], v[3], w[3];
    NodeVector(r, a, b, u);
    NodeVector(r, a, c, v);
    Cross(u, v, w);
    return 0.5 * Length(w);
}

// Sums plain triangles: a type 1 element is split along the diagonal from its first to its third
// node, type 4 is a fan of eight triangles around node 8, and type 5 is three corner triangles
// plus the middle one. Missing elements and other types give 0.
double ElementArea(const MeshRecord& r, int index)
{
    const MeshElement* m = r.Element(index + 1);
    if (m == nullptr) return 0.0;
    const int* n = m->nodeList;
    if (m->type == 2) return TriangleArea(r, n[0], n[1], n[2]);
    if (m->type == 1) return TriangleArea(r, n[0], n[1], n[2]) + TriangleArea(r, n[0], n[2], n[3]);
    if (m->type == 4) {
        double a = 0.0;
        for (int k = 0; k < 8; ++k) a += TriangleArea(r, n[k], n[(k + 1) % 8], n[8]);
        return a;
    }
    if (m->type == 5)
        return TriangleArea(r, n[0], n[1], n[5]) + TriangleArea(r, n[1], n[2], n[3]) +
               TriangleArea(r, n[5], n[3], n[4]) + TriangleArea(r, n[1], n[3], n[5]);
    return 0.0;
}

namespace {

// The direction in which a side leaves its first corner (fromFirst) or its
// second towards the other: the chord of a linear side, the tangent of the
// parabola through corner, mid-side node and corner of a quadratic one.
void SideDirectionAt(const MeshRecord& r, const MeshElement& m, int side, bool fromFirst, double d[3])
{
    int a = 0, b = 0;
    SideNodes(m, side, a, b);
    const int from = m.nodeList[fromFirst ? a : b], to = m.nodeList[fromFirst ? b : a];
    NodeVector(r, from, to, d);
    const int mid = SideMidNode(m, side);
    if (mid <= 0) return;
    double h[3];
    NodeVector(r, from, mid, h);
    // The parabola through 0 at t = 0, h at t = 1/2 and d at t = 1 has the tangent 4h - d at its
    // start. With d = (2, 0) and h = (1, 0.5) this gives (2, 2), a side leaving at 45 degrees. A
    // mid-side node halfway along the chord gives back the chord itself.
    for (int i = 0; i < 3; ++i) d[i] = 4.0 * h[i] - d[i];
}

}  // namespace

// AngleBetween cannot exceed 180 degrees, so re-entrant corners are found in a second step: each
// corner also gets a normal, and one that points against the normal of a reference corner marks
// its corner as re-entrant. Only the first n entries of angles are written.
int ElementAngles(const MeshRecord& r, int index, double angles[4])
{
    const MeshElement* m = r.Element(index + 1);
    if (m == nullptr) return 0;
    const bool quadratic = IsQuadraticType(m->type);
    const int n = quadratic ? CornerCount(*m) : std::min(m->nodeCount, 4);
    double normal[4][3];
    for (int k = 0; k < n; ++k) {
        double next[3], prev[3];
        if (quadratic) {
            SideDirectionAt(r, *m, k, true, next);
            SideDirectionAt(r, *m, (k + n - 1) % n, false, prev);
        } else {
            NodeVector(r, m->nodeList[k], m->nodeList[(k + 1) % n], next);
            NodeVector(r, m->nodeList[k], m->nodeList[(k + n - 1) % n], prev);
        }
        angles[k] = AngleBetween(next, prev);
        Cross(next, prev, normal[k]);
    }
    // The reference must be a corner with a dependable normal, so the first one strictly between
    // 15 and 100 degrees is preferred.
    int reference = -1;
    for (int k = 0; k < n && reference < 0; ++k)
        if (angles[k] > 15.0 && angles[k] < 100.0) reference = k;
    // No corner in the preferred range: one between 15 and 165 degrees will do, the last such
    // corner winning. With more than one nearly closed or nearly straight corner the normals say
    // too little, and the angles are returned as measured.
    if (reference < 0) {
        int extreme = 0;
        for (int k = 0; k < n; ++k)
            if (angles[k] < 15.0 || angles[k] > 165.0) ++extreme;
        if (extreme > 1) return n;
        for (int k = 0; k < n; ++k)
            if (angles[k] >= 15.0 && angles[k] <= 165.0) reference = k;
        if (reference < 0) return n;
    }
    // For corners (0,0), (4,0), (1,1), (0,4) the first has 90 degrees and is the reference. At
    // (1,1) the measured angle is about 126.9 and the normal is opposed, so it becomes 233.1; with
    // the two corners of 18.4 the sum is 360 again.
    for (int k = 0; k < n; ++k)
        if (k != reference && Dot(normal[k], normal[reference]) < 0.0 && angles[k] > 15.0) angles[k] = 360.0 - angles[k];
    return n;
}

double ElementAspectRatio(const MeshRecord& r, int index, double tolerance)
{
    const MeshElement* m = r.Element(index + 1);
    if (m == nullptr) return 0.0;
    const bool quadratic = IsQuadraticType(m->type);
    const int sides = quadratic ? CornerCount(*m) : m->nodeCount;
    double shortest = DBL_MAX, longest = 0.0;
    for (int k = 0; k < sides; ++k) {
        int a = 0, b = 0;
        if (quadratic) SideNodes(*m, k, a, b);
        // The length of a quadratic side is taken over its mid-side node, as the sum of both
        // halves. This relies on that node being stored directly after the side's first corner.
        const double d = quadratic ? NodeDistance(r, m->nodeList[a], m->nodeList[a + 1]) +
                                         NodeDistance(r, m->nodeList[a + 1], m->nodeList[b])
                                   : NodeDistance(r, m->nodeList[k], m->nodeList[(k + 1) % m->nodeCount]);
        // An element with a side below the tolerance gets ratio 0, which exceeds no positive
        // limit, so kind 11 does not report it. It also keeps the division away from tiny lengths.
        if (d < tolerance) return 0.0;
        shortest = std::min(shortest, d);
        longest = std::max(longest, d);
    }
    return shortest > 0.0 ? longest / shortest : 0.0;
}

// Compares the normals at opposite corners, each taken from the two sides meeting there, and
// returns the larger angle. For a unit square with its third corner raised by 1 the pairs differ
// by about 54.7 and 60 degrees, so the result is 60.
double WarpageAngle(const MeshRecord& r, int index)
{
    const MeshElement* m = r.Element(index + 1);
    if (m == nullptr || m->type != 1) return 0.0;
    double e[4][3], c[4][3];
    for (int k = 0; k < 4; ++k) NodeVector(r, m->nodeList[k], m->nodeList[(k + 1) % 4], e[k]);
    Cross(e[3], e[0], c[0]);
    Cross(e[0], e[1], c[1]);
    Cross(e[1], e[2], c[2]);
    Cross(e[2], e[3], c[3]);
    // The FLT_MIN floor makes a flat quadrilateral return a tiny positive value; 0 is left for a
    // missing element or another type.
    return std::max({AngleBetween(c[0], c[2]), AngleBetween(c[1], c[3]), static_cast<double>(FLT_MIN)});
}

// Projects the four corners into the element's plane and evaluates the Jacobian determinant of the
// bilinear mapping at the 2 by 2 Gauss points; the result is the smallest over the largest. A
// parallelogram gives 1. It reads the stored normal and centroid, so these must be up to date.
double JacobianRatio(const MeshRecord& r, int index)
{
    const MeshElement* m = r.Element(index + 1);
    if (m == nullptr || m->type != 1) return 0.0;
    const double n[3] = {m->normalX, m->normalY, m->normalZ};
    double side[3], a1[3], a2[3];
    NodeVector(r, m->nodeList[0], m->nodeList[1], side);
    Cross(n, side, a1);
    const double l1 = Length(a1);
    if (l1 < 1e-10) return 0.0;
    for (double& v : a1) v /= l1;
    // a1, a2 and the normal form a right-handed system, so a quadrilateral running
    // counterclockwise about its normal gets positive determinants.
    Cross(n, a1, a2);
    const double l2 = Length(a2);
    if (l2 < 1e-10) return 0.0;
    for (double& v : a2) v /= l2;
    double u[4], w[4];
    for (int k = 0; k < 4; ++k) {
        const MeshNode* p = r.Node(m->nodeList[k]);
        const double d[3] = {p->x - m->centroidX, p->y - m->centroidY, p->z - m->centroidZ};
        u[k] = Dot(d, a1);
        w[k] = Dot(d, a2);
    }
    static const double xiK[4] = {-1, 1, 1, -1}, etaK[4] = {-1, -1, 1, 1};
    const double g = 1.0 / std::sqrt(3.0);
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (int q = 0; q < 4; ++q) {
        const double xi = xiK[q] * g, eta = etaK[q] * g;
        double j11 = 0, j12 = 0, j21 = 0, j22 = 0;
        for (int k = 0; k < 4; ++k) {
            const double dXi = 0.25 * xiK[k] * (1 + etaK[k] * eta);
            const double dEta = 0.25 * etaK[k] * (1 + xiK[k] * xi);
            j11 += dXi * u[k];
            j12 += dXi * w[k];
            j21 += dEta * u[k];
            j22 += dEta * w[k];
        }
        // For a trapezoid with base corners at x = -2 and 2, top corners at -1 and 1 and height 2
        // the determinant is 1.5 - 0.5 eta. At eta = -0.577 and 0.577 that is 1.79 and 1.21, a
        // ratio of about 0.68.
        const double det = j11 * j22 - j12 * j21;
        lo = std::min(lo, det);
        hi = std::max(hi, det);
    }
    return hi != 0.0 ? lo / hi : 0.0;
}

// Angle between the normals of the two elements at an edge: 0 when they continue flat, towards 180
// when one is folded back over the other. Edges with any other number of elements give 0 and so
// are never folded for a non-negative limit.
double FoldAngle(const MeshRecord& r, int index)
{
    const MeshEdge* e = r.Edge(index + 1);
    if (e == nullptr || e->elementList.size() != 2) return 0.0;
    const MeshElement* a = r.Element(e->elementList[0]);
    const MeshElement* b = r.Element(e->elementList[1]);
    if (a == nullptr || b == nullptr) return 0.0;
    double na[3] = {a->normalX, a->normalY, a->normalZ};
    double nb[3] = {b->normalX, b->normalY, b->normalZ};
    const int sa = SideOf(*a, index + 1), sb = SideOf(*b, index + 1);
    // Consistently oriented neighbours run along their common edge in opposite directions. If both
    // run the same way, one normal is reversed first; otherwise a flat pair would measure 180
    // degrees.
    if (sa >= 0 && sb >= 0 && SideDirection(r, *a, sa) == SideDirection(r, *b, sb))
        for (double& v : nb) v = -v;
    return AngleBetween(na, nb);
}

bool IsFoldedEdge(const MeshRecord& r, int edge) { return FoldAngle(r, edge - 1) > r.foldedAngle; }

bool ElementsLieOnEachOther(const MeshRecord& r, int edge)
{
    const MeshEdge* e = r.Edge(edge);
    if (e == nullptr || e->elementList.size() <= 2) return false;
    double along[3];
    NodeVector(r, e->node1, e->node2, along);
    const double length = Length(along);
    // The negated test also turns away a length that is not a number.
    if (!(length > 0.0)) return false;
    for (double& v : along) v /= length;
    // Per element the unit direction from the edge to its centre, across the edge.
    std::vector<std::array<double, 3>> across;
    for (int x : e->elementList) {
        const MeshElement* m = r.Element(x);
        if (m == nullptr) continue;
        double w[3] = {0.0, 0.0, 0.0};
        for (int k = 0; k < m->nodeCount; ++k) {
            double d[3];
            NodeVector(r, e->node1, m->nodeList[k], d);
            for (int i = 0; i < 3; ++i) w[i] += d[i] / m->nodeCount;
        }
        const double t = Dot(w, along);
        // Taking out the part along the edge leaves the direction straight across it, so elements
        // whose centres sit at different places along the edge still compare correctly.
        for (int i = 0; i < 3; ++i) w[i] -= t * along[i];
        const double l = Length(w);
        if (!(l > 0.0)) continue;
        across.push_back({w[0] / l, w[1] / l, w[2] / l});
    }
    // One close pair is enough. Three sheets spread evenly at 120 degrees give cosines of -0.5,
    // and a T-junction gives 0 and -1, so neither reaches 0.9.
    for (std::size_t i = 0; i < across.size(); ++i)
        for (std::size_t j = i + 1; j < across.size(); ++j)
            if (Dot(across[i].data(), across[j].data()) > kOnEachOtherCos) return true;
    return false;
}

int CountElementsOnEachOther(const MeshRecord& r)
{
    int count = 0;
    for (int ed = 1; ed <= r.edgeCount; ++ed) count += ElementsLieOnEachOther(r, ed) ? 1 : 0;
    return count;
}

double AreaRatioAtNode(const MeshRecord& r, int index)
{
    const MeshNode* p = r.Node(index + 1);
    if (p == nullptr || p->elementList.empty()) return 0.0;
    double lo = DBL_MAX, hi = 0.0;
    for (int e : p->elementList) {
        const double a = ElementArea(r, e - 1);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    // An element without area beside one with area gives the greatest possible ratio and so a
    // defect, while a node whose elements all have no area counts as even.
    if (lo <= 0.0) return hi > 0.0 ? DBL_MAX : 1.0;
    return hi / lo;
}

double AreaRatioToNeighbours(const MeshRecord& r, int element)
{
    const MeshElement* m = r.Element(element);
    if (m == nullptr) return 1.0;
    const double own = ElementArea(r, element - 1);
    // Starts below any real ratio. An element without neighbours returns this negative value,
    // which fails a test such as "at least 0.15".
    double best = -FLT_MAX;
    for (int ed : m->edgeList) {
        const MeshEdge* e = r.Edge(ed);
        if (e == nullptr) continue;
        for (int x : e->elementList) {
            if (x == element) continue;
            const double a = ElementArea(r, x - 1);
            // A neighbour without area would mean dividing by zero; it counts as a very large
            // ratio instead.
            best = std::max(best, a == 0.0 ? 1e5 : own / a);
            break;
        }
    }
    return best;
}

int FindDuplicateElement(const MeshRecord& r, int index)
{
    const MeshElement* m = r.Element(index + 1);
    if (m == nullptr) return 0;
    const int corners = IsQuadraticType(m->type) ? CornerCount(*m) : m->nodeCount;
    for (int k = 0; k < corners; ++k) {
        // Candidates come from the elements around each corner, so the mesh is not searched as a
        // whole. The corner nodes must exist, since the node pointer is not tested.
        for (int o : r.Node(CornerNode(*m, k))->elementList) {
            if (o == index + 1) continue;
            const MeshElement* other = r.Element(o);
            if (other == nullptr) continue;
            int shared = 0;
            for (int c = 0; c < corners; ++c)
                for (int d = 0; d < other->nodeCount; ++d)
                    if (other->nodeList[d] == CornerNode(*m, c)) {
                        ++shared;
                        break;
                    }
            // Ordinary neighbours share the two corners of an edge; a third common corner means
            // that the elements overlap.
            if (shared > 2) return o;
        }
    }
    return 0;
}

double EdgeCurvature(const MeshRecord& r, int edge)
{
    const MeshEdge* e = r.Edge(edge);
    if (e == nullptr || r.Node(e->midNode) == nullptr) return 0.0;
    double c[3], m[3], x[3];
    NodeVector(r, e->node1, e->node2, c);
    NodeVector(r, e->node1, e->midNode, m);
    const double lc = Length(c);
    if (lc < 0.0001 || Length(m) < 0.0001) return 0.0;
    Cross(c, m, x);
    // The cross product is the chord length times the distance, hence two divisions. A chord of 2
    // with its middle node 0.5 off the line gives 1 / 2 / 2 = 0.25. A node on the line but off
    // centre gives 0.
    return Length(x) / lc / lc;  // the distance of m from the chord's line, over the chord
}

// Sums one characteristic length per element and divides by the number of live nodes, not
// elements. A single unit square gives 1.414 / 4, about 0.354. A mesh without nodes gives 0.
double LengthScale(const MeshRecord& r)
{
    double sum = 0.0;
    int nodes = 0;
    for (int n = 1; n <= r.nodeCount; ++n) nodes += r.Node(n) != nullptr;
    for (int e = 1; e <= r.elementCount; ++e) {
        const MeshElement* m = r.Element(e);
        if (m == nullptr) continue;
        // The first node's opposite: the third node of a quadrilateral, the second of a
        // triangle, the opposite corner of a nine-node and the next corner of a six-node element.
        const int opposite = m->type == 1 ? 2 : m->type == 4 ? 4 : m->type == 5 ? 2 : 1;
        sum += NodeDistance(r, m->nodeList[0], m->nodeList[opposite]);
    }
    return nodes > 0 ? sum / nodes : 0.0;
}

double SmallestFreeEdgeAngle(const MeshRecord& r, int node, int other) { return SmallestAngleAt(r, node, other, 0); }

double SlitAngle(const MeshRecord& r, int node, int other)
{
    const MeshEdge* e = r.Edge(EdgeBetween(r, node, other));
    // If the nodes share no edge, 0 is passed on and nothing is excluded, which makes the result
    // the same as SmallestFreeEdgeAngle.
    const int element = e != nullptr && !e->elementList.empty() ? e->elementList[0] : 0;
    return SmallestAngleAt(r, node, other, element);
}

namespace {

// The node test of kinds 1 to 3; kind 2 asks the coincident nodes at the record's tolerance.
bool NodeDefect(const MeshRecord& r, int kind, int n, const CoincidentNodes* coincident)
{
    const MeshNode* p = r.Node(n);
    if (kind == 1) return p->elementList.empty();
    // Only kind 2 uses coincident, so the other kinds may pass null.
    if (kind == 2) return coincident->Has(n);
    return AreaRatioAtNode(r, n - 1) > r.areaRatioLimit;
}

// The edge test of kinds 4, 5 and 7.
bool EdgeDefect(const MeshRecord& r, int kind, int ed)
{
    if (kind == 5) return r.Edge(ed)->elementList.size() > 2;
    if (kind == 7) return IsFoldedEdge(r, ed);
    return r.Edge(ed)->midNode > 0 && EdgeCurvature(r, ed) > r.curvatureLimit;
}

// Moves the touched entries of a class to the pending list and tests each for the
// kinds; nodes for kind 2 through coincident.
int RetestTouched(MeshRecord& r, MeshEntityClass cls, std::initializer_list<int> kinds,
                  const CoincidentNodes* coincident = nullptr)
{
    DefectList& touched = r.touched[cls];
    DefectList& pending = r.pending[cls];
    // Takes entries off the head until the list is empty. The index entry is erased while the
    // entry still exists, as its entity number is the key.
    while (DefectEntry* entry = touched.head) {
        touched.head = entry->next;
        if (touched.head != nullptr) touched.head->prev = nullptr;
        touched.index.erase(entry->entity);
        const int id = entry->entity;
        const bool live = cls == kNodeClass ? r.Node(id) != nullptr
                          : cls == kEdgeClass ? r.Edge(id) != nullptr
                                              : r.Element(id) != nullptr;
        // The entity was deleted by an edit. Its entry is freed here, and each kind it still
        // carried is taken off defectCount, so that the counts keep matching the entries.
        if (!live) {
            for (int k = 0; k < kMeshCheckKinds; ++k)
                if ((entry->kindBits & (1u << k)) != 0) --r.defectCount[k];
            delete entry;
            continue;
        }
        // The entry itself moves over with its kindBits, so kinds that are not tested again here,
        // such as 5 and 6 for edges, stay recorded until their whole-mesh check runs.
        entry->prev = nullptr;
        entry->next = pending.head;
        if (pending.head != nullptr) pending.head->prev = entry;
        pending.head = entry;
        try {
            pending.index.emplace(id, entry);
        } catch (const std::bad_alloc&) {
            return 1;
        }
        for (int kind : kinds) {
            if (!r.checkEnabled[kind]) continue;
            if (cls == kElementClass) {
                const int type = r.Element(id)->type;
                if ((kind == 10 || kind == 16) && type != 1) continue;
                if ((kind == 12 || kind == 13) && type != 2) continue;
                if ((kind == 14 || kind == 15) && type != 1) continue;
            }
            // The old result goes first, so an entity that an edit has repaired loses its defect,
            // and one that is still bad is entered anew.
            RemoveDefect(r, kind, id);
            const bool hit = cls == kNodeClass   ? NodeDefect(r, kind, id, coincident)
                             : cls == kEdgeClass ? EdgeDefect(r, kind, id)
                                                 : ElementDefect(r, kind, id);
            if (hit && AddDefect(r, kind, id) != 0) return 1;
        }
    }
    return 0;
}

}  // namespace

int RunCheckKind(MeshRecord& r, int kind)
{
    if (kind < 0 || kind >= kMeshCheckKinds || !r.checkEnabled[kind]) return 0;
    // Clearing first makes a repeated run replace the earlier result. A disabled or out-of-range
    // kind returns above, before anything is cleared.
    ClearDefectKind(r, kind);
    switch (kind) {
    case 1:
    case 3:
        for (int n = 1; n <= r.nodeCount; ++n)
            if (r.Node(n) != nullptr && NodeDefect(r, kind, n, nullptr) && AddDefect(r, kind, n) != 0) return 1;
        return 0;
    case 2: {
        std::vector<char> coincident;
        try {
            coincident = CoincidentNodes(r, r.coincidenceTolerance).All();
        } catch (const std::bad_alloc&) {
            return 1;
        }
        for (int n = 1; n <= r.nodeCount; ++n)
            if (coincident[static_cast<std::size_t>(n)] && AddDefect(r, kind, n) != 0) return 1;
        return 0;
    }
    case 4:
    case 5:
    case 7:
        for (int ed = 1; ed <= r.edgeCount; ++ed)
            if (r.Edge(ed) != nullptr && EdgeDefect(r, kind, ed) && AddDefect(r, kind, ed) != 0) return 1;
        return 0;
    case 6: return CheckConnectivity(r);
    case 8: return 0;  // orientation is made consistent before every check
    case 18: return CheckMultipleMesh(r);
    case 19: return CheckHangingNodes(r);
    default:
        for (int e = 1; e <= r.elementCount; ++e)
            if (r.Element(e) != nullptr && ElementDefect(r, kind, e) && AddDefect(r, kind, e) != 0) return 1;
        return 0;
    }
}

int RunMeshChecks(MeshRecord& r)
{
    // Has to come before the checks, because kinds 2 and 11 read this tolerance. For the single
    // unit square above it would be about 0.0035.
    r.coincidenceTolerance = static_cast<float>(0.01 * LengthScale(r));
    // The first failure ends the run. On a mesh without elements an enabled kind 6 fails, so the
    // kinds after it are not reached.
    for (int k = 0; k < kMeshCheckKinds; ++k)
        if (RunCheckKind(r, k) != 0) return 1;
    return 0;
}

int RunMeshChecksOnCurrent()
{
    MeshRecord* r = CurrentMeshRecord();
    return r == nullptr || RunMeshChecks(*r) > 0 ? 1 : 0;
}

int RecheckTouched(MeshRecord& r)
{
    // The nodes as the edits left them, for the coincident pairs.
    std::optional<CoincidentNodes> coincident;
    try {
        // Built once with the stored tolerance, which is not recomputed after an edit, so the
        // results stay comparable with the run that set it.
        coincident.emplace(r, r.coincidenceTolerance);
        // Pairs that an edit pulled apart.
        std::vector<int> apart;
        // Only pending entries need this, as their nodes may have lost a partner without being
        // touched themselves; touched nodes are tested again below. Numbers are collected first
        // and removed after the walk, so the list does not change while it is being read.
        for (const DefectEntry* e = r.pending[kNodeClass].head; e != nullptr; e = e->next)
            if ((e->kindBits & (1u << 2)) != 0 && (r.Node(e->entity) == nullptr || !coincident->Has(e->entity)))
                apart.push_back(e->entity);
        for (int n : apart) RemoveDefect(r, 2, n);
        // Nodes an edit brought onto others: the others are examined again too.
        std::vector<int> joined;
        if (r.checkEnabled[2])
            for (const DefectEntry* e = r.touched[kNodeClass].head; e != nullptr; e = e->next)
                if (r.Node(e->entity) != nullptr)
                    for (int m : coincident->Partners(e->entity)) joined.push_back(m);
        // Must happen before RetestTouched empties the touched list, or the partners would not be
        // examined.
        for (int m : joined)
            if (MarkTouched(r, kNodeClass, m) != 0) return 1;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    if (RetestTouched(r, kNodeClass, {1, 2, 3}, &*coincident) != 0 || RetestTouched(r, kEdgeClass, {4, 7}) != 0 ||
        RetestTouched(r, kElementClass, {0, 9, 10, 11, 16, 17, 12, 13, 14, 15}) != 0)
        return 1;
    // These kinds depend on more than the touched entities: one edit can join or split loops and
    // regions far away. They are therefore run over the whole mesh, after the entries have moved
    // to the pending lists.
    for (int kind : {5, 6, 18, 19})
        if (r.checkEnabled[kind] && (ClearDefectKind(r, kind), RunCheckKind(r, kind) != 0)) return 1;
    PruneDefectLists(r);
    return 0;
}

int RecheckFolded(MeshRecord& r) { return RunCheckKind(r, 7); }
