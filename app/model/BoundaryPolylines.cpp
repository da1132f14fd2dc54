/*
 * Builds and edits polylines that run along a part's boundary, and refills a symmetry line from
 * its constraint nodes. Extending a line turns its end points back into boundary nodes, asks for
 * the nodes between them and the picked node, and adds these as vertices. Whole fills go through
 * FillPolylineFromNodes, which also records element and local coordinates; single additions go
 * through NewVertex, which sets neither.
 */
#include "BoundaryPolylines.h"

#include "BoundaryFunctions.h"
#include "ConditionMapping.h"
#include "Polyline.h"
#include "QZVFEModel.h"
#include "QZVNodalConstraint.h"
#include "QZVNode.h"
#include "QZVSymmetry.h"

#include <vector>

namespace {

PolylinePoint* NewVertex(const QZVNode& node)
{
    auto* p = new PolylinePoint(node.GetX(), node.GetY(), node.GetZ());
    p->marker = 1;
    p->vertex = 1;
    return p;
}

// Counts the nodes of loop 0 once each, so a line round the whole loop has this many points plus
// one.
int OuterLoopSize(QZVFEModel& model)
{
    std::vector<QZVNode*> loop;
    return model.GetBoundaryLoopNodes(0, loop) == 0 ? static_cast<int>(loop.size()) : 0;
}

}  // namespace

void FillPolylineFromOuterBoundary(QZVFEModel& model, Polyline& line, int lineKind)
{
    FillPolylineFromBoundary(model, 0, line, lineKind);
}

void FillPolylineFromBoundary(QZVFEModel& model, int loop, Polyline& line, int lineKind)
{
    std::vector<QZVNode*> nodes;
    if (model.GetBoundaryLoopNodes(loop, nodes) != 0 || nodes.empty()) return;
    // Repeats the first node so that the last point falls on the first: a loop of 4 nodes gives 5
    // points.
    nodes.push_back(nodes.front());
    FillPolylineFromNodes(line, nodes);
    line.SetDisplayState(3);
    line.SetEntityType(lineKind);
    line.SetClosedFlag(true);
}

int ExtendPolylineAlongBoundary(Polyline& line, QZVFEModel& model, QZVNode* node)
{
    if (node == nullptr || !IsBoundaryNode(&model, node)) return 1;
    const int loopSize = OuterLoopSize(model);
    std::vector<QZVNode*> path;
    if (line.GetPointCount() == 0) {
        const int result = FillPolylineFromNodes(line, {node});
        line.SetClosedFlag(false);
        return result;
    }
    if (line.GetPointCount() == 1) {
        // One point gives no end to choose between: the picked node becomes the start of the line
        // and the old point's node its end.
        QZVNode* nearest = FindNearestBoundaryNode(&model, *line.GetPoint(0));
        if (nearest == nullptr || GetBoundaryNodesBetween(&model, node, nearest, path) != 0) return 1;
        // The fill empties the line on failure: keep the old point until the path is in.
        Polyline filled;
        if (FillPolylineFromNodes(filled, path) != 0) return 1;
        line.DeleteAllPoints();
        line.InsertPointsOf(0, filled);
        // Both lines refer to the same points here; filled must let go of them before it is
        // destroyed, or line would lose them.
        filled.DetachAllPoints();
        line.SetClosedFlag(line.GetPointCount() >= loopSize + 1);
        return 0;
    }
    const int at = line.FindPoint(node->GetX(), node->GetY(), node->GetZ());
    // A node found at index 0 goes on, because picking the start again closes the line; a later
    // index means the node is already covered.
    if (at > 0) return 0;
    QZVNode* first = FindNearestBoundaryNode(&model, *line.GetPoint(0));
    QZVNode* last = FindNearestBoundaryNode(&model, *line.GetPoint(line.GetPointCount() - 1));
    if (first == nullptr || last == nullptr) return 1;
    const double toFirst = BoundaryDistance(&model, first, node);
    const double toLast = BoundaryDistance(&model, last, node);
    // The first point picked again closes the line from its end.
    if (at == 0 || toLast <= toFirst) {
        if (GetBoundaryNodesBetween(&model, last, node, path) != 0) return 1;
        // path[0] is the node of the current last point, so copying starts at 1 to avoid a double
        // point.
        for (std::size_t k = 1; k < path.size(); ++k) line.AddPoint(NewVertex(*path[k]));
    } else {
        if (GetBoundaryNodesBetween(&model, node, first, path) != 0) return 1;
        // path ends at the current first node, which is left out. For the path node, a, first the
        // new points go in at 0 and 1 and keep that order.
        for (std::size_t k = 0; k + 1 < path.size(); ++k) line.InsertPoint(static_cast<int>(k), NewVertex(*path[k]));
    }
    line.SetClosedFlag(line.GetVertexCount() >= loopSize + 1);
    return 0;
}

int AddBoundaryNodeToPolyline(Polyline& line, QZVFEModel& model, QZVNode* node)
{
    if (node == nullptr || !IsBoundaryNode(&model, node)) return 0;
    if (line.FindPoint(node->GetX(), node->GetY(), node->GetZ()) >= 0) return 0;
    line.AddPoint(NewVertex(*node));
    return 0;
}

int RemoveBoundaryNodeFromPolyline(Polyline& line, QZVFEModel& model, QZVNode* node)
{
    if (line.GetPointCount() == 0 || node == nullptr || !IsBoundaryNode(&model, node)) return 0;
    const int at = line.FindPoint(node->GetX(), node->GetY(), node->GetZ());
    if (at >= 0) line.DeletePoint(at);
    return 0;
}

int RebuildEntityPolyline(QZVProcessEntity* entity)
{
    auto* symmetry = dynamic_cast<QZVSymmetry*>(entity);
    Polyline* line = entity != nullptr ? dynamic_cast<Polyline*>(entity->GetLineObject()) : nullptr;
    if (symmetry == nullptr || line == nullptr) return 1;
    // The line is emptied before the records are read, so a record without node leaves it empty,
    // not with its old points.
    line->DeleteAllPoints();
    std::vector<QZVNode*> nodes;
    for (const QZVNodalConstraint* record : symmetry->GetConstraints()) {
        if (record->GetNode() == nullptr) return 1;
        nodes.push_back(record->GetNode());
    }
    return FillPolylineFromNodes(*line, nodes);
}
