/*
 * Converts a polyline into a new point sequence under an upper and a lower tolerance.
 * ResamplePolyline checks the arguments, centres the tolerance band for types 2 and 3 and passes
 * the points to Convert, which splits them at corners, fits each stretch with splines or with
 * lines and arcs, and joins the resulting points. Failures inside are thrown and caught in
 * ResamplePolyline, which then delivers no points. A folder shared by all calls decides whether
 * input and result are also written as text files.
 */
#include "ResamplePolyline.h"

#include "PlaneRoutines.h"
#include "Polygon2D.h"
#include "QZVBSplineArcTool.h"
#include "QZVPointList2D.h"
#include "QZVSmpPolygonHelp.h"
#include "SmoothingError.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

namespace {

std::filesystem::path& TraceFolder()
{
    // One folder for the whole process, created on first use; while it is empty, no trace files
    // are opened.
    static std::filesystem::path folder;
    return folder;
}

const char* const kBSplinesThenLinesError = "Error in QZVPolygonSmpTolCal::ConvertBSplinesThenLines.";
const char* const kEliminateError = "Error in QZVPolygonSmpTolCal::ConvertPolylineIntoLinesArcs.";

void WritePoint(std::ofstream& f, const double* p) { f << p[0] << ',' << p[1] << ',' << 0; }

void WriteRecords(std::ofstream& f, const double* points, int n)
{
    for (int i = 0; i < n; ++i) {
        // The modulo joins the last point to the first, so the trace shows a closed outline even
        // for an open line.
        const double* next = points + 2 * ((i + 1) % n);
        f << "Line ";
        WritePoint(f, points + 2 * i);
        f << ' ';
        WritePoint(f, next);
        f << '\n' << "Point ";
        WritePoint(f, points + 2 * i);
        f << '\n';
    }
}

void WriteInputTrace(std::ofstream& f, const double* points, int count, int isOpen, double upper, double lower)
{
    if (!f)
        return;
    f << "Num of Points:" << count << '\n'
      << "IsLineOpen:" << isOpen << '\n'
      << "UpperTolerance:" << upper << '\n'
      << "LowerTolerance:" << lower << '\n';
    // This runs before ResamplePolyline rejects bad arguments, so null points and counts of zero
    // or less must pass through here.
    if (points != nullptr && count > 0)
        WriteRecords(f, points, count);
    f << "////////////////////////////////\n"
      << "//     The Line File        ///\n"
      << "////////////////////////////////\n";
    if (points == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        const double* p = points + 2 * i;
        const double* q = points + 2 * ((i + 1) % count);
        f << "LINE      " << i + 1 << '\n';
        f << "      " << p[0] << "      " << p[1] << "      " << 0 << '\n';
        f << "      " << q[0] << "      " << q[1] << "      " << 0 << '\n';
    }
}

// The items of one stretch as points (vertex elimination).
void ItemsToPoints(const QZVLineArcItems& items, double w, double meanEdge, double shortestEdge,
                   std::vector<QZVPt2D>& out)
{
    // Lines contribute their end point; arcs are handled by chord length. Above meanEdge they are
    // sampled, above shortestEdge they give their end point, and shorter ones are gathered into
    // runs.
    bool first = true;
    double runLength = 0.0;
    bool inRun = false;
    for (const auto& item : items) {
        QZVPt2D a, b;
        if (item->GetKind() == QZVCmpLineArcNode::Line) {
            item->LineEnds(a, b);
            // Only the first item adds its start, because later items are taken to begin where the
            // previous one ended.
            if (first)
                out.push_back(a);
            out.push_back(b);
            inRun = false;
        } else {
            const QZVArcGeometry* arc = item->GetArc();
            if (arc == nullptr)
                throw SmoothingError("Error in QZVPolygonConvertEval::EliminateVertices");
            a = {arc->x1, arc->y1};
            b = {arc->x2, arc->y2};
            if (first)
                out.push_back(a);
            const double d = Distance(a, b);
            const double r = arc->radius;
            if (d > meanEdge) {
                inRun = false;
                // Keeps the acos argument between -1 and 1; a band wider than the circle's
                // diameter gets the end point alone.
                if (w > 0.0 && w <= 2.0 * r) {
                    // The step is half the angle of a chord that bulges by w. With r = 10 and w =
                    // 1 it is about 25.8 degrees, so a 90 degree sweep gives m = 3 and inner
                    // points at 30 and 60 degrees. Rounding m down stretches the step to less than
                    // double, which keeps the bulge below w.
                    const double step = std::acos((r - w) / r) * 57.29577951308232;
                    const QZVChainArcGeometry ca = ChainArcFromToolArc(*arc);
                    double sweep = ca.endAngle - ca.startAngle;
                    // An arc passing 0 degrees has its end below its start: 350 to 20 gives -330,
                    // then 30. Equal angles count as a full circle.
                    if (ca.endAngle <= ca.startAngle)
                        sweep += 360.0;
                    const int m = step > 0.0 ? static_cast<int>(std::floor(sweep / step)) : 0;
                    const double a0 = std::atan2(a.y - arc->cy, a.x - arc->cx) * 57.29577951308232;
                    for (int k = 1; k < m; ++k) {
                        // Stepping starts at the angle of a and follows the arc's direction, so
                        // the points run from a towards b.
                        const double ang = (arc->ccw ? a0 + k * (sweep / m) : a0 - k * (sweep / m)) /
                                           57.29577951308232;
                        out.push_back({arc->cx + r * std::cos(ang), arc->cy + r * std::sin(ang)});
                    }
                }
                out.push_back(b);
            } else if (d > shortestEdge) {
                inRun = false;
                out.push_back(b);
            } else {
                // A run adds a point only once its chords together exceed meanEdge. With meanEdge
                // 10 and shortestEdge 4, three chords of 4 reach 12 and yield one point, the end
                // of the third arc.
                runLength = inRun ? runLength + d : d;
                inRun = true;
                if (runLength > meanEdge) {
                    out.push_back(b);
                    inRun = false;
                }
            }
        }
        first = false;
    }
}

// One conversion on the given points; the result points of all stretches.
std::vector<QZVPt2D> Convert(const std::vector<QZVPt2D>& input, int isOpen, double upper, double lower,
                             double cornerAngle, int type)
{
    std::vector<QZVPt2D> result;
    QZVPointList2D list;
    if (!list.SetPoints(input.data(), static_cast<int>(input.size())))
        throw SmoothingError(kBSplinesThenLinesError);
    QZVSmpPolygonHelp help;
    help.SetCornerAngle(cornerAngle);
    help.Initialize(&list, upper - lower);
    // Two points or fewer give an empty result, which ResamplePolyline still delivers as a block
    // with count 0.
    if (list.GetCount() <= 2)
        return result;

    QZVBSplineArcTool tool;
    tool.bandWidth = upper - lower;
    tool.upper = upper;
    tool.lower = lower;
    tool.orientation = help.IsCounterclockwise() ? 1 : 0;
    tool.SetMode(true, true);
    help.SplitAtCorners(isOpen);

    const bool vertex0IsCorner = !help.GetMarks().empty() && help.GetMarks().front() == 1;
    const auto& stretches = help.GetStretches();
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        std::vector<QZVPt2D> points;
        // Types 2 and 3 arrive here already mapped to 0 and 1, so the last branch serves type 1.
        if (type == 4) {
            if (tool.InterpolateBSplineUnderTolerance(upper, lower, tool.orientation, stretches[s], points) != 0)
                throw SmoothingError(kBSplinesThenLinesError);
        } else if (type == 0) {
            tool.InterpolateBSpline(stretches[s], points);
        } else {
            // When vertex 0 is not a corner, the stretches that begin and end the sequence are
            // flagged to the tool; a single stretch gets both flags.
            const bool first = !vertex0IsCorner && s == 0;
            const bool last = !vertex0IsCorner && s + 1 == stretches.size();
            QZVLineArcItems items;
            if (tool.ProcessPointList(items, stretches[s], first, last) != 0)
                throw SmoothingError("Error in QZVPolygonConvertEval::EliminateVertices");
            ItemsToPoints(items, upper - lower, help.GetMeanEdgeLength(), help.GetShortestEdge(), points);
            ReleaseItems(items);
            // Thins with half the band width: 0.3 and -0.1 give 0.2.
            QZVBSplineArcTool::ThinByChordDeviation(points, (upper - lower) / 2.0);
        }
        // Neighbouring stretches share their corner, so later ones skip their first point;
        // stretches of 5 and 4 points join to 8.
        const std::size_t from = s == 0 ? 0 : 1;
        for (std::size_t i = from; i < points.size(); ++i)
            result.push_back(points[i]);
    }
    // On a closed line the last point repeats the first and is dropped.
    if (isOpen == 0 && !result.empty() && stretches.size() > 0)
        result.pop_back();
    return result;
}

