/*
 * Holds a mesh in flat tables for display and picking, and derives normals, centres and window
 * positions from it. The tables are 1-based: record 0 is unused, and node or element n starts at n
 * times the record width. Construction fills the tables and then computes everything that does not
 * depend on the view. Picking works on window positions, so ProjectToScreen has to run first and
 * again after each change of view. A pick collects the elements with the nearest window centres,
 * tests them in order of depth and then turns the window position back into a point on the chosen
 * element.
 */
#include "DisplayMesh.h"

#include "ElementNormals.h"
#include "GeometryUtilities.h"
#include "MeshMeasures.h"
#include "MessageSink.h"
#include "QZVException.h"
#include "ViewState.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Window position used for a corner whose node number is invalid, so that lookups need no null
// test.
constexpr int kZeroWindow[3] = {0, 0, 0};

// Converts before the multiplication, so table offsets are worked out in size_t and not in int.
std::size_t Sz(int i) { return static_cast<std::size_t>(i); }

void Cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Divides by the length when it exceeds 1e-10.
void NormaliseIfLong(double v[3])
{
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 1e-10) {
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
}

// Local points A and B per corner of the node-normal rule.
constexpr double kQuadCornerAB[4][4] = {{0, -1, -1, 0}, {1, 0, 0, -1}, {0, 1, 1, 0}, {-1, 0, 0, 1}};
// Each row holds the local coordinates of A and then of B. Their order gives (A - corner) x (B -
// corner) the same direction at each corner: with corner 1 at (1, 0) the differences are (-0.5,
// 0.1) and (-0.5, 0), whose cross product is +0.05.
constexpr double kTriCornerAB[3][4] = {{0.5, 0, 0, 0.5}, {0.5, 0.1, 0.5, 0}, {0, 0.5, 0.1, 0.5}};

}  // namespace

DisplayMesh::DisplayMesh(int nodeCount, int elementCount, int maxNodeId, int maxElementId, const int* nodeIds,
                         const int* elementIds, const int* propertyIds, const double* coordinates,
                         const int* connectivity, const int* attributes)
{
    // These checks stand outside the try block, so bad arguments reach the caller as exceptions,
    // while lack of memory ends in a message and an empty mesh.
    if (nodeCount < 0 || elementCount < 0) throw QZVExceptionInput("DisplayMesh: negative count");
    if ((nodeCount > 0 && (nodeIds == nullptr || coordinates == nullptr)) ||
        (elementCount > 0 &&
         (elementIds == nullptr || propertyIds == nullptr || connectivity == nullptr || attributes == nullptr)))
        throw QZVExceptionNullPointer("DisplayMesh: missing table");
    try {
        m_nodeCount = nodeCount;
        m_elementCount = elementCount;
        m_highestNodeId = maxNodeId;
        m_highestElementId = maxElementId;
        if (nodeCount > 0) {
            // The caller's tables must contain the unused record 0 as well: for 10 nodes 33
            // doubles are read, and node 10 is at 30 to 32.
            m_coordinates.assign(coordinates, coordinates + 3 * (Sz(nodeCount) + 1));
            m_nodeIds.assign(nodeIds, nodeIds + Sz(nodeCount) + 1);
        } else {
            // Even without nodes record 0 exists, so taking its address stays valid.
            m_coordinates.assign(3, 0.0);
            m_nodeIds.assign(1, 0);
        }
        if (elementCount > 0) {
            m_connectivity.assign(connectivity, connectivity + 4 * (Sz(elementCount) + 1));
            m_propertyIds.assign(propertyIds, propertyIds + Sz(elementCount) + 1);
            m_elementIds.assign(elementIds, elementIds + Sz(elementCount) + 1);
            m_attributes.assign(attributes, attributes + 4 * (Sz(elementCount) + 1));
        } else {
            m_connectivity.assign(4, 0);
            m_propertyIds.assign(1, 0);
            m_elementIds.assign(1, 0);
            m_attributes.assign(4, 0);
        }
        // A triangle, marked by 2 in its fourth attribute, gets its first node repeated as fourth.
        // The constructor from a BasicMesh recognises triangles by the same repetition.
        for (int e = 1; e <= elementCount; ++e)
            if (m_attributes[4 * Sz(e) + 3] == 2) m_connectivity[4 * Sz(e) + 3] = m_connectivity[4 * Sz(e)];
        ComputeAll();
    } catch (const std::bad_alloc&) {
        ShowCoreMessage(QZV_MSG_NO_MEMORY, QZV_TEXT_NO_MEMORY);
        ReleaseAll();
    }
}

