/*
 * Runs the binder constructions for a part of the finite element model and returns the surface as
 * a binder model. The entry settles extension and angle, then picks one of four constructions;
 * each copies the part into a core record, builds sections, builds the surface and converts the
 * record linked after the head. Steps that fail are reported as a step and a code with a null
 * model, while null parts, nodes and missing required picks throw. The rest finds picks without
 * the user and manages the pick list, which owns its points.
 */
#include "BinderCreate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "BinderAutomatic.h"
#include "BinderConvert.h"
#include "BinderCurve.h"
#include "BinderModel.h"
#include "BinderOutlineBinder.h"
#include "BinderParallel.h"
#include "BinderSections.h"
#include "BinderTranslational.h"
#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVNode.h"

namespace {
// Picks are numbered from 1, three floats each, so pick 3 fills elements 6 to 8.
void Put(BinderPicks& picks, int k, const QZVPoint3D& p)
{
    picks.p[3 * (k - 1)] = static_cast<float>(p.GetX());
    picks.p[3 * (k - 1) + 1] = static_cast<float>(p.GetY());
    picks.p[3 * (k - 1) + 2] = static_cast<float>(p.GetZ());
}

void PutChainPoint(BinderPicks& picks, int k, const ChainPoint& p) { Put(picks, k, QZVPoint3D(p.x, p.y, p.z)); }

// The step that stops a construction: its code, kept with the step.
bool Stops(int code, BinderFailure::Step step, BinderFailure& failure)
{
    // Success leaves failure untouched. True tells the caller to return at once, so the first
    // failing step is the one reported.
    if (code == kBinderOk) return false;
    failure = {step, code};
    return true;
}

std::unique_ptr<BinderModel> TakeResult(BinderRecord& head, BinderFailure& failure)
{
    // The steps can return success and still leave no surface, so each level of the result is
    // checked and its absence counts as a failed surface step. The conversion happens while the
    // caller's head record, which owns the chain, is still alive.
    if (!head.next || !head.next->result || head.next->result->surfaces.empty()) {
        failure = {BinderFailure::Step::Surface, kBinderFailed};
        return nullptr;
    }
    return ResultToBinderModel(head.next->result.get());
}

// The part's record, with P1 and P2 (both must be picked) in the core's picks.
std::unique_ptr<BinderRecord> StartRun(const QZVFEModel* part, const BinderPickList& list, BinderPicks& picks)
{
    // A missing first or second pick is an error of the caller and throws, unlike a failed
    // construction step, which is reported through BinderFailure.
    if (PickedPoint(list, 1) == nullptr || PickedPoint(list, 2) == nullptr)
        throw QZVExceptionNullPointer("binder picks 1 and 2");
    Put(picks, 1, *PickedPoint(list, 1));
    Put(picks, 2, *PickedPoint(list, 2));
    return BuildBinderRecordFromPart(part);
}

using Step = BinderFailure::Step;

std::unique_ptr<BinderModel> CreateTrimmedCrossBinder(const QZVFEModel* part, const BinderPickList& list,
                                                      double extension, double cosine, BinderFailure& failure)
{
    BinderPicks picks;
    std::unique_ptr<BinderRecord> head = StartRun(part, list, picks);
    if (Stops(BuildCrossSections(*head, picks), Step::Sections, failure)) return nullptr;
    const std::vector<PointChain>& sections = head->result->sections;
    // The two sections must exist and hold points before their ends can stand in for missing picks
    // below.
    if (sections.size() < 2 || sections[0].points.empty() || sections[1].points.empty()) {
        failure = {Step::Sections, kBinderNoProfile};
        return nullptr;
    }
    // Missing trim picks stand for the ends of the sections.
    for (int k = 3; k <= 6; ++k) {
        // Picks 3 and 4 belong to the first section, 5 and 6 to the second; odd ones take the
        // first point and even ones the last. A missing pick 6 becomes the last point of the
        // second section.
        const PointChain& s = sections[k <= 4 ? 0 : 1];
        if (const QZVPoint3D* p = PickedPoint(list, k)) Put(picks, k, *p);
        else PutChainPoint(picks, k, k % 2 == 1 ? s.points.front() : s.points.back());
    }
    // Variant 2 asks for the trim at picks 3 to 6, which are all filled by now. It must precede
    // the surface step, which works from the trimmed sections.
    if (Stops(TrimSectionsAtPicks(*head, 2, picks), Step::Trim, failure)) return nullptr;
    // The automatic flag is 0 because ChooseBinderExtension has already settled the value; the
    // final 0 leaves flattenEnds off.
    if (Stops(BuildTranslationalBinder(*head, static_cast<float>(extension), 0, picks, cosine, 0), Step::Surface,
              failure))
        return nullptr;
    return TakeResult(*head, failure);
}

std::unique_ptr<BinderModel> CreateParallelSectionBinder(const QZVFEModel* part, const BinderPickList& list,
                                                         double extension, double cosine, BinderFailure& failure)
{
    BinderPicks picks;
    std::unique_ptr<BinderRecord> head = StartRun(part, list, picks);
    if (Stops(BuildParallelSections(*head, picks), Step::Sections, failure)) return nullptr;
    if (Stops(BuildParallelBinder(*head, static_cast<float>(extension), 0, picks, cosine), Step::Surface, failure))
        return nullptr;
    return TakeResult(*head, failure);
}

// Uses the same parallel sections as CreateParallelSectionBinder; only the surface step differs.
std::unique_ptr<BinderModel> CreateOutlineBinder(const QZVFEModel* part, const BinderPickList& list, double extension,
                                                 double cosine, BinderFailure& failure)
{
    BinderPicks picks;
    std::unique_ptr<BinderRecord> head = StartRun(part, list, picks);
    if (Stops(BuildParallelSections(*head, picks), Step::Sections, failure)) return nullptr;
    if (Stops(BuildOutlineBinder(*head, static_cast<float>(extension), 0, picks, cosine), Step::Surface, failure))
        return nullptr;
    return TakeResult(*head, failure);
}

std::unique_ptr<BinderModel> CreateAutomaticBinder(const QZVFEModel* part, bool variant, double extension,
                                                   BinderFailure& failure)
{
    QZVPoint3D p1, p2;
    // The pick list plays no part here: both picks come from the mesh itself. A null part or one
    // without nodes throws in this call.
    FindAutomaticPicks(part, p1, p2);
    std::unique_ptr<BinderRecord> head = BuildBinderRecordFromPart(part);
    BinderPicks picks;
    Put(picks, 1, p1);
    Put(picks, 2, p2);
    if (Stops(BuildCrossSections(*head, picks), Step::Sections, failure)) return nullptr;
    // The flag is inverted for the core: true passes 0, false passes 1, which selects the
    // bounding-rectangle outline.
    if (Stops(BuildAutomaticBinder(*head, variant ? 0 : 1, static_cast<float>(extension), 0, picks), Step::Surface,
              failure))
        return nullptr;
    return TakeResult(*head, failure);
}
}  // namespace

