/*
 * Sorts the faces of a sheet by growing outward from one seed face. find_sheet_sides picks the
 * first face fit to be the seed, and the constructor makes a boundary record of each face, with
 * the seed in front. MatchEdges must come before Propagate, which follows the partner links and
 * compares normals at a shared point. The outcome is kept in each record's sideMark: 1 for skin, 2
 * for edge surface, 0 for the rest. Marks and lists are not reset, so a finder serves one run.
 */
#include "SheetSideFinder.h"

#include "BSplineSurface.h"
#include "BoundaryEdge.h"
#include "GeometryFunctions.h"
#include "LoopEdges.h"
#include "ModelPoint.h"
#include "SurfaceBoundary.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceProjector.h"

#include <cmath>
#include <memory>

namespace {

constexpr double kParallelCos = 0.93969262;       // within 20 degrees of (anti)parallel
constexpr double kPerpendicularCos = 0.342020143;  // between 70 and 110 degrees

// The point's cached normal, computed on the projector when not yet there.
void ensure_normal(ModelPoint* p, const SurfaceProjector& projector) {
    // A zero vector means not yet computed; a failed evaluation leaves it so.
    if (p->normal[0] != 0.0f || p->normal[1] != 0.0f || p->normal[2] != 0.0f) return;
    double n[3], t1[3], t2[3];
    if (projector.Normal(p->u, p->v, n, t1, t2, 0.0001) != 0) return;
    for (int k = 0; k < 3; ++k) p->normal[k] = static_cast<float>(n[k]);
}

// A face that can seed the skin: an outer loop, not three-sided, no side below 3 t.
bool can_seed(BSplineSurface* surface, double thickness) {
    SurfaceBoundary record(surface);
    const LoopEdges* outer = record.GetLoop(0);
    if (!outer) return false;
    if (outer->EdgeCount() == 3) return false;
    // A side face has sides about as long as the thickness: at thickness 2, a side below 6 rules
    // the face out. Outlines of one or two edges, such as a disc's, skip this test.
    if (outer->EdgeCount() > 2)
        for (const BoundaryEdge* e = outer->FirstEdge(); e; e = e->next)
            if (e->length < 3.0 * thickness) return false;
    return true;
}

}  // namespace

SheetSideFinder::SheetSideFinder(BSplineSurface* first, double thickness, BSplineSurface* seed)
    : processor_(new SurfaceBoundaryProcessor()), thickness_(thickness) {
    try {
        for (BSplineSurface* s = first; s; s = s->next) {
            // Propagate starts from the front record, so the seed goes in by AddFirstSurface
            // wherever it stands in the chain.
            if (s == seed) seed_ = processor_->AddFirstSurface(s);
            else processor_->AddSurface(s);
        }
    } catch (...) {
        // The destructor does not run when a constructor throws.
        delete processor_;
        throw;
    }
}

SheetSideFinder::~SheetSideFinder() { delete processor_; }

int SheetSideFinder::Run() {
    MatchEdges();
    return Propagate();
}

void SheetSideFinder::MatchEdges() {
    // Less than half the thickness, so edges on opposite skins are not paired: at thickness 2 they
    // lie 2 apart against a tolerance of 0.8.
    processor_->tolerance = 0.4 * thickness_;
    processor_->MatchAllPairs();
}

int SheetSideFinder::Propagate() {
    if (processor_->Records().empty()) return 0;
    SurfaceBoundary* first = processor_->Records().front();
    first->sideMark = 1;
    skin_.push_back(first);
    // The list grows during the loop, so it is walked by index; push_back may invalidate
    // iterators.
    for (size_t i = 0; i < skin_.size(); ++i) {
        SurfaceBoundary* r = skin_[i];
        SurfaceProjector projector(r->Surface());
        for (int l = 0; l < r->LoopCount(); ++l)
            for (BoundaryEdge* e = r->GetLoop(l)->FirstEdge(); e; e = e->next) {
                BoundaryEdge* f = e->partner;
                if (!f || !f->owner || f->owner->sideMark != 0) continue;
                SurfaceBoundary* g = f->owner;
                ModelPoint* p = e->start;
                // The end of f that meets e's start: its start when both run the same way, its end
                // otherwise.
                ModelPoint* q = e->matchState == 1 ? f->start : f->end;
                ensure_normal(p, projector);
                SurfaceProjector other(g->Surface());
                ensure_normal(q, other);
                // The absolute value makes opposite normals count as parallel. At 45 degrees k is
                // 0.71, which fits neither limit, so the face stays unmarked and may be tested
                // again across another edge.
                const double k = std::fabs(dot3f(p->normal, q->normal));
                if (k > kParallelCos) {
                    g->sideMark = 1;
                    skin_.push_back(g);
                } else if (k < kPerpendicularCos) {
                    // Edge surfaces do not join skin_, so the growth does not pass over them to
                    // the opposite skin.
                    g->sideMark = 2;
                    edgeSurfaces_.push_back(g);
                }
            }
    }
    return static_cast<int>(skin_.size());
}

int SheetSideFinder::GetResults(std::vector<BSplineSurface*>& skin, std::vector<BSplineSurface*>& rest,
                                std::vector<BSplineSurface*>& edgeSurfaces) {
    skin.clear();
    rest.clear();
    edgeSurfaces.clear();
    const int count = Run();
    for (const SurfaceBoundary* r : skin_) skin.push_back(r->Surface());
    for (const SurfaceBoundary* r : edgeSurfaces_) edgeSurfaces.push_back(r->Surface());
    for (const SurfaceBoundary* r : processor_->Records())
        if (r->sideMark == 0) rest.push_back(r->Surface());
    return count;
}

int find_sheet_sides(BSplineSurface* first, double thickness, std::vector<BSplineSurface*>& skin,
                     std::vector<BSplineSurface*>& rest, std::vector<BSplineSurface*>& edgeSurfaces) {
    BSplineSurface* seed = first;
    while (seed && !can_seed(seed, thickness)) seed = seed->next;
    if (!seed) return 0;
    SheetSideFinder finder(first, thickness, seed);
    return finder.GetResults(skin, rest, edgeSurfaces);
}
