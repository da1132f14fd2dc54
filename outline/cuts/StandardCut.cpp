/*
 * Checks a blank outline, keeps a copy of it and computes one of five enclosing shapes around it.
 * The base constructor validates and stores the outline; the concrete constructor then calls
 * Compute, which gets an empty polygon from NewCut, lets the search functions fill it together
 * with a CutResult, and passes the record to Finish. Finish reads the cut polygon, so it has to
 * come last, once the polygon has its final shape. The object owns both polygons and frees them in
 * Clear.
 */
#include "StandardCut.h"

#include "AngleCut.h"
#include "AngleCutSearch.h"
#include "ChamferedCut.h"
#include "ConvexHull.h"
#include "CutReduction.h"
#include "CutResult.h"
#include "HullEdgeClip.h"
#include "MinimalRectangle.h"
#include "OutlineCrossing.h"
#include "ParallelogramCut.h"
#include "ParallelogramSearch.h"
#include "PlaneRoutines.h"
#include "QZVException.h"
#include "RectangleCut.h"
#include "TrapezoidCut.h"

#include <cmath>
#include <new>
#include <string>
#include <vector>

void CheckCutOutline(const Polygon2D& outline)
{
    const int n = outline.GetCount();
    if (n < 3)
        throw QZVExceptionInput("standard cut: the blank outline has " + std::to_string(n) +
                                " points, at least 3 are needed");
    // Runs before the hull and crossing tests so that these work on finite, bounded numbers. The
    // message counts points from 1.
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(outline[i].x) || !std::isfinite(outline[i].y) ||
            std::fabs(outline[i].x) > kMaxCutCoordinate || std::fabs(outline[i].y) > kMaxCutCoordinate)
            throw QZVExceptionInput("standard cut: outline point " + std::to_string(i + 1) +
                                    " is not a number or lies beyond 1e8");
    Polygon2D hull;
    ConvexHull(hull, outline);
    if (hull.GetCount() < 3 || std::fabs(hull.SignedArea()) < 1e-6)
        throw QZVExceptionInput("standard cut: all points of the blank outline lie on one line");
    bool crossing = false;
    try {
        crossing = OutlineCrossesItself(outline);
    } catch (const std::bad_alloc&) {
        throw QZVExceptionMemory("standard cut");
    }
    if (crossing)
        throw QZVExceptionInput("standard cut: the blank outline crosses itself");
}

StandardCut::StandardCut(const Polygon2D& outline)
{
    Init();
    try {
        SetOutline(outline);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the polygons are
        // freed by hand.
        StandardCut::Clear();
        throw;
    }
}

StandardCut::~StandardCut() { StandardCut::Clear(); }

void StandardCut::SetOutline(const Polygon2D& outline)
{
    // Checking comes before Clear, so a rejected outline leaves the present outline and cut as
    // they were.
    CheckCutOutline(outline);
    StandardCut::Clear();
    m_outline = new Polygon2D;
    m_outline->Assign(outline);
    // A smaller count after Assign means the points were not all copied, which is reported as lack
    // of memory.
    if (m_outline->GetCount() != outline.GetCount())
        throw QZVExceptionMemory("standard cut");
}

void StandardCut::Clear()
{
    delete m_outline;
    delete m_cut;
    m_outline = nullptr;
    m_cut = nullptr;
}

void StandardCut::Init()
{
    // The pointers are overwritten without being freed, so call this only while the object owns
    // nothing; Clear is the one that frees.
    m_outline = nullptr;
    m_cut = nullptr;
    m_utilisation = m_width = m_length = m_angle = m_area = 0.0;
}

Polygon2D& StandardCut::NewCut()
{
    // The former cut is discarded, and references to it end here.
    delete m_cut;
    m_cut = new Polygon2D;
    return *m_cut;
}

void StandardCut::Finish(const CutResult& record)
{
    const double cutArea = std::fabs(m_cut->SignedArea());
    // Written as a negated comparison so that a NaN area is refused along with zero.
    if (!(cutArea > 0.0))
        throw QZVExceptionInput("standard cut: no cut of this kind encloses the blank outline");
    // Computed afresh from the two areas, whatever the record holds: an outline of 60 in a cut of
    // 80 gives 0.75. The stored area below keeps its sign.
    m_utilisation = std::fabs(m_outline->SignedArea()) / cutArea;
    m_width = record.width;
    m_length = record.length;
    m_angle = record.angle;
    m_area = m_cut->SignedArea();
}

// Compute is called here and not in the base constructor, where the derived override is not yet in
// place.
RectangleCut::RectangleCut(const Polygon2D& outline) : StandardCut(outline) { Compute(); }

void RectangleCut::Compute()
{
    Polygon2D& cut = NewCut();
    Polygon2D hull;
    ConvexHull(hull, Outline());
    CutResult record;
    FindMinimalRectangle(hull, cut, record, true, false);
    Finish(record);
}

ChamferedCut::ChamferedCut(const Polygon2D& outline) : StandardCut(outline) { Compute(); }

void ChamferedCut::Compute()
{
    Polygon2D& cut = NewCut();
    Polygon2D hull, r;
    ConvexHull(hull, Outline());
    CutResult record;
    FindMinimalRectangle(hull, r, record, true, false);
    ClipByHullEdges(hull, r, cut, record, true, false);
    Finish(record);
}

TrapezoidCut::TrapezoidCut(const Polygon2D& outline) : StandardCut(outline) { Compute(); }

void TrapezoidCut::Compute()
{
    Polygon2D& cut = NewCut();
    Polygon2D hull, r, c;
    ConvexHull(hull, Outline());
    CutResult recordA, recordB;
    FindMinimalRectangle(hull, r, recordA, true, false);
    ClipByHullEdges(hull, r, c, recordB, true, false);
    // The second clip starts from the already clipped shape c and writes to recordA, the record
    // that is reported; recordB is not used further.
    ClipByHullEdges(hull, c, cut, recordA, false, true);
    RemoveShortestEdge(cut, true);
    // If the reduced shape covers more area than c, c is taken as the cut, since less area means
    // better utilisation.
    if (std::fabs(cut.SignedArea()) > std::fabs(c.SignedArea()))
        cut.Assign(c);
    Finish(recordA);
}

AngleCut::AngleCut(const Polygon2D& outline) : StandardCut(outline) { Compute(); }

void AngleCut::Compute()
{
    Polygon2D& cut = NewCut();
    CutResult record;
    // This search receives the outline itself, where the other cuts pass its convex hull.
    FindAngleCut(Outline(), cut, record);
    cut.RotateAbout(record.angle, {0, 0});
    Finish(record);
}

ParallelogramCut::ParallelogramCut(const Polygon2D& outline) : StandardCut(outline) { Compute(); }

void ParallelogramCut::Compute()
{
    Polygon2D& cut = NewCut();
    Polygon2D hull;
    ConvexHull(hull, Outline());
    CutResult record;
    FindParallelogram(hull, cut, record);
    // The search leaves the cut in a frame turned by -record.angle; this turn brings it back to
    // the outline's coordinates.
    cut.RotateAbout(record.angle, {0, 0});
    Finish(record);
}