std::unique_ptr<BinderRecord> BuildBinderRecordFromPart(const QZVFEModel* part)
{
    if (part == nullptr) throw QZVExceptionNullPointer("binder part");
    const std::vector<QZVNode*>& nodes = part->GetNodes();
    const std::vector<QZVElement*>& elements = part->GetElements();
    std::vector<float> xyz;
    std::vector<int> nodeIds, elementNodes, elementIds;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i] == nullptr) throw QZVExceptionNullPointer("binder part node");
        xyz.insert(xyz.end(), {static_cast<float>(nodes[i]->GetX()), static_cast<float>(nodes[i]->GetY()),
                               static_cast<float>(nodes[i]->GetZ())});
        nodeIds.push_back(nodes[i]->GetID());
    }
    for (const QZVElement* e : elements) {
        if (e == nullptr) throw QZVExceptionNullPointer("binder part element");
        int n[4] = {};
        // Elements with more than four nodes are reduced to their first four. With fewer than
        // three, the unused places stay 0, a number that FillBinderRecord refuses.
        const int count = std::min(e->GetNodeCount(), 4);
        for (int k = 0; k < count; ++k) {
            const QZVNode* node = e->GetNode(k);
            if (node == nullptr) throw QZVExceptionNullPointer("binder element node");
            // FillBinderRecord reads these numbers as 1-based positions in the node list, so the
            // ids of the part's nodes must run 1, 2, 3 and so on in list order.
            n[k] = node->GetID();
        }
        // Closes the triangle on its first node, the form by which the core tells it from a
        // quadrilateral.
        if (count == 3) n[3] = n[0];
        elementNodes.insert(elementNodes.end(), n, n + 4);
        elementIds.push_back(e->GetID());
    }
    std::unique_ptr<BinderRecord> record =
        BuildBinderRecord(elementNodes.data(), xyz.data(), static_cast<int>(nodeIds.size()),
                          static_cast<int>(elementIds.size()), nodeIds.data(), elementIds.data());
    // Any failure of the build, an element refused for its node numbers included, reaches the
    // caller as this exception. A returned record therefore has both a mesh and a result.
    if (!record || EnsureBinderResult(*record) == nullptr) throw QZVExceptionMemory("binder record");
    return record;
}

