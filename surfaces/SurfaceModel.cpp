/*
 * Keeps the geometry of a part in three doubly linked lists that the model owns, and derives
 * bounding boxes and a starting element size from it. The append functions link an element, number
 * it and raise the count, whereas the remove functions see only list ends, so their caller must
 * lower the count. UpdateBounds starts both boxes afresh; UpdateSurfaceBounds and WidenByPoints
 * only widen them. SuggestElementSize reads surfaceBox as it stands, so the bounds must be brought
 * up to date first.
 */
#include "SurfaceModel.h"

#include "BSplineSurface.h"
#include "ModelCurve.h"
#include "ModelPoint.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

template <class T>
void link_last(T* item, T*& first, T*& last) {
    // Both links are overwritten, so a copied element cannot keep pointing into the list it was
    // copied from.
    item->next = nullptr;
    item->prev = last;
    if (last)
        last->next = item;
    else
        first = item;
    last = item;
}

// An end is moved only if it points at the item, and a null end pointer is skipped. Taking the
// ends as arguments lets this serve any list of T, not just those of a model.
template <class T>
void unlink(T* item, T** first, T** last) {
    if (item->prev)
        item->prev->next = item->next;
    else if (first && *first == item)
        *first = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else if (last && *last == item)
        *last = item->prev;
    item->next = item->prev = nullptr;
}

template <class T>
void delete_all(T*& first, T*& last) {
    T* p = first;
    while (p) {
        // The link is read before the delete, because p is gone afterwards.
        T* n = p->next;
        delete p;
        p = n;
    }
    first = last = nullptr;
}

}  // namespace

SurfaceModel::SurfaceModel() {
    box_reset(box);
    box_reset(surfaceBox);
}

SurfaceModel::SurfaceModel(const SurfaceModel& other)
    : QZVObject(other),
      surfaceCount(other.surfaceCount),
      curveCount(other.curveCount),
      pointCount(other.pointCount) {
    std::copy(other.box, other.box + 6, box);
    std::copy(other.surfaceBox, other.surfaceBox + 6, surfaceBox);
    try {
        for (const BSplineSurface* s = other.firstSurface; s; s = s->next)
            link_last(new BSplineSurface(*s), firstSurface, lastSurface);
        for (const ModelCurve* c = other.firstCurve; c; c = c->next)
            link_last(new ModelCurve(*c), firstCurve, lastCurve);
        for (const ModelPoint* p = other.firstPoint; p; p = p->next)
            link_last(new ModelPoint(*p), firstPoint, lastPoint);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the copies linked
        // so far are freed here.
        delete_all(firstPoint, lastPoint);
        delete_all(firstCurve, lastCurve);
        delete_all(firstSurface, lastSurface);
        throw;
    }
}

SurfaceModel::~SurfaceModel() {
    delete_all(firstPoint, lastPoint);
    delete_all(firstCurve, lastCurve);
    delete_all(firstSurface, lastSurface);
}

void SurfaceModel::UpdateBounds() {
    box_reset(box);
    box_reset(surfaceBox);
    for (ModelCurve* c = firstCurve; c; c = c->next) {
        c->UpdateBounds();
        box_widen_box(box, c->box);
    }
    for (BSplineSurface* s = firstSurface; s; s = s->next) {
        s->UpdateBounds();
        box_widen_box(box, s->box);
        box_widen_box(surfaceBox, s->box);
    }
}

// The model's boxes can only grow here: if the surface has shrunk, they keep the old extent until
// UpdateBounds resets them.
void SurfaceModel::UpdateSurfaceBounds(BSplineSurface* surface) {
    if (!surface) return;
    box_reset(surface->box);
    for (ModelCurve* list : {surface->firstLoop, surface->firstDisplay}) {
        for (ModelCurve* c = list; c; c = c->next) {
            c->UpdateBounds();
            box_widen_box(box, c->box);
            box_widen_box(surface->box, c->box);
        }
    }
    box_widen_box(surfaceBox, surface->box);
    box_widen_box(box, surface->box);
}

void SurfaceModel::SuggestElementSize(double* first, double* second) const {
    const float dx = surfaceBox[3] - surfaceBox[0];
    const float dy = surfaceBox[4] - surfaceBox[1];
    const float dz = surfaceBox[5] - surfaceBox[2];
    double a = 0.0, b = 0.0;
    // A float difference below -FLT_MAX is minus infinity, as huge inverted limits give; such a
    // box, or one inverted in x, yields 0 for both sizes.
    if (!(dx < -FLT_MAX || dy < -FLT_MAX || dz < -FLT_MAX) && surfaceBox[0] <= surfaceBox[3]) {
        // With sides 60, 20 and 55 the area is 2 * 80 * 55 + 60 * 20 = 10000, so term is 1 and the
        // sizes are 0.2 and 2.
        const double term = 0.0001 * (2.0 * (double(dx) + dy) * dz + double(dx) * dy);
        a = double(0.2f) * std::sqrt(std::max(term, 0.0));
        b = 10.0 * a;
    }
    if (first) *first = a;
    if (second) *second = b;
}

// UpdateBounds resets the box and leaves the points out, so this has to run again after it.
void SurfaceModel::WidenByPoints() {
    for (const ModelPoint* p = firstPoint; p; p = p->next) box_widen(box, p->x, p->y, p->z);
}

int32_t SurfaceModel::GetLastSurfaceId() const { return lastSurface ? lastSurface->id : 0; }

void surface_model_append_surface(BSplineSurface* surface, SurfaceModel* model) {
    if (!surface || !model) return;
    link_last(surface, model->firstSurface, model->lastSurface);
    // Counting from 1 leaves 0 free for GetLastSurfaceId to mean no surface; curves and points are
    // numbered from 0.
    surface->id = model->surfaceCount + 1;
    ++model->surfaceCount;
}

void surface_model_append_curve(ModelCurve* curve, SurfaceModel* model) {
    if (!curve || !model) return;
    link_last(curve, model->firstCurve, model->lastCurve);
    curve->id = model->curveCount;
    ++model->curveCount;
}

void surface_model_append_point(ModelPoint* point, SurfaceModel* model) {
    if (!point || !model) return;
    link_last(point, model->firstPoint, model->lastPoint);
    point->id = model->pointCount;
    ++model->pointCount;
}

void surface_model_remove_surface(BSplineSurface* surface, BSplineSurface** first,
                                  BSplineSurface** last) {
    if (!surface) return;
    unlink(surface, first, last);
    delete surface;
}

void surface_model_remove_curve(ModelCurve* curve, ModelCurve** first, ModelCurve** last) {
    if (!curve) return;
    unlink(curve, first, last);
    delete curve;  // deletes its points first
}

void surface_model_remove_point(ModelPoint* point, ModelPoint** first, ModelPoint** last) {
    if (!point) return;
    unlink(point, first, last);
    delete point;
}