// Types 2 and 3: the band is centred and the vertices moved to its middle.
std::vector<QZVPt2D> CentreBand(const std::vector<QZVPt2D>& input, double& upper, double& lower)
{
    // The band is clamped to contain zero, and an inverted one collapses to zero width.
    double f = std::max(upper, 0.0), g = std::min(lower, 0.0);
    if (upper < lower)
        f = g = 0.0;
    const double half = (f - g) / 2.0;
    const double middle = half - std::fabs(g);
    double offset = 0.0;
    // For 0.3 and -0.1, half is 0.2 and middle 0.1: the outline moves out by 0.1 and the band
    // becomes 0.2 and -0.2. For 0.1 and -0.3 the middle is negative, so the outline stays and
    // lower shrinks to -0.1.
    if (middle >= 0.0) {
        offset = middle;
        upper = half;
        lower = -half;
    } else {
        lower = -upper;
    }
    Polygon2D polygon;
    for (const QZVPt2D& p : input)
        polygon.Append({p.x, p.y});
    // A positive offset points outward only in counterclockwise order, so a clockwise input also
    // comes back reversed.
    if (polygon.SignedArea() < 0.0)
        polygon.Reverse();
    OffsetPolygonVertices(polygon, static_cast<float>(offset));
    std::vector<QZVPt2D> moved;
    for (int i = 0; i < polygon.GetCount(); ++i)
        moved.emplace_back(polygon[i].x, polygon[i].y);
    return moved;
}

}  // namespace

