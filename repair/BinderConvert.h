// The binder core's results as the desktop program's binder model, and model
// geometry back as core records.
#pragma once

#include <memory>

#include "BinderCore.h"
#include "BinderModel.h"

// Null when the surface has no knot vectors. Exhausted memory throws QZVExceptionMemory.
BinderSurface* SurfaceToModelSurface(const SplineSurfaceRecord* surface);
BinderCurve* ChainToModelCurve(const PointChain* chain);
// A new model of the result's surfaces, sections and limit points, numbered from 1;
// null for a null result.
std::unique_ptr<BinderModel> ResultToBinderModel(const BinderResult* result);

// Model geometry back as core records with the same fields (doubles narrowed
// to floats, weights copied whatever the kind). A chain also records its point
// count and the extent of its points. The records own their storage.
ChainPoint ModelPointToPoint(const BinderPoint& point);
PointChain ModelCurveToChain(const BinderCurve& curve);
SplineSurfaceRecord ModelSurfaceToSurface(const BinderSurface& surface);
