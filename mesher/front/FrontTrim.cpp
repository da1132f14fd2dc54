// Trimming of a front loop before its row: triangles cut off at sharp
// points, and the closing of the front at two adjacent corners.
#include "CornerPair.h"
#include "Ears.h"
#include "FrontRows.h"
#include "Wedge.h"

#include <algorithm>

namespace pellum::front {

namespace {

// The number a trimming step knows the loop by: a loop that encloses holes
// is never closed by a single element, whatever its place.
int loopNumber(const surf::FrontLists& f, int k, int place)
{
    return k >= 1 && f.fgroup[k] == -1 ? std::max(place, 2) : place;
}

}  // namespace

int GeneralFront::cutEars(surf::FrontLists& f, int first, int& last)
{
    const int k = f.ifront;
    return CUT_EARS(h_, f.ns, f.front, first, last, f.part, f.hsurf, loopNumber(f, k, k));
}

int GeneralFront::closeCornerPair(surf::FrontLists& f, LoopArrays& a, int first, int& last,
                                  int edgeCheck, int& result)
{
    // During a pass the loop is front loop f.ifront; when the fronts are
    // rebuilt it lies behind the loops built so far and becomes the next one.
    const int builtEnd = f.nfront >= 1 ? f.frontEnd[f.nfront] : 0;
    const bool rebuilding = &a != &f.front || first > builtEnd;
    const int k = rebuilding ? 0 : f.ifront;
    // A loop of the rebuild that leads a group is never closed by one element.
    const int place = rebuilding ? (f.groupHoles.empty() ? f.nfront + 1 : std::max(f.nfront + 1, 2)) : k;
    FrontCorners corners(h_);
    corners.bind(&f, k);
    // While the fronts are rebuilt a new edge that crosses the loops has the
    // chord check split the loop or bridge a hole in.
    if (rebuilding) corners.repairs = &repairs_, corners.merges = &merges_;
    int status = 0;
    CLOSE_CORNER_PAIR(h_, f.ns, a, first, last, f.part, f.hsurf, loopNumber(f, k, place),
                      edgeCheck, result, status, &corners);
    // The loop may have been turned to start at a corner: close it again.
    if (last > first) a.copy(first, last + 1);
    return status;
}

}  // namespace pellum::front
