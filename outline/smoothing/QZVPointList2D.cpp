/*
 * Manages a growable array of points in a single C-heap block owned by the list. Append, Insert
 * and Assign obtain their storage through Resize, which commits the new block and count only once
 * realloc has succeeded. Remove shifts points within the block without reallocating. Perimeter and
 * SignedArea treat the points as a closed polygon.
 */
#include "QZVPointList2D.h"

#include "SmoothingError.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

static_assert(std::is_trivially_copyable_v<QZVPt2D> && sizeof(QZVPt2D) == 16,
              "points are moved through the C heap as 16-byte blocks");

QZVPointList2D::QZVPointList2D(int n)
{
    // INT_MAX is refused because n + 1 would overflow int.
    if (n > 0 && n < INT_MAX)
        Allocate(n, n + 1);
}

QZVPointList2D::QZVPointList2D(const QZVPt2D* points, int n)
{
    SetPoints(points, n);
}

QZVPointList2D::QZVPointList2D(QZVPointList2D&& other) noexcept
    : m_points(std::exchange(other.m_points, nullptr)), m_count(std::exchange(other.m_count, 0))
{
}

QZVPointList2D& QZVPointList2D::operator=(QZVPointList2D&& other) noexcept
{
    if (this != &other) {
        Free();
        m_points = std::exchange(other.m_points, nullptr);
        m_count = std::exchange(other.m_count, 0);
    }
    return *this;
}

QZVPointList2D::~QZVPointList2D() { std::free(m_points); }

bool QZVPointList2D::Allocate(int n, int slots)
{
    m_points = static_cast<QZVPt2D*>(std::calloc(static_cast<std::size_t>(slots), sizeof(QZVPt2D)));
    m_count = m_points == nullptr ? 0 : n;
    return m_points != nullptr;
}

bool QZVPointList2D::SetPoints(const QZVPt2D* points, int n)
{
    // The old block goes first, so points must not refer to this list's own storage.
    Free();
    // A count of 0 is a successful request for an empty list; a negative count, INT_MAX or a null
    // source with a positive count reports false.
    if (n <= 0 || n == INT_MAX || points == nullptr)
        return n == 0;
    if (!Allocate(n, n + 1))
        return false;
    std::memcpy(m_points, points, static_cast<std::size_t>(n) * sizeof(QZVPt2D));
    return true;
}

bool QZVPointList2D::Assign(const QZVPointList2D& other)
{
    if (this == &other)
        return true;
    if (!Resize(other.m_count))
        return false;
    // An empty source has made Resize free the block, leaving nothing to copy into.
    if (m_count > 0)
        std::memcpy(m_points, other.m_points, static_cast<std::size_t>(m_count) * sizeof(QZVPt2D));
    return true;
}

void QZVPointList2D::Free()
{
    std::free(m_points);
    m_points = nullptr;
    m_count = 0;
}

QZVPt2D& QZVPointList2D::Point(int i)
{
    if (i < 0 || i >= m_count)
        throw SmoothingError("Error index in QZVPointList2D::Point.");
    return m_points[i];
}

const QZVPt2D& QZVPointList2D::Point(int i) const
{
    // Shares the range check of the other overload; the list itself is not modified through the
    // cast.
    return const_cast<QZVPointList2D*>(this)->Point(i);
}

bool QZVPointList2D::Resize(int n)
{
    if (n < 0 || n == INT_MAX)
        return false;
    if (n == 0) {
        Free();
        return true;
    }
    if (m_points == nullptr)
        return Allocate(n, n);
    const std::size_t slots = static_cast<std::size_t>(n) + 1;
    auto* grown = static_cast<QZVPt2D*>(std::realloc(m_points, slots * sizeof(QZVPt2D)));
    // A failed realloc leaves the old block intact, and m_points still owns it.
    if (grown == nullptr)
        return false;
    // Growing from 3 to 5 clears the points at 3 and 4; the spare slot beyond the count is not
    // cleared.
    if (n > m_count)
        std::memset(static_cast<void*>(grown + m_count), 0, static_cast<std::size_t>(n - m_count) * sizeof(QZVPt2D));
    m_points = grown;
    m_count = n;
    return true;
}

bool QZVPointList2D::Append(const QZVPt2D& p)
{
    const QZVPt2D value = p; // p may lie in the block that Resize moves
    if (m_count == INT_MAX - 1 || !Resize(m_count + 1))
        return false;
    m_points[m_count - 1] = value;
    return true;
}

bool QZVPointList2D::Remove(int i)
{
    if (i < 0 || i >= m_count)
        return false;
    // The ranges overlap, which memmove permits. Removing index 1 of 4 moves two points down.
    std::memmove(static_cast<void*>(m_points + i), m_points + i + 1,
                 static_cast<std::size_t>(m_count - i - 1) * sizeof(QZVPt2D));
    --m_count;
    return true;
}

bool QZVPointList2D::Insert(int i, const QZVPt2D& p)
{
    const QZVPt2D value = p;
    if (i < 0 || i > m_count || m_count == INT_MAX - 1 || !Resize(m_count + 1))
        return false;
    // m_count already includes the new point, so inserting at 1 into 3 points moves 4 - 1 - 1 = 2
    // of them up.
    std::memmove(static_cast<void*>(m_points + i + 1), m_points + i,
                 static_cast<std::size_t>(m_count - 1 - i) * sizeof(QZVPt2D));
    m_points[i] = value;
    return true;
}

double QZVPointList2D::Perimeter() const
{
    double perimeter = 0.0;
    // The modulo closes the polygon. Two points count their edge twice, and an empty list never
    // reaches the division.
    for (int i = 0; i < m_count; ++i)
        perimeter += Distance(m_points[i], m_points[(i + 1) % m_count]);
    return perimeter;
}

double QZVPointList2D::SignedArea() const
{
    if (m_count < 3)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < m_count; ++i) {
        const QZVPt2D& a = m_points[i];
        const QZVPt2D& b = m_points[(i + 1) % m_count];
        // For the unit square taken counterclockwise from the origin the terms are 0, 1, 1 and 0,
        // giving an area of 1.
        sum += a.x * b.y - a.y * b.x;
    }
    return sum / 2.0;
}
