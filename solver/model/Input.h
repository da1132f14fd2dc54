// Deck input of the model: nodes, elements and materials, loads, user curves
// and welded blanks.
#pragma once

#include "base/Solver.h"

namespace kolvex {

void input(Solver& s, int& merror, int allowedFront, int ndofn, int nelem, int nmats, int nnode, int nprop,
           int estimateOption, int ngeos, int echo);
void tubeflat(Solver& s);
void tubebind(Solver& s);
void loads(Solver& s, int nevab, int ndofn, int echo, int& merror);
void udsscread(Solver& s, int& merror, int nmats, int& nucurv);
void twbread(Solver& s, int& merror, int npoints, int nelem);

}  // namespace kolvex
