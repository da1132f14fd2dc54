/*
 * Estimates a part's symmetry plane from the boundary normals at an entity's nodes, gathers the
 * boundary nodes near a chosen coordinate plane, and applies a plane to the entity. Planes travel
 * as numbers, with 0 meaning none: the fit reports 0 on failure, and the functions that change the
 * entity refuse it. The work reports success as 0 and failure as 1, and the checks come before the
 * entity is changed.
 */
#include "SymmetryPlane.h"

#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVNodalConstraint.h"
#include "QZVNode.h"
#include "QZVSymmetry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPlaneZero = 0.00001;

}  // namespace

void SymmetryPlaneNormal(int plane, QZVPoint3D& out)
{
    if (plane == 1) out.Set(0, 1, 0);
    else out.Set(1, 0, 0);
}

void AverageBoundaryNormal(QZVFEModel* model, const std::vector<QZVNode*>& nodes, QZVPoint3D& out)
{
    out.Set(0, 0, 0);
    if (model == nullptr) return;
    for (QZVNode* node : nodes) {
        if (node == nullptr || !model->IsBoundaryNode(node)) continue;
        const QZVPoint3D* normal = model->GetBoundaryNormal(node);
        // Normals shorter than 0.00001 carry no usable direction and are left out of the sum. The
        // others enter at their stored length, so a longer normal weighs more.
        if (normal != nullptr && normal->Length() >= kPlaneZero) out += *normal;
    }
    out.Normalize();
}

int CollectBoundaryNodesInPlane(const QZVPoint3D& p0, const QZVPoint3D& n, double tolerance, QZVFEModel* model,
                                std::vector<QZVNode*>& out)
{
    if (model == nullptr) return 1;
    std::vector<QZVNode*> boundary;
    if (model->GetBoundaryNodes(boundary) != 0) return 1;
    // Cleared only once the boundary is known, so a failed call leaves the caller's list as it
    // was.
    out.clear();
    const double level = n.Dot(p0);
    for (QZVNode* node : boundary)
        if (node != nullptr && std::fabs(n.Dot(node->GetPosition()) - level) < tolerance) out.push_back(node);
    return 0;
}

int FitSymmetryPlane(const QZVSymmetry* entity, int& plane, QZVPoint3D& normal)
{
    normal.Set(1, 0, 0);
    plane = 0;
    if (entity == nullptr || !entity->IsValid() || entity->GetModel() == nullptr) return 1;
    const std::vector<QZVNode*> nodes = entity->GetNodes();
    if (nodes.empty()) return 1;
    AverageBoundaryNormal(entity->GetModel(), nodes, normal);
    // A normal along z has no x or y part: (0, 0, 1) gives 0 and is refused, with plane still 0
    // but normal already overwritten by the average.
    if (std::hypot(normal.GetX(), normal.GetY()) < kPlaneZero) return 1;
    plane = 2;
    return 0;
}

int CollectSymmetryPlaneNodes(QZVSymmetry* entity, int plane)
{
    if (entity == nullptr || !entity->IsValid() || entity->GetModel() == nullptr || plane == 0) return 1;
    const std::vector<QZVNodalConstraint*>& records = entity->GetConstraints();
    QZVNode* first = records.empty() ? nullptr : records.front()->GetNode();
    const QZVElement* element = first != nullptr ? first->GetFirstElement() : nullptr;
    if (element == nullptr) return 1;
    QZVPoint3D n(0, 0, 0);
    if (plane == 1) n.Set(0, 1, 0);
    else if (plane == 2) n.Set(1, 0, 0);
    // A third of the diagonal of the first element's box.
    QZVPoint3D lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (const QZVNode* v : element->GetNodes()) {
        if (v == nullptr) continue;
        lo.Set(std::min(lo.GetX(), v->GetX()), std::min(lo.GetY(), v->GetY()), std::min(lo.GetZ(), v->GetZ()));
        hi.Set(std::max(hi.GetX(), v->GetX()), std::max(hi.GetY(), v->GetY()), std::max(hi.GetZ(), v->GetZ()));
    }
    // For a unit square element the diagonal is 1.414 and the tolerance 0.471, so the neighbouring
    // node row at distance 1 stays out. The lower limit keeps the strict comparison usable when
    // the box has shrunk to a point.
    const double tolerance = std::max((hi - lo).Length() / 3.0, kPlaneZero);
    std::vector<QZVNode*> inPlane;
    if (CollectBoundaryNodesInPlane(first->GetPosition(), n, tolerance, entity->GetModel(), inPlane) != 0) return 1;
    std::vector<QZVNodalConstraint*> replaced;
    // The new records are built completely before the entity's list is replaced, and they pass to
    // the entity with SetConstraints; nothing here deletes them.
    for (QZVNode* node : inPlane) replaced.push_back(new QZVNodalConstraint(node));
    entity->SetConstraints(replaced);
    entity->SetDefaults();
    return 0;
}

int SetSymmetryPlane(QZVSymmetry* entity, int plane)
{
    if (entity == nullptr || !entity->IsValid() || plane == 0) return 1;
    entity->SetDefaults();
    entity->SetSymmetryPlane(plane);
    entity->Update();
    return 0;
}
