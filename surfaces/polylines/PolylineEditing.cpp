// Editing a polyline by picking: adding, moving and deleting vertices, with every
// new stretch traced over the part mesh. All traces of an edit run before the line
// is changed, so a refused stretch leaves the line as it was.
#include "MeshLineTracer.h"
#include "Polyline.h"
#include "QZVException.h"

#include <cmath>
#include <limits>
#include <memory>
#include <new>

namespace {

using LinePtr = std::unique_ptr<Polyline>;

// Leaves z out, so the search for the nearest stretch works in the x-y plane whatever the view
// direction is.
double planeDistance(const QZVPoint3D& a, const QZVPoint3D& b)
{
    return std::hypot(b.GetX() - a.GetX(), b.GetY() - a.GetY());
}

// Returns 0 when the pick lies beside the segment, otherwise the distance to the nearer end. The
// pick is past an end when the angle there is obtuse, that is when the longer side squared exceeds
// the sum of the other two squares. For the segment (1.5, 1.5) to (5.5, 1.5) and the pick (8.5,
// 4.5), 58 > 16 + 18, so the result is the root of 18, about 4.24.
double SegmentEndDistance(const QZVPoint3D& a, const QZVPoint3D& b, const QZVPoint3D& pick)
{
    const double da = planeDistance(a, pick), dc = planeDistance(b, pick), e = planeDistance(a, b);
    const double lo = std::min(da, dc), hi = std::max(da, dc);
    return hi * hi > e * e + lo * lo ? lo : 0.0;
}

// TraceSegment takes over the points it is given, so it gets copies and the line keeps its own
// points until the trace has succeeded. The caller owns the copy.
PolylinePoint* copyWithView(const PolylinePoint* p, const double view[3])
{
    auto* c = new PolylinePoint(*p);
    c->SetProjection(view);
    return c;
}

// Neighbouring pieces each carry a copy of the point they share; this and dropLast delete the
// surplus one before the pieces are joined.
void dropFirst(Polyline& line)
{
    line.DeletePoint(0);
}

void dropLast(Polyline& line)
{
    line.DeletePoint(line.GetPointCount() - 1);
}

} // namespace

// Picks the stretch with the smallest distance to the pick, but hands back 0 in distance when the
// pick lies beside it. With fewer than two pickable points the outputs stay untouched, so the
// caller has to preset segStart to detect that.
void Polyline::FindNearestSegment(const QZVPoint3D& pick, int& segStart, int& segEnd, double& distance) const
{
    std::vector<int> pickable;
    for (int i = 0; i < GetPointCount(); ++i) {
        // Compares the whole marker, unlike IsTraced(): a point with further bits set besides the
        // traced one still counts as pickable.
        if (m_points[static_cast<size_t>(i)]->marker != PolylinePoint::kTracedMarker)
            pickable.push_back(i);
    }
    std::vector<std::pair<int, int>> candidates;
    for (size_t k = 1; k < pickable.size(); ++k)
        candidates.emplace_back(pickable[k - 1], pickable[k]);
    // The closing stretch is the one candidate whose start index is greater than its end index;
    // AddPickedPoint recognises it by that.
    if (m_closed && pickable.size() > 1)
        candidates.emplace_back(pickable.back(), pickable.front());
    // Distances are compared in float precision and with a strict less-than, so of two stretches
    // that come out equal the earlier one wins.
    float best = std::numeric_limits<float>::max();
    for (const auto& [s, e] : candidates) {
        const PolylinePoint& a = *m_points[static_cast<size_t>(s)];
        const PolylinePoint& b = *m_points[static_cast<size_t>(e)];
        const double g = SegmentEndDistance(a, b, pick);
        double d = g;
        if (g == 0.0) {
            if (b.GetX() == a.GetX()) {
                d = std::abs(pick.GetX() - a.GetX()); // vertical in the x-y plane
            } else {
                // Distance from the pick to the infinite line through a and b. For a = (8.5, 8.5),
                // b = (1.5, 1.5) and the pick (3.5, 6.5) the slope is 1 and the result 3 /
                // sqrt(2), about 2.12.
                const double slope = (b.GetY() - a.GetY()) / (b.GetX() - a.GetX());
                d = std::abs(a.GetY() - a.GetX() * slope + pick.GetX() * slope - pick.GetY()) / std::sqrt(slope * slope + 1.0);
            }
        }
        if (static_cast<float>(d) < best) {
            best = static_cast<float>(d);
            segStart = s;
            segEnd = e;
            distance = g;
        }
    }
}

