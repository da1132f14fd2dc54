/*
 * Turns the tallies of a developed blank, and the data on which way the part faces, into messages
 * for the user. The checks return an empty string when they find nothing to object to, so a caller
 * can take any text as a refusal; the messages about a blank that settled or did not settle are
 * always filled. None of them changes the solver or stops the run. Most work only on the numbers
 * handed to them, while the check for folds goes through the part's nodes and elements itself.
 */
#include "results/BlankCheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "element/PartNormals.h"
#include "element/Shape.h"

namespace kolvex {

namespace {

// A value that is infinite or not a number becomes "no number" without its unit, so that no "nan"
// or "inf" reaches the user.
std::string number(const char* format, double value, const char* unit = "") {
  if (!std::isfinite(value)) return "no number";
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text + std::string(unit);
}

std::string turnedOver(int turned) {
  return turned == 1 ? "1 of its elements lies turned over in it"
                     : std::to_string(turned) + " of its elements lie turned over in it";
}

const char* const kAdvice = "give every element's nodes in the other order, or turn the part over";

// The piece facing away and its share facing down, as a sentence that begins
// the message ("The part's normals point away ...") or goes on one ("the
// part's normals ...").
std::string facingAway(const PartFacing& f, bool begins) {
  const std::string seen = " (" + number("%.4g", f.seen) + " of " + number("%.4g", f.area) + " sq. in.)";
  if (f.wholePart) {
    return std::string(begins ? "The" : "the") +
           " part's normals point away from the draw direction (+z): seen from above, its " +
           std::to_string(f.elements) + " elements face down" + seen;
  }
  std::string text = std::string(begins ? "A" : "a") +
                     " part's normals point away from the draw direction (+z): seen from above, the " +
                     std::to_string(f.elements) + " elements joined to element " + std::to_string(f.element) +
                     " face down" + seen;
  if (f.awayPieces > 1) text += " (" + std::to_string(f.awayPieces) + " parts face away)";
  return text;
}

const char* const kCurves =
    ", and where they do the part curves round the draw direction (its level lines run in different directions)";

}  // namespace

// Judges the size first, since a volume comparison says little about a blank without a positive
// area. If elements lie turned over, the message names them along with the failed check, but they
// do not fail a blank here by themselves.
std::string unsound_blank(const BlankTally& t) {
  const std::string lead = "The developed blank is wrong: ";
  const std::string end = "; the result is not written";
  // Written as a negation so that a size that is not a number fails too.
  if (!(t.size > 0.0)) {
    return lead + "its size comes out at " + number("%.4g", t.size, " sq. in.") +
           (t.turned > 0 ? ", as " + turnedOver(t.turned) : std::string()) + end;
  }
  // The test takes the difference as a share of the part's volume, the message as a share of the
  // blank's. With 10 in the part and 12.5 in the blank the test sees -0.25, far beyond the limit
  // of 0.01, and the text says -20.0 %.
  const double change = (t.partVolume - t.blankVolume) / t.partVolume;
  // A part volume of 0 makes the division above meaningless, which is why the volume itself must
  // be above 0 for the blank to pass.
  if (t.partVolume > 0.0 && std::isfinite(change) && std::fabs(change) <= kMostVolumeChange) return {};
  return lead + (t.turned > 0 ? turnedOver(t.turned) + ", and " : std::string()) +
         "it does not keep the sheet's volume: the formed part holds " + number("%.4g", t.partVolume, " cu. in.") +
         ", the blank " + number("%.4g", t.blankVolume) +
         (std::isfinite(change) ? " (" + number("%+.1f", 100.0 * (t.partVolume - t.blankVolume) / t.blankVolume) + " %)"
                                : std::string()) +
         end;
}

// Only the size decides. Turned elements are mentioned as the cause once it has failed, but do not
// fail a start whose size is positive.
std::string unsound_start(const BlankTally& t) {
  if (t.size > 0.0) return {};
  return "No blank was developed: the deck asks for no step, and its start, the part laid flat, comes out at " +
         number("%.4g", t.size, " sq. in.") + (t.turned > 0 ? ", as " + turnedOver(t.turned) : std::string()) +
         "; give every element's nodes in the other order, or give the deck steps";
}

// A single element is enough to refuse the blank, with no tolerance as there is for the volume.
std::string turned_facing_down(const BlankTally& t) {
  if (t.turnedFacingDown == 0) return {};
  const bool one = t.turnedFacingDown == 1;
  return "The developed blank is wrong: " + std::to_string(t.turnedFacingDown) +
         (one ? " of its elements lies" : " of its elements lie") +
         " turned over in it where the part faces down: laid flat, " + (one ? "it starts" : "they start") +
         " turned over there, and the development did not turn " + (one ? "it" : "them") +
         " back; give every element's nodes in the other order, or turn the part to face the draw direction (+z); the "
         "result is not written";
}

// The order of the cases matters. No step at all is refused for any piece facing away; next come
// curved pieces, but only when the steps are fixed; then a single step where no piece is curved.
// What remains gets an empty answer: curved pieces whose steps may be extended, and uncurved ones
// with two or more steps.
std::string facing_away_refusal(const PartFacing& f, int steps, bool stepsFixed) {
  if (f.awayPieces == 0) return {};
  if (steps <= 0) {
    return "No blank was developed: the deck asks for no step, and " + facingAway(f, false) +
           ", so that its start, the part laid flat, lies turned over; " + kAdvice;
  }
  if (f.curvedPieces > 0 && stepsFixed) {
    return facingAway(f, true) + kCurves + ", so that its blank would come out wrong; " + kAdvice;
  }
  if (f.curvedPieces == 0 && steps == 1) {
    return facingAway(f, true) +
           ", so that its start, the part laid flat, lies turned over, and one step turns it back without "
           "developing it; " + kAdvice + ", or give the deck more steps";
  }
  return {};
}

// With turned at 0 the text only says that the blank does not settle; otherwise it also gives the
// number of elements still turned over.
std::string unsettled_blank(const PartFacing& f, int steps, int turned) {
  return facingAway(f, true) + kCurves + ", so that it is developed from its start turned over, and its blank " +
         (turned > 0 ? "keeps " + std::to_string(turned) + (turned == 1 ? " element" : " elements") +
                           " turned over and does not settle"
                     : std::string("does not settle")) +
         " in " + std::to_string(steps) + " steps; " + kAdvice;
}

// Counts all nodes where the normals cancel but describes only the first, listing the elements
// that meet there. Node and element numbers are given as labels, not as internal indices.
std::string folded_part(const Solver& s) {
  const PartNormals normals = part_normals(s);
  int node = 0, count = 0;
  for (int p = 1; p <= s.npoin; ++p) {
    if (!folds_at(normals, p)) continue;
    if (count++ == 0) node = p;
  }
  if (node == 0) return {};
  std::vector<int> at;
  for (int e = 1; e <= s.nelem; ++e) {
    const int n = element_type(s.ltype(e)).nnode;
    for (int k = 1; k <= n; ++k) {
      // The sign of a connectivity entry is ignored for the comparison. The break lists an element
      // once even if it holds the node twice.
      if (std::abs(s.lnods(k, e)) != node) continue;
      at.push_back(s.elmlab(e));
      break;
    }
  }
  std::string elements;
  // Joins the labels as in a sentence: 3, 7 and 9 become "3, 7 and 9", two labels are joined by
  // "and" alone.
  for (std::size_t k = 0; k < at.size(); ++k)
    elements += (k == 0 ? "" : k + 1 == at.size() ? " and " : ", ") + std::to_string(at[k]);
  return "The developed blank is wrong: the part folds back on itself at node " + std::to_string(s.nodlab(node)) +
         (count > 1 ? " (and at " + std::to_string(count - 1) + (count == 2 ? " other node)" : " other nodes)")
                    : std::string()) +
         ": the normals of its elements there (" + (at.size() == 1 ? "element " : "elements ") + elements +
         ") cancel out, as where the sheet is folded flat onto itself or the node lies across its elements, and "
         "there is no development there; check the node's place, or give the fold a radius; the result is not "
         "written";
}

std::string settled_note(int steps, int deckSteps) {
  return "The part faces away from the draw direction (+z) and curves round it: developed from its start turned "
         "over, its blank settled after " + std::to_string(steps) + " steps (the deck asks for " +
         std::to_string(deckSteps) + ")";
}

}  // namespace kolvex
