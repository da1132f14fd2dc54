// Node renumbering (Sloan's profile and wavefront reduction) and the element
// order of the frontal solution.
#pragma once

#include <vector>

#include "base/Solver.h"

namespace kolvex {

// nfront receives the elements sorted by their smallest new node label;
// fold and fnew are the largest fronts of the natural and the new sequence.
void renumber(const Table<int>& conn, const Table<int>& nnod, int nelem, int npoin, Table<int>& nfront, int& fold,
              int& fnew, int& ierr);
// Largest front of an element sequence (1-based element numbers).
int frontmax(const Table<int>& conn, const Table<int>& nnod, int nelem, const std::vector<int>& sequence);
// Sorts seq (1-based values) by ascending key[seq - 1].
void elemsort(int nelem, std::vector<int>& seq, const std::vector<double>& key);

}  // namespace kolvex
