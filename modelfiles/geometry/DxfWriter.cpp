/*
 * Builds a DXF drawing as text in memory and saves it in one step at the end. DxfText appends
 * group code and value pairs, so calls must come in file order: Begin, the entities, then End.
 * write_outline and write_polylines move and scale each point through place before handing it
 * over, and the public functions differ in the input and transform they pass on. The segment
 * writer skips that step and writes its records as they come.
 */
#include "DxfWriter.h"

#include "AtomicFile.h"
#include "UnitFactors.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

class DxfText {
public:
    // One group takes two lines: the code right-aligned in three columns, then the value. The
    // value goes in unchanged, so it must not hold a line break.
    void Group(int code, const std::string& value) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%3d\n", code);
        m_text += buf;
        m_text += value;
        m_text += '\n';
    }
    void Real(int code, double value) {
        // The shortest text that reads back as the same double.
        char buf[40];
        // The comparison also catches negative zero, which would otherwise be written as "-0".
        // to_chars ignores the locale, so the decimal sign stays a point.
        const auto r = std::to_chars(buf, buf + sizeof buf, value == 0.0 ? 0.0 : value);
        Group(code, std::string(buf, r.ptr));
    }
    void Int(int code, int value) { Group(code, std::to_string(value)); }

    // The header names the drawing's unit when it is known ($INSUNITS: 1 inch,
    // 4 millimetre): without it a reader takes the blank at a scale of its own.
    void Begin(int unitCode = 0) {
        Section("HEADER");
        Group(9, "$ACADVER");
        Group(1, "AC1009");
        if (unitCode != 0) {
            Group(9, "$INSUNITS");
            Int(70, unitCode);
        }
        Group(0, "ENDSEC");
        Section("TABLES");
        Group(0, "ENDSEC");
        // The section is left open for the entities; End() closes it.
        Section("ENTITIES");
    }
    void End() {
        Group(0, "ENDSEC");
        Group(0, "EOF");
    }
    void Point(const char* layer, const BlankPoint& p) {
        Group(0, "POINT");
        Group(8, layer);
        Xyz(10, p);
    }
    void Line(const char* layer, const BlankPoint& a, const BlankPoint& b) {
        Group(0, "LINE");
        Group(8, layer);
        Xyz(10, a);
        Xyz(11, b);
    }
    void Arc(const char* layer, const BlankPoint& centre, double radius, double start, double end) {
        Group(0, "ARC");
        Group(8, layer);
        Xyz(10, centre);
        Real(40, radius);
        Real(50, start);
        Real(51, end);
    }
    // A 2-D polyline when every point lies in z = 0, else a 3-D polyline.
    void Polyline(const char* layer, std::vector<BlankPoint> pts, bool closed) {
        // The closed flag already draws the last edge, so a repeated first point would add an edge
        // of no length. A square given as five points is written with four vertices.
        if (closed && pts.size() > 2 && pts.front().x == pts.back().x && pts.front().y == pts.back().y &&
            pts.front().z == pts.back().z)
            pts.pop_back();
        bool flat = true;
        for (const BlankPoint& p : pts)
            if (p.z != 0.0) flat = false;
        Group(0, "POLYLINE");
        Group(8, layer);
        // Tells the reader that VERTEX records follow, up to SEQEND.
        Int(66, 1);
        Xyz(10, BlankPoint{});
        // Bit 1 means closed and bit 8 a 3-D polyline: a closed loop out of the plane gets 9, an
        // open flat one 0.
        Int(70, (closed ? 1 : 0) | (flat ? 0 : 8));
        for (const BlankPoint& p : pts) {
            Group(0, "VERTEX");
            Group(8, layer);
            Xyz(10, p);
            // Flag 32 marks a vertex of a 3-D polyline and has to go with bit 8 above.
            if (!flat) Int(70, 32);
        }
        Group(0, "SEQEND");
        Group(8, layer);
    }
    const std::string& Text() const { return m_text; }

private:
    void Section(const char* name) {
        Group(0, "SECTION");
        Group(2, name);
    }
    void Xyz(int code, const BlankPoint& p) {
        // Code 10 gives 10, 20, 30 for x, y, z; code 11, a line's end, gives 11, 21, 31.
        Real(code, p.x);
        Real(code + 10, p.y);
        Real(code + 20, p.z);
    }
    std::string m_text;
};

bool save(const DxfText& dxf, const std::filesystem::path& path) {
    return kestor::writeFileAtomically(path, dxf.Text());
}

// The $INSUNITS code of the unit the coordinates are written in (blank_unit_factor).
int insunits(int unitState) { return unitState == 2 ? 4 : 1; }

BlankPoint place(const BlankPoint& p, const double* transform, double factor) {
    // The transform comes before the unit factor, so its shift is in the model's unit and gets
    // scaled along with the point.
    const BlankPoint q = transform_point(transform, p);
    return {q.x * factor, q.y * factor, q.z * factor};
}

void write_cut(DxfText& dxf, const BlankPolyline* cut, const double* transform, double factor) {
    // The cut is optional, and fewer than two points make no line; either case leaves the drawing
    // without it.
    if (!cut || cut->size() < 2) return;
    std::vector<BlankPoint> pts;
    for (const BlankPoint& p : *cut) pts.push_back(place(p, transform, factor));
    dxf.Polyline("1", pts, true);
}

// An angle in degrees brought into [0, 360).
double normal_angle(double a) {
    // fmod keeps the sign, so -30 needs the added turn to become 330. A tiny negative angle can
    // round to exactly 360 after that addition, which the last line brings back to 0.
    a = std::fmod(a, 360.0);
    if (a < 0.0) a += 360.0;
    return a >= 360.0 ? 0.0 : a;
}

