// The element loop body and the element driver: stiffness matrix and force
// vector of one element, with its edge loads and bead and bend-line terms.
#pragma once

#include "element/Stiffness.h"

namespace kolvex {

// Forms element ielem into s.estif and column ielem of s.eload.
void elmloop(Solver& s, int ielem, int& ierr);
void elmdrive(Solver& s, int& ierr, int ielem);
// The share of the edge load value that acts along the flat displacement.
double stressratio(const Solver& s, const PntWork& pnt, double e);

// Draw-bead and bend-line terms of one area point; they act only when the deck
// has beads or bend lines.
void beadbend(Solver& s, ElementScratch& w, int ielem, int igaus, int& ierr);

}  // namespace kolvex
