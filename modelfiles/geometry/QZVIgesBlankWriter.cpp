/*
 * Turns a blank's boundary loops, cut polygon and mapped points into IGES entities, built up in
 * one object and saved at the end. Each coordinate goes through the same placement, first the
 * optional orientation matrix and then the unit factor, so surface, outlines, cut and points stay
 * in register. An entity that refers to another needs the number returned when that one was added,
 * so the order is support surface, boundary curves, trimmed surface. The model is held by pointer
 * and must live until the write is over.
 */
#include "QZVIgesBlankWriter.h"

#include "DxfWriter.h"
#include "IgesFile.h"
#include "IgesWriter.h"
#include "QZVException.h"

#include <algorithm>
#include <cmath>

namespace {

// Signed area in the x-y plane, positive for a counterclockwise loop; callers take the absolute
// value. The modulo joins the last point to the first, and a loop that already repeats its first
// point only gains a zero term. The unit square sums to 2 and gives 1.
double shoelace(const BlankPolyline& loop) {
    double area = 0.0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const BlankPoint& a = loop[i];
        const BlankPoint& b = loop[(i + 1) % loop.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return 0.5 * area;
}

}  // namespace

QZVIgesBlankWriter::QZVIgesBlankWriter(const int options[12]) {
    std::copy(options, options + 12, m_options);
}

void QZVIgesBlankWriter::Write(const std::filesystem::path& path, const std::string& productText) const {
    if (!m_model || m_model->loops.empty()) throw QZVExceptionNullPointer("blank without boundary loops");
    const int unitState = m_options[0];
    const int format = m_options[2];
    const bool original = m_options[3] == kBlankOrientOriginal;
    const bool withCut = m_options[4] == kBlankIncludeCut;
    const double factor = blank_unit_factor(unitState);
    const double* m = original ? m_model->orientation : nullptr;
    auto place = [&](const BlankPoint& p) {
        // The matrix acts on the inch values and scaling follows, so a translation in the matrix
        // is scaled along with the points.
        const BlankPoint q = transform_point(m, p);
        return BlankPoint{q.x * factor, q.y * factor, q.z * factor};
    };
    auto point_params = [&](const BlankPolyline& loop) {
        // The 2 announces x, y, z triples; the 0 holds the place of the point count, known only
        // after closing. An open square of 4 points is written with a count of 5.
        std::vector<std::string> params = {"2", "0"};
        std::vector<BlankPoint> pts(loop.begin(), loop.end());
        if (pts.size() > 1 && (pts.front().x != pts.back().x || pts.front().y != pts.back().y ||
                               pts.front().z != pts.back().z))
            pts.push_back(pts.front());  // closed
        for (const BlankPoint& p : pts) {
            const BlankPoint q = place(p);
            params.push_back(IgesFile::Real(q.x));
            params.push_back(IgesFile::Real(q.y));
            params.push_back(IgesFile::Real(q.z));
        }
        params[1] = IgesFile::Int(long(pts.size()));
        return params;
    };

    IgesFile iges(unitState);
    if (format == kBlankFormatSurface || format == kBlankFormatSurfaceAndOutline) {
        // Support plane: a bilinear patch over the loops' box (enlarged a little) at their mean height.
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300}, z = 0.0;
        size_t n = 0, outer = 0;
        // Starting below zero lets a loop of zero area still be chosen; among equal areas the
        // first loop stays.
        double largest = -1.0;
        for (size_t i = 0; i < m_model->loops.size(); ++i) {
            const BlankPolyline& loop = m_model->loops[i];
            for (const BlankPoint& p : loop) {
                lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.y);
                hi[0] = std::max(hi[0], p.x), hi[1] = std::max(hi[1], p.y);
                z += p.z;
                ++n;
            }
            const double area = std::fabs(shoelace(loop));
            if (area > largest) largest = area, outer = i;
        }
        if (n < 3) throw QZVExceptionInput("blank boundary without points");
        z /= double(n);
        // One percent of the longer side keeps the loops inside the patch; the small constant
        // keeps it from collapsing when the box has no extent.
        const double margin = 0.01 * std::max(hi[0] - lo[0], hi[1] - lo[1]) + 1e-6;
        // Upper index 1 and degree 1 in both directions, five property flags, knots 0 0 1 1 twice
        // and four unit weights. The corners must follow with x running fastest, then the
        // parameter range 0 to 1 in u and v.
        std::vector<std::string> plane = {"1", "1", "1", "1", "0", "0", "1", "0", "0", "0.", "0.", "1.", "1.",
                                          "0.", "0.", "1.", "1.", "1.", "1.", "1.", "1."};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                // The box was measured before placement, so its corners are placed like the loop
                // points and the patch turns with them.
                const BlankPoint q = place({i ? hi[0] + margin : lo[0] - margin, j ? hi[1] + margin : lo[1] - margin, z});
                plane.push_back(IgesFile::Real(q.x));
                plane.push_back(IgesFile::Real(q.y));
                plane.push_back(IgesFile::Real(q.z));
            }
        for (const char* v : {"0.", "1.", "0.", "1."}) plane.push_back(v);
        const int surfaceDe = iges.Add(128, 0, plane, IgesFile::Dependent);
        std::vector<int> boundaries;
        for (size_t k = 0; k < m_model->loops.size(); ++k) {
            // Puts the largest loop first, because entity 144 names its outer boundary before the
            // holes, and keeps the others in order. With outer = 2 and four loops the order is 2,
            // 0, 1, 3.
            const size_t i = k == 0 ? outer : (k <= outer ? k - 1 : k);
            if (m_model->loops[i].size() < 3) continue;
            const int curve = iges.Add(106, 12, point_params(m_model->loops[i]), IgesFile::Dependent);
            // The third value, 0, means no parameter-space curve is given; the closing 2 tells
            // readers to prefer the 3-D curve.
            boundaries.push_back(iges.Add(142, 0, {"1", IgesFile::Int(surfaceDe), "0", IgesFile::Int(curve), "2"},
                                          IgesFile::Dependent));
        }
        std::vector<std::string> trimmed = {IgesFile::Int(surfaceDe), "1", IgesFile::Int(long(boundaries.size()) - 1)};
        for (int de : boundaries) trimmed.push_back(IgesFile::Int(de));
        iges.Add(144, 0, trimmed);
    }
    // With the combined format the loops are written a second time, now as independent curves
    // beside the dependent ones that bound the surface.
    if (format != kBlankFormatSurface)
        for (const BlankPolyline& loop : m_model->loops)
            if (loop.size() >= 2) iges.Add(106, 12, point_params(loop));
    if (withCut && m_model->cut.size() >= 2) {
        for (size_t i = 0; i < m_model->cut.size(); ++i) {
            const BlankPoint a = place(m_model->cut[i]);
            const BlankPoint b = place(m_model->cut[(i + 1) % m_model->cut.size()]);
            // Drops zero-length edges, such as the closing one of a polygon that already repeats
            // its first point.
            if (a.x == b.x && a.y == b.y && a.z == b.z) continue;
            iges.Add(110, 0, {IgesFile::Real(a.x), IgesFile::Real(a.y), IgesFile::Real(a.z), IgesFile::Real(b.x),
                              IgesFile::Real(b.y), IgesFile::Real(b.z)});
        }
    }
    for (const BlankPoint& p : m_model->mappedPoints) {
        const BlankPoint q = place(p);
        iges.Add(116, 0, {IgesFile::Real(q.x), IgesFile::Real(q.y), IgesFile::Real(q.z), "0"});
    }
    if (!iges.Save(path, productText)) throw QZVExceptionFile("cannot write " + path.string());
}
