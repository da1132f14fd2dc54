#pragma once

#include "Polygon2D.h"

#include <filesystem>

// Clean-up of a closed outline before shapes are fitted around it; every
// routine edits the polygon in place.

// Removes vertices closer than tolerance / 2 to the chord of their
// neighbours; returns the new vertex count.
int RemoveCollinearVertices(Polygon2D& polygon, double tolerance);
// Removes vertices whose corner angle exceeds 270 degrees; true when any went.
bool RemoveSharpNotches(Polygon2D& polygon);
// Replaces the vertices by the outline resampling's points (upper band
// max(tolerance, 0.2), lower -0.1, corner angle 150, line fitting); the
// result runs counterclockwise. Returns the point count (0 and empty when the
// resampling gave nothing).
int ResampleOutline(Polygon2D& polygon, double tolerance);
// Distance thinning, then Douglas-Peucker refinement; returns the new count.
int ThinPolyline(Polygon2D& polygon, double tolerance);
// The count, then one "%8.3f, %8.3f" line a vertex and the first vertex
// again; false when the file cannot be written.
bool WritePolygonDebug(const Polygon2D& polygon, const std::filesystem::path& path);
