/*
 * Keeps a growable array of plane vertices and measures, moves and tests the closed polygon they
 * form. Growth of the block goes through Reserve, which raises the capacity but not the count, so
 * each caller sets the count itself once memory is there. The extreme-vertex queries treat levels
 * within 0.001 as equal and then choose by x, while the convexity and crossing tests rest on the
 * plane routines.
 */
#include "Polygon2D.h"

#include "PlaneRoutines.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

void PolygonVertex::Normalize()
{
    // A vector shorter than 0.001 stays as it is, so callers cannot count on unit length
    // afterwards. (3, 4) has length 5 and becomes (0.6, 0.8).
    const double len = std::sqrt(x * x + y * y);
    if (len >= 0.001) {
        x /= len;
        y /= len;
    }
}

void PolygonVertex::Rotate(double degrees)
{
    const double r = degrees * kPolyDegToRad;
    const double c = std::cos(r);
    const double s = std::sin(r);
    // The new x waits in nx because the y formula still needs the old x.
    const double nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
}

bool PolygonVertex::IsNear(const PolygonVertex& o) const
{
    return std::fabs(x - o.x) < 0.001 && std::fabs(y - o.y) < 0.001;
}

void PolygonVertex::Swap(PolygonVertex& o)
{
    std::swap(x, o.x);
    std::swap(y, o.y);
}

Polygon2D::Polygon2D(int n)
{
    // A failed allocation leaves the count at 0, the only sign of it a caller gets.
    if (n > 0 && Reserve(n)) {
        std::memset(static_cast<void*>(m_vertices), 0, sizeof(PolygonVertex) * static_cast<std::size_t>(n));
        m_count = n;
    }
}

Polygon2D::Polygon2D(const PolygonVertex* vertices, int n)
{
    if (n > 0 && vertices != nullptr && Reserve(n)) {
        for (int i = 0; i < n; ++i)
            m_vertices[i] = PolygonVertex(vertices[i].x, vertices[i].y);
        m_count = n;
    }
}

Polygon2D::Polygon2D(const Polygon2D& other) { Assign(other); }

Polygon2D& Polygon2D::operator=(const Polygon2D& other)
{
    Assign(other);
    return *this;
}

void Polygon2D::Free()
{
    std::free(m_vertices);
    m_vertices = nullptr;
    m_count = 0;
    m_capacity = 0;
}

bool Polygon2D::Reserve(int n)
{
    if (n <= m_capacity)
        return true;
    // Capacity doubles from 8, so n = 20 gives 8, 16, 32. Past 2^29 a further doubling could
    // overflow int, hence the jump to n itself.
    int capacity = m_capacity > 0 ? m_capacity : 8;
    while (capacity < n)
        capacity = capacity > (1 << 29) ? n : capacity * 2;
    // A failed realloc keeps the old block alive, so the members change only after the null test.
    // A successful one may move the block, which ends the life of pointers and references from
    // GetVertex or operator[].
    void* block = std::realloc(m_vertices, sizeof(PolygonVertex) * static_cast<std::size_t>(capacity));
    if (block == nullptr)
        return false;
    m_vertices = static_cast<PolygonVertex*>(block);
    m_capacity = capacity;
    return true;
}

bool Polygon2D::Resize(int n)
{
    // A size of zero or less gives the memory back, whereas shrinking to a positive size keeps the
    // capacity.
    if (n <= 0) {
        Free();
        return true;
    }
    if (!Reserve(n))
        return false;
    // Only the new tail is zeroed; otherwise vertices dropped by an earlier shrink would reappear
    // here.
    if (n > m_count)
        std::memset(static_cast<void*>(m_vertices + m_count), 0,
                    sizeof(PolygonVertex) * static_cast<std::size_t>(n - m_count));
    m_count = n;
    return true;
}

void Polygon2D::Assign(const Polygon2D& other)
{
    if (&other == this)
        return;
    if (!Resize(other.m_count))
        return;
    for (int i = 0; i < other.m_count; ++i)
        m_vertices[i] = PolygonVertex(other.m_vertices[i].x, other.m_vertices[i].y);
}

// The vertex comes by value, so an element of this same polygon can be appended even when Reserve
// moves the block.
bool Polygon2D::Append(PolygonVertex v)
{
    if (!Reserve(m_count + 1))
        return false;
    m_vertices[m_count++] = PolygonVertex(v.x, v.y);
    return true;
}