DisplayMesh::DisplayMesh(const BasicMesh* mesh)
{
    try {
        if (mesh == nullptr) {
            ReleaseAll();
            return;
        }
        m_nodeCount = mesh->GetNodeCount();
        m_elementCount = mesh->GetElementCount();
        m_coordinates = mesh->Coordinates();
        m_connectivity = mesh->Connectivity();
        m_propertyIds = mesh->PropertyIds();
        // A BasicMesh brings no IDs here, so nodes and elements are numbered by position and the
        // highest ID equals the count.
        m_highestNodeId = m_nodeCount;
        m_highestElementId = m_elementCount;
        m_nodeIds.resize(Sz(m_nodeCount) + 1);
        for (int i = 0; i <= m_nodeCount; ++i) m_nodeIds[Sz(i)] = i;
        m_elementIds.resize(Sz(m_elementCount) + 1);
        m_attributes.assign(4 * (Sz(m_elementCount) + 1), 0);
        for (int e = 0; e <= m_elementCount; ++e) m_elementIds[Sz(e)] = e;
        for (int e = 1; e <= m_elementCount; ++e) {
            int* a = &m_attributes[4 * Sz(e)];
            a[0] = 1;
            a[1] = 1;
            a[2] = 0;
            // A fourth node equal to the first marks a triangle: nodes 5, 6, 7, 5 give kind 2,
            // nodes 5, 6, 7, 8 give kind 1.
            a[3] = m_connectivity[4 * Sz(e) + 3] == m_connectivity[4 * Sz(e)] ? 2 : 1;
        }
        ComputeAll();
    } catch (const std::bad_alloc&) {
        ShowCoreMessage(QZV_MSG_NO_MEMORY, QZV_TEXT_NO_MEMORY);
        ReleaseAll();
    }
}

DisplayMesh::DisplayMesh(const DisplayMesh& other) : BasicMesh(other)
{
    try {
        m_nodeIds = other.m_nodeIds;
        m_nodeWindow = other.m_nodeWindow;
        m_nodeNormals = other.m_nodeNormals;
        m_elementIds = other.m_elementIds;
        m_attributes = other.m_attributes;
        m_elementNormals = other.m_elementNormals;
        m_triangleCount = other.m_triangleCount;
        m_quadCount = other.m_quadCount;
        m_highestNodeId = other.m_highestNodeId;
        m_highestElementId = other.m_highestElementId;
        // Window centres are not copied but start at 0, so the copy needs ProjectToScreen before
        // FindElementAt can rank its elements.
        m_windowCx.assign(Sz(m_elementCount) + 1, 0);
        m_windowCy.assign(Sz(m_elementCount) + 1, 0);
        m_windowDepth.assign(Sz(m_elementCount) + 1, 0);
    } catch (const std::bad_alloc&) {
        ShowCoreMessage(QZV_MSG_NO_MEMORY, QZV_TEXT_NO_MEMORY);
        ReleaseAll();
    }
}

DisplayMesh::~DisplayMesh()
{
    m_nodeCount = 0;
    m_elementCount = 0;
}

// Leaves a valid empty mesh: the counts are 0 and the main tables keep record 0. The constructors
// fall back on it when memory runs out, since some tables may then be filled and others not.
void DisplayMesh::ReleaseAll()
{
    m_nodeCount = 0;
    m_elementCount = 0;
    m_coordinates.assign(3, 0.0);
    m_connectivity.assign(4, 0);
    m_propertyIds.assign(1, 0);
    m_nodeIds.assign(1, 0);
    m_elementIds.assign(1, 0);
    m_attributes.assign(4, 0);
    m_nodeWindow.assign(3, 0);
    m_elementNormals.assign(3, 0.0);
    m_nodeNormals.assign(3, 0.0);
    m_windowCx.assign(1, 0);
    m_windowCy.assign(1, 0);
    m_windowDepth.assign(1, 0);
    m_centres.clear();
    m_triangleCount = m_quadCount = 0;
    m_highestNodeId = m_highestElementId = 0;
}

