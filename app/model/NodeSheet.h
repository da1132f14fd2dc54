// The sheet a result node was formed from, and the node's thickness within it.
// On a welded blank the elements around a node on a weld line belong to sheets
// of different gauges: a thickness averaged over all of them is one that
// neither sheet has, so the node's thickness is taken from the elements of its
// own sheet alone, the sheet its thinning is measured against.
#pragma once

class PartModel;

// The thickness (inches) of the sheet result node i (0-based) was formed from:
// the material of the part's element the node belongs to first (on a weld line
// one of the two sheets); 0 where the part, the node or the material is unknown.
double SheetThicknessAtNode(const PartModel& model, int i);

// Gives each result node whose elements belong to sheets of different
// thicknesses the mean thickness (quantity 0) of those on its own sheet, as
// the nodal averaging takes their integration points; nodes within one sheet
// keep the mean of all their elements. Nothing without results or part.
void AverageThicknessWithinSheets(PartModel& model);
