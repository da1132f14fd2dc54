/*
 * Answers questions about the boundary loops of a finite-element model: distance and path along a
 * loop, nearest node or cut-out, and membership. Queries first make sure that the loops exist,
 * building them if needed, so even a plain test may change the model. Loop 0 is taken as the outer
 * edge and higher indexes as cut-outs. Failure shows in the return value, such as 0 for a
 * distance, -1, false or null.
 */
#include "BoundaryFunctions.h"

#include "QZVBoundary.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVNode.h"

#include <limits>

namespace {

bool EnsureBoundaries(QZVFEModel* model)
{
    if (model == nullptr)
        return false;
    // A failed build counts as having no boundary; exceptions of other types pass through.
    try {
        if (!model->HasBoundaries())
            model->BuildBoundaries();
    } catch (const QZVException&) {
        return false;
    }
    return model->GetBoundaryCount() > 0;
}

// Length along the loop from position i forward to position j.
double ForwardLength(const QZVBoundary& loop, int i, int j)
{
    const int n = loop.GetNodeCount();
    double length = 0.0;
    // Wraps at the end: with 5 nodes, 3 to 1 adds edges 3-4, 4-0 and 0-1. Position j must lie in
    // 0..n-1, or the walk never meets it.
    for (int k = i; k != j; k = (k + 1) % n)
        length += loop.GetNode(k)->DistanceTo(*loop.GetNode((k + 1) % n));
    return length;
}

} // namespace

double BoundaryDistance(QZVFEModel* model, const QZVNode* a, const QZVNode* b)
{
    if (a == nullptr || b == nullptr || !EnsureBoundaries(model))
        return 0.0;
    const int loopIndex = model->FindBoundaryLoopOf(a);
    if (loopIndex < 0)
        return 0.0;
    const QZVBoundary& loop = *model->GetBoundary(loopIndex);
    const int i = loop.IndexOf(a), j = loop.IndexOf(b);
    // Here b is not on a's loop.
    if (j < 0)
        return 0.0;
    const double total = loop.GetPerimeter();
    const double oneWay = ForwardLength(loop, i, j);
    // With perimeter 10, a forward length of 7 means 3 the other way.
    return oneWay > 0.5 * total ? total - oneWay : oneWay;
}

QZVNode* FindNearestBoundaryNode(QZVFEModel* model, const QZVPoint3D& point)
{
    if (!EnsureBoundaries(model))
        return nullptr;
    QZVNode* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (const QZVBoundary* loop : model->GetBoundaries()) {
        for (QZVNode* node : loop->GetNodes()) {
            const double d = node->DistanceTo(point);
            // Strict, so the first of equally near nodes wins.
            if (d < bestDistance) {
                bestDistance = d;
                best = node;
            }
        }
    }
    return best;
}

int FindNearestCutoutLoop(QZVFEModel* model, const QZVPoint3D& point)
{
    if (!EnsureBoundaries(model) || model->GetBoundaryCount() < 2)
        return -1;
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (int i = 1; i < model->GetBoundaryCount(); ++i) {
        for (const QZVNode* node : model->GetBoundary(i)->GetNodes()) {
            const double d = node->DistanceTo(point);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        if (bestDistance == 0.0)
            break;
    }
    return best;
}

int GetBoundaryNodesBetween(QZVFEModel* model, const QZVNode* from, const QZVNode* to, std::vector<QZVNode*>& nodes)
{
    nodes.clear();
    if (from == nullptr || to == nullptr || !EnsureBoundaries(model))
        return 1;
    const int loopIndex = model->FindBoundaryLoopOf(from);
    if (loopIndex < 0)
        return 1;
    const QZVBoundary& loop = *model->GetBoundary(loopIndex);
    const int i = loop.IndexOf(from), j = loop.IndexOf(to);
    if (j < 0)
        return 1;
    const int n = loop.GetNodeCount();
    const double forward = ForwardLength(loop, i, j);
    const double backward = ForwardLength(loop, j, i);
    // Adding n - 1 modulo n steps back by one without a negative index: with 5 nodes, 0 leads to
    // 4.
    const int step = forward <= backward ? 1 : n - 1;
    for (int k = i;; k = (k + step) % n) {
        nodes.push_back(loop.GetNode(k));
        // Tested after the push, so the end node is included and equal ends give a single node.
        if (k == j)
            break;
    }
    return 0;
}

bool IsBoundaryNode(QZVFEModel* model, const QZVNode* node)
{
    if (node == nullptr || !EnsureBoundaries(model))
        return false;
    return model->FindBoundaryLoopOf(node) >= 0;
}

bool IsOnCutoutBoundary(QZVFEModel* model, const QZVNode* node)
{
    if (node == nullptr || !EnsureBoundaries(model) || model->GetBoundaryCount() < 2)
        return false;
    return model->FindBoundaryLoopOf(node) > 0;
}
