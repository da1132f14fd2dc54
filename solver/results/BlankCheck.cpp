#include "results/BlankCheck.h"

#include <cmath>
#include <cstdio>

namespace kolvex {

namespace {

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

}  // namespace

std::string unsound_blank(const BlankTally& t) {
  const std::string lead = "The developed blank is wrong: ";
  const std::string end = "; the result is not written";
  if (!(t.size > 0.0)) {
    return lead + "its size comes out at " + number("%.4g", t.size, " sq. in.") +
           (t.turned > 0 ? ", as " + turnedOver(t.turned) : std::string()) + end;
  }
  const double change = (t.partVolume - t.blankVolume) / t.partVolume;
  if (t.partVolume > 0.0 && std::isfinite(change) && std::fabs(change) <= kMostVolumeChange) return {};
  return lead + (t.turned > 0 ? turnedOver(t.turned) + ", and " : std::string()) +
         "it does not keep the sheet's volume: the formed part holds " + number("%.4g", t.partVolume, " cu. in.") +
         ", the blank " + number("%.4g", t.blankVolume) +
         (std::isfinite(change) ? " (" + number("%+.1f", 100.0 * (t.partVolume - t.blankVolume) / t.blankVolume) + " %)"
                                : std::string()) +
         end;
}

}  // namespace kolvex
