/*
 * Encloses a convex hull in a parallelogram by crossing two bands, one taken from a strip layout
 * and one from a minimal rectangle. RunStripLayout drives the layout: it prepares the outline,
 * lays out one part against a copy of itself, sorts the candidates and then settles the best one.
 * FindParallelogram calls it with default settings, continues in the frame turned by the layout
 * angle and falls back to the rectangle it computed first. LayoutResult carries the data from step
 * to step.
 */
#include "ParallelogramSearch.h"

#include "ConvexHull.h"
#include "CutReduction.h"
#include "HullEdgeClip.h"
#include "MinimalRectangle.h"
#include "MinkowskiSum.h"
#include "OutlineCleanup.h"
#include "PolygonClip.h"
#include "StripLayout.h"

#include <algorithm>
#include <cmath>

bool CompareLayoutUtilisation(const CutResult& a, const CutResult& b) { return a.utilisation > b.utilisation; }

int PrepareLayoutOutline(LayoutSettings& settings, LayoutResult& result, Polygon2D& work, Polygon2D& prepared)
{
    if (settings.outline.GetCount() <= 2)
        return -1;
    work.Assign(settings.outline);
    if (work.SignedArea() < 0.0)
        work.Reverse();
    // Area and perimeter are measured before the thinning below, which can change both.
    result.netArea = static_cast<float>(std::fabs(work.SignedArea()));
    result.cutLength = static_cast<float>(work.Perimeter());
    result.partOutline.Assign(work);
    result.outline.Assign(work);
    settings.workingOutline.Assign(work);
    prepared.Assign(work);
    if (settings.mode == 4)
        RemoveCollinearVertices(work, settings.thinningTolerance);
    else
        ResampleOutline(work, settings.thinningTolerance);
    return work.GetCount() > 2 ? 0 : -1;
}

int LayoutSinglePart(const LayoutSettings& settings, LayoutResult& result, const Polygon2D& outline,
                     LayoutProgress progress, void* progressContext)
{
    Polygon2D r2(outline);
    if (progress != nullptr)
        progress(50.0, progressContext, nullptr);
    Polygon2D nfp;
    const int r = MinkowskiSum(nfp, outline, r2, 2, true);
    if (r < 4)
        return -1;
    Polygon2D hull;
    if (ConvexHull(hull, nfp) < 4)
        return -1;
    LayoutCandidate best;
    const int code = StripLayoutSearch(nfp, hull, settings, result, best);
    result.best = best;
    if (!result.items.empty())
        EvaluateLayoutCosts(settings, result);
    return code;
}

void FinishLayoutResult(LayoutResult& result, double /*coilWidth*/, int /*code*/)
{
    // Without ranked items, one is made from best and its ratio becomes per cent, 0.82 giving 82.
    // Otherwise best is refilled from the first item, so the two agree on return.
    if (result.items.empty()) {
        CutResult item;
        item.utilisation = 100.0 * result.best.utilisation;
        item.angle = result.best.angle;
        item.width = result.best.pitch;
        item.length = result.best.width;
        result.items.push_back(item);
        result.copy = result.items;
        return;
    }
    result.copy = result.items;
    const CutResult& first = result.items.front();
    result.best = {first.angle, first.width, first.length, first.utilisation / 100.0};
}

int RunStripLayout(LayoutSettings& settings, LayoutResult& result, LayoutProgress progress, void* progressContext)
{
    Polygon2D work, prepared;
    if (PrepareLayoutOutline(settings, result, work, prepared) != 0)
        return -1;
    const int code = LayoutSinglePart(settings, result, work, progress, progressContext);
    // Must precede FinishLayoutResult, which takes the front item as the best.
    if (!result.items.empty())
        std::sort(result.items.begin(), result.items.end(), CompareLayoutUtilisation);
    FinishLayoutResult(result, 0.0, code);
    result.outline.Assign(prepared);
    return code;
}

namespace {

// The minimal rectangle as the cut, width not greater than length.
void RectangleFallback(const Polygon2D& a, const CutResult& rA, Polygon2D& result, CutResult& record)
{
    result.Assign(a);
    record.utilisation = rA.utilisation;
    record.angle = rA.angle;
    record.width = rA.width;
    record.length = rA.length;
    // Sides 30 x 20 at 10 degrees are swapped to 20 x 30 and keep the angle; 20 x 30 at 10 degrees
    // keeps its sides and reports 100.
    if (record.width > record.length)
        std::swap(record.width, record.length);
    else
        record.angle = rA.angle + 90.0;
    result.RotateAbout(-record.angle, {0, 0});
}

}  // namespace

void FindParallelogram(const Polygon2D& hull, Polygon2D& result, CutResult& record)
{
    Polygon2D A;
    CutResult rA;
    FindMinimalRectangle(hull, A, rA, true, true);

    Polygon2D C(hull);
    LayoutSettings settings;
    settings.outline.Assign(C);
    LayoutResult layout;
    RunStripLayout(settings, layout, nullptr, nullptr);
    // The list is empty when the outline could not be prepared; after a search without items it
    // holds the one record made from best, so its numbers are tested too.
    if (layout.items.empty() || layout.items.front().utilisation <= 0.0 || layout.items.front().width <= 0.0) {
        RectangleFallback(A, rA, result, record);
        return;
    }
    const CutResult item = layout.items.front();
    layout.items.clear();
    layout.copy.clear();
    record.angle = item.angle;
    record.width = item.width;
    record.length = item.length;

    // In this frame the strip is horizontal, so the hull's y range is the strip band D.
    C.RotateAbout(record.angle, {0, 0});
    float box[4];
    C.GetBoundingBox(box, true);
    const double ymax = box[2], ymin = box[3];
    Polygon2D P;
    CutResult rP;
    FindMinimalRectangle(C, P, rP, true, true);
    const double phi = rP.angle;
    const Polygon2D R4(P);

    Polygon2D D;
    D.Append({-kHalfPlaneReach, ymin});
    D.Append({-kHalfPlaneReach, ymax});
    D.Append({kHalfPlaneReach, ymax});
    D.Append({kHalfPlaneReach, ymin});
    // Turning the corners by -phi sets the rectangle upright, where x alone describes its second
    // band; B is built there and turned back by phi.
    double x[4];
    for (int i = 0; i < 4; ++i) {
        PolygonVertex v = P[i];
        v.Rotate(-phi);
        x[i] = v.x;
    }
    Polygon2D B;
    B.Append({x[0], kHalfPlaneReach});
    B.Append({x[1], kHalfPlaneReach});
    B.Append({x[2], -kHalfPlaneReach});
    B.Append({x[3], -kHalfPlaneReach});
    B.RotateAbout(phi, {0, 0});

    Polygon2D band;
    band.Clip(GPC_INT, B, D);
    if (band.GetCount() >= 3 && std::fabs(R4.SignedArea()) >= std::fabs(band.SignedArea())) {
        result.Assign(band);
        // The cut lies in a frame turned by the old angle, so the sign flips to let the caller's
        // turn by record.angle undo it.
        record.angle = -record.angle;
        // The cap of nine ends the loop even if the vertex count never reaches four.
        for (int k = 0; k < 9 && result.GetCount() != 4; ++k)
            RemoveShortestEdge(result, false);
        return;
    }
    RectangleFallback(A, rA, result, record);
}
