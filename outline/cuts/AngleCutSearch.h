#pragma once

#include "CutResult.h"
#include "Polygon2D.h"

// The angle cut: the piece of a strip between two parallel slanted cuts. The
// piece is left in the frame of the blank's minimal rectangle (turned by
// -record.angle); record gets angle, width (the pitch along the strip) and
// length (the piece's extent across the strip).
void FindAngleCut(const Polygon2D& outline, Polygon2D& result, CutResult& record);

bool HasVertex(const Polygon2D& polygon, const PolygonVertex& vertex);
// Corners of the polygon's float bounding box.
void RectangleCorners(const Polygon2D& polygon, PolygonVertex& tl, PolygonVertex& bl, PolygonVertex& tr,
                      PolygonVertex& br);
// Shortest vertical (horizontal) ray from a vertex of from to an edge of to,
// towards the top (left) or bottom (right); a vertex lying on an edge of to
// counts as distance 0 (touching shapes have no gap); 0 when no ray meets an edge.
double GapAlongY(const Polygon2D& from, const Polygon2D& to, bool towardTop);
double GapAlongX(const Polygon2D& from, const Polygon2D& to, bool towardLeft);
