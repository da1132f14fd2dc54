// Writes IGES fixtures with Open CASCADE's IGES writer: curves as the CAD
// systems send them (126 B-spline curves, 110 lines, 100 arcs with their 124
// placement).
#pragma once

#include <filesystem>

namespace igesfixtures {

// A rational cubic B-spline curve of several spans with uneven knots.
void writeBSplineCurve(const std::filesystem::path& file);
// A line segment, a circular arc out of the x-y plane and a B-spline curve.
void writeMixedCurves(const std::filesystem::path& file);

}  // namespace igesfixtures
