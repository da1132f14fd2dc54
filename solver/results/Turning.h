// How far the development still turns its elements at the end of a step. Each
// step lays the elements down at their angles in the flat and then turns each by
// the mean rotation of its points; the steps that a deck asks for bring a part
// whose elements start near their angles to rest (a cup: the last of 3 steps
// turns its elements by 0.008 % of its area, as measured below), but not one
// whose elements have far to turn from their start, the part laid flat: a cone
// standing 60 degrees from flat, cut open along one side, has to open from a
// ring to a half ring, and its blank came out 4.0 % large after 3 steps, 0.06 %
// after 5 and right after 6. A development whose last step still turns its
// elements goes on past the deck's steps until they come to rest.
#pragma once

#include <string>

#include "base/Solver.h"

namespace kolvex {

// What a step's turning stands for: the elements' areas, each times 1 - cos of
// its turn, over the part's area. An element laid down turned by w from where
// it comes to lie is shortened by cos w in both directions as the strain of the
// step sees it, so this is about the share of the blank's size that is still to
// come; the blank's size moves by about twice it in the steps that follow.
struct Turning {
  double turned = 0.0;  // sum of the elements' areas times 1 - cos of their turns
  double area = 0.0;    // the part's area
  void add(double elementArea, double turn);
  double share() const;
};

// A step that turns its elements by no more than this share of the part's area
// leaves the development at rest.
constexpr double kRestingTurn = 2e-4;

// The states of a development at the end of the step that was to be its last.
enum class Development {
  AtRest,        // its elements turn no more than kRestingTurn: the results are this step's
  GoingOn,       // they still turn: one more step
  StoppedShort,  // they still turn, and the run may take no more steps, or past the deck's
                 // steps they turn no less than in the step before
  Fixed,         // the run's steps are fixed (a user's blank outline, the step convergence mode,
                 // a part facing away developed until its blank settles), or part of it faces
                 // down, where its elements start turned over and the blank checks judge them
};

Development judge_development(const Solver& s, const Turning& t);

// The summary's note of a development that went on past the deck's steps.
std::string went_on_note(int steps, int deckSteps);
// The summary's note of one that stopped short.
std::string stopped_short_note(int steps, const Turning& t);

}  // namespace kolvex
