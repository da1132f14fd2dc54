#pragma once

// Spikes of no width in a trim loop: the loop runs out to a tip and comes back
// the same way, enclosing nothing (the trim of a face along a neighbour whose
// edge folds back over itself).

class BSplineSurface;
class ModelCurve;
class ModelPoint;

// Accepts a tip where the loop turns back along itself: one of its two sides lies on
// the other, within kCoincidentPoints on the surface (and neither end is the tip itself).
bool is_spike_of_no_width(const ModelPoint* before, const ModelPoint* tip, const ModelPoint* after,
                          const BSplineSurface* surface);

// Takes the tips of such spikes out of a closed loop (last point repeating the
// first), again where taking one out leaves another, until none is left; a slot
// wider than kCoincidentPoints stays. Returns the number of points taken out.
int remove_loop_spikes(ModelCurve* loop, const BSplineSurface* surface);
