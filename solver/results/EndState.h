// The developed blank judged element by element at the end of the run. The
// blank as a whole is judged before (BlankCheck, BlankOutline); here each
// element's points are: one that lies turned over in the blank, or whose
// thickness comes out below a fifth or above twice its sheet's, is beyond what
// a sheet can take. Where the development collapsed an element to next to no
// area or blew it up, its thickness and strains are the iteration's, not the
// part's; where the part cannot be drawn so (a can five times as deep as its
// radius, its rim thickened 2.4 times), they are no formed part's either. A
// sound blank keeps its volume and outline with a few such elements (a trimmed
// hemisphere at its automatic sizes, 4 of 3,692 elements collapsed, 0.6 % below
// its area as a stretched dome's blank comes out), so the results are written
// and marked, the elements named, for the user to confirm. A blank that is no
// blank is refused before.
#pragma once

#include <string>
#include <vector>

#include "base/Solver.h"

namespace kolvex {

// Thickness bounds as shares of the point's sheet thickness.
constexpr double kLeastThicknessShare = 0.2;
constexpr double kMostThicknessShare = 2.0;
// Elements named one by one in the summary; the others are counted.
constexpr int kMostNamedElements = 20;

// What the development made of one element, from its points.
struct ElementEnd {
  bool turned = false;    // a point lies turned over in the blank
  double thinnest = 1.0;  // the least thickness of its points, as a share of their sheet's
  double thickest = 1.0;  // the largest
};

// ---- why an element is beyond what the sheet can take (kUnsoundElement); the first that holds names it ----
// A point lies turned over in the blank (its corners round the other way there).
bool turnedOver(const ElementEnd& e);
// A point thinned below a fifth of its sheet: the element collapsed in the blank.
bool collapsed(const ElementEnd& e);
// A point thickened above twice its sheet: the element blown up in the blank.
bool blownUp(const ElementEnd& e);

struct EndRule {
  const char* name;  // as the summary says it of an element
  bool (*holds)(const ElementEnd&);
};

inline constexpr EndRule kUnsoundElement[] = {
    {"turned over in the blank", turnedOver},
    {"thinned below a fifth of the sheet", collapsed},
    {"thickened above twice the sheet", blownUp},
};

// The rule that names the element unsound; nullptr for a sound one.
const EndRule* unsound_rule(const ElementEnd& e);

// The elements beyond what the sheet can take, in element order.
struct UnsoundElements {
  struct Named {
    int label = 0;
    const EndRule* rule = nullptr;
    ElementEnd end;
  };
  int elements = 0;          // elements judged
  int count = 0;             // unsound ones
  std::vector<Named> named;  // the first kMostNamedElements of them

  // Takes element label's end in order.
  void take(int label, const ElementEnd& e);
};

// The start of the summary line that marks the results.
inline constexpr const char* kUnsoundMark = "--->Results to confirm: ";

// The summary's lines of unsound elements (none for a sound development): the
// mark with the count, then one line an element named, then the count of those
// not named.
std::vector<std::string> unsound_lines(const UnsoundElements& u);
// The console's line of the same.
std::string unsound_console_line(const UnsoundElements& u);

}  // namespace kolvex
