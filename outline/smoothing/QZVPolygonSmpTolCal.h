#pragma once

#include "QZVPointList2D.h"
#include "QZVPt2D.h"
#include "QZVSmpPolygonHelp.h"

class SmoothResultChain;

// One smoothing job: copies a polyline, lets the polygon analysis cut it into
// stretches between corners, fits every stretch with the fitting tool and
// collects the tool's items into a result chain. An object serves one
// conversion. Failures are raised as SmoothingError; a raising conversion has
// released its partial chain and left *result null.
class QZVPolygonSmpTolCal {
public:
    QZVPolygonSmpTolCal() = default;
    QZVPolygonSmpTolCal(const QZVPolygonSmpTolCal&) = delete;
    QZVPolygonSmpTolCal& operator=(const QZVPolygonSmpTolCal&) = delete;

    // Lines and arcs within the band [lower, upper] across the polyline:
    // 0, or 1 with *result null when neither lines nor arcs are allowed.
    int ConvertPolylineIntoLinesArcs(SmoothResultChain** result, const QZVPt2D* points, int count, int isOpen,
                                     unsigned char checkArcRadii, double minArcRadius, double maxArcRadius,
                                     double upper, double lower, double cornerAngle, int linesAllowed,
                                     unsigned char arcsAllowed, unsigned char maintainTangency);
    // One B-spline of the given degree for every stretch between two corners; 0.
    int ConvertPolylineIntoLinesArcs(SmoothResultChain** result, const QZVPt2D* points, int count, int isOpen,
                                     int degree, double cornerAngle);

    // Replaces the point list by a copy of count points; the list stays empty
    // when the points cannot be copied.
    void SetPoints(const QZVPt2D* points, int count);

    const QZVPointList2D& GetPoints() const { return m_points; }
    const QZVSmpPolygonHelp& GetPolygonHelp() const { return m_help; }

private:
    // Empties *result; raises for a null slot.
    static void ClearResult(SmoothResultChain** result);
    // Copies the points and lets the polygon analysis measure them and mark the corners.
    void Analyse(const QZVPt2D* points, int count, double cornerAngle, double bandWidth);

    QZVPointList2D m_points;
    QZVSmpPolygonHelp m_help;
};