// Whether the transform keeps the xy plane's normal at +z (arcs stay arcs).
bool keeps_plane(const double* m) {
    if (!m) return true;
    const double nx = m[2], ny = m[6], nz = m[10];
    // The images of the x and y axes must keep length 1, because write_outline does not scale an
    // arc's radius by the transform. The test nz > 0 refuses a blank turned over, whose arcs would
    // run the other way round.
    const double sx = std::hypot(m[0], m[4], m[8]), sy = std::hypot(m[1], m[5], m[9]);
    return std::fabs(nx) < 1e-12 && std::fabs(ny) < 1e-12 && nz > 0.0 && std::fabs(m[8]) < 1e-12 &&
           std::fabs(m[9]) < 1e-12 && std::fabs(sx - 1.0) < 1e-9 && std::fabs(sy - 1.0) < 1e-9;
}

bool write_outline(const OutlineChain* chain, const BlankPolyline* cut, const double* transform, int unitState,
                   const std::filesystem::path& path) {
    // Returns before any file is touched.
    if (!chain) return false;
    const double factor = blank_unit_factor(unitState);
    DxfText dxf;
    dxf.Begin(insunits(unitState));
    const bool arcs = keeps_plane(transform);
    // Direction of the turned x axis, in degrees, used only for arcs. After a quarter turn it is
    // 90, so an arc from 300 to 30 is written from 30 to 120.
    const double turn = transform ? std::atan2(transform[4], transform[0]) * 180.0 / M_PI : 0.0;
    for (const OutlineItem& item : *chain) {
        if (item.kind == OutlineItem::Line) {
            dxf.Line("0", place(outline_item_start(item), transform, factor),
                     place(outline_item_end(item), transform, factor));
        } else if (item.kind == OutlineItem::Arc && arcs) {
            const BlankPoint centre = place({item.arc.cx, item.arc.cy, 0.0}, transform, factor);
            // Only the unit factor acts on the radius: 2 inches become 50.8 in unit state 2.
            dxf.Arc("0", centre, item.arc.radius * factor, normal_angle(item.arc.startAngle + turn),
                    normal_angle(item.arc.endAngle + turn));
        } else {
            // Takes what is neither a line nor an arc that can stay one, including arcs tilted out
            // of the plane. The polyline is open, as an item is just one stretch of the chain.
            std::vector<BlankPoint> pts;
            for (const BlankPoint& p : outline_item_points(item, 16)) pts.push_back(place(p, transform, factor));
            dxf.Polyline("0", pts, false);
        }
    }
    write_cut(dxf, cut, transform, factor);
    dxf.End();
    return save(dxf, path);
}

bool write_polylines(const BlankPolyline* polylines, int count, const BlankPolyline* cut, const double* transform,
                     int unitState, const std::filesystem::path& path) {
    if (!polylines || count <= 0) return false;
    const double factor = blank_unit_factor(unitState);
    DxfText dxf;
    dxf.Begin(insunits(unitState));
    for (int i = 0; i < count; ++i) {
        std::vector<BlankPoint> pts;
        for (const BlankPoint& p : polylines[i]) pts.push_back(place(p, transform, factor));
        // A loop with fewer than two points is left out without failing the export.
        if (pts.size() >= 2) dxf.Polyline("0", pts, true);
    }
    write_cut(dxf, cut, transform, factor);
    dxf.End();
    return save(dxf, path);
}

}  // namespace

// Must agree with insunits, which names the unit in the header: state 2 pairs 25.4 with code 4,
// any other state 1 with code 1.
double blank_unit_factor(int unitState) { return unitState == 2 ? kestor::kMillimetresPerInch : 1.0; }

bool dxf_write_segments(const std::vector<DxfLineRecord>& lines, const std::vector<DxfArcRecord>& arcs,
                        const std::filesystem::path& path) {
    DxfText dxf;
    // No unit code is passed, so the header leaves the unit out.
    dxf.Begin();
    for (const DxfArcRecord& a : arcs) dxf.Arc("1", {a.cx, a.cy, 0.0}, a.radius, a.startAngle, a.endAngle);
    for (const DxfLineRecord& l : lines) {
        const BlankPoint a{l.x0, l.y0, 0.0}, b{l.x1, l.y1, 0.0};
        dxf.Line("0", a, b);
        dxf.Point("0", a);
        dxf.Point("0", b);
    }
    dxf.End();
    return save(dxf, path);
}

bool dxf_write_outline(const OutlineChain* chain, const BlankPolyline* cut, int unitState,
                       const std::filesystem::path& path) {
    // A null transform means no move: arcs stay arcs and their angles are not turned.
    return write_outline(chain, cut, nullptr, unitState, path);
}

bool dxf_write_outline_transformed(const OutlineChain* chain, const BlankPolyline* cut, const double* transform,
                                   int unitState, const std::filesystem::path& path) {
    return write_outline(chain, cut, transform, unitState, path);
}

bool dxf_write_polylines(const BlankPolyline* polylines, int count, const BlankPolyline* cut, int unitState,
                         const std::filesystem::path& path) {
    return write_polylines(polylines, count, cut, nullptr, unitState, path);
}

bool dxf_write_polylines_transformed(const BlankPolyline* polylines, int count, const BlankPolyline* cut,
                                     const double* transform, int unitState, const std::filesystem::path& path) {
    return write_polylines(polylines, count, cut, transform, unitState, path);
}
