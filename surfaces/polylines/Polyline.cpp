/*
 * Manages the ordered points of a polyline: copying, deleting, searching, measuring and cutting.
 * The polyline owns its points through raw pointers and deletes them in the destructor;
 * RemovePointAt and InsertPointsOf pass pointers on without deleting or copying. Cutting goes from
 * CutAtPickedPoint through FindPoint to the trim methods, which end in DeletePoint. Indices shift
 * with each deletion, so an index found earlier holds just until points before it go.
 */
#include "Polyline.h"

#include <algorithm>
#include <cmath>
#include <new>

Polyline::Polyline(const Polyline& other)
    : QZVObject(other),
      m_displayState(other.m_displayState),
      m_reserved1(other.m_reserved1),
      m_entityType(other.m_entityType),
      m_reserved2(other.m_reserved2),
      m_closed(other.m_closed),
      m_traceRequired(other.m_traceRequired)
{
    try {
        // Reserving first means push_back cannot fail after a point was allocated, which would
        // lose that point.
        m_points.reserve(other.m_points.size());
        for (const PolylinePoint* p : other.m_points)
            m_points.push_back(new PolylinePoint(*p));
    } catch (const std::bad_alloc&) {
        DeleteAllPoints(); // a copy that ran out of memory stays empty
    }
}

Polyline::~Polyline()
{
    for (PolylinePoint* p : m_points)
        delete p;
}

PolylinePoint* Polyline::GetPoint(int i) const
{
    return i < 0 || i >= GetPointCount() ? nullptr : m_points[static_cast<size_t>(i)];
}

void Polyline::DeleteAllPoints()
{
    for (PolylinePoint* p : m_points)
        delete p;
    m_points.clear();
}

// The index must be valid; it is not checked here.
void Polyline::DeletePoint(int i)
{
    delete m_points[static_cast<size_t>(i)];
    m_points.erase(m_points.begin() + i);
}

void Polyline::DeleteRange(int first, int last)
{
    // A last below first means up to the end: with 10 points, DeleteRange(4, -1) deletes 4 to 9.
    // The loop runs backwards so that the remaining indices stay right.
    if (last < first)
        last = GetPointCount() - 1;
    first = std::max(first, 0);
    last = std::min(last, GetPointCount() - 1);
    for (int i = last; i >= first; --i)
        DeletePoint(i);
}

// Makes point i the new first point, so TrimStart(3) deletes 0 to 2. For i = 0 nothing lies before
// it and the first point itself goes.
void Polyline::TrimStart(int i)
{
    if (i > 0)
        DeleteRange(0, i - 1);
    else if (i == 0 && !m_points.empty())
        DeletePoint(0);
}

// Makes point i the new last point; if it already is the last, it is deleted.
void Polyline::TrimEnd(int i)
{
    const int final = GetPointCount() - 1;
    if (i == final)
        DeletePoint(i);
    else if (i >= 0 && i < final)
        DeleteRange(i + 1, final);
}

// Takes ownership of p. Positions outside the list are clamped to its ends.
void Polyline::InsertPoint(int i, PolylinePoint* p)
{
    m_points.insert(m_points.begin() + std::clamp(i, 0, GetPointCount()), p);
}

