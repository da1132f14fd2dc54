#pragma once

class BSplineSurface;

// The area of a surface inside its trim loops, integrated rather than estimated:
// |Su x Sv| over the part of the parameter range the loops enclose, counted
// as the area evaluator counts them (a point inside an odd number of loops is
// on the face). By Green's theorem the double integral is a sum along the
// loops' (u, v) segments of the integral of |Su x Sv| along the row from the
// loops' lowest u to the segment's point, so a loop that runs in steps (its
// float parameters far from zero, or a stepped outline) is measured exactly as
// it stands. Within a few parts in a million of the exact area on smooth
// surfaces; SurfaceAreaEvaluator's iso-line estimate stays the measure of the
// steps that size elements and cut surfaces. 0 without a loop.
double trimmed_surface_area(const BSplineSurface* surface);

// The sum over a chain of surfaces followed along their next links.
double trimmed_chain_area(const BSplineSurface* first);
