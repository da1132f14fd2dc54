// Subfigure definitions (308) and singular subfigure instances (408): their
// parameter data and the back-references from members to definitions.
#pragma once

#include "IgesState.h"

#include <vector>

namespace translators {

struct Subfig308 {
  int depth = 0;
  std::vector<int> members;  // DE numbers in order
};

struct Inst408 {
  int definition = 0;
  float x = 0, y = 0, z = 0, scale = 1;
};

// Read the parameter data at P record prec from "iges.sc8". 0 on success;
// otherwise 3 after the reading-error lines in "trans.msg".
int READT308(IgesState& s, int prec, int idrec, Subfig308& d);
int READT408(IgesState& s, int prec, int idrec, Inst408& d);

// Back-references of the first pass: every member to its definition, the
// definition to its instance.
void linkSubfigure(IgesState& s, int type, int prec, int idrec, int xform, int subord);

}  // namespace translators
