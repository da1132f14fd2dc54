#pragma once

#include "ArcRadiusLines.h"
#include "QZVCmpLineArcNode.h"

// Whether the items of a stretch keep each of its points (the band's data
// samples) in the band: the nearest point of the items lies on the point's
// outer side by at most upper, on its inner side by at most lower, each with
// a hundredth of the band's width to spare (the fit tests the band on its
// curve's samples, not on the points themselves).
bool ItemsKeepBand(const QZVLineArcItems& items, const ArcLineBand& band);
