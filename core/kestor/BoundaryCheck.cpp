#include "BoundaryCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace kestor {

namespace {

double distance(const Xyz3& a, const Xyz3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

double toSegment(const Xyz3& p, const Xyz3& a, const Xyz3& b) {
    double ab[3], ap[3], t = 0, len = 0;
    for (int c = 0; c < 3; ++c) ab[c] = b[c] - a[c], ap[c] = p[c] - a[c], len += ab[c] * ab[c], t += ab[c] * ap[c];
    t = len > 0 ? std::clamp(t / len, 0.0, 1.0) : 0.0;
    const Xyz3 q{a[0] + t * ab[0], a[1] + t * ab[1], a[2] + t * ab[2]};
    return distance(p, q);
}

// The distance of p from the polyline, searched first near its point `near` (the two
// lines run alike), then along all of it where it is not found within `enough` there.
double toPolyline(const Xyz3& p, const std::vector<Xyz3>& line, std::size_t near, double enough) {
    if (line.size() == 1) return distance(p, line[0]);
    auto within = [&](std::size_t from, std::size_t to) {
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = from; i < to && i + 1 < line.size(); ++i) best = std::min(best, toSegment(p, line[i], line[i + 1]));
        return best;
    };
    const double d = within(near > 4 ? near - 4 : 0, near + 4);
    return d <= enough ? d : std::min(d, within(0, line.size()));
}

double diagonal(const double* box) {
    double d = 0;
    for (int c = 0; c < 3; ++c) d += (box[2 * c + 1] - box[2 * c]) * (box[2 * c + 1] - box[2 * c]);
    return std::sqrt(d);
}

void grow(double* box, bool& has, const double* other) {
    for (int c = 0; c < 3; ++c) {
        box[2 * c] = has ? std::min(box[2 * c], other[2 * c]) : other[2 * c];
        box[2 * c + 1] = has ? std::max(box[2 * c + 1], other[2 * c + 1]) : other[2 * c + 1];
    }
    has = true;
}

std::string figure(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

}  // namespace

double boundaryTolerance(double partSize) { return kBoundaryToleranceFactor * partSize; }

LoopLines loopLinesOf(int paramFlag, int count) {
    LoopLines l;
    if (paramFlag > 0 && count > 1) {
        l.threeD = (count + 1) / 2;
        l.natural = l.threeD > count - l.threeD ? 1 : 0;
        l.first = l.threeD + 1;
        l.last = count;
        l.uvCurves = true;
    } else {
        l.threeD = count;
    }
    return l;
}

double loopGap(const BSplinePatch& surface, const std::vector<Xyz3>& curve) {
    if (curve.size() < 2) return 0;
    const Xyz3& a = curve.front();
    const Xyz3& b = curve.back();
    if (a[0] == b[0] && a[1] == b[1]) return 0;
    return distance(surface.at(a[0], a[1]), surface.at(b[0], b[1]));
}

void BoundaryCheck::add(int record, const BSplinePatch& surface, int paramFlag,
                        const std::vector<std::vector<Xyz3>>& lines) {
    Measured m;
    m.record = record;
    m.off.record = record;
    if (!surface.complete()) return;
    const int count = static_cast<int>(lines.size());
    const LoopLines loops = loopLinesOf(paramFlag, count);
    if (!loops.uvCurves) return;
    // The 3-D lines that have a (u, v) curve: all but the natural boundary's.
    const int from = loops.natural, to = std::min(loops.threeD, count);
    for (int k = from; k < to; ++k)
        for (const Xyz3& p : lines[static_cast<std::size_t>(k)]) {
            const double b[6] = {p[0], p[0], p[1], p[1], p[2], p[2]};
            grow(m.box, m.hasBox, b);
        }
    // Points nearer than this lie within any tolerance of the part, which holds this surface.
    const double enough = m.hasBox ? boundaryTolerance(diagonal(m.box)) : 0;
    std::unique_ptr<PatchDistance> distanceTo;
    auto note = [&](double d, int line, std::size_t point) {
        if (d > m.off.offBy) m.off = {record, d, line, static_cast<int>(point) + 1, 0};
    };
    for (int k = from; k < to; ++k) {
        const std::vector<Xyz3>& xyz = lines[static_cast<std::size_t>(k)];
        const std::size_t curveLine = static_cast<std::size_t>(loops.first - 1 + k - loops.natural);
        if (curveLine >= lines.size() || xyz.empty()) break;
        const std::vector<Xyz3>& uv = lines[curveLine];
        std::vector<Xyz3> image;
        for (const Xyz3& q : uv) image.push_back(surface.at(q[0], q[1]));
        // Where the two give a point for a point, each at its (u, v) point; else (or where
        // a writer sampled the two otherwise along the edge) each 3-D point on the surface
        // and each point of the curve on the 3-D line.
        const bool paired = uv.size() == xyz.size();
        std::vector<bool> matched(xyz.size(), false);
        for (std::size_t i = 0; i < xyz.size(); ++i) {
            double d = paired ? distance(image[i], xyz[i]) : enough + 1;
            if (d <= enough) {
                matched[i] = true;
            } else {
                if (!distanceTo) distanceTo = std::make_unique<PatchDistance>(surface);
                d = distanceTo->of(xyz[i], enough);
            }
            note(d, k + 1, i);
        }
        for (std::size_t j = 0; j < image.size(); ++j) {
            if (paired && matched[j]) continue;
            const std::size_t near = image.size() > 1 ? j * (xyz.size() - 1) / (image.size() - 1) : 0;
            note(toPolyline(image[j], xyz, near, enough), static_cast<int>(curveLine) + 1, j);
        }
    }
    for (int k = loops.first; k <= loops.last; ++k) {
        const std::vector<Xyz3>& curve = lines[static_cast<std::size_t>(k - 1)];
        if (curve.size() < 3) continue;
        m.loops.push_back({record, k, k - loops.threeD, loopGap(surface, curve)});
    }
    m_surfaces.push_back(std::move(m));
}

void BoundaryCheck::finish() {
    m_off.clear();
    m_open.clear();
    for (;;) {
        double box[6];
        bool has = false;
        for (const Measured& m : m_surfaces)
            if (!m.refused && m.hasBox) grow(box, has, m.box);
        m_tolerance = has ? boundaryTolerance(diagonal(box)) : 0;
        bool more = false;
        for (Measured& m : m_surfaces)
            if (!m.refused && m.off.offBy > m_tolerance) {
                m.refused = more = true;
                m.off.tolerance = m_tolerance;
            }
        if (!more) break;
    }
    for (const Measured& m : m_surfaces) {
        if (m.refused) {
            m_off.push_back(m.off);
            continue;
        }
        for (const OpenLoop& l : m.loops)
            if (l.gap > m_tolerance) m_open.push_back(l);
    }
}

double BoundaryCheck::openGap(int record, int line) const {
    for (const OpenLoop& l : m_open)
        if (l.record == record && l.line == line) return l.gap;
    return 0;
}


std::string BoundaryCheck::whyOff(const OffSurface& off) {
    return "lies up to " + figure(off.offBy) + " off it (boundary line " + std::to_string(off.line) + ", point " +
           std::to_string(off.point) + "), beyond " + figure(off.tolerance) + ", a hundredth of the part's size";
}

std::string BoundaryCheck::whyOpen(const OpenLoop& loop, const std::string& surface) {
    return "(u,v) curve " + std::to_string(loop.curve) + " of " + surface + " open, its ends " + figure(loop.gap) +
           " apart on the surface: the loop is closed straight across the gap";
}

}  // namespace kestor
