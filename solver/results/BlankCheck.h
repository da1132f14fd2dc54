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
#pragma once

#include <string>

namespace kolvex {

// The run stops with this code over a blank that is no blank.
constexpr int kErrUnsoundBlank = 2716;
// How far the part's volume may stand from the blank's (a share of the part's):
// a few points turned over where the sheet folds stay within it.
constexpr double kMostVolumeChange = 0.01;

// The last step's sums over the integration points.
struct BlankTally {
  double size = 0.0;         // the blank's area
  double blankVolume = 0.0;  // the blank's area times the sheet's thickness
  double partVolume = 0.0;   // the part's area times the sheet's thickness times its area stretch
  int turned = 0;            // elements with a point turned over in the blank
};

// Empty for a sound blank; else why it is none, in words for the user.
std::string unsound_blank(const BlankTally& t);

}  // namespace kolvex
