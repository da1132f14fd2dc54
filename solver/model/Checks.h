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

// Which way the part faces the draw direction. The deck holds the part in its
// draw direction, +z: each element's nodes run counter-clockwise seen from
// above, its normal pointing up. The solver starts from the part laid flat
// along the draw direction, where an element facing down lies as its own mirror
// image (kestor::DrawFacing), turned over.
//
// Each piece (elements that hang together across shared sides) whose area seen
// from above is negative by more than a tenth of its area (kFacingAwayShare)
// faces away: its start lies turned over on the whole. It is developed as the
// mirror image of its blank facing up, of the same size, where its level lines
// are parallel (a plate, a panel, a fold, a wave); where it curves round the
// draw direction (its level lines run in different directions: a cup, a cone, a
// dome, a tilted panel) its development has to turn each element back, which
// takes more steps than facing up, or never comes to an end (a cup, a cone).
// Twisted quadrilaterals are left to the element loop, and a part unfolded
// round a tube (hydroforming) has no draw direction to face.
//
// A region facing down is a set of elements that do not face up (facing down,
// or standing along the draw direction within kStandingShare of their area),
// joined across shared sides, whose area seen from above is negative by more
// than a tenth of its area and which holds more than kLeastFacingDownShare of
// its piece's area: its elements start turned over, and one still turned over
// in the developed blank was not turned back (a turned-over cup's wall, a hem's
// flange tipped by 150 degrees). A lamp shade's wall facing down by a fiftieth
// of its area is no such region; a few elements folded under where a part
// facing up has a small pocket turned down are judged by the blank's volume.
constexpr double kStandingShare = 1e-4;
// Turned over whole, a region changes the blank's size by twice its area: one
// under half a hundredth of the piece keeps the blank within the hundredth a
// blank is held to.
constexpr double kLeastFacingDownShare = 0.005;
PartFacing facing_of_part(const Solver& s);

}  // namespace kolvex
