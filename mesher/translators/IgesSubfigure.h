// Subfigure definitions (308) and singular subfigure instances (408): their
// parameter data and the back-references from members to definitions; single
// parent associativities (402 form 9): a plane with the holes of its children.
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

// Single parent associativity (402 form 9): the parent plane and the child
// planes (DE numbers) whose bounding curves are the parent's holes.
struct Assoc402 {
  int parent = 0;
  std::vector<int> children;
};
constexpr int MAXASSOCCHILDREN = 1000;   // children read (more are taken as 1000)
constexpr int MAXPLANEHOLES = 101;       // holes of one plane (TRIMBND)

// Reads the parameter data at P record prec from "iges.sc8". 0 on success;
// otherwise 2 after its lines in "trans.msg".
int READT402(IgesState& s, int prec, int idrec, Assoc402& a);
// The parent's bounding curve as the outer loop and every child's as a hole
// into TRIMBND, the parent plane into p; a child without a bounding curve or
// beyond the capacity is named and counted. False after its message.
struct Plane108;
bool PROC402FM9(IgesState& s, const Assoc402& a, Plane108& p, int& parentPrec, int& parentXform, int prec);
// The 402 form 9 in hand (the current entity, passes 2 and 3): one plane with
// its holes written; a failure is named and counted.
void processAssociativity(IgesState& s);

// Back-references of the first pass: every member to its definition, the
// definition to its instance, the planes of a 402 form 9 to it.
void linkSubfigure(IgesState& s, int type, int prec, int idrec, int xform, int subord);

}  // namespace translators
