// Arc-length parameter distributions along iso-parameter lines of a surface: the
// fractions r[0..n] (0 to 1) of a parameter interval at which the line divides into n
// pieces of equal length on the surface.
#pragma once

#include "alt/SurfacePoint.h"

namespace pellum::alt {

// uval[0..nu] along the line v = vLine from umin to umax, vval[0..nv] along u = uLine
// from vmin to vmax; the caller gives arrays of nu + 1 and nv + 1 floats.
void get_2d_surf_parms(const SurfacePoint& surface, const float& umin, const float& umax,
                       const float& vmin, const float& vmax, const int& nu, const float& vLine,
                       const int& nv, const float& uLine, float* uval, float* vval);

// The same; the two arrays are allocated here (new[]) and the caller deletes them.
void get_surface_param(const SurfacePoint& surface, double umin, double umax, double vmin,
                       double vmax, int nu, double vLine, int nv, double uLine, float*& uval,
                       float*& vval);

}  // namespace pellum::alt
