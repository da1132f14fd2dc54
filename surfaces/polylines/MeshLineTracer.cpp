/*
 * Cuts the part mesh along the stretch between a polyline's two end points and writes the cut back
 * into that polyline as inserted points. The constructor starts Trace, which gets ordered segments
 * from TraceAcrossMesh, turns them into points with InsertTracedPoint and ends with Finish.
 * TraceAcrossMesh works in stages: edge crossings, chains from element to element, runs between
 * the picks, clipping, then a choice by depth. It sets m_view, m_p0, m_p1 and m_l first, because
 * SegmentParameters, AddBreakpoints and RunDepthAt read them. Node and element ids count from 1,
 * so 0 can stand for none.
 */
#include "MeshLineTracer.h"

#include "Polyline.h"
#include "QZVEdge.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Runs from g at t = 0 to f at t = 1, so the end node is passed first to agree with
// EdgeCrossing::t.
float LerpFloat(float g, float f, float t)
{
    return g + (f - g) * t;
}

// Snaps a crossing to a node when t is within 0.0001 of either end. The tolerance is a fraction of
// the edge, not a distance.
int CrossingNode(float t, int endNode, int startNode)
{
    if (std::abs(t) < 0.0001f)
        return endNode;
    if (std::abs(t - 1.0f) < 0.0001f)
        return startNode;
    return 0;
}

// Point at u of the segment from a (u = -1) to b (u = 1).
void pointAt(double u, const double a[3], const double b[3], double out[3])
{
    // At u = -0.5 the weights are 0.75 for a and 0.25 for b, a quarter of the way along.
    for (int k = 0; k < 3; ++k)
        out[k] = ((u + 1.0) * b[k] - (u - 1.0) * a[k]) / 2.0;
}

// Turns both the order of the segments and the ends of each one, local coordinates included, so
// that b of one segment still leads to a of the next.
void reverse(MeshLineTracer::SegmentRun& run)
{
    std::reverse(run.segments.begin(), run.segments.end());
    for (MeshLineTracer::ElementSegment& s : run.segments) {
        std::swap(s.a, s.b);
        std::swap(s.aLocal, s.bLocal);
    }
}

} // namespace

// The polyline is changed during construction. Both references are kept, so the polyline and the
// part must outlive the tracer.
MeshLineTracer::MeshLineTracer(Polyline& target, const QZVFEModel& part) : m_target(target), m_part(part)
{
    Trace();
}

void MeshLineTracer::CheckViewDirection(PolylinePoint& p0) const
{
    // This is the squared length: a direction shorter than about 0.32 is replaced by the z axis,
    // in the point itself.
    if (dot(p0.projection, p0.projection) < 0.1) {
        p0.projection[0] = 0.0;
        p0.projection[1] = 0.0;
        p0.projection[2] = 1.0;
    }
}

