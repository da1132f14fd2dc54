// 3-D boxes that hold the current surface, for the front trees of the advancing front:
// the box of the control net, or the box of surface points sampled on a grid of the
// trimmed parameter box whose spacing follows the element size.  A box is xmin, ymin,
// zmin, xmax, ymax, zmax; error flags are 0 on success and 1 on failure.
#pragma once

#include "alt/SurfaceHandles.h"

namespace pellum::alt {

void control_net_box(const NurbsNet& net, float* box);
void get_min_max_box_from_surf_sect_pts(const SurfaceHandles& h, float elementSize, float* box,
                                        int& error);
// The sampled box over nu by nv samples (each at least 2); the work arrays hold at least
// M1 + 1 and M2 + 1 floats.
void set_up_minmax_box_for_nurbs_surf(int K1, int K2, int M1, int M2, const float* U,
                                      const float* V, float umin, float umax, float vmin,
                                      float vmax, const NurbsNet& net, int nu, int nv,
                                      float* workU, float* workV, float* box, int& error);
void set_up_minmax_box_for_ibspl_surf(int K1, int K2, int M1, int M2, const float* U,
                                      const float* V, float umin, float umax, float vmin,
                                      float vmax, const NurbsNet& net, int nu, int nv,
                                      float* workU, float* workV, float* box, int& error);
// The p + 1 non-zero basis functions at t in knot span i.
void calculate_bspl_basis_functions(int i, double t, int p, const float* knots, float* N,
                                    int& error);

}  // namespace pellum::alt