int BuildBinderSectionCurves(int type, const QZVFEModel* part, const QZVPoint3D& p1, const QZVPoint3D& p2,
                             BinderCurve*& curve0, BinderCurve*& curve1)
{
    // Cleared first, so the caller finds null in both after a failure or an exception.
    curve0 = curve1 = nullptr;
    std::unique_ptr<BinderRecord> head = BuildBinderRecordFromPart(part);
    BinderPicks picks;
    Put(picks, 1, p1);
    Put(picks, 2, p2);
    // Type 1 cuts parallel sections and any other value crossing ones. The core's code is not
    // passed on: every failed step returns 1.
    const int code = type == 1 ? BuildParallelSections(*head, picks) : BuildCrossSections(*head, picks);
    if (code != 0 || head->result->sections.size() < 2) return 1;
    // Both curves are held locally until the second one exists. If its conversion throws, the
    // first is freed and the outputs stay null; afterwards the caller owns both.
    std::unique_ptr<BinderCurve> c0(ChainToModelCurve(&head->result->sections[0]));
    std::unique_ptr<BinderCurve> c1(ChainToModelCurve(&head->result->sections[1]));
    curve0 = c0.release();
    curve1 = c1.release();
    return 0;
}

void GetBinderExtensionLimits(const QZVFEModel* part, double& size, double& lowest, double& highest)
{
    if (part == nullptr) throw QZVExceptionNullPointer("binder part");
    const QZVPoint3D lo = part->GetBoundingBoxMin(), hi = part->GetBoundingBoxMax();
    // Half the longer plan side of the bounding box; height is ignored. A part of 400 by 200 gives
    // size 200 and limits of 20 and 2000.
    size = std::max((hi.GetX() - lo.GetX()) / 2.0, (hi.GetY() - lo.GetY()) / 2.0);
    lowest = 0.1 * size;
    highest = 10.0 * size;
}

double ChooseBinderExtension(const QZVFEModel* part, int autoExtension, double extension)
{
    double size, lowest, highest;
    GetBinderExtensionLimits(part, size, lowest, highest);
    // An extension outside the limits is replaced by the part's size, not moved to the nearest
    // limit: with size 200, a request of 10 gives 200, not 20. NaN fails the comparisons and ends
    // the same way.
    return autoExtension == 0 && extension >= lowest && extension <= highest ? extension : size;
}

// An angle out of range, or NaN, falls back to 60 degrees, where RunBinderBatch returns an error
// instead.
double ChooseBinderAngle(double angle) { return angle >= 0.0 && angle <= 90.0 ? angle : 60.0; }

void FindAutomaticPicks(const QZVFEModel* part, QZVPoint3D& p1, QZVPoint3D& p2)
{
    if (part == nullptr) throw QZVExceptionNullPointer("binder part");
    const std::vector<QZVNode*>& nodes = part->GetNodes();
    const QZVNode* highest = nullptr;
    double lo[2] = {0.0, 0.0}, hi[2] = {0.0, 0.0};
    for (const QZVNode* n : nodes) {
        if (n == nullptr) continue;
        // The first node found starts the plan box; starting from zero would stretch it to the
        // origin for a part lying elsewhere.
        if (highest == nullptr) lo[0] = hi[0] = n->GetX(), lo[1] = hi[1] = n->GetY();
        lo[0] = std::min(lo[0], n->GetX()), hi[0] = std::max(hi[0], n->GetX());
        lo[1] = std::min(lo[1], n->GetY()), hi[1] = std::max(hi[1], n->GetY());
        if (highest == nullptr || n->GetZ() > highest->GetZ()) highest = n;
    }
    if (highest == nullptr) throw QZVExceptionNullPointer("binder part without nodes");
    // Of the highest nodes, the one nearest the middle of the part's plan: the
    // first one found may be an outer corner of a flange, where the section
    // across the part only touches it and no binder can be built.
    const double cx = 0.5 * (lo[0] + hi[0]), cy = 0.5 * (lo[1] + hi[1]);
    // Nodes within a small band under the top count as equally high, so rounding does not split a
    // flat top. The band grows with the height: at 99 it is 0.0001.
    const double level = highest->GetZ() - 1e-6 * (1.0 + std::fabs(highest->GetZ()));
    const QZVNode* top = highest;
    double nearest = std::hypot(top->GetX() - cx, top->GetY() - cy);
    for (const QZVNode* n : nodes) {
        if (n == nullptr || n->GetZ() < level) continue;
        const double d = std::hypot(n->GetX() - cx, n->GetY() - cy);
        // The strict comparison keeps the earlier node when two are equally near the middle, so
        // the choice depends only on the list order.
        if (d < nearest) nearest = d, top = n;
    }
    const QZVNode* far = top;
    // Below any real distance, so the first node is always accepted. The farthest node is measured
    // in space, not in plan, and equals the first pick if the part has one node.
    double best = -1.0;
    for (const QZVNode* n : nodes) {
        if (n == nullptr) continue;
        const double d = std::hypot(n->GetX() - top->GetX(), n->GetY() - top->GetY(), n->GetZ() - top->GetZ());
        if (d > best) best = d, far = n;
    }
    p1 = QZVPoint3D(top->GetX(), top->GetY(), top->GetZ());
    p2 = QZVPoint3D(far->GetX(), far->GetY(), far->GetZ());
}

