// The element loop body and the element driver: stiffness matrix and force
// vector of one element, with its edge loads and bead and bend-line terms.
#pragma once

#include "element/Stiffness.h"

namespace kolvex {

// Forms element ielem into ew.estif and column ielem of s.eload. Threads may
// form different elements at once, each in its own work record: an element
// writes only its own columns of the run's tables.
void elmloop(Solver& s, ElementWork& ew, int ielem, int& ierr);
void elmdrive(Solver& s, ElementWork& ew, int& ierr, int ielem);
// The share of the edge load value that acts along the flat displacement.
double stressratio(const Solver& s, int curve, const PntWork& pnt, double e);

// Draw-bead and bend-line terms of one area point; they act only when the deck
// has beads or bend lines.
void beadbend(Solver& s, ElementWork& ew, ElementScratch& w, int ielem, int igaus, int& ierr);

}  // namespace kolvex
