#pragma once

#include "QZVObject.h"

#include <cstdint>

class BSplineSurface;
class ModelCurve;
class ModelPoint;

// The imported geometry of one part: trimmed B-spline surfaces, free curves and
// free points, each in an owned intrusive list.
class SurfaceModel : public QZVObject {
public:
    SurfaceModel();
    // Deep copy of every surface, curve and point.
    SurfaceModel(const SurfaceModel& other);
    SurfaceModel& operator=(const SurfaceModel&) = delete;
    ~SurfaceModel() override;

    // Recomputes both boxes from the curves and surfaces (free points not included).
    void UpdateBounds();
    // Recomputes the loops' and the surface's box and widens the model's boxes by it.
    void UpdateSurfaceBounds(BSplineSurface* surface);
    // First element size from the surface box (an open-topped box's area), second = 10 x first.
    void SuggestElementSize(double* first, double* second) const;
    // Widens the all-geometry box by the free points.
    void WidenByPoints();
    // Id of the last surface, 0 without surfaces.
    int32_t GetLastSurfaceId() const;

    float box[6];         // all geometry
    float surfaceBox[6];  // surfaces only
    int32_t surfaceCount = 0;
    BSplineSurface* firstSurface = nullptr;
    BSplineSurface* lastSurface = nullptr;
    int32_t curveCount = 0;
    ModelCurve* firstCurve = nullptr;
    ModelCurve* lastCurve = nullptr;
    int32_t pointCount = 0;
    ModelPoint* firstPoint = nullptr;
    ModelPoint* lastPoint = nullptr;
};

// Links the surface after the last one, gives it the id count + 1 and raises the count.
void surface_model_append_surface(BSplineSurface* surface, SurfaceModel* model);
// Links a free curve at the end (id = count before) and raises the count.
void surface_model_append_curve(ModelCurve* curve, SurfaceModel* model);
// Links a free point at the end (id = count before) and raises the count.
void surface_model_append_point(ModelPoint* point, SurfaceModel* model);
// Unlink the element from the given list ends and delete it; the caller adjusts the count.
void surface_model_remove_surface(BSplineSurface* surface, BSplineSurface** first,
                                  BSplineSurface** last);
void surface_model_remove_curve(ModelCurve* curve, ModelCurve** first, ModelCurve** last);
void surface_model_remove_point(ModelPoint* point, ModelPoint** first, ModelPoint** last);