bool Polygon2D::Insert(int i, PolygonVertex v)
{
    if (!Reserve(m_count + 1))
        return false;
    // Needs i in 0..count; i equal to the count moves nothing and appends. With 4 vertices and i =
    // 1, vertices 1 to 3 move to 2 to 4.
    std::memmove(static_cast<void*>(m_vertices + i + 1), m_vertices + i,
                 sizeof(PolygonVertex) * static_cast<std::size_t>(m_count - i));
    m_vertices[i] = PolygonVertex(v.x, v.y);
    ++m_count;
    return true;
}

void Polygon2D::Remove(int i)
{
    if (i < m_count - 1)
        std::memmove(static_cast<void*>(m_vertices + i), m_vertices + i + 1,
                     sizeof(PolygonVertex) * static_cast<std::size_t>(m_count - i - 1));
    --m_count;
}

void Polygon2D::Reverse()
{
    // Swap exchanges coordinates only, so the reference slots stay at their indices. The signed
    // area changes sign.
    for (int i = 0, j = m_count - 1; i < j; ++i, --j)
        m_vertices[i].Swap(m_vertices[j]);
}

double Polygon2D::SignedArea() const
{
    if (m_count < 3)
        return 0.0;
    // Half the sum of the edge cross products, the closing edge added after the loop. The corners
    // (0,0), (2,0), (2,1), (0,1) sum to 4 and give 2; in reverse order they give -2.
    double sum = 0.0;
    for (int i = 0; i < m_count - 1; ++i)
        sum += m_vertices[i].x * m_vertices[i + 1].y - m_vertices[i].y * m_vertices[i + 1].x;
    sum += m_vertices[m_count - 1].x * m_vertices[0].y - m_vertices[0].x * m_vertices[m_count - 1].y;
    return sum / 2.0;
}

double Polygon2D::Perimeter() const
{
    if (m_count < 2)
        return 0.0;
    double sum = 0.0;
    // The modulo adds the closing edge, so two vertices 5 apart give 10, there and back.
    for (int i = 0; i < m_count; ++i)
        sum += Distance2D(m_vertices[i], m_vertices[(i + 1) % m_count]);
    return sum;
}

void Polygon2D::GetBoundingBox(float box[4], bool initialise) const
{
    // Without initialise the box grows from its present values, which lets several polygons share
    // one box. The empty box is inverted so that the first vertex replaces all four limits; a
    // polygon without vertices leaves it inverted.
    if (initialise) {
        box[0] = 3.4028235e38f;
        box[1] = -3.4028235e38f;
        box[2] = -3.4028235e38f;
        box[3] = 3.4028235e38f;
    }
    for (int i = 0; i < m_count; ++i) {
        const float x = static_cast<float>(m_vertices[i].x);
        const float y = static_cast<float>(m_vertices[i].y);
        if (x < box[0]) box[0] = x;
        if (x > box[1]) box[1] = x;
        if (y > box[2]) box[2] = y;
        if (y < box[3]) box[3] = y;
    }
}

void Polygon2D::MakeBoundingRectangle(Polygon2D& out, int mode) const
{
    float box[4];
    GetBoundingBox(box, true);
    double xmin = box[0], xmax = box[1], ymax = box[2], ymin = box[3];
    if (mode == 1) {
        xmin -= 1.0;
        xmax += 1.0;
    } else if (mode == 0) {
        ymin -= 1.0;
        ymax += 1.0;
    }
    // This corner order runs clockwise, so a rectangle in an empty out has negative signed area
    // until it is reversed.
    out.Append({xmax, ymin});
    out.Append({xmin, ymin});
    out.Append({xmin, ymax});
    out.Append({xmax, ymax});
}

void Polygon2D::Translate(const PolygonVertex& v)
{
    for (int i = 0; i < m_count; ++i) {
        m_vertices[i].x += v.x;
        m_vertices[i].y += v.y;
    }
}

void Polygon2D::Rotate(double a)
{
    if (a == 0.0 || a == 360.0 || a == 720.0 || a == 1080.0)
        return;
    // Half turns only flip signs, which keeps coordinates exact where the sine of a rounded pi
    // would not be zero. Only these listed angles match; -180 takes the general path.
    if (a == 180.0 || a == 540.0 || a == 900.0) {
        for (int i = 0; i < m_count; ++i)
            m_vertices[i].SetXY(-m_vertices[i].x, -m_vertices[i].y);
        return;
    }
    const double r = a * kPolyDegToRad;
    const double c = std::cos(r);
    const double s = std::sin(r);
    for (int i = 0; i < m_count; ++i) {
        const double x = m_vertices[i].x;
        const double y = m_vertices[i].y;
        m_vertices[i].SetXY(x * c - y * s, x * s + y * c);
    }
}