bool Polyline::AppendNewPoint()
{
    try {
        m_points.push_back(new PolylinePoint());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The point leaves the list without being deleted, so the caller must hold its pointer.
void Polyline::RemovePointAt(int i)
{
    m_points.erase(m_points.begin() + i);
}

// Both polylines hold the same point objects afterwards. The other one must give them up through
// RemovePointAt, or they would be deleted twice.
void Polyline::InsertPointsOf(int i, const Polyline& other)
{
    m_points.insert(m_points.begin() + std::clamp(i, 0, GetPointCount()), other.m_points.begin(), other.m_points.end());
}

int Polyline::FindPointFrom(double x, double y, double z, bool pickableOnly) const
{
    for (int i = 0; i < GetPointCount(); ++i) {
        const PolylinePoint* p = m_points[static_cast<size_t>(i)];
        if (pickableOnly && p->marker == PolylinePoint::kTracedMarker)
            continue;
        // The tolerance applies to each axis, so a point off by 0.2 on all three matches although
        // it is 0.35 away. The first match wins, not the nearest.
        if (std::abs(p->GetX() - x) < 0.3 && std::abs(p->GetY() - y) < 0.3 && std::abs(p->GetZ() - z) < 0.3)
            return i;
    }
    return -1;
}

int Polyline::FindPoint(double x, double y, double z) const
{
    return FindPointFrom(x, y, z, false);
}

int Polyline::FindPickablePoint(double x, double y, double z) const
{
    return FindPointFrom(x, y, z, true);
}

int Polyline::GetLastVertexIndex() const
{
    if (m_points.empty())
        return -1;
    for (int i = GetPointCount() - 1; i > 0; --i) {
        if (m_points[static_cast<size_t>(i)]->IsVertex())
            return i;
    }
    // Point 0 is returned without a check whether it is a vertex.
    return 0;
}

int Polyline::GetVertexCount() const
{
    return static_cast<int>(std::count_if(m_points.begin(), m_points.end(), [](const PolylinePoint* p) { return p->IsVertex(); }));
}

// prev and next stay untouched where no vertex is found, so the caller must set them beforehand.
// Point i itself is not considered.
void Polyline::FindNeighbourVertices(int i, int& prev, int& next) const
{
    for (int k = i + 1; k < GetPointCount(); ++k) {
        if (m_points[static_cast<size_t>(k)]->IsVertex()) {
            next = k;
            break;
        }
    }
    for (int k = std::min(i, GetPointCount()) - 1; k >= 0; --k) {
        if (m_points[static_cast<size_t>(k)]->IsVertex()) {
            prev = k;
            break;
        }
    }
}

bool Polyline::HasEnoughVertices() const
{
    return GetVertexCount() >= (m_entityType == 1 ? 2 : 3);
}

// Widens the limits passed in, so they need starting values and can be carried on from one
// polyline to the next.
void Polyline::GetExtents(double& minX, double& minY, double& maxX, double& maxY) const
{
    for (const PolylinePoint* p : m_points) {
        minX = std::min(minX, p->GetX());
        minY = std::min(minY, p->GetY());
        maxX = std::max(maxX, p->GetX());
        maxY = std::max(maxY, p->GetY());
    }
}

bool Polyline::IsClosed() const
{
    return m_points.size() >= 2 && m_points.front()->DistanceTo(*m_points.back()) < 0.00001;
}

double Polyline::GetLengthTo(int i) const
{
    // An index past the end gives 0, not the full length.
    if (m_points.size() < 2 || i <= 0 || i >= GetPointCount())
        return 0.0;
    double length = 0.0;
    for (int k = 1; k <= i; ++k)
        length += m_points[static_cast<size_t>(k)]->DistanceTo(*m_points[static_cast<size_t>(k - 1)]);
    return length;
}

void Polyline::HighlightVertices()
{
    m_displayState = 3;
    for (PolylinePoint* p : m_points) {
        if (p->IsVertex())
            p->marker = 1;
    }
    // Comes after the loop, which would otherwise set this marker back to 1.
    if (PolylinePoint* last = GetPoint(GetLastVertexIndex()))
        last->marker = 3;
}

void Polyline::RemoveLoosePoints()
{
    // The first and last points are never candidates, and going backwards keeps the indices valid
    // while deleting.
    for (int i = GetPointCount() - 2; i >= 1; --i) {
        const PolylinePoint* p = m_points[static_cast<size_t>(i)];
        if (p->element < 0 && !p->IsVertex())
            DeletePoint(i);
    }
}

// Appends copies of points 0 to i, then drops the originals: A B C D with i = 1 becomes C D A B.
// Traced points get negative sequence numbers.
void Polyline::RotateStart(int i)
{
    if (i < 0 || i >= GetPointCount())
        return;
    for (int k = 0; k <= i; ++k)
        m_points.push_back(new PolylinePoint(*m_points[static_cast<size_t>(k)]));
    TrimStart(i + 1);
    for (int k = 0; k < GetPointCount(); ++k) {
        PolylinePoint* p = m_points[static_cast<size_t>(k)];
        p->sequence = p->marker == PolylinePoint::kTracedMarker ? -(k + 1) : k + 1;
    }
}

void Polyline::CutAtPickedPoint(const QZVPoint3D& pick)
{
    if (m_points.empty())
        return;
    const int i = FindPoint(pick.GetX(), pick.GetY(), pick.GetZ());
    if (i < 0)
        return;
    if (IsClosed()) {
        // The last point of a closed line repeats the first and must go before the rotation. From
        // A B C D A with B picked, A B C D becomes C D A B, and deleting the last point leaves C D
        // A, open where B was.
        DeletePoint(GetPointCount() - 1);
        RotateStart(i);
        DeletePoint(GetPointCount() - 1);
    } else if (GetLengthTo(i) < 0.5 * GetLength()) {
        // An open line loses its shorter part: with a length of 10 and a pick at 3, the points
        // before the pick are deleted.
        TrimStart(i);
    } else {
        TrimEnd(i);
    }
}
