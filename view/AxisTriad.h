// The axis triad of the view's corner: three axes with arrowheads and the
// letters X, Y and Z, drawn with the current matrices and viewport.
#pragma once

#include "GlApi.h"

namespace view {

// At window point (x, y), length in pixels, the far and near depth of the view
// extents, in the given colour.
void DrawAxisTriad(const gl::GlApi& gl, int x, int y, int length, double farZ, double nearZ,
                   const float colour[3]);
// A filled four-sided pyramid with its apex at the end point.
void DrawArrowHead(const gl::GlApi& g, double fx, double fy, double fz, double tx, double ty, double tz, double size);

}  // namespace view