void DisplayMesh::CountKinds()
{
    m_triangleCount = 0;
    for (int e = 1; e <= m_elementCount; ++e)
        if (GetKind(e) == 2) ++m_triangleCount;
    m_quadCount = m_elementCount - m_triangleCount;
}

// The tables must have their full size before the three computations at the end, which write by
// index and do not grow them.
void DisplayMesh::ComputeAll()
{
    CountKinds();
    m_nodeWindow.assign(3 * (Sz(m_nodeCount) + 1), 0);
    m_windowCx.assign(Sz(m_elementCount) + 1, 0);
    m_windowCy.assign(Sz(m_elementCount) + 1, 0);
    m_windowDepth.assign(Sz(m_elementCount) + 1, 0);
    m_elementNormals.assign(3 * (Sz(m_elementCount) + 1), 0.0);
    m_nodeNormals.assign(3 * (Sz(m_nodeCount) + 1), 0.0);
    ComputeElementNormals();
    ComputeNodeNormals();
    ComputeElementCentres();
}

BasicMesh* DisplayMesh::CreateBasicMesh() const
{
    try {
        // Copies only the BasicMesh part, without IDs, normals or window data. The caller owns the
        // result; null means that memory ran out, and no message is shown.
        return new BasicMesh(static_cast<const BasicMesh&>(*this));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Searches the table itself and does not use m_highestNodeId, which holds the number given at
// construction. An empty mesh gives 0.
int DisplayMesh::GetMaxNodeId() const
{
    int m = 0;
    for (int i = 1; i <= m_nodeCount; ++i)
        if (m_nodeIds[Sz(i)] > m) m = m_nodeIds[Sz(i)];
    return m;
}

int DisplayMesh::GetMaxElementId() const
{
    int m = 0;
    for (int e = 1; e <= m_elementCount; ++e)
        if (m_elementIds[Sz(e)] > m) m = m_elementIds[Sz(e)];
    return m;
}

int DisplayMesh::GetCornerCount(int e) const
{
    const int kind = GetKind(e);
    // Other kinds get 1, so the centre computations that divide by the corner count never divide
    // by zero.
    return kind == 1 ? 4 : kind == 2 ? 3 : 1;
}

void DisplayMesh::ComputeElementNormal(int e)
{
    if (e < 1 || e > m_elementCount) return;
    const int* c = &m_connectivity[4 * Sz(e)];
    const int corners = GetCornerCount(e);
    for (int k = 0; k < corners; ++k)
        if (c[k] < 1 || c[k] > m_nodeCount) return;
    if (corners != 3 && corners != 4) return;
    // Quadrilateral: the diagonals (P3 - P1) x (P4 - P2); triangle: (P2 - P1) x (P3 - P2).
    const bool quad = corners == 4;
    const double* p[4] = {};
    for (int k = 0; k < corners; ++k) p[k] = &m_coordinates[3 * Sz(c[k])];
    const double* a0 = p[0];
    const double* a1 = quad ? p[2] : p[1];
    const double* b0 = p[1];
    const double* b1 = quad ? p[3] : p[2];
    const double d1[3] = {a1[0] - a0[0], a1[1] - a0[1], a1[2] - a0[2]};
    const double d2[3] = {b1[0] - b0[0], b1[1] - b0[1], b1[2] - b0[2]};
    double n[3];
    Cross(d1, d2, n);
    // For the unit square the diagonals (1, 1, 0) and (-1, 1, 0) give (0, 0, 2), which becomes (0,
    // 0, 1). An element without area keeps its tiny vector and is not divided by almost zero.
    NormaliseIfLong(n);
    double* out = &m_elementNormals[3 * Sz(e)];
    out[0] = n[0];
    out[1] = n[1];
    out[2] = n[2];
}

void DisplayMesh::ComputeElementNormals()
{
    for (int e = 1; e <= m_elementCount; ++e) ComputeElementNormal(e);
}

int DisplayMesh::ComputeNodeNormals()
{
    // The loop below adds to the table, so old sums must go first; OrientConsistently calls this
    // method again on a filled table.
    std::fill(m_nodeNormals.begin(), m_nodeNormals.end(), 0.0);
    double shape[24];
    for (int e = 1; e <= m_elementCount; ++e) {
        const int corners = GetCornerCount(e);
        if (corners != 3 && corners != 4) continue;
        const int* c = &m_connectivity[4 * Sz(e)];
        // A surface point can be interpolated only if all corners exist, so one bad corner rules
        // out A and B for the whole element.
        bool valid = true;
        for (int k = 0; k < corners; ++k)
            if (c[k] < 1 || c[k] > m_nodeCount) valid = false;
        for (int k = 0; k < corners; ++k) {
            if (c[k] < 1 || c[k] > m_nodeCount) continue;
            const double* p = &m_coordinates[3 * Sz(c[k])];
            // A and B start on the corner itself. If the element is not valid they stay there,
            // both differences are zero and nothing is added to the node.
            double ab[2][3] = {{p[0], p[1], p[2]}, {p[0], p[1], p[2]}};
            if (valid) {
                const double* local = corners == 4 ? kQuadCornerAB[k] : kTriCornerAB[k];
                for (int which = 0; which < 2; ++which) {
                    shape_functions(local[2 * which], local[2 * which + 1], corners, shape);
                    for (int d = 0; d < 3; ++d) {
                        double s = 0.0;
                        // Interpolates the corner coordinates with the shape function values,
                        // which gives the place of A or B on the element.
                        for (int j = 0; j < corners; ++j) s += shape[j] * m_coordinates[3 * Sz(c[j]) + Sz(d)];
                        ab[which][d] = s;
                    }
                }
            }
            const double a[3] = {ab[0][0] - p[0], ab[0][1] - p[1], ab[0][2] - p[2]};
            const double b[3] = {ab[1][0] - p[0], ab[1][1] - p[1], ab[1][2] - p[2]};
            double n[3];
            Cross(a, b, n);
            // Scaling to unit length before adding gives each adjoining element the same weight,
            // whatever its size.
            NormaliseIfLong(n);
            double* out = &m_nodeNormals[3 * Sz(c[k])];
            out[0] += n[0];
            out[1] += n[1];
            out[2] += n[2];
        }
    }
    // The sum is scaled back to unit length: (0, 0, 1) plus (1, 0, 0) becomes about (0.707, 0,
    // 0.707). A node without elements keeps a zero normal.
    for (int i = 1; i <= m_nodeCount; ++i) NormaliseIfLong(&m_nodeNormals[3 * Sz(i)]);
    return m_nodeCount;
}

void DisplayMesh::ComputeElementCentres()
{
    m_centres.assign(3 * (Sz(m_elementCount) + 1), 0.0);
    for (int e = 1; e <= m_elementCount; ++e) {
        const int corners = GetCornerCount(e);
        const int* c = &m_connectivity[4 * Sz(e)];
        double* out = &m_centres[3 * Sz(e)];
        for (int k = 0; k < corners; ++k) {
            if (c[k] < 1 || c[k] > m_nodeCount) continue;
            for (int d = 0; d < 3; ++d) out[d] += m_coordinates[3 * Sz(c[k]) + Sz(d)];
        }
        for (int d = 0; d < 3; ++d) out[d] /= corners;
    }
}

// Stores the window position of each node for this view. The element centres are derived from
// these positions, so they come second.
void DisplayMesh::ProjectToScreen(const ViewState& view)
{
    for (int i = 1; i <= m_nodeCount; ++i) {
        const double* p = &m_coordinates[3 * Sz(i)];
        const float f[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
        view.ProjectToWindow(f, &m_nodeWindow[3 * Sz(i)]);
    }
    ComputeScreenCentres();
}

void DisplayMesh::ComputeScreenCentres()
{
    for (int e = 1; e <= m_elementCount; ++e) {
        const int corners = GetCornerCount(e);
        const int* c = &m_connectivity[4 * Sz(e)];
        int sx = 0;
        int sy = 0;
        int sz = 0;
        for (int k = 0; k < corners; ++k) {
            const int* w = c[k] >= 1 && c[k] <= m_nodeCount ? &m_nodeWindow[3 * Sz(c[k])] : kZeroWindow;
            // Each share is cut to a whole number before adding: 101, 102, 103 and 104 give 25 +
            // 25 + 25 + 26 = 101, not 102. The centres rank candidates in FindElementAt, while its
            // hit test uses the corners.
            sx += w[0] / corners;
            sy += w[1] / corners;
            sz += w[2] / corners;
        }
        m_windowCx[Sz(e)] = sx;
        m_windowCy[Sz(e)] = sy;
        m_windowDepth[Sz(e)] = sz;
    }
}

int DisplayMesh::FindNearestNode(int x, int y) const
{
    // Compares the positions stored by the last ProjectToScreen, so the result belongs to that
    // view.
    return NearestWindowPosition(m_nodeCount, x, y, [this](int i) { return &m_nodeWindow[3 * Sz(i)]; });
}

double DisplayMesh::NodeDistance(int a, int b) const
{
    // A distance cannot be negative, so -1 marks a node number outside the table; NodeAngle
    // returns the same value for one.
    if (a < 1 || a > m_nodeCount || b < 1 || b > m_nodeCount) return -1.0;
    const double* pa = &m_coordinates[3 * Sz(a)];
    const double* pb = &m_coordinates[3 * Sz(b)];
    return std::sqrt((pa[0] - pb[0]) * (pa[0] - pb[0]) + (pa[1] - pb[1]) * (pa[1] - pb[1]) +
                     (pa[2] - pb[2]) * (pa[2] - pb[2]));
}

float DisplayMesh::NodeAngle(int a, int b, int c) const
{
    if (a < 1 || a > m_nodeCount || b < 1 || b > m_nodeCount || c < 1 || c > m_nodeCount) return -1.0f;
    return AngleAtPoint(&m_coordinates[3 * Sz(a)], &m_coordinates[3 * Sz(b)], &m_coordinates[3 * Sz(c)]);
}

bool RayCrossesEdge(int px, int py, int x1, int y1, int x2, int y2)
{
    // R must differ from P in both coordinates so that neither divisor further down can be zero.
    // With px = -10000, r becomes -11000.
    int r = -10000;
    while (r == px || r == py) r -= 1000;
    // Side of each end against the line through P and R = (r, r). An end on
    // the line counts as below it, so a vertex on the ray belongs to exactly
    // one of its two edges and a ray through a vertex is counted once.
    const auto side = [&](int x, int y) {
        // The factors are widened first, because a product of two window distances can exceed int:
        // 50000 times 50000 is already too large.
        return static_cast<long long>(y - py) * (r - px) - static_cast<long long>(x - px) * (r - py);
    };
    const long long f1 = side(x1, y1);
    const long long f2 = side(x2, y2);
    // Past this line f1 and f2 differ, so the division by f1 - f2 is defined. With f1 = 30 and f2
    // = -10 the edge meets the line at t = 0.75.
    if ((f1 > 0) == (f2 > 0)) return false;
    const double t = static_cast<double>(f1) / static_cast<double>(f1 - f2);
    const double x = x1 + t * (x2 - x1);
    const double y = y1 + t * (y2 - y1);
    // Ray parameter of the meeting point: at or beyond P towards R.
    const double u = std::fabs(r - px) >= std::fabs(r - py) ? (x - px) / (r - px) : (y - py) / (r - py);
    return u >= 0.0;
}

// Returns 0 only for a mesh without elements. Otherwise the answer is an element that contains the
// position, else one with a corner exactly on it, else the candidate with the nearest centre.
int DisplayMesh::FindElementAt(double x, double y) const
{
    if (m_elementCount <= 0) return 0;
    // Only the 40 elements with the nearest window centres are examined, which limits the exact
    // tests on large meshes.
    constexpr int kSlots = 40;
    int candidate[kSlots];
    float distance[kSlots];
    int used = 0;
    int worst = 0;
    auto findWorst = [&](int start) {
        int w = start;
        for (int k = 0; k < kSlots; ++k)
            if (distance[k] > distance[w]) w = k;
        return w;
    };
    for (int e = 1; e <= m_elementCount; ++e) {
        const float dx = static_cast<float>(x - m_windowCx[Sz(e)]);
        const float dy = static_cast<float>(y - m_windowCy[Sz(e)]);
        // The squared distance is enough for ranking and saves the root.
        const float d = dx * dx + dy * dy;
        if (used < kSlots) {
            candidate[used] = e;
            distance[used] = d;
            // The farthest candidate matters only once all slots are taken; from then on a nearer
            // element replaces it and the farthest is searched again.
            if (++used == kSlots) worst = findWorst(0);
        } else if (d < distance[worst]) {
            candidate[worst] = e;
            distance[worst] = d;
            worst = findWorst(worst);
        }
    }
    // Largest window depth first.
    int depth[kSlots];
    for (int k = 0; k < used; ++k) depth[k] = m_windowDepth[Sz(candidate[k])];
    // The three arrays are swapped together, since one index k must keep meaning the same
    // candidate in each.
    for (int p = 0; p < used; ++p)
        for (int q = p + 1; q < used; ++q)
            if (depth[q] > depth[p]) {
                std::swap(depth[p], depth[q]);
                std::swap(candidate[p], candidate[q]);
                std::swap(distance[p], distance[q]);
            }
    // The ray test works on whole pixels, so 10.7 becomes 10, while the corner tests below compare
    // the unrounded position.
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    int touched = 0;
    for (int k = 0; k < used; ++k) {
        const int e = candidate[k];
        const int corners = GetCornerCount(e);
        const int* c = &m_connectivity[4 * Sz(e)];
        auto window = [&](int corner) {
            const int n = c[corner];
            return n >= 1 && n <= m_nodeCount ? &m_nodeWindow[3 * Sz(n)] : kZeroWindow;
        };
        const int* last = window(corners - 1);
        // Corner last starts the first edge but is compared as an end only in the final step, so
        // it is tested ahead of the loop.
        if (x == last[0] && y == last[1]) return e;
        int crossings = 0;
        bool endedAtVertex = false;
        for (int j = 0; j < corners && !endedAtVertex; ++j) {
            const int* from = window(j == 0 ? corners - 1 : j - 1);
            const int* to = window(j);
            if (x == to[0] && y == to[1]) {
                // Only the first corner hit in depth order is kept. The search goes on, because a
                // later candidate may contain the position in its interior.
                if (touched == 0) touched = e;
                endedAtVertex = true;
                break;
            }
            if (RayCrossesEdge(ix, iy, from[0], from[1], to[0], to[1])) ++crossings;
        }
        // A position on a corner has an unfinished crossing count, so such an element is not
        // judged by it.
        if (!endedAtVertex && crossings % 2 == 1) return e;
    }
    if (touched != 0) return touched;
    int best = 0;
    for (int k = 0; k < used; ++k)
        if (best == 0 || distance[k] <= distance[best - 1]) best = k + 1;
    return candidate[best - 1];
}

// Returns the smallest barycentric coordinate with its sign reversed: negative inside, 0 on an
// edge, growing outside. For the triangle (0, 0), (1, 0), (0, 1) the point (0.25, 0.25) gives
// -0.25 and the point (2, 0) gives 1.
double TriangleOutsideValue(double x, double y, const double tx[3], const double ty[3])
{
    const double den = (ty[1] - ty[2]) * (tx[0] - tx[2]) + (tx[2] - tx[1]) * (ty[0] - ty[2]);
    // A triangle seen edge-on has no such coordinates; the large value makes it lose against a
    // usable one.
    if (den == 0.0) return 10000.0;
    const double l0 = ((ty[1] - ty[2]) * (x - tx[2]) + (tx[2] - tx[1]) * (y - ty[2])) / den;
    const double l1 = ((ty[2] - ty[0]) * (x - tx[2]) + (tx[0] - tx[2]) * (y - ty[2])) / den;
    const double l2 = 1.0 - l0 - l1;
    return -std::min(l0, std::min(l1, l2));
}

int DisplayMesh::ComputePointOnElement(int element, double x, double y, const ViewState& view, double& X,
                                       double& Y, double& Z) const
{
    if (element < 1 || element > m_elementCount) return 1;
    // A quadrilateral is split along the diagonal from corner 0 to corner 2, and each half is
    // treated as a flat triangle.
    static constexpr int kSub[2][3] = {{0, 1, 2}, {2, 3, 0}};
    const int corners = GetCornerCount(element);
    if (corners < 3) return 1;
    const int* c = &m_connectivity[4 * Sz(element)];
    for (int k = 0; k < corners; ++k)
        if (c[k] < 1 || c[k] > m_nodeCount) return 1;
    const int subCount = corners == 4 ? 2 : 1;
    double bestValue = 0.0;
    int bestSub = -1;
    double wx[3];
    double wy[3];
    double wz[3];
    // Both halves share wx, wy and wz, so these describe whichever half was projected last.
    auto projectSub = [&](int sub) {
        for (int k = 0; k < 3; ++k) {
            const double* p = &m_coordinates[3 * Sz(c[kSub[sub][k]])];
            if (!view.Project(p[0], p[1], p[2], wx[k], wy[k], wz[k])) return false;
        }
        return true;
    };
    for (int sub = 0; sub < subCount; ++sub) {
        if (!projectSub(sub)) return 1;
        const double value = TriangleOutsideValue(x, y, wx, wy);
        if (value < 0.0) {
            bestSub = sub;
            bestValue = value;
            break;
        }
        // With the position outside the halves tried so far, the one it misses by less is kept.
        if (bestSub < 0 || value < bestValue) {
            bestSub = sub;
            bestValue = value;
        }
    }
    // The arrays may hold the other half by now, so the chosen one is projected again before its
    // depths are used.
    if (!projectSub(bestSub)) return 1;
    // The mean depth is the fallback for a position far outside the triangle or a triangle too
    // thin to define a plane, where extrapolation would give wild depths.
    double depth = (wz[0] + wz[1] + wz[2]) / 3.0;
    if (bestValue <= 1.0) {
        const double det = (wy[2] - wy[0]) * (wx[1] - wx[0]) - (wx[2] - wx[0]) * (wy[1] - wy[0]);
        if (std::fabs(det) > 1e-6) {
            const double a = ((wz[1] - wz[0]) * (wy[2] - wy[0]) - (wz[2] - wz[0]) * (wy[1] - wy[0])) / det;
            const double b = ((wx[1] - wx[0]) * (wz[2] - wz[0]) - (wx[2] - wx[0]) * (wz[1] - wz[0])) / det;
            // Evaluates the plane through the three projected corners. With depths 0.2, 0.4, 0.6
            // at (0, 0), (10, 0), (0, 10) the slopes are 0.02 and 0.04, so (5, 5) gives 0.2 + 0.1
            // + 0.2 = 0.5.
            depth = wz[0] + a * (x - wx[0]) + b * (y - wy[0]);
        }
    }
    return view.UnProject(x, y, depth, X, Y, Z) ? 0 : 1;
}

int DisplayMesh::PickSurfacePoint(double x, double y, const ViewState& view, double point[3]) const
{
    const int element = FindElementAt(x, y);
    // Element 0 from an empty mesh fails the range check in ComputePointOnElement and so also ends
    // as -1.
    if (ComputePointOnElement(element, x, y, view, point[0], point[1], point[2]) != 0) return -1;
    return element;
}

int DisplayMesh::OrientConsistently()
{
    ElementNormals normals(*this);
    const int result =
        ElementNormals::MakeConsistent(normals, *this, [this](int e) { ComputeElementNormal(e); });
    // Node normals depend on the corner order of the elements, so they are rebuilt after success;
    // otherwise they stay as they were.
    if (result == 0) ComputeNodeNormals();
    return result;
}

void DisplayMesh::GetBoundingBox(QZVPoint3D& min, QZVPoint3D& max) const
{
    // The limits start reversed so that the first node replaces both. Without nodes they stay that
    // way, and a caller can recognise an empty box by min being greater than max.
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int i = 1; i <= m_nodeCount; ++i)
        for (int d = 0; d < 3; ++d) {
            const float v = static_cast<float>(m_coordinates[3 * Sz(i) + Sz(d)]);
            lo[d] = std::min(lo[d], v);
            hi[d] = std::max(hi[d], v);
        }
    min.Set(lo[0], lo[1], lo[2]);
    max.Set(hi[0], hi[1], hi[2]);
}

bool DisplayMesh::GetShrunkCorner(int element, int corner, QZVPoint3D& point) const
{
    // corner counts from 0, unlike element. The call fails without writing point when the centres,
    // the element, the corner or its node are not available.
    if (m_centres.empty() || element < 1 || element > m_elementCount || corner < 0 ||
        corner >= GetCornerCount(element))
        return false;
    const int n = m_connectivity[4 * Sz(element) + Sz(corner)];
    if (n < 1 || n > m_nodeCount) return false;
    const double* centre = &m_centres[3 * Sz(element)];
    const double* p = &m_coordinates[3 * Sz(n)];
    // Moves the corner a quarter of the way to the element centre, which leaves gaps between
    // neighbours: with the centre at 0 a corner at 4 is placed at 3.
    point.Set(centre[0] + 0.75 * (p[0] - centre[0]), centre[1] + 0.75 * (p[1] - centre[1]),
              centre[2] + 0.75 * (p[2] - centre[2]));
    return true;
}
