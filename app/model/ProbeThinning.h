// The thinning a result read-out gives beside a thickness: that of the
// thickness itself against the sheet the node was formed from, so that the two
// figures agree. The thinning the strains give by volume constancy (the
// contour's) follows the solver's thickness only to the solver's accuracy.
#pragma once

#include "NodeSheet.h"

// The thickness strain in per cent (negative where the sheet got thinner) of
// thickness t on a sheet of thickness sheet; 0 without both.
double ThicknessStrainOfThickness(double t, double sheet);
