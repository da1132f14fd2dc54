// The developed blank's outline judged against itself. The blank's outline is
// the free boundary of its mesh (the elements' sides no other element shares,
// through their mid-side nodes), one loop round the blank and one round each
// hole, at the nodes' flat positions. Where a loop crosses itself the blank
// lies over itself (or turned over) there; how far the outline runs over the
// blank, against how long the region is and how large the loop is, tells the
// development's own approximation from a fold, by lengths of the part that
// settle as the mesh is refined (the rule of OutlineCrossing.h, which the
// standard cut takes too):
// - a pinch, the edges of a slit or of a hole lying along each other and
//   passing each other by less than a tenth of that length, or a crossing less
//   than a thousandth of the outline across: the blank stands, with a note that
//   names the place and the depth;
// - a fold (a hem's return swung half round in the blank's plane over its
//   base, a strip folded flat, a slit whose lips pass each other by a wedge, a
//   wall's edge run in over the bottom's): no element lies turned over and the
//   size passes the volume check, but it is no blank.
// Each loop is judged against itself: loops that cross each other belong to
// pieces not joined, which the mesh check names.
#pragma once

#include <string>
#include <vector>

#include "base/Solver.h"

namespace kolvex {

struct BlankOutlineJudgement {
  enum class State { Sound, Pinched, Folded };
  State state = State::Sound;
  // Folded: why the blank is none, in words for the user (which outline, near
  // which node); Pinched: the note, in words for the user.
  std::string words;
};

BlankOutlineJudgement judge_blank_outline(const Solver& s);

// The start of the summary's note on a pinched outline.
inline constexpr const char* kPinchedOutline = "Note: the developed blank is pinched: ";

}  // namespace kolvex