void MeshLineTracer::Trace()
{
    if (m_target.GetPointCount() < 2)
        return;
    PolylinePoint* p0 = m_target.GetFirstPoint();
    PolylinePoint* p1 = m_target.GetLastPoint();
    CheckViewDirection(*p0);
    std::copy(p0->projection, p0->projection + 3, m_view);
    const std::vector<ElementSegment> path = TraceAcrossMesh(*p0, *p1);
    if (path.empty())
        return;
    // Each segment adds its start. The end of the last one is not added, since the polyline's own
    // last point follows there.
    for (size_t i = 0; i < path.size(); ++i) {
        const ElementSegment& s = path[i];
        if (i > 0) {
            const ElementSegment& p = path[i - 1];
            const double gap[3] = {s.a[0] - p.b[0], s.a[1] - p.b[1], s.a[2] - p.b[2]};
            // Successive segments may come from different runs and so not touch. Beyond a gap of
            // 0.001 (1e-6 squared) the end of the previous segment gets its own point, otherwise
            // the jump would start one crossing too early.
            if (dot(gap, gap) > 1e-6) {
                InsertTracedPoint(3, p.b[0], p.b[1], p.b[2], p.elementId);
                // InsertTracedPoint inserts before the last point, so the new one sits at count -
                // 2.
                PolylinePoint* q = m_target.GetPoint(m_target.GetPointCount() - 2);
                q->local[0] = q->local[2] = p.bLocal[0];
                q->local[1] = q->local[3] = p.bLocal[1];
            }
        }
        InsertTracedPoint(3, s.a[0], s.a[1], s.a[2], s.elementId);
        if (s.element != nullptr) {
            PolylinePoint* q = m_target.GetPoint(m_target.GetPointCount() - 2);
            // The first pair is the position in the element where the segment starts, the second
            // pair where it ends. A gap point has no segment after it and carries the same
            // position twice.
            q->local[0] = s.aLocal[0];
            q->local[1] = s.aLocal[1];
            q->local[2] = s.bLocal[0];
            q->local[3] = s.bLocal[1];
        }
    }
    if (m_target.GetPointCount() >= 3) {
        p0 = m_target.GetFirstPoint();
        p1 = m_target.GetLastPoint();
        const PolylinePoint* second = m_target.GetPoint(1);
        // The first inserted point is the start of the path, so the polyline's first point takes
        // over its element and local coordinates.
        p0->element = second->element;
        std::copy(second->local, second->local + 4, p0->local);
        const PolylinePoint* beforeLast = m_target.GetPoint(m_target.GetPointCount() - 2);
        // Copies are traced because TraceAcrossMesh may write a default projection into its first
        // argument. The call also replaces m_view, so points of the first trace must be inserted
        // before it.
        PolylinePoint endCopy(*p1);
        const PolylinePoint beforeLastCopy(*beforeLast);
        CheckViewDirection(endCopy);
        const std::vector<ElementSegment> back = TraceAcrossMesh(endCopy, beforeLastCopy);
        if (p1->element < 0)
            p1->element = beforeLast->element;
        // The backward trace starts at the last point, so the start of its first segment gives
        // that point's local coordinates. If nothing is found, those of the point before it are
        // used.
        if (!back.empty()) {
            p1->local[0] = back.front().aLocal[0];
            p1->local[1] = back.front().aLocal[1];
        } else {
            p1->local[0] = beforeLast->local[0];
            p1->local[1] = beforeLast->local[1];
        }
    }
    Finish();
}

void MeshLineTracer::InsertTracedPoint(int flags, double x, double y, double z, int element)
{
    double v[3];
    // Components below 1e-10 become exactly 0 before the direction is stored, in the new point and
    // in the polyline's first point alike.
    for (int k = 0; k < 3; ++k)
        v[k] = std::abs(m_view[k]) < 1e-10 ? 0.0 : m_view[k];
    m_target.GetFirstPoint()->SetProjection(v);
    auto* p = new PolylinePoint(x, y, z);
    p->SetProjection(v);
    if (flags & 2)
        p->marker = PolylinePoint::kTracedMarker;
    p->element = element;
    // The polyline owns the new point from here on and deletes it.
    m_target.InsertPoint(m_target.GetPointCount() - 1, p);
    // The whole polyline is renumbered after each insertion. The number rises after an untraced
    // point, so traced points carry the number of the vertex that follows: first point, two traced
    // points and last point get 1, 2, 2, 2.
    int vertexNumber = 1;
    for (int i = 0; i < m_target.GetPointCount(); ++i) {
        PolylinePoint* q = m_target.GetPoint(i);
        q->sequence = i + 1;
        q->vertexNumber = vertexNumber;
        if (!(q->marker & PolylinePoint::kTracedMarker))
            ++vertexNumber;
    }
}

// Marks every point between the ends as traced, whether this trace inserted it or not, and returns
// the index of the last point. Trace does not get here when the path is empty.
int MeshLineTracer::Finish()
{
    m_target.SetDisplayState(3);
    const int last = m_target.GetPointCount() - 1;
    m_target.GetFirstPoint()->SetVertexFlag(1);
    m_target.GetLastPoint()->SetVertexFlag(1);
    for (int i = 1; i < last; ++i)
        m_target.GetPoint(i)->marker = PolylinePoint::kTracedMarker;
    return last;
}

