// Checks of trim loops for the tests and the preparation probe.
#pragma once

class BSplineSurface;
class ModelCurve;
class SurfaceModel;

namespace loopcheck {

// True when the loop has at least three points and its last point repeats the first in (u, v).
bool isClosed(const ModelCurve* loop);
// True when two segments of the loop that are not neighbours meet in (u, v)
// (the first and last segments meet at the closing point and are neighbours).
bool crossesItself(const ModelCurve* loop);

// Area enclosed in (u, v): the outer loop's less the holes' (shoelace formula).
double parameterArea(const BSplineSurface* surface);

struct Summary {
    int surfaces = 0;
    int loops = 0;
    int openLoops = 0;      // not closed
    int crossingLoops = 0;  // crossing themselves
};
// Over every trim loop of every trimmed surface.
Summary summarize(const SurfaceModel& model);

}  // namespace loopcheck
