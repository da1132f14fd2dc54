/*
 * Translates between polylines and mesh data. In one direction a line is matched to nearest nodes,
 * to elements whose integration points lie inside its polygon, or to the elements it was traced
 * across; in the other, nodes or neighbouring traced points give line points their position,
 * element and local coordinates. The area mappings share one inside test, which counts how many
 * polygon edges a ray crosses. A point's element number is used as a 1-based position in the
 * model's element list, so it is range-checked before each lookup.
 */
#include "ConditionMapping.h"

#include "BoundaryFunctions.h"
#include "Polyline.h"
#include "QZVElement.h"
#include "QZVElementLinePoint.h"
#include "QZVElementPointValues.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVNodalConstraint.h"
#include "QZVNode.h"

#include <cmath>
#include <memory>

namespace {

// The result points at the line's own points, so it is valid only while the line keeps them.
std::vector<const QZVPoint3D*> Vertices(const Polyline& line)
{
    std::vector<const QZVPoint3D*> v;
    for (int i = 0; i < line.GetPointCount(); ++i)
        if (line.GetPoint(i)->IsVertex()) v.push_back(line.GetPoint(i));
    return v;
}

// Tests the ray that runs from (x, y) towards larger x. For the edge (0, 0) to (10, 10) and the
// point (2, 5) the slope is 1 and the meeting point cx is 5, which is beyond 2, so the edge is
// crossed.
bool RayCrossesConditionEdge(double x, double y, double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    if (std::fabs(dx) >= 0.000008) {
        const double slope = (y2 - y1) / dx;
        // An edge this flat counts as parallel to the ray; leaving here also keeps the division by
        // slope below away from zero.
        if (std::fabs(slope) < 0.0008) return false;
        // An end level with the ray counts as above it. Both ends on one side means that the edge
        // does not reach the ray's height.
        if ((y1 >= y) == (y2 >= y)) return false;
        const double cx = x1 + (y - y1) / slope;
        const double lo = std::min(x1, x2);
        const double hi = std::max(x1, x2);
        return cx > lo && cx < hi && cx > x;
    }
    // A nearly vertical edge has no usable slope, so its x1 serves as the meeting point.
    if ((y1 >= y) == (y2 >= y)) return false;
    return x1 > x;
}

template <class Record>
void DeleteRecords(PtrVector<Record>& records)
{
    PurgePtrVector(records);
}

int MapNodes(bool verticesOnly, const Polyline& line, QZVFEModel& model, PtrVector<QZVNodalConstraint>& records,
             bool boundaryOnly)
{
    DeleteRecords(records);
    for (int i = 0; i < line.GetPointCount(); ++i) {
        const PolylinePoint* p = line.GetPoint(i);
        if (verticesOnly && !p->IsVertex()) continue;
        QZVNode* node = boundaryOnly ? FindNearestBoundaryNode(&model, *p) : model.FindNearestNode(*p);
        // A point without a node is skipped and the mapping goes on; it does not turn the result
        // into a failure.
        if (node == nullptr) continue;
        std::vector<QZVNodalConstraint*>& base = records;
        // Several line points can share a nearest node, so the list is searched first and each
        // node gets one record.
        if (!IsNodeInConstraintList(node, base)) records.push_back(new QZVNodalConstraint(node));
    }
    return 0;
}

void MapElementSet(const Polyline& line, QZVFEModel& model, PtrVector<QZVElement>& elements)
{
    // The list holds the model's own elements, so it is only cleared, where the record lists are
    // purged.
    elements.clear();
    const std::vector<const QZVPoint3D*> vertices = Vertices(line);
    // Fewer than three vertices enclose no area; the result is then an empty list.
    if (vertices.size() < 3) return;
    for (QZVElement* element : model.GetElements()) {
        const int points = element->GetIntegrationPointCount();
        int inside = 0;
        for (int i = 0; i < points; ++i)
            if (IsInsideConditionPolygon(line, vertices, element->GetIntegrationPoint(i))) ++inside;
        // Type 2 is the triangle and type 1 the quadrilateral. A quadrilateral with one point
        // inside is left out, one with two is taken.
        if ((element->GetType() == 2 && inside >= 1) || (element->GetType() == 1 && inside >= 2))
            elements.push_back(element);
    }
}

}  // namespace