// A crossing on a node belongs to all elements around that node, one inside an edge just to the
// elements on that edge. This lets a chain pass through a node into an element that does not share
// the cut edge.
void MeshLineTracer::CollectCrossingElements(EdgeCrossing& c) const
{
    c.elements.clear();
    if (c.node != 0) {
        for (const QZVElement* e : m_part.GetNode(c.node - 1)->GetElements())
            c.elements.insert(c.elements.begin(), e->GetID());
    } else {
        for (const QZVElement* e : c.edge->GetElements())
            c.elements.insert(c.elements.begin(), e->GetID());
    }
}

// Returns the first id in the order of r.elements, or 0 when the crossings share no element and so
// cannot be joined by a segment.
int MeshLineTracer::CommonElement(const EdgeCrossing& r, const EdgeCrossing& current)
{
    for (int id : r.elements) {
        if (std::find(current.elements.begin(), current.elements.end(), id) != current.elements.end())
            return id;
    }
    return 0;
}

void MeshLineTracer::EdgePointLocalCoords(const EdgeCrossing& c, const QZVElement* element, double local[3])
{
    // The result stays at zero for elements without 3 or 4 nodes.
    local[0] = local[1] = local[2] = 0.0;
    const int count = element->GetNodeCount();
    if (count != 3 && count != 4)
        return;
    auto corner = [&](int nodeId, double& xi, double& eta) {
        xi = eta = 0.0;
        for (int k = 0; k < count; ++k) {
            if (element->GetNode(k)->GetID() == nodeId) {
                element->GetNodeLocalCoords(k + 1, xi, eta);
                return;
            }
        }
    };
    if (c.node != 0) {
        corner(c.node, local[0], local[1]);
        return;
    }
    double bx, by, cx, cy;
    corner(c.endNode, bx, by);
    corner(c.startNode, cx, cy);
    const double t = c.t;
    // With the end node at (-1, -1), the start node at (1, -1) and t = 0.25 the result is (-0.5,
    // -1).
    local[0] = (1.0 - t) * bx + t * cx;
    local[1] = (1.0 - t) * by + t * cy;
}

MeshLineTracer::ElementSegment MeshLineTracer::MakeSegment(const EdgeCrossing& from, const EdgeCrossing& to,
    int elementId) const
{
    ElementSegment s;
    // Ids start at 1 while the part is indexed from 0. The id must name an element of the part,
    // since its nodes are read below.
    s.element = m_part.GetElement(elementId - 1);
    s.elementId = elementId;
    s.a[0] = from.x, s.a[1] = from.y, s.a[2] = from.z;
    s.b[0] = to.x, s.b[1] = to.y, s.b[2] = to.z;
    EdgePointLocalCoords(from, s.element, s.aLocal);
    EdgePointLocalCoords(to, s.element, s.bLocal);
    return s;
}

// Gives the positions of both picks along the segment, measured across the screen: -1 at a, 1 at
// b, beyond that outside. A pick a quarter of the way along gives 2 * (0.25 - 0.5) = -0.5. A
// segment seen end-on has no usable length, so plain offsets come back with valid = 0 and just
// their signs and order count. The reference is to m_params, which the next call overwrites.
const MeshLineTracer::SegmentParams& MeshLineTracer::SegmentParameters(const double a[3], const double b[3])
{
    const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double a0[3] = {m_p0[0] - a[0], m_p0[1] - a[1], m_p0[2] - a[2]};
    const double a1[3] = {m_p1[0] - a[0], m_p1[1] - a[1], m_p1[2] - a[2]};
    const double s = dot(ab, m_l), pa = dot(a0, m_l), pb = dot(a1, m_l);
    if (std::abs(s) > 0.0001) {
        m_params = {2.0 * (pa / s - 0.5), 2.0 * (pb / s - 0.5), 1};
    } else {
        m_params = {pa, pb, 0};
    }
    return m_params;
}

std::vector<double> MeshLineTracer::AddBreakpoints(const std::list<SegmentRun>& runs) const
{
    std::vector<double> values;
    // Inserting at the upper bound keeps the values sorted, which AddMidpoints relies on.
    auto add = [&](double value) { values.insert(std::upper_bound(values.begin(), values.end(), value), value); };
    for (const SegmentRun& run : runs) {
        for (const ElementSegment& s : run.segments)
            add(dot(s.a, m_l));
        if (!run.segments.empty())
            add(dot(run.segments.back().b, m_l));
    }
    return values;
}