void Polygon2D::RotateAbout(double degrees, const PolygonVertex& centre)
{
    // The centre must be at the origin while Rotate runs. For centre (1, 1) and 180 degrees, (2,
    // 1) goes to (1, 0), (-1, 0) and then (0, 1).
    Translate({-centre.x, -centre.y});
    Rotate(degrees);
    Translate(centre);
}

PolygonVertex Polygon2D::GetLowestVertex() const
{
    if (m_count == 0)
        return {};
    PolygonVertex c = m_vertices[0];
    for (int i = 1; i < m_count; ++i) {
        const PolygonVertex& v = m_vertices[i];
        // A clearly lower vertex wins outright; on nearly equal levels the smaller x does. (2,
        // 0.0005) therefore replaces (5, 0) although it lies slightly higher.
        if (c.y - v.y > 0.001)
            c = v;
        else if (std::fabs(c.y - v.y) < 0.001 && v.x < c.x)
            c = v;
    }
    return PolygonVertex(c.x, c.y);
}

PolygonVertex Polygon2D::GetHighestVertex() const
{
    if (m_count == 0)
        return {};
    PolygonVertex c = m_vertices[0];
    for (int i = 1; i < m_count; ++i) {
        const PolygonVertex& v = m_vertices[i];
        // Mirrors GetLowestVertex, except that nearly equal levels go to the larger x.
        if (v.y - c.y > 0.001)
            c = v;
        else if (std::fabs(c.y - v.y) < 0.001 && v.x > c.x)
            c = v;
    }
    return PolygonVertex(c.x, c.y);
}

namespace {

// Among the vertices within 0.001 of the level of start, the leftmost or rightmost.
PolygonVertex ExtremeOnLevel(const PolygonVertex* v, int n, PolygonVertex start, bool left)
{
    // The level stays that of start; taking it from c would let the band drift as c changes.
    const double level = start.y;
    PolygonVertex c = start;
    for (int i = 0; i < n; ++i) {
        if (std::fabs(level - v[i].y) >= 0.001)
            continue;
        if (left ? v[i].x < c.x : v[i].x > c.x)
            c = v[i];
    }
    return PolygonVertex(c.x, c.y);
}

}  // namespace

PolygonVertex Polygon2D::GetBottomLeftVertex() const
{
    return ExtremeOnLevel(m_vertices, m_count, GetLowestVertex(), true);
}

PolygonVertex Polygon2D::GetBottomRightVertex() const
{
    return ExtremeOnLevel(m_vertices, m_count, GetLowestVertex(), false);
}

PolygonVertex Polygon2D::GetTopLeftVertex() const
{
    return ExtremeOnLevel(m_vertices, m_count, GetHighestVertex(), true);
}

PolygonVertex Polygon2D::GetTopRightVertex() const
{
    return ExtremeOnLevel(m_vertices, m_count, GetHighestVertex(), false);
}

bool Polygon2D::IsConvexVertex(int i) const
{
    const int prev = i == 0 ? m_count - 1 : i - 1;
    const int next = i == m_count - 1 ? 0 : i + 1;
    // Valid for counterclockwise order only; in a clockwise polygon the reflex corners answer
    // true. A straight corner gives 0 and is not convex.
    return Orient2D(m_vertices[prev], m_vertices[i], m_vertices[next]) < 0.0;
}

bool Polygon2D::IsSimple() const
{
    if (m_count < 4)
        return true;
    // Tests each pair of edges once, 10 pairs for 5 vertices, so the cost grows with the square of
    // the count. Neighbouring edges are not skipped but left to SegmentIntersection, which must
    // answer "none" for a shared end point.
    for (int i = 0; i < m_count; ++i)
        for (int j = i + 1; j < m_count; ++j) {
            const PolygonVertex p = SegmentIntersection(m_vertices[i], m_vertices[(i + 1) % m_count],
                                                        m_vertices[j], m_vertices[(j + 1) % m_count]);
            if (!IsNoIntersection(p))
                return false;
        }
    return true;
}
