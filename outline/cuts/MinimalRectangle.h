#pragma once

#include "CutResult.h"
#include "Polygon2D.h"

// The rectangle of least area around the polygon with one side along a hull
// edge: its corners are appended to result (clockwise, so its signed area is
// negative); record gets utilisation, width, length and angle (degrees).
// useAsGiven: the input is already convex. keepOrientation: width is the side
// along the winning edge, length the side across, angle the direction of the
// side across; otherwise width is the shorter side.
void FindMinimalRectangle(const Polygon2D& input, Polygon2D& result, CutResult& record, bool useAsGiven,
                          bool keepOrientation);

// Direction from a to b in degrees by the rules of DirectionAngle, on floats.
float DirectionAngleF(float ax, float ay, float bx, float by);