// Takes effect with the next ResamplePolyline call; an empty path turns tracing off.
void SetResampleTraceFolder(const std::filesystem::path& folder) { TraceFolder() = folder; }

const std::filesystem::path& GetResampleTraceFolder() { return TraceFolder(); }

int ResamplePolyline(const double* points, int count, int isOpen, double upper, double lower,
                     double cornerAngle, int type, double** output, int* outputCount)
{
    std::ofstream in, out;
    if (!TraceFolder().empty()) {
        in.open(TraceFolder() / "testinputfile.txt", std::ios::trunc);
        out.open(TraceFolder() / "testoutputfile.txt", std::ios::trunc);
    }
    WriteInputTrace(in, points, count, isOpen, upper, lower);
    // Only these bad arguments return 1. An unknown type or a failed conversion returns 0 and
    // leaves *output and *outputCount untouched, so callers should preset them to null and 0 and
    // judge success by them.
    if (count <= 2 || points == nullptr)
        return 1;

    std::vector<QZVPt2D> result;
    bool done = false;
    if (type >= 0 && type <= 4) {
        try {
            std::vector<QZVPt2D> input;
            for (int i = 0; i < count; ++i)
                input.emplace_back(points[2 * i], points[2 * i + 1]);
            if (type == 2 || type == 3)
                input = CentreBand(input, upper, lower);
            // After centring, type 2 runs as type 0 and type 3 as type 1.
            result = Convert(input, isOpen, upper, lower, cornerAngle, type == 2 ? 0 : type == 3 ? 1 : type);
            done = true;
        } catch (const std::exception&) {
            done = false;
        }
    }
    if (done && output != nullptr && outputCount != nullptr) {
        // The caller owns this block and releases it with delete[]. Room for at least one point
        // keeps it non-null when the result is empty.
        double* block = new double[2 * std::max<std::size_t>(result.size(), 1)];
        for (std::size_t i = 0; i < result.size(); ++i) {
            block[2 * i] = result[i].x;
            block[2 * i + 1] = result[i].y;
        }
        *output = block;
        *outputCount = static_cast<int>(result.size());
    }
    if (out) {
        const int n = outputCount != nullptr ? *outputCount : 0;
        out << "Number of Points: " << n << '\n';
        // Records are written only after a finished conversion, since otherwise the block behind
        // output would not come from this call.
        if (done && n > 0)
            WriteRecords(out, *output, n);
    }
    return 0;
}
