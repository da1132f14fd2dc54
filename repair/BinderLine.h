// A section profile of the curved binder as shown in the view: its points, their
// window positions, and the points the user inserted to trim it.
#pragma once

#include <vector>

#include "PtrVector.h"
#include "QZVPoint3D.h"

class BinderCurve;

class BinderLine {
public:
    BinderLine() = default;
    // The points of a section curve, in order.
    explicit BinderLine(const BinderCurve& curve);
    BinderLine(const BinderLine&) = delete;
    BinderLine& operator=(const BinderLine&) = delete;
    virtual ~BinderLine();

    // Takes the points over (one window position per point, in order).
    void SetScreenPoints(const PtrVector<QZVPoint3D>& points);
    void ClearScreenPoints();
    // Inserts a point where a click lies within 10 pixels of a segment.
    bool InsertPointAt(double x, double y);
    // True when the click lies within 5 pixels of a segment (distance set, else 3.4028235e38).
    bool HitTest(double x, double y, double& distance) const;
    // The inserted points nearest the line's ends between each end and P1 (slot 1 of
    // the picks), which bound the part of the line that stays; either may be null.
    void GetTrimPoints(const PtrVector<QZVPoint3D>& picks, const QZVPoint3D*& firstTrim,
                       const QZVPoint3D*& lastTrim) const;
    // The trim points as above, and the line cut to them. The trim points are the
    // line's own objects.
    void FindTrimPoints(const PtrVector<QZVPoint3D>& picks, QZVPoint3D*& firstTrim, QZVPoint3D*& lastTrim);
    void TrimToPoints(int firstIndex, int lastIndex);
    // Plan projection of C on segment A-B; false when A-B is shorter than 0.001 or the
    // foot lies outside the segment.
    static bool ProjectOntoSegment(const QZVPoint3D& a, const QZVPoint3D& b, const QZVPoint3D& c, QZVPoint3D& foot,
                                   double& t);

    const PtrVector<QZVPoint3D>& Points() const { return m_points; }
    const std::vector<int>& InsertedIndices() const { return m_inserted; }
    void ClearInsertedIndices() { m_inserted.clear(); }

private:
    // Indices of the trim points (-1 none); false when there are none to look for or
    // one point would end the line on both sides.
    bool FindTrimIndices(const PtrVector<QZVPoint3D>& picks, int& first, int& last) const;

    PtrVector<QZVPoint3D> m_points;
    PtrVector<QZVPoint3D> m_screen;
    std::vector<int> m_inserted;
};