std::unique_ptr<BinderModel> CreateCurvedBinder(int type, const QZVFEModel* part, const BinderPickList& picks,
                                                int shapeVariant, int autoExtension, double extension, double angle,
                                                BinderFailure* failure)
{
    BinderFailure local;
    BinderFailure& why = failure ? *failure : local;
    // Clears what an earlier run left in the caller's object, so a success cannot carry an old
    // failure.
    why = BinderFailure{};
    if (part == nullptr) throw QZVExceptionNullPointer("binder part");
    const double e = ChooseBinderExtension(part, autoExtension, extension);
    // As in the batch entry, this is the sine of the angle: 60 degrees gives about 0.866.
    const double cosine = std::cos((90.0 - ChooseBinderAngle(angle)) * M_PI / 180.0);
    std::unique_ptr<BinderModel> binder;
    // Types 1 and 2 are tested by number; any other type gives the trimmed cross binder.
    if (type == 1 && shapeVariant == 1) binder = CreateOutlineBinder(part, picks, e, cosine, why);
    else if (type == 1) binder = CreateParallelSectionBinder(part, picks, e, cosine, why);
    else if (type == 2) binder = CreateAutomaticBinder(part, shapeVariant == 1, e, why);
    else binder = CreateTrimmedCrossBinder(part, picks, e, cosine, why);
    if (!binder) {
        // Guarantees that a null model always comes with a step and a code, even when the
        // construction recorded none.
        if (why.step == BinderFailure::Step::None) why = {BinderFailure::Step::Surface, kBinderFailed};
        return nullptr;
    }
    // Shifts the finished binder down by the part's height plus a tenth of its diagonal: height 50
    // and diagonal 500 move it by -100.
    binder->Translate(0.0, 0.0, -(part->GetHeight() + 0.1 * part->GetDiagonalLength()));
    return binder;
}

// The pointer is only lent and stays valid until the list is changed. A number outside the list
// gives null, the same answer as a pick not yet made.
QZVPoint3D* PickedPoint(const BinderPickList& picks, int k)
{
    return k >= 1 && static_cast<std::size_t>(k) <= picks.size() ? picks[static_cast<std::size_t>(k - 1)] : nullptr;
}

// Afterwards the list always has six empty slots, the size the other setters rely on. Pointers
// obtained earlier from PickedPoint are no longer valid.
void ResetPickList(BinderPickList& picks)
{
    for (QZVPoint3D* p : picks) delete p;
    picks.assign(6, nullptr);
}

void SetFirstPick(QZVPoint3D* point, BinderPickList& picks)
{
    // A new first pick discards all the others. The reset comes before the store, so the point
    // must not already be in the list.
    ResetPickList(picks);
    picks[0] = point;
}

void SetSecondPick(QZVPoint3D* point, BinderPickList& picks)
{
    // The list must have been sized by a reset or a first pick. When it is too short, nothing is
    // stored and the point remains the caller's.
    if (picks.size() < 2) return;
    // The list owns its points: an overwritten point is deleted.
    for (std::size_t k = 1; k < picks.size(); ++k) {
        // A point that already sits in one of these slots is spared, since it is stored again
        // below. Picks 3 to 6 are emptied as well, so trim picks have to be set after the second
        // pick.
        if (picks[k] != point) delete picks[k];
        picks[k] = nullptr;
    }
    picks[1] = point;
}

void SetTrimPick(int k, QZVPoint3D* point, BinderPickList& picks)
{
    // Only picks 3 to 6 are taken. A refused point is neither stored nor deleted, so the caller
    // still owns it.
    if (k < 3 || k > 6 || picks.size() < static_cast<std::size_t>(k)) return;
    QZVPoint3D*& slot = picks[static_cast<std::size_t>(k - 1)];
    // Setting the same point again must not delete it. A null point clears the slot, and the
    // construction then uses the section's end instead.
    if (slot != point) delete slot;
    slot = point;
}
