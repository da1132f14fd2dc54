/*
 * Keeps a curve's points as a doubly linked list and grows float boxes around them. The free
 * functions only relink points, so whoever links or unlinks one must also keep pointCount in step,
 * whereas DeletePoints resets it. The box is not kept up to date by linking either; UpdateBounds
 * has to run after points move.
 */
#include "ModelCurve.h"

#include "ModelPoint.h"

#include <cfloat>
#include <cmath>

void box_reset(float box[6]) {
    for (int k = 0; k < 3; ++k) {
        // The reset box is inside out, so the first point widened into it sets both sides, and
        // widening another box by a reset one changes nothing.
        box[k] = FLT_MAX;
        box[k + 3] = -FLT_MAX;
    }
}

void box_widen(float box[6], float x, float y, float z) {
    const float c[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
        if (c[k] < box[k]) box[k] = c[k];
        if (c[k] > box[k + 3]) box[k + 3] = c[k];
    }
}

void box_widen_box(float box[6], const float other[6]) {
    for (int k = 0; k < 3; ++k) {
        if (other[k] < box[k]) box[k] = other[k];
        if (other[k + 3] > box[k + 3]) box[k + 3] = other[k + 3];
    }
}

ModelCurve::ModelCurve() { box_reset(box); }

ModelCurve::ModelCurve(const ModelCurve& other)
    : QZVObject(other), id(other.id), pointCount(other.pointCount) {
    for (int k = 0; k < 6; ++k) box[k] = other.box[k];
    // The destructor does not run for a constructor that throws, so the points copied so far are
    // deleted here. The count was already taken from the source, as appending does not raise it.
    try {
        for (const ModelPoint* p = other.first; p; p = p->next)
            model_curve_append_point(new ModelPoint(*p), this);
    } catch (...) {
        DeletePoints();
        throw;
    }
}

ModelCurve::~ModelCurve() {
    const int32_t count = pointCount;
    DeletePoints();
    pointCount = count;
}

void ModelCurve::DeletePoints() {
    ModelPoint* p = first;
    while (p) {
        // The link is read before the point that holds it is deleted.
        ModelPoint* n = p->next;
        delete p;
        p = n;
    }
    first = last = current = nullptr;
    pointCount = 0;
}

void ModelCurve::UpdateBounds() {
    box_reset(box);
    for (const ModelPoint* p = first; p; p = p->next) box_widen(box, p->x, p->y, p->z);
}

double ModelCurve::Length() const {
    double length = 0.0;
    for (const ModelPoint* p = first; p && p->next; p = p->next) {
        const double dx = double(p->next->x) - p->x;
        const double dy = double(p->next->y) - p->y;
        const double dz = double(p->next->z) - p->z;
        length += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return length;
}

ModelPoint* ModelCurve::FindPoint(int32_t pointId) const {
    for (ModelPoint* p = first; p; p = p->next)
        if (p->id == pointId) return p;
    return nullptr;
}

void model_curve_append_point(ModelPoint* point, ModelCurve* curve) {
    if (!point || !curve) return;
    point->next = nullptr;
    point->prev = curve->last;
    if (curve->last)
        curve->last->next = point;
    else
        curve->first = point;
    curve->last = point;
    curve->current = point;
}

void model_curve_insert_after(ModelPoint* point, ModelPoint* newPoint, ModelPoint** first,
                              ModelPoint** last) {
    if (!newPoint || !first || !last) return;
    // Linking it again would set newPoint->next to newPoint itself and make every walk endless.
    if (point && point->next == newPoint) return;
    if (!point) {
        newPoint->prev = nullptr;
        newPoint->next = *first;
        if (*first) (*first)->prev = newPoint;
        *first = newPoint;
        if (!*last) *last = newPoint;
        return;
    }
    // The new point takes over point's old successor before point->next is overwritten below.
    newPoint->prev = point;
    newPoint->next = point->next;
    if (point->next)
        point->next->prev = newPoint;
    else
        *last = newPoint;
    point->next = newPoint;
}

void model_curve_insert_point(ModelPoint* point, ModelPoint* newPoint, ModelPoint** first,
                              ModelPoint** last) {
    model_curve_insert_after(point, newPoint, first, last);
}