// Takes ownership of from and to whatever the outcome. Returns 0 with a new line in result that
// the caller must delete, or 1 with result null. The line itself is not changed; it only supplies
// the trace requirement.
int Polyline::TraceSegment(PolylinePoint* from, PolylinePoint* to, Polyline*& result, const QZVFEModel& part) const
{
    result = nullptr;
    Polyline* line = nullptr;
    try {
        line = new Polyline();
        line->AddPoint(from);
        // Once the new line holds the point, clearing the pointer keeps the handler below from
        // deleting it a second time.
        from = nullptr;
        line->AddPoint(to);
        to = nullptr;
        MeshLineTracer tracer(*line, part);
    } catch (const std::bad_alloc&) {
        delete from;
        delete to;
        delete line;
        return 1;
    }
    // Two points mean that the tracer inserted nothing between the ends. That counts as a refusal
    // if tracing is required; otherwise the straight stretch is accepted.
    if (line->GetPointCount() == 2 && m_traceRequired) {
        delete line;
        return 1;
    }
    // Only the two ends may count as vertices, since vertex searches and counts would otherwise
    // stop at traced points.
    for (int i = 1; i + 1 < line->GetPointCount(); ++i)
        line->GetPoint(i)->SetVertexFlag(0);
    result = line;
    return 0;
}

// Consumes line: its points move into this one and the empty shell is deleted. Detaching has to
// come before the delete, or the points just inserted would go with it.
void Polyline::InsertLine(int i, Polyline* line)
{
    InsertPointsOf(i, *line);
    line->DetachAllPoints();
    delete line;
}

void Polyline::AppendLine(Polyline* line)
{
    InsertLine(GetPointCount(), line);
}

