// The thinning a result read-out gives beside a thickness: that of the
// thickness itself against the sheet the node was formed from, so that the two
// figures agree. The thinning the strains give by volume constancy (the
// contour's) follows the solver's thickness only to the solver's accuracy.
#pragma once

class PartModel;

// The thickness (inches) of the sheet result node i (0-based) was formed from:
// the material of the part's element the node belongs to first (on a weld line
// one of the two sheets); 0 where the part, the node or the material is unknown.
double SheetThicknessAtNode(const PartModel& model, int i);
// The thickness strain in per cent (negative where the sheet got thinner) of
// thickness t on a sheet of thickness sheet; 0 without both.
double ThicknessStrainOfThickness(double t, double sheet);
