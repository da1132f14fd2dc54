#include "results/Turning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "results/BlankCheck.h"

namespace kolvex {

void Turning::add(double elementArea, double turn) {
  turned += elementArea * (1.0 - std::cos(turn));
  area += elementArea;
}

double Turning::share() const { return area > 0.0 ? turned / area : 0.0; }

Development judge_development(const Solver& s, const Turning& t) {
  // A deck of no steps asks for the start itself: nothing is developed to go on with.
  if (s.noStepSolved || s.istep < 1 || s.ctl[8] == 1 || s.ctl[13] != 0 || s.settleFrom > 0)
    return Development::Fixed;
  const std::vector<char>& down = s.facing.downRegion;
  if (std::find(down.begin(), down.end(), 1) != down.end()) return Development::Fixed;
  if (!(t.share() > kRestingTurn)) return Development::AtRest;
  const bool capped = s.nstep >= kMostSettlingSteps || (s.stepLimit > 0 && s.nstep >= s.stepLimit);
  // Past the deck's steps a development that settles turns its elements less
  // each step; one that turns them no less than the step before does not.
  const bool unsettling = s.istep > s.deckSteps && !(t.share() < s.lastTurning);
  return capped || unsettling ? Development::StoppedShort : Development::GoingOn;
}

std::string went_on_note(int steps, int deckSteps) {
  return "The development went on past the deck's " + std::to_string(deckSteps) +
         (deckSteps == 1 ? " step" : " steps") + " while its elements still turned: they came to rest after " +
         std::to_string(steps) + " steps";
}

std::string stopped_short_note(int steps, const Turning& t) {
  char share[32];
  std::snprintf(share, sizeof share, "%.3g", 100.0 * t.share());
  return "The development stopped short: after " + std::to_string(steps) +
         " steps its elements still turn (the last step by " + share +
         " % of the part's area), so that its blank, thickness and strains are not yet the part's";
}

}  // namespace kolvex
