#include "StandardCut.h"

#include "AngleCut.h"
#include "AngleCutSearch.h"
#include "ChamferedCut.h"
#include "ConvexHull.h"
#include "CutReduction.h"
#include "CutResult.h"
#include "HullEdgeClip.h"
#include "MinimalRectangle.h"
#include "ParallelogramCut.h"
#include "ParallelogramSearch.h"
#include "PlaneRoutines.h"
#include "QZVException.h"
#include "RectangleCut.h"
#include "SegmentIndex.h"
#include "TrapezoidCut.h"

#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace {

// Whether two edges of the closed outline cross (edges sharing an end point
// do not count); neighbours are found through the segment index.
bool OutlineCrossesItself(const Polygon2D& outline)
{
    const int n = outline.GetCount();
    std::vector<PolygonVertex> segments;
    segments.reserve(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        segments.push_back(outline[i]);
        segments.push_back(outline[(i + 1) % n]);
    }
    const std::unique_ptr<SegmentIndex> index = SegmentIndex::Build(segments.data(), 2 * n);
    if (!index)
        throw QZVExceptionMemory("standard cut");
    bool crossing = false;
    for (int s = 0; s < n && !crossing; ++s) {
        const SegmentIndex::Key key = SegmentIndex::KeyOf(segments.data(), s);
        double lo[4], hi[4];
        index->QueryRegion(key, 0.0, lo, hi);
        index->Search(lo, hi, [&](int c) {
            if (c <= s || crossing)
                return;
            const PolygonVertex x =
                SegmentIntersection(segments[2 * s], segments[2 * s + 1], segments[2 * c], segments[2 * c + 1]);
            if (!IsNoIntersection(x))
                crossing = true;
        });
    }
    return crossing;
}

}  // namespace

void CheckCutOutline(const Polygon2D& outline)
{
    const int n = outline.GetCount();
    if (n < 3)
        throw QZVExceptionInput("standard cut: the blank outline has " + std::to_string(n) +
                                " points, at least 3 are needed");
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(outline[i].x) || !std::isfinite(outline[i].y) ||
            std::fabs(outline[i].x) > kMaxCutCoordinate || std::fabs(outline[i].y) > kMaxCutCoordinate)
            throw QZVExceptionInput("standard cut: outline point " + std::to_string(i + 1) +
                                    " is not a number or lies beyond 1e8");
    Polygon2D hull;
    ConvexHull(hull, outline);
    if (hull.GetCount() < 3 || std::fabs(hull.SignedArea()) < 1e-6)
        throw QZVExceptionInput("standard cut: all points of the blank outline lie on one line");
    if (OutlineCrossesItself(outline))
        throw QZVExceptionInput("standard cut: the blank outline crosses itself");
}

StandardCut::StandardCut(const Polygon2D& outline)
{
    Init();
    try {
        SetOutline(outline);
    } catch (...) {
        StandardCut::Clear();
        throw;
    }
}

StandardCut::~StandardCut() { StandardCut::Clear(); }

void StandardCut::SetOutline(const Polygon2D& outline)
{
    CheckCutOutline(outline);
    StandardCut::Clear();
    m_outline = new Polygon2D;
    m_outline->Assign(outline);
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
    m_outline = nullptr;
    m_cut = nullptr;
    m_utilisation = m_width = m_length = m_angle = m_area = 0.0;
}

Polygon2D& StandardCut::NewCut()
{
    delete m_cut;
    m_cut = new Polygon2D;
    return *m_cut;
}

void StandardCut::Finish(const CutResult& record)
{
    const double cutArea = std::fabs(m_cut->SignedArea());
    if (!(cutArea > 0.0))
        throw QZVExceptionInput("standard cut: no cut of this kind encloses the blank outline");
    m_utilisation = std::fabs(m_outline->SignedArea()) / cutArea;
    m_width = record.width;
    m_length = record.length;
    m_angle = record.angle;
    m_area = m_cut->SignedArea();
}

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
    ClipByHullEdges(hull, c, cut, recordA, false, true);
    RemoveShortestEdge(cut, true);
    if (std::fabs(cut.SignedArea()) > std::fabs(c.SignedArea()))
        cut.Assign(c);
    Finish(recordA);
}

AngleCut::AngleCut(const Polygon2D& outline) : StandardCut(outline) { Compute(); }

void AngleCut::Compute()
{
    Polygon2D& cut = NewCut();
    CutResult record;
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
    cut.RotateAbout(record.angle, {0, 0});
    Finish(record);
}
