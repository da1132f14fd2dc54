// Model checks before the equation solver sees the model, the listing of the
// deck lines behind a failed check, and the prescribed-displacement table.
#pragma once

#include "base/Solver.h"

namespace kolvex {

constexpr int kErrCheck1 = 20;
constexpr int kErrCheck4 = 24;

void check1(Solver& s, int& merror, int ndofn, int nmats, int nnode, int npoin, int nvfix);
void check4(Solver& s, int& merror, int allowedFront, int ndofn, int nelem, int nnode, int npoin, int nvfix,
            int& mxfron);
void data_card_listing(Solver& s);
void disp_bc(Solver& s, int& merror, int& nvfix, int ndofn);

// The material values the material law needs, of every material an element or
// integration point uses: hardening exponent and strength coefficient above 0
// (unless a stress-strain curve replaces them), anisotropy above 0, none above
// its bound below; yield stress and thickness not below 0, a thickness other
// than 0 at least kLeastThickness. Fails with kErrMaterialData and a "Wrong
// material data" line naming the value and the material.
constexpr int kErrMaterialData = 55;
constexpr double kMostHardeningExponent = 1.0;
constexpr double kMostAnisotropy = 10.0;
constexpr double kMostStrengthCoefficient = 1.0e7;  // psi
constexpr double kLeastThickness = 0.001;           // inch
void check_materials(Solver& s, int& merror);

// Elements turned over against their neighbours. Two elements that share a side
// run along it in opposite directions when they face one way; an element whose
// nodes run along a shared side the same way as its neighbour's faces the other
// way, and the solver develops it as a mirror image of its place in the part (a
// wrong blank with no other sign). Within each part of the mesh that hangs
// together across shared sides, the elements of the smaller share of the two
// orientations are the ones turned over (of two equal shares, the one without
// the part's first element). Sides held by more than two elements, and twisted
// quadrilaterals (corners turning different ways, which the element loop names), tell
// nothing.
struct TurnedElements {
  int count = 0;       // elements turned over in all; 0 when every part faces one way
  int element = 0;     // the first of them (deck order) beside an element that is not
  int neighbour = 0;   // that element, across a side both run the same way
  int from = 0, to = 0;  // the side's nodes (internal numbers), in the direction both run
  // A part in which the elements cannot all be turned one way (a one-sided band):
  // element and neighbour are then the pair where the turning round it fails.
  bool oneSided = false;
};
TurnedElements turned_elements(const Solver& s);

// Parts facing away from the draw direction. The deck holds the part in its
// draw direction, +z: each element's nodes run counter-clockwise seen from
// above, its normal pointing up. Each part that hangs together across shared
// sides is judged by the rule of kestor::DrawFacing: one whose area seen from
// above is negative by more than a tenth of its area, and which curves round the
// draw direction where it faces down (its level lines there run in different
// directions), comes out as a wrong blank with no other sign (a turned-over cup
// too large, a cone or dome negative). A flat part, or one bent about parallel
// level lines (a panel, a fold, a wave), develops facing away as its mirror image
// of the same size; one standing along the draw direction does not face away (a
// lamp shade's wall facing down by a fiftieth of its area develops as it does
// facing up). Twisted quadrilaterals are left to the element loop, and a part
// unfolded round a tube (hydroforming) has no draw direction to face.
struct FacingAway {
  int parts = 0;         // parts facing away; 0 when none does
  int element = 0;       // the first element (deck order) of the first of them
  int elements = 0;      // the elements of that part
  double area = 0.0;     // its area
  double seen = 0.0;     // its area seen from above (negative)
};
FacingAway facing_away(const Solver& s);

}  // namespace kolvex
