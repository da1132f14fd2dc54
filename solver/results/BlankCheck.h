// The developed blank judged before its results are reported. In a sound blank
// every element keeps the sheet's volume: the part's area at a point times the
// stretch of its area that the point's strain gives (in the run's measure,
// logarithmic or linear: see area_stretch) is the blank's area at that point, so
// the formed part and the blank hold the same volume to rounding. (Under the
// logarithmic measure the part's volume so counted is its area times its thickness
// after forming; the linear measure's thickness, exp(eps1 + eps2) of the sheet's,
// keeps the volume only to first order, so the check does not take it.) An element
// lying turned over in the blank (its corners round the other way, its area
// negative) breaks that: it takes its area from the blank's size while its
// thickness counts it whole. A part whose normals point away from the draw
// direction develops so, with a blank far too large, or a negative one.
//
// Where the part faces down (PartFacing, model/Checks) its elements start turned
// over, laid flat as their own mirror images; one still turned over in the
// developed blank was not turned back, and the blank is wrong whatever its volume
// (under the linear strains a turned-over cup's blank kept it to 0.8 % and came
// out 8.5 % small). A piece facing away as a whole starts turned over: with no
// step it has no blank, and one step turns it back without developing it (a
// plate 2.8 % small). One that also curves round the draw direction takes more
// steps than the deck may ask for: the run goes on until its blank settles.
#pragma once

#include <string>

#include "base/Solver.h"

namespace kolvex {

// The run stops with this code over a blank that is no blank.
constexpr int kErrUnsoundBlank = 2716;
// ... and with this one where the part faces away from the draw direction so
// that it cannot be developed as the deck asks (the code of the tip-angle
// refusal, which no part facing away passes).
constexpr int kErrFacingAway = 100;
// How far the part's volume may stand from the blank's (a share of the part's):
// a few points turned over where the sheet folds stay within it.
constexpr double kMostVolumeChange = 0.01;
// A piece facing away that curves round the draw direction is developed on past
// the deck's steps, up to this many (as the step convergence mode), until a step
// changes its blank's size by no more than this share and leaves none of its
// elements turned over where the part faces down. Facing up, or with its level
// lines parallel, a part's blank settles so within its steps; turned over, a cone
// panel's blank was 0.43 % large after 3 steps and settled after 5, a panel tilted
// by 10 degrees after 23; a cup or a cone never settles.
constexpr int kMostSettlingSteps = 50;
constexpr double kSettledChange = 1e-4;

// The last step's sums over the integration points.
struct BlankTally {
  double size = 0.0;         // the blank's area
  double blankVolume = 0.0;  // the blank's area times the sheet's thickness
  double partVolume = 0.0;   // the part's area times the sheet's thickness times its area stretch
  int turned = 0;            // elements with a point turned over in the blank
  int turnedFacingDown = 0;  // of those, the ones in a region facing down
};

// Empty for a sound blank; else why it is none, in words for the user: a size
// not above 0, or a volume not kept.
std::string unsound_blank(const BlankTally& t);
// Empty where the start of a run that solves no step, the part laid flat, has
// a size above 0; else why no blank was developed (a part unrolled round a tube,
// which faces no draw direction, laid flat turned over).
std::string unsound_start(const BlankTally& t);
// Empty when no element of a region facing down lies turned over in the blank;
// else why the blank is wrong.
std::string turned_facing_down(const BlankTally& t);
// Why the deck is not developed as it asks, where a piece faces away (empty
// where it is): with no step, or with one; or, where the piece curves round the
// draw direction and the run cannot go on past its steps (a user's blank
// outline), at all.
std::string facing_away_refusal(const PartFacing& f, int steps, bool stepsFixed);
// A curved piece facing away whose blank did not settle in the steps given.
std::string unsettled_blank(const PartFacing& f, int steps, int turned);
// Empty where the part's normals cancel at no node (PartNormals); else why its
// blank is none: the part folds back on itself at the node (a sheet folded flat
// onto itself, or a node lying across its elements), which has no development.
// A strip folded flat came out a quarter short with an element twisted in its
// blank, a plate with a node moved across it with two elements turned over.
// Judged after the steps, so that the element loop names a twisted element first.
std::string folded_part(const Solver& s);
// The summary's note of a curved piece facing away whose blank settled.
std::string settled_note(int steps, int deckSteps);

}  // namespace kolvex