// Turns {0, 2, 6} into {0, 1, 2, 4, 6}. Layers that meet at a breakpoint have equal depth there
// and can be told apart between the breakpoints.
void MeshLineTracer::AddMidpoints(std::vector<double>& values)
{
    std::vector<double> out;
    out.reserve(values.size() * 2);
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out.push_back(0.5 * (values[i - 1] + values[i]));
        out.push_back(values[i]);
    }
    values.swap(out);
}

// Returns the largest depth along m_view that the run reaches at position c across the screen, or
// minus infinity where the run does not cover c.
double MeshLineTracer::RunDepthAt(const SegmentRun& run, double c) const
{
    double depth = -std::numeric_limits<double>::infinity();
    for (const ElementSegment& s : run.segments) {
        const double la = dot(s.a, m_l), lb = dot(s.b, m_l);
        const double lo = std::min(la, lb), hi = std::max(la, lb);
        if (c < lo - 1e-6 || c > hi + 1e-6)
            continue;
        double x[3];
        if (hi - lo <= 1e-6) {
            std::copy(s.a, s.a + 3, x);
        } else {
            // Weights taken along the segment's own direction.
            const double* from = la <= lb ? s.a : s.b;
            const double* to = la <= lb ? s.b : s.a;
            // With lo = 2, hi = 6 and c = 3 the nearer end weighs 3/4 and the other 1/4.
            for (int k = 0; k < 3; ++k)
                x[k] = ((hi - c) * from[k] + (c - lo) * to[k]) / (hi - lo);
        }
        depth = std::max(depth, dot(x, m_view));
    }
    return depth;
}

