#pragma once

#include "QZVObject.h"

#include <cstdint>

class ModelPoint;

// A polyline: a free curve of the model, a trim loop or a display curve of a
// surface. Owns its points.
class ModelCurve : public QZVObject {
public:
    ModelCurve();
    // Copies id, point count and box and deep-copies the points; the links and
    // the reader's cursor start empty.
    ModelCurve(const ModelCurve& other);
    ModelCurve& operator=(const ModelCurve&) = delete;
    ~ModelCurve() override;

    // Box over the points (reset state when there are none).
    void UpdateBounds();
    // Sum of the 3-D distances between consecutive points.
    double Length() const;
    // The first point with this id, or null.
    ModelPoint* FindPoint(int32_t pointId) const;
    // Unlinks and deletes every point; the point count becomes 0.
    void DeletePoints();

    int32_t id = 0;
    int32_t pointCount = 0;
    ModelCurve* next = nullptr;
    ModelCurve* prev = nullptr;
    float box[6];  // min x, y, z, max x, y, z
    ModelPoint* first = nullptr;
    ModelPoint* last = nullptr;
    ModelPoint* current = nullptr;  // the point a reader appended last
};

// Links the point at the end of the curve's list; the caller raises the count.
void model_curve_append_point(ModelPoint* point, ModelCurve* curve);
// Links newPoint directly after point (at the front when point is null) and keeps
// first and last right; does nothing when newPoint already follows point.
void model_curve_insert_after(ModelPoint* point, ModelPoint* newPoint, ModelPoint** first,
                              ModelPoint** last);
// Links newPoint after point; with point null newPoint becomes the first point and,
// on an empty list, also the last. Does nothing when newPoint already follows point.
void model_curve_insert_point(ModelPoint* point, ModelPoint* newPoint, ModelPoint** first,
                              ModelPoint** last);

// Box helpers shared by the surface model classes (six floats: min x, y, z, max x, y, z).
void box_reset(float box[6]);
void box_widen(float box[6], float x, float y, float z);
void box_widen_box(float box[6], const float other[6]);
