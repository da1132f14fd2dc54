// LIN reading and writing of the curved-binder geometry.
#include "AtomicFile.h"
#include "LinFields.h"
#include "LinFormat.h"
#include "QZVException.h"
#include "QZVLINReader.h"
#include "QZVLINWriter.h"
#include "UnitFactors.h"

#include <new>

namespace {

void write_curve_points(lin::Writer& w, const BinderCurve& c) {
    for (int i = 0; i < c.GetCount(); ++i) {
        const QZVPoint3D& p = c.GetPoint(i)->position;
        w.Point(p.x(), p.y(), p.z());
    }
}

}  // namespace

// Everything goes to the atomic file and replaces the target only at the commit, so leaving early
// by an exception keeps the older file. Coordinates are written as stored, without a unit factor.
void QZVLINWriter::Write(const std::filesystem::path& path, const std::string& partName) const {
    kestor::AtomicFile out(path);
    if (!out.file()) throw QZVExceptionFileOpen(path.string());
    lin::Writer w(out.file());
    w.Header();
    w.Part(partName);
    int lineId = 0;
    for (const auto& p : m_points) {
        w.LineRecord(++lineId);
        w.Point(p->position.x(), p->position.y(), p->position.z());
    }
    for (const auto& c : m_curves) {
        w.LineRecord(++lineId);
        write_curve_points(w, *c);
    }
    int surfaceId = 0;
    for (const auto& s : m_surfaces) {
        const int trims = int(s->TrimLoops().size());
        const int params = int(s->ParameterLoops().size());
        w.SurfRecord(++surfaceId);
        // The parameter flag and the boundary count come from the loops actually present, not from
        // header[1] and header[2], so they stay right after loops were added or removed.
        w.Counts(s->header[0], params > 0 ? 1 : 0, trims + params, s->header[3]);
        if (s->header[0] == 1) {
            // The file holds the highest control point index, one less than the count: a 4 by 6
            // net is written as 3 and 5. The reader adds the one back.
            w.BSplineHeader(s->countU - 1, s->countV - 1, s->degreeU, s->degreeV, s->kind);
            w.Reals(s->KnotsU().data(), s->KnotsU().size());
            w.Reals(s->KnotsV().data(), s->KnotsV().size());
            // Only kinds above 10 carry weights; the reader applies the same test, and the two
            // must change together.
            if (s->kind > 10) w.Reals(s->Weights().data(), s->Weights().size());
            for (const auto& p : s->ControlPoints()) w.Point(p.x(), p.y(), p.z());
            double u0, u1, v0, v1;
            s->GetParameterRange(&u0, &u1, &v0, &v1);
            // A stored range replaces the surface's own only if it is non-empty in both
            // directions.
            if (s->uTo > s->uFrom && s->vTo > s->vFrom) {
                u0 = s->uFrom, u1 = s->uTo, v0 = s->vFrom, v1 = s->vTo;
            }
            w.Pair(u0, u1);
            w.Pair(v0, v1);
        }
        // Trim loops must come before parameter loops, since the reader tells them apart only by
        // their position in the boundary list.
        for (const auto& c : s->TrimLoops()) {
            w.LineRecord(++lineId);
            write_curve_points(w, *c);
        }
        for (const auto& c : s->ParameterLoops()) {
            w.LineRecord(++lineId);
            for (int i = 0; i < c->GetCount(); ++i) {
                const QZVPoint2D& uv = c->GetPoint(i)->parameters;
                w.Point(uv.x(), uv.y(), 0.0);
            }
        }
    }
    if (!w.Ok() || !out.commit()) throw QZVExceptionFile("cannot write " + path.string());
}

// The file is parsed whole before the lists are touched, so a parse failure leaves them unchanged.
// Results are appended to what the lists already hold. In mode 1 a coordinate of 2 becomes 50.8.
void QZVLINReader::Read(const std::filesystem::path& path, int mode) {
    const double factor = mode == 1 ? kestor::kMillimetresPerInch : 1.0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw QZVExceptionLINReader("cannot open " + path.string());
    lin::Document doc;
    try {
        doc = lin::Parse(file, factor);
    } catch (const lin::ParseError& e) {
        // The file is a plain handle, so both handlers must close it before they throw.
        std::fclose(file);
        throw QZVExceptionLINReader(path.string() + ": " + e.what());
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        throw QZVExceptionMemory(path.string());
    }
    std::fclose(file);

    auto to_point = [&](int number, const lin::Xyz& p) {
        return new BinderPoint(number, 0.0, QZVPoint3D(p[0] * factor, p[1] * factor, p[2] * factor),
                               QZVPoint2D());
    };
    for (const lin::FreeLine& line : doc.lines) {
        if (line.part == kestor::kBlankOutlinePart) continue;
        // A one-point line is used up here even when points are not wanted; otherwise it would
        // turn into a one-point curve.
        if (line.line.points.size() == 1) {
            if (m_flags & ReadPoints) m_points.emplace_back(to_point(line.line.id, line.line.points[0]));
            continue;
        }
        if (!(m_flags & ReadCurves)) continue;
        auto curve = std::make_unique<BinderCurve>(line.line.id);
        int n = 0;
        for (const auto& p : line.line.points) curve->AddPoint(to_point(++n, p));
        m_curves.push_back(std::move(curve));
    }
    if (!(m_flags & ReadSurfaces)) return;
    for (const lin::Surface& in : doc.surfaces) {
        // Surfaces of other types are passed over together with their boundary lines.
        if (in.part == kestor::kBlankOutlinePart || in.type != 1) continue;
        auto s = std::make_unique<BinderSurface>();
        s->number = in.id;
        s->header[0] = in.type;
        s->header[1] = in.paramFlag;
        s->header[2] = in.boundaryCount;
        s->header[3] = in.reserved;
        s->kind = in.kind;
        s->degreeU = in.m1;
        s->degreeV = in.m2;
        s->countU = in.k1 + 1;
        s->countV = in.k2 + 1;
        // Ranges and knots are parameter values and stay unscaled; only the control points below
        // take the unit factor.
        s->uFrom = in.u0;
        s->uTo = in.u1;
        s->vFrom = in.v0;
        s->vTo = in.v1;
        s->SetKnotsU(int(in.knotsU.size()), in.knotsU.data());
        s->SetKnotsV(int(in.knotsV.size()), in.knotsV.data());
        if (in.kind > 10) s->SetWeights(int(in.weights.size()), in.weights.data());
        std::vector<QZVPoint3D> cps;
        cps.reserve(in.controlPoints.size());
        for (const auto& p : in.controlPoints) cps.emplace_back(p[0] * factor, p[1] * factor, p[2] * factor);
        s->SetControlPoints(int(cps.size()), cps.data());
        const int n3d = std::min(in.ThreeDLineCount(), int(in.boundary.size()));
        for (int k = 0; k < int(in.boundary.size()); ++k) {
            const lin::Line& line = in.boundary[size_t(k)];
            auto* loop = new BinderCurve(line.id);
            int n = 0;
            for (const auto& p : line.points) {
                if (k < n3d)
                    loop->AddPoint(to_point(++n, p));
                else
                    loop->AddPoint(new BinderPoint(++n, 0.0, QZVPoint3D(), QZVPoint2D(p[0], p[1])));
            }
            if (k < n3d)
                s->AddTrimLoop(loop);
            else
                s->AddParameterLoop(loop);
        }
        m_surfaces.push_back(std::move(s));
    }
}
