/*
 * Sorts elements into sound and unsound by their thickness range and turned flag, and words the
 * outcome for the summary and the console. Elements are fed one at a time through take, which
 * keeps a full count but details of only the first few; the text functions then read that record,
 * so they belong after the last element.
 */
#include "results/EndState.h"

#include <cmath>
#include <cstdio>

namespace kolvex {

bool turnedOver(const ElementEnd& e) { return e.turned; }

// Not above the bound (and not a number) is below it.
bool collapsed(const ElementEnd& e) { return !(e.thinnest >= kLeastThicknessShare); }

// Written as a negation so that a thickness that is no number counts as blown up; exactly twice
// the sheet still passes.
bool blownUp(const ElementEnd& e) { return !(e.thickest <= kMostThicknessShare); }

const EndRule* unsound_rule(const ElementEnd& e) {
  // Table order decides the name: an element both turned over and thinned is reported as turned
  // over.
  for (const EndRule& rule : kUnsoundElement) {
    if (rule.holds(e)) return &rule;
  }
  return nullptr;
}

void UnsoundElements::take(int label, const ElementEnd& e) {
  ++elements;
  const EndRule* rule = unsound_rule(e);
  if (rule == nullptr) return;
  // The count rises even when the list is full: 25 unsound elements leave count at 25 and 20
  // named.
  if (count++ < kMostNamedElements) named.push_back({label, rule, e});
}

namespace {

std::string share(double v) {
  if (!std::isfinite(v)) return "no number";
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

std::string headline(const UnsoundElements& u) {
  return std::to_string(u.count) + " of the " + std::to_string(u.elements) + " elements come" +
         (u.count == 1 ? "s" : "") +
         " out beyond what the sheet can take (turned over in the blank, or thinned below a fifth or thickened "
         "above twice the sheet): " + (u.count == 1 ? "its" : "their") +
         " thickness and strains are not a formed part's, and the blank beside " + (u.count == 1 ? "it" : "them") +
         " is to be confirmed";
}

}  // namespace

std::vector<std::string> unsound_lines(const UnsoundElements& u) {
  if (u.count == 0) return {};
  std::vector<std::string> lines = {kUnsoundMark + headline(u)};
  for (const UnsoundElements::Named& n : u.named) {
    lines.push_back("element " + std::to_string(n.label) + ": " + n.rule->name + "; thickness " +
                    share(n.end.thinnest) + " to " + share(n.end.thickest) + " of the sheet");
  }
  // With 23 unsound elements and 20 named, this line reports 3 more.
  if (u.count > static_cast<int>(u.named.size())) {
    lines.push_back("and " + std::to_string(u.count - static_cast<int>(u.named.size())) +
                    " more elements, not named here (the summary names the first " +
                    std::to_string(kMostNamedElements) + ")");
  }
  return lines;
}

std::string unsound_console_line(const UnsoundElements& u) {
  if (u.count == 0) return {};
  std::string first;
  for (std::size_t k = 0; k < u.named.size() && k < 5; ++k) first += (k ? ", " : "") + std::to_string(u.named[k].label);
  return "Results to confirm: " + headline(u) + " (element" + (u.count == 1 ? " " : "s ") + first +
         (u.count > 5 ? ", ...; the summary names them)" : ")");
}

}  // namespace kolvex
