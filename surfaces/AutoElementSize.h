#pragma once

#include <cstdint>

class BSplineSurface;
class ModelCurve;
class ModelPoint;

// First and second element size proposed for a surface model: from the total
// area and the surface count, optionally lowered by the curvature of the trim
// loops (the chord that keeps a chordal deviation of 0.0015).

// 0 with both sizes set; 1 when the area evaluator cannot be allocated (sizes kept).
int auto_element_size(BSplineSurface* first, float* firstSize, float* secondSize, int32_t curvature);
// Smallest loop estimate over the chain and 6.7 times it: 0 found on surfaces with
// one estimated loop each, 1 found with a surface of several, 2 none found.
int curvature_element_size(BSplineSurface* first, float sagitta, float* size, float* secondSize);
// Smallest loop estimate of the surface; *loops counts the estimated loops. 1 for none.
int surface_curvature_size(const BSplineSurface* surface, float sagitta, int* loops, float* size);
// The chord of the weighted mean radius of circles through neighbouring loop points
// whose sagitta is the given one; 1 when the loop gives no estimate.
int loop_curvature_size(float sagitta, const ModelCurve* loop, float* size);
// Circle through three points: 0, the centre and the radius; 1 when two points
// coincide or the three are collinear.
int circle_through_points(const ModelPoint* p, const ModelPoint* q, const ModelPoint* r, double centre[3],
                          float* radius);