int FillPolylineFromNodes(Polyline& line, const std::vector<QZVNode*>& nodes)
{
    line.DeleteAllPoints();
    for (QZVNode* node : nodes) {
        QZVElement* element = node != nullptr ? node->GetFirstElement() : nullptr;
        const int corner = element != nullptr ? element->IndexOfNode(node) : -1;
        // A null node, a node without element and an element that does not list the node all
        // arrive here as -1.
        if (corner < 0) {
            // Points already added are removed again, so the caller gets either the full line or
            // an empty one.
            line.DeleteAllPoints();
            return 1;
        }
        double xi = 0.0;
        double eta = 0.0;
        // IndexOfNode counts corners from 0 and GetNodeLocalCoords from 1, hence the + 1.
        element->GetNodeLocalCoords(corner + 1, xi, eta);
        auto* p = new PolylinePoint(node->GetX(), node->GetY(), node->GetZ());
        p->element = element->GetID();
        p->local[0] = xi;
        p->local[1] = eta;
        p->marker = 1;
        p->vertex = 1;
        line.AddPoint(p);
    }
    return 0;
}

namespace {

// The boundary node a line point stands on: the nearest one, or where a node of
// the element the point was laid on stands as near, that node. Two boundary
// nodes can stand on one place (the sides of a slit the boundary runs along
// both ways); only the element tells them apart.
QZVNode* BoundaryNodeOf(const PolylinePoint& p, QZVFEModel& model)
{
    QZVNode* nearest = FindNearestBoundaryNode(&model, p);
    if (nearest == nullptr || p.element < 1 || p.element > model.GetElementCount()) return nearest;
    const QZVElement* element = model.GetElement(p.element - 1);
    // The ID check makes sure that position and element number agree. If the nearest node already
    // belongs to the element, there is nothing to tell apart.
    if (element == nullptr || element->GetID() != p.element || element->IndexOfNode(nearest) >= 0) return nearest;
    const double distance = nearest->DistanceTo(p);
    for (int k = 0; k < element->GetNodeCount(); ++k) {
        QZVNode* node = element->GetNode(k);
        // Equality must pass: a node on the same place has the same distance as the nearest one,
        // and it is the one on the point's own element.
        if (node != nullptr && node->DistanceTo(p) <= distance && IsBoundaryNode(&model, node)) return node;
    }
    return nearest;
}

}  // namespace

// Appends to nodes without clearing it. Only neighbours are compared, so a closed line gives its
// start node at both ends.
void GetPolylineBoundaryNodes(const Polyline* line, QZVFEModel* model, std::vector<QZVNode*>& nodes)
{
    if (line == nullptr || model == nullptr) throw QZVExceptionNullPointer("GetPolylineBoundaryNodes");
    QZVNode* last = nullptr;
    for (int i = 0; i < line->GetPointCount(); ++i) {
        QZVNode* node = BoundaryNodeOf(*line->GetPoint(i), *model);
        if (node != nullptr && node != last) nodes.push_back(node);
        // Also stores null, so a point without a node breaks the run and the same node can be
        // added again after it.
        last = node;
    }
}

int MapConstraintNodes(bool verticesOnly, const Polyline& line, QZVFEModel& model,
                       PtrVector<QZVNodalConstraint>& records)
{
    return MapNodes(verticesOnly, line, model, records, false);
}

int MapConstraintBoundaryNodes(bool verticesOnly, const Polyline& line, QZVFEModel& model,
                               PtrVector<QZVNodalConstraint>& records)
{
    return MapNodes(verticesOnly, line, model, records, true);
}

bool IsInsideConditionPolygon(const Polyline& line, const std::vector<const QZVPoint3D*>& vertices,
                              const QZVPoint3D& point)
{
    double xmin = 1e30, xmax = -1e30, ymin = 1e30, ymax = -1e30;
    line.GetExtents(xmin, ymin, xmax, ymax);
    const double x = point.GetX();
    const double y = point.GetY();
    // Cheap rejection before the edges are walked. The comparison is strict, so a point on the
    // border of the bounding box is outside.
    if (!(xmin < x && x < xmax && ymin < y && y < ymax) || vertices.empty()) return false;
    int crossings = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // Edge 0 joins the last vertex to the first, so the line need not repeat its start. If it
        // does, that edge has no length and is never crossed.
        const QZVPoint3D* a = vertices[i == 0 ? vertices.size() - 1 : i - 1];
        const QZVPoint3D* b = vertices[i];
        if (RayCrossesConditionEdge(x, y, a->GetX(), a->GetY(), b->GetX(), b->GetY())) ++crossings;
    }
    // An odd number of crossings means inside: a ray that enters and leaves the polygon again
    // crosses 2 edges and started outside.
    return crossings % 2 == 1;
}

void MapWeldedBlankElements(const Polyline& line, QZVFEModel& model, PtrVector<QZVElement>& elements)
{
    MapElementSet(line, model, elements);
}

void MapTrimAreaElements(const Polyline& line, QZVFEModel& model, PtrVector<QZVElement>& elements)
{
    MapElementSet(line, model, elements);
}