std::vector<MeshLineTracer::ElementSegment> MeshLineTracer::TraceAcrossMesh(PolylinePoint& p0, const PolylinePoint& p1)
{
    CheckViewDirection(p0);
    std::copy(p0.projection, p0.projection + 3, m_view);
    const double* v = m_view;
    m_p0[0] = p0.GetX(), m_p0[1] = p0.GetY(), m_p0[2] = p0.GetZ();
    m_p1[0] = p1.GetX(), m_p1[1] = p1.GetY(), m_p1[2] = p1.GetZ();
    double d[3] = {m_p1[0] - m_p0[0], m_p1[1] - m_p0[1], m_p1[2] - m_p0[2]};
    const double dd = dot(d, d);
    // Picks closer than 0.001 give no direction to trace.
    if (dd < 1e-6)
        return {};
    for (double& c : d)
        c *= 1.0 / dd;
    double h[3];
    cross(v, d, h);
    const double hh = dot(h, h);
    // A stretch that runs along the view direction spans no plane with it.
    if (hh < 1e-6)
        return {};
    for (double& c : h)
        c *= 1.0 / hh;
    const double m = -dot(h, m_p0);
    // m_l is perpendicular to the view and points from P1 back toward P0, so positions along it
    // fall on the way from P0 to P1.
    cross(v, h, m_l);

    // Crossings of the mesh edges with the cutting plane.
    std::list<EdgeCrossing> crossings;
    for (int i = 0; i < m_part.GetEdgeCount(); ++i) {
        const QZVEdge* edge = m_part.GetEdge(i);
        const QZVNode* f = edge->GetStartNode();
        const QZVNode* g = edge->GetEndNode();
        if (f == nullptr || g == nullptr)
            continue;
        const double w = h[0] * f->GetX() + h[1] * f->GetY() + h[2] * f->GetZ() + m;
        const double x = h[0] * g->GetX() + h[1] * g->GetY() + h[2] * g->GetZ() + m;
        // Both nodes lie strictly on the same side of the plane. A node exactly on the plane gives
        // 0 and passes.
        if (x * w > 0.0)
            continue;
        EdgeCrossing c;
        c.edge = edge;
        c.edgeIndex = i;
        // With x = 3 and w = -1, t is 0.75, nearer the start node. Equal values that get here are
        // both 0, an edge lying in the plane, and t = 0 then picks the end node.
        c.t = static_cast<float>(x - w == 0.0 ? x : x / (x - w));
        c.x = LerpFloat(static_cast<float>(g->GetX()), static_cast<float>(f->GetX()), c.t);
        c.y = LerpFloat(static_cast<float>(g->GetY()), static_cast<float>(f->GetY()), c.t);
        c.z = LerpFloat(static_cast<float>(g->GetZ()), static_cast<float>(f->GetZ()), c.t);
        c.endNode = g->GetID();
        c.startNode = f->GetID();
        c.node = CrossingNode(c.t, c.endNode, c.startNode);
        CollectCrossingElements(c);
        crossings.push_back(std::move(c));
    }
    if (crossings.empty())
        return {};
    // Each edge that meets the plane at a node yields its own crossing there. One per node is
    // kept, or chains would contain segments of zero length.
    for (auto it = crossings.begin(); it != crossings.end(); ++it) {
        if (it->node == 0)
            continue;
        const int node = it->node;
        for (auto later = std::next(it); later != crossings.end();)
            later = later->node == node ? crossings.erase(later) : std::next(later);
    }

    // Chains of segments from element to element, each read from one end to the other.
    std::vector<std::vector<ElementSegment>> chains;
    // Crossings are erased as they are used, so each belongs to one chain and the loops end. The
    // second pass starts at the seed again and builds its segments toward it; put in reverse order
    // before those of the first pass, they all read in one direction.
    while (!crossings.empty()) {
        const EdgeCrossing seed = crossings.front();
        crossings.pop_front();
        std::vector<ElementSegment> forward, backward;
        EdgeCrossing ends[2] = {seed, seed};
        for (int pass = 0; pass < 2; ++pass) {
            EdgeCrossing current = seed;
            for (;;) {
                auto r = crossings.begin();
                int id = 0;
                for (; r != crossings.end(); ++r) {
                    if ((id = CommonElement(*r, current)) != 0)
                        break;
                }
                if (r == crossings.end())
                    break;
                if (pass == 0)
                    forward.push_back(MakeSegment(current, *r, id));
                else
                    backward.push_back(MakeSegment(*r, current, id));
                current = *r;
                crossings.erase(r);
            }
            ends[pass] = current;
        }
        std::vector<ElementSegment> chain(backward.rbegin(), backward.rend());
        const size_t firstPassStart = chain.size();
        chain.insert(chain.end(), forward.begin(), forward.end());
        if (!chain.empty()) {
            // Ends that share an element are joined by one more segment, which makes the chain a
            // loop.
            const int id = CommonElement(ends[1], ends[0]);
            if (id != 0) {
                chain.push_back(MakeSegment(ends[0], ends[1], id));
                for (size_t k = firstPassStart; k < chain.size(); ++k)
                    chain[k].closed = 1;
            }
            chains.push_back(std::move(chain));
        }
    }

    // Runs of segments between the picked points.
    std::list<SegmentRun> runs;
    for (const std::vector<ElementSegment>& chain : chains) {
        SegmentRun* open = nullptr;
        for (const ElementSegment& s : chain) {
            const SegmentParams& q = SegmentParameters(s.a, s.b);
            // Opposite signs mean the picks lie on either side of the segment's middle, as for u0
            // = -3 and u1 = 5. Otherwise one pick must lie within the segment. With u0 = 2 and u1
            // = 6 the segment is outside the stretch.
            const bool keep = q.u0 * q.u1 < 0.0 || (q.valid >= 1 && (std::abs(q.u0) <= 1.0 || std::abs(q.u1) <= 1.0));
            if (!keep)
                continue;
            if (open == nullptr) {
                runs.emplace_back();
                // The pointer survives later additions because runs is a list.
                open = &runs.back();
                open->segments.push_back(s);
            } else {
                open->segments.push_back(s);
                // A pick inside a segment added to an open run ends that run, and the next kept
                // segment starts a new one.
                if (q.valid > 0 && (std::abs(q.u0) < 1.0 || std::abs(q.u1) < 1.0))
                    open = nullptr;
            }
        }
    }

    // Orientation from P0 to P1, clipping at the picked points.
    for (SegmentRun& run : runs) {
        bool keepDirection;
        if (run.segments.front().closed) {
            const ElementSegment* probe = &run.segments.front();
            // For a loop the direction is read from one segment, the last whose element is not
            // nearly edge-on to the view, and it flips with the side that element shows.
            for (auto s = run.segments.rbegin(); s != run.segments.rend(); ++s) {
                if (s->element != nullptr && std::abs(s->element->GetNormal().GetX() * v[0] +
                        s->element->GetNormal().GetY() * v[1] + s->element->GetNormal().GetZ() * v[2]) >= 0.01) {
                    probe = &*s;
                    break;
                }
            }
            const QZVPoint3D& n = probe->element->GetNormal();
            const double k = n.GetX() * v[0] + n.GetY() * v[1] + n.GetZ() * v[2];
            const SegmentParams& q = SegmentParameters(probe->a, probe->b);
            keepDirection = k * q.u1 > k * q.u0;
        } else {
            const SegmentParams& q = SegmentParameters(run.segments.front().a, run.segments.back().b);
            keepDirection = q.u0 < q.u1;
        }
        if (!keepDirection)
            reverse(run);
        for (ElementSegment& s : run.segments) {
            const SegmentParams q = SegmentParameters(s.a, s.b);
            if (q.valid < 1)
                continue;
            const bool in0 = std::abs(q.u0) <= 1.0, in1 = std::abs(q.u1) <= 1.0;
            double a[3], b[3], al[3], bl[3];
            if (in0 && in1) {
                // Both points are computed before either end is overwritten, since each needs the
                // unclipped segment.
                pointAt(q.u0, s.a, s.b, a), pointAt(q.u1, s.a, s.b, b);
                pointAt(q.u0, s.aLocal, s.bLocal, al), pointAt(q.u1, s.aLocal, s.bLocal, bl);
                std::copy(a, a + 3, s.a), std::copy(b, b + 3, s.b);
                std::copy(al, al + 3, s.aLocal), std::copy(bl, bl + 3, s.bLocal);
            } else if (in0 || in1) {
                // Cut at the picked point inside, keeping the side toward the other one.
                const double u = in0 ? q.u0 : q.u1;
                const double other = in0 ? q.u1 : q.u0;
                pointAt(u, s.a, s.b, a);
                pointAt(u, s.aLocal, s.bLocal, al);
                // With u0 = -0.5 and u1 = 3 the start moves to the pick and b stays, because P1
                // lies beyond b.
                if (other > u)
                    std::copy(a, a + 3, s.a), std::copy(al, al + 3, s.aLocal);
                else
                    std::copy(a, a + 3, s.b), std::copy(al, al + 3, s.bLocal);
            }
        }
    }
    const double dir[3] = {m_p1[0] - m_p0[0], m_p1[1] - m_p0[1], m_p1[2] - m_p0[2]};
    runs.sort([&](const SegmentRun& x, const SegmentRun& y) {
        return dot(x.segments.front().a, dir) < dot(y.segments.front().a, dir);
    });

    // Visibility: at every breakpoint the run nearest to the viewer is kept.
    std::vector<double> breaks = AddBreakpoints(runs);
    AddMidpoints(breaks);
    for (double c : breaks) {
        SegmentRun* best = nullptr;
        double bestDepth = -std::numeric_limits<double>::infinity();
        for (SegmentRun& run : runs) {
            const double depth = RunDepthAt(run, c);
            if (depth == -std::numeric_limits<double>::infinity())
                continue;
            // The view direction points toward the viewer, so the largest depth is nearest. On a
            // tie the earlier run wins. A run that wins at one position is kept whole.
            if (best == nullptr || depth > bestDepth) {
                best = &run;
                bestDepth = depth;
            }
        }
        if (best != nullptr)
            best->kept = true;
    }
    std::vector<ElementSegment> path;
    for (const SegmentRun& run : runs) {
        if (run.kept)
            path.insert(path.end(), run.segments.begin(), run.segments.end());
    }
    return path;
}
