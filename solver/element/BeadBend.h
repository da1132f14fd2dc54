// Draw-bead restraint and bend-line effects at the points of the current
// element: the strains added where a point's material path crosses a bead or
// bend piece, the compressive stress across a bend line and its line force.
#pragma once

#include "element/Stiffness.h"

namespace kolvex {

// Path parameter t at which X + t D meets the line through a and b (x, y);
// 0 for a zero path, -1 for a path parallel to the line.
double segparam(const double a[3], const double b[3], const double d[2], const double x[2]);
// The first piece (1-based) whose ends straddle the path of the point from its
// binder position along dpb; 0 when none. tmin keeps the smallest parameter.
int beadcross(const Solver& s, const PntWork& pnt, double& tmin);
int bendcross(const Solver& s, const PntWork& pnt, double& tmin);
// The frame of a piece from p1 to p2: v[0..1] the unit normal, v[2..3] the unit
// tangent (stored by columns); a zero piece keeps the old tangent.
void pieceframe(double v[4], const double p1[3], const double p2[3]);
// eps += value m (x) m with m the normal of frame v.
void beadadd(double value, const double v[4], double eps[3]);

// The bead strain of the point (never positive), added to w.eps.
void beadstrain(Solver& s, ElementWork& ew, ElementScratch& w, int& ierr);
// The bending strain of a crossed bend piece, added to w.eps; the stress
// scratch w.sigma becomes the stress of the scaled prior strain.
void bendstrain(Solver& s, ElementWork& ew, ElementScratch& w, int& ierr);
// The compressive stress across the element's bend line at the edge points
// served by area point igaus, into w.bendOut.
void bendstress(Solver& s, ElementScratch& w, int ielem, int igaus);
// The line force of the element's bend line from w.bendOut.
void bendforce(Solver& s, ElementWork& ew, ElementScratch& w, int ielem);
// The in-plane normals of bend record k at its edge points.
void bendnormals(Solver& s, int k);

}  // namespace kolvex