// Returns 1 when a needed trace is refused and 0 otherwise. A 0 does not prove that a point was
// added: running out of memory or finding no stretch also ends in 0.
int Polyline::AddPickedPoint(const int* element, double x, double y, double z, const double view[3],
    const QZVFEModel& part)
{
    LinePtr first, second;
    std::unique_ptr<PolylinePoint> picked;
    // Null stands for a refused trace, so the return code of TraceSegment is not needed here.
    auto trace = [&](PolylinePoint* a, PolylinePoint* b) {
        Polyline* r = nullptr;
        TraceSegment(a, b, r, part);
        return LinePtr(r);
    };
    try {
        picked = std::make_unique<PolylinePoint>(x, y, z);
        picked->SetProjection(view);
        picked->SetVertexFlag(1);
        if (element != nullptr)
            picked->element = *element;
        if (m_points.empty()) {
            AddPoint(picked.release());
            return 0;
        }
        if (m_points.size() == 1) {
            first = trace(copyWithView(m_points.front(), view), picked.release());
            if (!first)
                return 1;
            DeletePoint(0);
            InsertLine(0, first.release());
            return 0;
        }
        // The pick becomes the last vertex of a closed line: stretches from point
        // `from` to the pick and from the pick back to the first point.
        auto closeThroughPick = [&](int from) {
            // The pick ends one stretch and starts the other, and each trace consumes its ends, so
            // the first gets a duplicate and the second the original.
            first = trace(copyWithView(m_points[static_cast<size_t>(from)], view), new PolylinePoint(*picked));
            if (!first)
                return 1;
            second = trace(picked.release(), copyWithView(m_points.front(), view));
            if (!second)
                return 1;
            // Removes the second copy of the pick and the copy of the first point, which still
            // stands at index 0.
            dropFirst(*second);
            dropLast(*second);
            DeleteRange(from, GetPointCount() - 1);
            AppendLine(first.release());
            AppendLine(second.release());
            return 0;
        };
        // With two vertices both candidate stretches join the same pair, so there is no nearest
        // one to choose; the pick becomes the third corner.
        if (m_closed && GetVertexCount() == 2)
            return closeThroughPick(GetPointCount() - 1);
        int s = -1, e = -1;
        double distance = 0.0;
        FindNearestSegment(*picked, s, e, distance);
        if (s < 0)
            return 0;
        if (distance == 0.0) {
            first = trace(copyWithView(m_points[static_cast<size_t>(s)], view), new PolylinePoint(*picked));
            if (!first)
                return 1;
            second = trace(picked.release(), copyWithView(m_points[static_cast<size_t>(e)], view));
            if (!second)
                return 1;
            dropFirst(*second);
            // On the closing stretch e is the first point of the line, so its copy at the end of
            // second would repeat that vertex.
            if (e < s)
                dropLast(*second);
            DeleteRange(s, e);
            // Both pieces go in at the same index, so the later one is inserted first and then
            // pushed back by the earlier one.
            InsertLine(s, second.release());
            InsertLine(s, first.release());
        } else if (!m_closed) {
            // An open line grows from its last point, even if the pick lies beyond the start.
            first = trace(copyWithView(m_points.back(), view), picked.release());
            if (!first)
                return 1;
            DeletePoint(GetPointCount() - 1);
            AppendLine(first.release());
        } else {
            return closeThroughPick(GetLastVertexIndex());
        }
    } catch (const std::bad_alloc&) {
    } catch (const QZVExceptionMemory&) {
    }
    return 0;
}

// The new position also serves to find the vertex, so a move works just as far as
// FindPickablePoint reaches. A refused trace, a one-point line or a vertex without neighbours
// leaves the line unchanged.
void Polyline::MovePickedVertex(const int* element, double x, double y, double z, const double view[3],
    const QZVFEModel& part)
{
    const int i = FindPickablePoint(x, y, z);
    if (i < 0 || m_points.size() == 1)
        return;
    int prev = -1, next = -1;
    FindNeighbourVertices(i, prev, next);
    if (prev < 0 && next < 0)
        return;
    const int vc = GetVertexCount();
    const int last = GetPointCount() - 1;
    auto trace = [&](PolylinePoint* a, PolylinePoint* b) {
        Polyline* r = nullptr;
        TraceSegment(a, b, r, part);
        return LinePtr(r);
    };
    auto point = [&](int k) { return copyWithView(m_points[static_cast<size_t>(k)], view); };
    try {
        auto picked = std::make_unique<PolylinePoint>(x, y, z);
        picked->SetProjection(view);
        picked->SetVertexFlag(1);
        if (element != nullptr)
            picked->element = *element;
        // The first vertex of a closed line touches stretches at both ends of the list: the one to
        // next at the front and the closing one at the back.
        if (prev < 0 && m_closed && vc > 2) {
            const int lastVertex = GetLastVertexIndex();
            LinePtr first = trace(new PolylinePoint(*picked), point(next));
            if (!first)
                return;
            LinePtr second = trace(point(lastVertex), picked.release());
            if (!second)
                return;
            dropLast(*first);
            dropLast(*second);
            // The tail is deleted before the head, because removing points at the front would
            // shift lastVertex and last.
            DeleteRange(lastVertex, last);
            DeleteRange(i, next - 1);
            InsertLine(0, first.release());
            AppendLine(second.release());
        } else if (prev < 0) {
            LinePtr r = trace(picked.release(), point(next));
            if (!r)
                return;
            DeleteRange(i, next);
            InsertLine(i, r.release());
        } else if (next >= 0) {
            LinePtr first = trace(point(prev), new PolylinePoint(*picked));
            if (!first)
                return;
            LinePtr second = trace(picked.release(), point(next));
            if (!second)
                return;
            dropFirst(*second);
            // Both neighbours are deleted with the old stretches, since the traces bring their own
            // copies of them.
            DeleteRange(prev, next);
            InsertLine(prev, second.release());
            InsertLine(prev, first.release());
        } else if (m_closed && vc > 2) {
            LinePtr first = trace(point(prev), new PolylinePoint(*picked));
            if (!first)
                return;
            LinePtr second = trace(picked.release(), point(0));
            if (!second)
                return;
            // Here prev stays in the line, so its copy is dropped along with the repeated pick and
            // the copy of the first point.
            dropFirst(*first);
            dropFirst(*second);
            dropLast(*second);
            DeleteRange(prev + 1, last);
            AppendLine(first.release());
            AppendLine(second.release());
        } else {
            LinePtr r = trace(point(prev), picked.release());
            if (!r)
                return;
            DeleteRange(prev, i);
            InsertLine(prev, r.release());
        }
    } catch (const std::bad_alloc&) {
    } catch (const QZVExceptionMemory&) {
    }
}

