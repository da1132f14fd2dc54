/*
 * Manages the memory and bounds of a surface and its two curve lists. Both lists are doubly linked
 * and owned by the surface: copying duplicates every curve, and clearing or destroying the surface
 * deletes them. The surface box is derived from the curves, so it is only current after
 * UpdateBounds has run following a change.
 */
#include "BSplineSurface.h"

#include "ModelCurve.h"

#include <algorithm>

namespace {

void delete_curve_list(ModelCurve*& first, ModelCurve*& last) {
    ModelCurve* c = first;
    while (c) {
        ModelCurve* n = c->next;
        delete c;
        c = n;
    }
    first = last = nullptr;
}

void copy_curve_list(const ModelCurve* from, ModelCurve*& first, ModelCurve*& last) {
    for (const ModelCurve* c = from; c; c = c->next) {
        auto* copy = new ModelCurve(*c);
        copy->prev = last;
        if (last)
            last->next = copy;
        else
            first = copy;
        last = copy;
    }
}

}  // namespace

BSplineSurface::BSplineSurface() { box_reset(box); }

BSplineSurface::BSplineSurface(const BSplineSurface& other)
    : QZVObject(other),
      id(other.id),
      headerWord1(other.headerWord1),
      trimmed(other.trimmed),
      degreeU(other.degreeU),
      degreeV(other.degreeV),
      nu(other.nu),
      nv(other.nv),
      knotCountU(other.knotCountU),
      knotCountV(other.knotCountV),
      loopCounter(other.loopCounter),
      pointCounter(other.pointCounter),
      boundaryWord(other.boundaryWord),
      headerWord4(other.headerWord4),
      typeCode(other.typeCode),
      knotsU(other.knotsU),
      knotsV(other.knotsV),
      controlPoints(other.controlPoints),
      umin(other.umin),
      umax(other.umax),
      vmin(other.vmin),
      vmax(other.vmax),
      area(other.area) {
    if (other.typeCode > 10) weights = other.weights;
    std::copy(other.box, other.box + 6, box);
    // A throwing constructor never reaches this class's destructor, so curves copied so far must
    // be freed here. Each copy is linked before the next is made, which lets ClearLoops find them.
    try {
        copy_curve_list(other.firstLoop, firstLoop, lastLoop);
        copy_curve_list(other.firstDisplay, firstDisplay, lastDisplay);
    } catch (...) {
        ClearLoops();
        throw;
    }
}

BSplineSurface::~BSplineSurface() { ClearLoops(); }

// Both links of the loop are overwritten, so it must not still belong to another list. The loop
// counter is not advanced here.
void BSplineSurface::AppendLoop(ModelCurve* loop) {
    if (!loop) return;
    loop->next = nullptr;
    loop->prev = lastLoop;
    if (lastLoop)
        lastLoop->next = loop;
    else
        firstLoop = loop;
    lastLoop = loop;
}

void BSplineSurface::ClearLoops() {
    delete_curve_list(firstLoop, lastLoop);
    delete_curve_list(firstDisplay, lastDisplay);
}

void BSplineSurface::UpdateBounds() {
    box_reset(box);
    for (ModelCurve* list : {firstLoop, firstDisplay}) {
        for (ModelCurve* c = list; c; c = c->next) {
            // Each curve's own box must be refreshed before it is merged.
            c->UpdateBounds();
            box_widen_box(box, c->box);
        }
    }
}

void BSplineSurface::GetKnotRange(float* kumin, float* kumax, float* kvmin, float* kvmax) const {
    // Either output may be null. The whole vector is searched, so the result does not rely on
    // sorted knots; an empty vector gives 0 for both ends.
    auto range = [](const std::vector<float>& k, float* lo, float* hi) {
        if (k.empty()) {
            if (lo) *lo = 0.0f;
            if (hi) *hi = 0.0f;
            return;
        }
        auto [a, b] = std::minmax_element(k.begin(), k.end());
        if (lo) *lo = *a;
        if (hi) *hi = *b;
    };
    range(knotsU, kumin, kumax);
    range(knotsV, kvmin, kvmax);
}
