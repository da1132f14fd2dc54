#pragma once

#include "CutResult.h"
#include "Polygon2D.h"

// Cuts the shape along the line of every hull edge (keeping the hull's side),
// optionally reduces (reduce) or reshapes into a trapezoid (trapezoid) each
// piece and keeps the least piece that is at least 0.1 smaller than the best
// before it. result is replaced only when a piece is accepted; record.angle
// becomes the direction of a parallel side (0 without a piece), record.width
// the sum of the parallel sides when the piece is a trapezoid.
void ClipByHullEdges(const Polygon2D& hull, const Polygon2D& shape, Polygon2D& result, CutResult& record,
                     bool reduce, bool trapezoid);
// Makes the polygon counterclockwise; adds the direction of the first pair of
// parallel sides (not at right angles) to record.angle and sets record.width
// to their summed length.
void AdjustParallelSides(Polygon2D& polygon, CutResult& record);

// The half-plane above y in the rotated frame, reaching 1e10.
constexpr double kHalfPlaneReach = 10000000000.0;