// Deletes the vertex and bridges the gap with a new trace where both sides need joining. A refused
// trace leaves the vertex in place.
void Polyline::DeletePickedVertex(double x, double y, double z, const double view[3], const QZVFEModel& part)
{
    const int i = FindPickablePoint(x, y, z);
    if (i < 0)
        return;
    if (m_points.size() == 1) {
        DeletePoint(i);
        return;
    }
    int prev = -1, next = -1;
    FindNeighbourVertices(i, prev, next);
    const int vc = GetVertexCount();
    const int last = GetPointCount() - 1;
    auto trace = [&](int a, int b) {
        Polyline* r = nullptr;
        TraceSegment(copyWithView(m_points[static_cast<size_t>(a)], view),
            copyWithView(m_points[static_cast<size_t>(b)], view), r, part);
        return LinePtr(r);
    };
    try {
        if (prev < 0 && next < 0)
            return;
        if (prev < 0 && !m_closed) {
            DeleteRange(i, next - 1);
        } else if (prev < 0 && vc <= 3) {
            // At most two vertices will remain, so the closing stretch is dropped instead of
            // retraced. It goes first, while the indices still hold.
            const int lastVertex = GetLastVertexIndex();
            if (lastVertex != 0)
                DeleteRange(lastVertex + 1, last);
            DeleteRange(i, next - 1);
        } else if (prev < 0) {
            const int lastVertex = GetLastVertexIndex();
            LinePtr r = trace(lastVertex, next);
            if (!r)
                return;
            // The bridge ends in a copy of next, which stays in the list and becomes the new first
            // point.
            dropLast(*r);
            DeleteRange(lastVertex, last);
            DeleteRange(i, next - 1);
            AppendLine(r.release());
        } else if (next < 0 && !m_closed) {
            DeleteRange(prev + 1, i);
        } else if (next < 0) {
            LinePtr r = trace(prev, 0);
            if (!r)
                return;
            dropLast(*r);
            DeleteRange(prev, last);
            InsertLine(prev, r.release());
        } else if (m_closed && vc == 3) {
            // Removing the middle corner of a triangle leaves two vertices, so the new stretch
            // between them replaces the whole line, closing stretch included.
            LinePtr r = trace(prev, next);
            if (!r)
                return;
            DeleteAllPoints();
            InsertLine(0, r.release());
        } else {
            LinePtr r = trace(prev, next);
            if (!r)
                return;
            DeleteRange(prev, next);
            InsertLine(prev, r.release());
        }
    } catch (const std::bad_alloc&) {
    } catch (const QZVExceptionMemory&) {
    }
}