void MapPressurePadElements(const Polyline& line, QZVFEModel& model, PtrVector<QZVElementPointValues>& records)
{
    DeleteRecords(records);
    const std::vector<const QZVPoint3D*> vertices = Vertices(line);
    if (vertices.size() < 3) return;
    for (QZVElement* element : model.GetElements()) {
        const int points = element->GetIntegrationPointCount();
        std::vector<int> inside(static_cast<std::size_t>(points), 0);
        bool any = false;
        for (int i = 0; i < points; ++i)
            if (IsInsideConditionPolygon(line, vertices, element->GetIntegrationPoint(i))) {
                // The slot number is the integration point number: with points 0 and 3 of four
                // inside, the record gets 1, 0, 0, 1.
                inside[static_cast<std::size_t>(i)] = 1;
                any = true;
            }
        if (!any) continue;
        auto record = std::make_unique<QZVElementPointValues>(element);
        record->SetValues(inside);
        records.push_back(record.release());
    }
}

int MapDrawBeadLine(const Polyline& line, QZVFEModel& model, PtrVector<QZVElementLinePoint>& records)
{
    DeleteRecords(records);
    const int count = line.GetPointCount();
    if (count < 2) return 0;
    // The first and last point are the ends of the line and give no record.
    for (int i = 1; i < count - 1; ++i) {
        const PolylinePoint* p = line.GetPoint(i);
        // This test comes before the marker test, so an interior point without a valid element
        // fails the whole mapping even if it was not traced.
        if (p->element < 1 || p->element > model.GetElementCount()) {
            DeleteRecords(records);
            return 1;
        }
        if (p->marker != PolylinePoint::kTracedMarker) continue;
        auto record = std::make_unique<QZVElementLinePoint>(model.GetElement(p->element - 1));
        record->SetLocal1(p->local[0], p->local[1]);
        record->SetLocal2(p->local[2], p->local[3]);
        records.push_back(record.release());
    }
    // Consecutive records on one element become one.
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        // Only neighbours are compared: for elements 7, 8, 7 all three records stay.
        if (records[i]->GetElement()->GetID() != records[i + 1]->GetElement()->GetID()) continue;
        delete records[i + 1];
        // The slot has to go together with its record, or the next pass would read a deleted
        // object.
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        if (i + 1 >= records.size()) break;
        const QZVPoint2D next = records[i + 1]->GetLocal1();
        records[i]->SetLocal2(next.GetX(), next.GetY());
    }
    return 0;
}

int MoveVerticesOntoMesh(Polyline& line, QZVFEModel& model)
{
    const int count = line.GetPointCount();
    // Position of v on element (1-based) at local (xi, eta); false when that cannot be had.
    const auto place = [&model](PolylinePoint& v, int element, const double* local) {
        if (element < 1 || element > model.GetElementCount()) return false;
        try {
            // PointAt runs before Set, so when it throws the vertex keeps its old position.
            v.Set(model.GetElement(element - 1)->PointAt(local[0], local[1]));
        } catch (const QZVException&) {
            return false;
        }
        return true;
    };
    // Takes the second local pair of the point before, where its stretch ends, and writes it to
    // both pairs of v. If the place cannot be had, the local coordinates stay as they were.
    const auto fromBefore = [&](PolylinePoint& v, const PolylinePoint& before) {
        if (v.element < 0) v.element = before.element;
        if (place(v, before.element, before.local + 2)) {
            v.local[0] = v.local[2] = before.local[2];
            v.local[1] = v.local[3] = before.local[3];
        }
    };
    for (int b = 0; b < count; ++b) {
        PolylinePoint& v = *line.GetPoint(b);
        if (!v.IsVertex()) continue;
        const PolylinePoint* before = b > 0 ? line.GetPoint(b - 1) : nullptr;
        const PolylinePoint* after = line.GetPoint(b + 1);
        // A traced point before the vertex is preferred. In the line vertex, traced, traced,
        // vertex the first vertex has none and takes the start of the point after it; the last
        // takes the end of the point before it.
        if (before != nullptr && (!before->IsVertex() || b == count - 1)) {
            fromBefore(v, *before);
        } else if (after != nullptr && !after->IsVertex()) {
            v.element = after->element;
            if (place(v, after->element, after->local)) {
                v.local[0] = after->local[0];
                v.local[1] = after->local[1];
            }
        } else if (before != nullptr) {
            // Reached by a vertex that follows a vertex and has no traced point after it. The loop
            // runs forwards, so the one before has already been handled.
            fromBefore(v, *before);
        }
    }
    return 0;
}
