#include "LinFormat.h"

#include "BSplineRules.h"
#include "BoundaryCheck.h"
#include "EditFormat.h"
#include "LinHeader.h"
#include "LinFields.h"
#include "PassedOverRecords.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace lin {

namespace {

std::string describe_record(int record) { return "record " + std::to_string(record); }

// Reads records line by line; a line feed, a carriage return and a line feed, or a
// carriage return alone end a record.
class RecordReader {
public:
    explicit RecordReader(std::FILE* file) : m_file(file) {}
    // False at the end of the file.
    bool Next(std::string& out) {
        std::size_t length = 0;
        if (!kestor::readLinRecord(m_file, out, size_t(kMaxRecordLength) + 4, length)) {
            if (std::ferror(m_file)) throw ParseError(m_record, "read error");
            return false;
        }
        ++m_record;
        if (m_record == 1 && kestor::dropByteOrderMark(out)) length -= 3;
        if (length > size_t(kMaxRecordLength))
            throw ParseError(m_record,
                             "record longer than " + std::to_string(kMaxRecordLength) + " characters");
        if (std::ferror(m_file)) throw ParseError(m_record, "read error");
        return true;
    }
    int Record() const { return m_record; }

private:
    std::FILE* m_file;
    int m_record = 0;
};

std::string field(const std::string& rec, size_t start, size_t width) {
    if (start >= rec.size()) return std::string();
    return rec.substr(start, width);
}

// A fixed-field real, as every LIN reader reads one.
bool parse_real(const std::string& text, double* value) { return kestor::readLinReal(text, *value); }

// A fixed-field integer: blanks ignored, empty is 0.
bool parse_int(const std::string& text, int* value) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t') s.push_back(c);
    if (s.empty()) {
        *value = 0;
        return true;
    }
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (*b == '+') ++b;
    int v = 0;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e) return false;
    *value = v;
    return true;
}

bool read_point(const std::string& rec, size_t width, Xyz* p) {
    for (size_t k = 0; k < 3; ++k)
        if (!parse_real(field(rec, k * width, width), &(*p)[k])) return false;
    return true;
}

std::string keyword(const std::string& rec) { return rec.substr(0, std::min<size_t>(4, rec.size())); }

// The whole integer after the four-letter keyword, whatever its width.
int id_after_keyword(const std::string& rec, int record) {
    size_t pos = 4;
    while (pos < rec.size() && (rec[pos] == ' ' || rec[pos] == '\t')) ++pos;
    size_t end = pos;
    if (end < rec.size() && (rec[end] == '-' || rec[end] == '+')) ++end;
    while (end < rec.size() && std::isdigit((unsigned char)rec[end])) ++end;
    if (end == pos) return 0;
    const char* b = rec.data() + pos;
    if (*b == '+') ++b;
    int v = 0;
    auto r = std::from_chars(b, rec.data() + end, v);
    if (r.ec != std::errc()) throw ParseError(record, "id out of range in \"" + keyword(rec) + "\" record");
    return v;
}

std::string part_name(const std::string& rec) {
    std::string name = field(rec, 5, 8);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    return name;
}

class Parser {
public:
    Parser(std::FILE* file, double mmPerUnit) : m_in(file), m_boundaries(mmPerUnit) {}

    Document Run() {
        Document doc;
        std::string rec;
        bool have = m_in.Next(rec);
        if (!have) throw ParseError(0, "the file is empty");
        Xyz first;
        const std::string kw = keyword(rec);
        const kestor::LinHeader header = kestor::linHeaderOf(
            rec, read_point(rec, m_width, &first) || kw == "PART" || kw == "LINE" || kw == "SURF");
        if (header != kestor::LinHeader::None) {
            doc.format = header == kestor::LinHeader::Small ? 1 : 2;
            if (header == kestor::LinHeader::LargeMisspelt)
                doc.notes.push_back(describe_record(1) + " '" + rec + "' read as the header of the large format");
            have = Next(rec);
        }
        m_width = doc.format == 2 ? 20 : 10;
        long current = -1;  // index of the model line being filled
        auto close_line = [&] {
            if (current >= 0 && doc.lines[size_t(current)].line.points.empty())
                doc.lines.erase(doc.lines.begin() + current);
            current = -1;
        };
        while (have) {
            Xyz p;
            if (read_point(rec, m_width, &p)) {
                // Points outside any line or surface belong to nothing: passed over, and
                // named as the mesher names them (a blank record there unnamed).
                if (current < 0 && rec.substr(0, kestor::kLinRecordColumns).find_first_not_of(' ') != std::string::npos &&
                    m_strayPoints++ == 0)
                    m_strayFirst = m_in.Record();
                if (current >= 0) {
                    CountPoint();
                    // A point out of range is left out of its line, as the mesher leaves it out.
                    if (InRange(p))
                        doc.lines[size_t(current)].line.points.push_back(p);
                    else
                        doc.losses.push_back(describe_record(m_in.Record()) + ": a point of line " +
                                             std::to_string(doc.lines[size_t(current)].line.id) +
                                             " left out: coordinate out of range");
                }
                have = Next(rec);
                continue;
            }
            NoteStrayPoints(doc);
            const std::string kw = keyword(rec);
            if (kw == "LINE" || kw == "SURF") TellPartName(doc);
            if (kw == "PART") {
                close_line();
                m_part = part_name(rec);
                m_partName = kestor::linPartName(rec);
                // A part named near the outline's is said once, whatever records select it again.
                const bool told = m_partName == kestor::LinPartName::OutlineDamaged ||
                                  m_partName == kestor::LinPartName::OutlineCut ||
                                  (m_partName == kestor::LinPartName::PartNearOutline &&
                                   m_partsNearOutlineTold.insert(part_name(rec)).second);
                m_partToTell = told ? m_in.Record() : 0;
                if (told) m_partToTellText = rec;
                if (std::find(doc.parts.begin(), doc.parts.end(), m_part) == doc.parts.end())
                    doc.parts.push_back(m_part);
                have = Next(rec);
            } else if (kw == "LINE") {
                close_line();
                if (++m_lineCount > kMaxLines)
                    throw ParseError(m_in.Record(), "more than " + std::to_string(kMaxLines) + " lines");
                FreeLine line;
                line.line.id = id_after_keyword(rec, m_in.Record());
                line.part = m_part;
                doc.lines.push_back(std::move(line));
                current = long(doc.lines.size()) - 1;
                have = Next(rec);
            } else if (kw == "SURF") {
                close_line();
                have = ReadSurface(rec, doc);
            } else {
                PassOver(rec, current >= 0 ? kestor::LinLineBefore{kestor::LinLineBefore::ModelLine}
                                           : kestor::LinLineBefore{});
                have = Next(rec);
            }
        }
        close_line();
        NoteStrayPoints(doc);
        JudgeTheWhole(doc);
        return doc;
    }

private:
    static bool InRange(const Xyz& p) {
        return kestor::linValueInRange(p[0]) && kestor::linValueInRange(p[1]) && kestor::linValueInRange(p[2]);
    }

    // The next record; false at the end of the file. It closes a run of records passed
    // over before it, unless it is passed over as well.
    bool Next(std::string& rec) {
        const bool have = m_in.Next(rec);
        if (m_passedOver.pending()) {
            Xyz p;
            const std::string kw = have ? keyword(rec) : std::string();
            const int at = m_in.Record();
            if (!have)
                m_passedOver.settle(kestor::LinNext::End, 0);
            else if (read_point(rec, m_width, &p))
                m_passedOver.settle(kestor::LinNext::Point, at);
            else if (kw == "PART")
                m_passedOver.settle(kestor::LinNext::Part, at);
            else if (kw == "LINE")
                m_passedOver.settle(kestor::LinNext::Line, at);
            else if (kw == "SURF")
                m_passedOver.settle(kestor::LinNext::Surf, at);
        }
        return have;
    }
    // Point records outside any line or surface met since the last word on them: a loss.
    void NoteStrayPoints(Document& doc) {
        if (m_strayPoints == 0) return;
        doc.losses.push_back(std::to_string(m_strayPoints) + " point records outside any line or surface passed over from " +
                             describe_record(m_strayFirst));
        m_strayPoints = 0;
    }
    // Geometry read into a part whose PART record may be the blank outline's damaged (a
    // loss), or names the outline by the first eight characters of a longer name (a note):
    // said once, at its first LINE or SURF record.
    void TellPartName(Document& doc) {
        if (m_partToTell == 0) return;
        if (m_partName == kestor::LinPartName::OutlineDamaged)
            doc.losses.push_back(kestor::describePartLikeTheOutline(m_partToTell, m_partToTellText, m_part, false));
        else if (m_partName == kestor::LinPartName::PartNearOutline)
            doc.notes.push_back(kestor::describePartNearOutline(m_partToTell, m_partToTellText, m_part, false));
        else
            doc.notes.push_back(kestor::describeOutlineNameCut(m_partToTell, m_partToTellText, false));
        m_partToTell = 0;
    }
    // A record that is no point and no PART, LINE or SURF record.
    void PassOver(const std::string& rec, const kestor::LinLineBefore& line) {
        m_passedOver.add(m_in.Record(), rec, rec, int(m_width), line, m_part);
    }

    void CountPoint() {
        if (++m_points > kMaxPoints)
            throw ParseError(m_in.Record(), "more than " + std::to_string(kMaxPoints) + " points");
    }

    void NextRequired(std::string& rec, const std::string& what) {
        if (!Next(rec))
            throw ParseError(m_in.Record(), "unexpected end of file in " + what);
    }

    // Values of B-spline records; one out of range refuses the surface (into refused).
    std::vector<double> ReadReals(size_t count, const std::string& what, std::string& refused) {
        std::vector<double> values;
        std::string rec;
        while (values.size() < count) {
            NextRequired(rec, what);
            const size_t n = std::min<size_t>(3, count - values.size());
            for (size_t k = 0; k < n; ++k) {
                double v = 0;
                if (!parse_real(field(rec, k * m_width, m_width), &v))
                    throw ParseError(m_in.Record(), "unreadable value in " + what);
                if (!kestor::linValueInRange(v) && refused.empty()) refused = "coordinate out of range";
                values.push_back(v);
            }
        }
        return values;
    }

    // Reads the B-spline records of s; why the surface is refused into refused.
    void ReadBSpline(Surface& s, const std::string& what, std::string& refused) {
        std::string rec;
        NextRequired(rec, what);
        int* ints[5] = {&s.k1, &s.k2, &s.m1, &s.m2, &s.kind};
        for (size_t k = 0; k < 5; ++k)
            if (!parse_int(field(rec, k * 5, 5), ints[k]))
                throw ParseError(m_in.Record(), "unreadable B-spline header in " + what);
        if (s.m1 < 1 || s.m2 < 1 || s.m1 > kMaxDegree || s.m2 > kMaxDegree)
            throw ParseError(m_in.Record(), "degree outside 1 to " + std::to_string(kMaxDegree) + " in " + what);
        if (s.k1 < s.m1 || s.k2 < s.m2)
            throw ParseError(m_in.Record(), "too few control points for the degree in " + what);
        const int units = s.kind % 10;
        if (s.kind < 1 || s.kind > 14 || units < 1 || units > 4)
            throw ParseError(m_in.Record(), "unknown surface kind " + std::to_string(s.kind) + " in " + what);
        const long long count = (long long)(s.k1 + 1) * (s.k2 + 1);
        if (count > kMaxControlPoints)
            throw ParseError(m_in.Record(), "more than " + std::to_string(kMaxControlPoints) +
                                                " control points in " + what);
        // A surface whose data are no B-spline is refused; its records are read on to
        // its end, so that the rest of the file is read as it stands.
        std::string outOfRange;
        s.knotsU = ReadReals(size_t(s.k1) + s.m1 + 2, what, outOfRange);
        s.knotsV = ReadReals(size_t(s.k2) + s.m2 + 2, what, outOfRange);
        const std::string faultU = kestor::knotVectorFault(s.knotsU.data(), s.knotsU.size(), s.m1);
        const std::string faultV = kestor::knotVectorFault(s.knotsV.data(), s.knotsV.size(), s.m2);
        if (!outOfRange.empty())
            refused = outOfRange;
        else if (!faultU.empty())
            refused = "u knots " + faultU;
        else if (!faultV.empty())
            refused = "v knots " + faultV;
        if (s.kind > 10) {
            s.weights = ReadReals(size_t(count), what, outOfRange);
            const int signs = kestor::weightSigns(s.weights.data(), s.weights.size());
            if (signs < 0)
                for (double& w : s.weights) w = -w;
            else if (signs == 0 && refused.empty())
                refused = "weights zero or of both signs";
        }
        for (long long i = 0; i < count; ++i) {
            NextRequired(rec, what);
            Xyz p;
            if (!read_point(rec, m_width, &p))
                throw ParseError(m_in.Record(), "unreadable control point in " + what);
            if (!InRange(p) && outOfRange.empty()) outOfRange = "coordinate out of range";
            s.controlPoints.push_back(p);
        }
        const auto u = ReadReals(2, what, outOfRange);
        const auto v = ReadReals(2, what, outOfRange);
        if (refused.empty()) refused = outOfRange;
        s.u0 = u[0];
        s.u1 = u[1];
        s.v0 = v[0];
        s.v1 = v[1];
    }

    // Reads one surface from its SURF record; returns whether rec holds the next
    // record still to be handled.
    bool ReadSurface(std::string& rec, Document& doc) {
        Surface s;
        s.id = id_after_keyword(rec, m_in.Record());
        s.part = m_part;
        if (++m_surfaceCount > kMaxSurfaces)
            throw ParseError(m_in.Record(), "more than " + std::to_string(kMaxSurfaces) + " surfaces");
        const int surfRecord = m_surfaceCount;
        const std::string what = "surface " + std::to_string(s.id) + " (" + describe_record(m_in.Record()) + ")";
        NextRequired(rec, what);
        static const size_t starts[4] = {0, 5, 10, 15}, widths[4] = {5, 5, 5, 6};
        int* ints[4] = {&s.type, &s.paramFlag, &s.boundaryCount, &s.reserved};
        for (size_t k = 0; k < 4; ++k)
            if (!parse_int(field(rec, starts[k], widths[k]), ints[k]))
                throw ParseError(m_in.Record(), "unreadable surface header in " + what);
        if (s.boundaryCount < 0 || s.boundaryCount > kMaxBoundaryLines)
            throw ParseError(m_in.Record(), "boundary-line count out of range in " + what);
        std::string refused;
        if (s.type == 1) ReadBSpline(s, what, refused);
        int skipped = 0;
        bool passedOver = false;
        bool have = Next(rec);
        while (have) {
            Xyz p;
            if (read_point(rec, m_width, &p)) {
                // The points of a damaged first LINE record belong to no line: lost with
                // it (named as it is settled), and the surface is left out.
                if (s.boundary.empty() && passedOver) {
                    have = Next(rec);
                    continue;
                }
                if (s.boundary.empty())
                    throw ParseError(m_in.Record(), "point before the first boundary line of " + what);
                CountPoint();
                if (!InRange(p) && refused.empty()) refused = "coordinate out of range";
                s.boundary.back().points.push_back(p);
            } else {
                const std::string kw = keyword(rec);
                if (kw == "LINE") {
                    if (int(s.boundary.size()) >= s.boundaryCount) break;  // starts a model line
                    m_passedOver.boundaryLineTaken(m_in.Record());
                    if (++m_boundaryLines > kMaxBoundaryLines * 10)
                        throw ParseError(m_in.Record(), "too many boundary lines");
                    Line line;
                    line.id = id_after_keyword(rec, m_in.Record());
                    s.boundary.push_back(std::move(line));
                } else if (kw == "SURF" || kw == "PART") {
                    break;
                } else if (++skipped > 50) {
                    throw ParseError(m_in.Record(), "unreadable records in " + what);
                } else {
                    kestor::LinLineBefore before;
                    if (!s.boundary.empty())
                        before = {kestor::LinLineBefore::BoundaryLine, surfRecord, int(s.boundary.size())};
                    PassOver(rec, before);
                    passedOver = true;
                }
            }
            have = Next(rec);
        }
        const bool complete = !s.boundary.empty() && int(s.boundary.size()) >= s.boundaryCount;
        // A file that ends inside a surface was cut short, unless the line missing is
        // one whose LINE record was passed over (named as lost).
        if (!have && !complete && s.boundaryCount > 0 && !passedOver)
            throw ParseError(m_in.Record(), "unexpected end of file in " + what);
        if (!refused.empty()) {
            doc.losses.push_back(what + " not read: " + refused);
        } else if (!complete) {
            doc.losses.push_back(what + " left out: " +
                                 (s.boundaryCount == 0 ? std::string("it gives no boundary line")
                                                       : std::to_string(s.boundary.size()) + " of its " +
                                                             std::to_string(s.boundaryCount) +
                                                             " boundary lines in the file"));
        } else {
            // The blank outline is not taken as geometry: its boundaries are not judged.
            if (s.type == 1 && s.part != kestor::kBlankOutlinePart) Measure(s, surfRecord, what);
            doc.surfaces.push_back(std::move(s));
            m_surfaceOfRecord.push_back({surfRecord, doc.surfaces.size() - 1});
        }
        return have;
    }

    // The surface's boundary measured against it, for the judgement of the whole file.
    void Measure(const Surface& s, int surfRecord, const std::string& what) {
        kestor::BSplinePatch patch;
        patch.degreeU = s.m1;
        patch.degreeV = s.m2;
        patch.countU = s.k1 + 1;
        patch.countV = s.k2 + 1;
        patch.knotsU = s.knotsU;
        patch.knotsV = s.knotsV;
        if (s.kind > 10) patch.weights = s.weights;
        patch.points.assign(s.controlPoints.begin(), s.controlPoints.end());
        patch.u0 = s.u0, patch.u1 = s.u1, patch.v0 = s.v0, patch.v1 = s.v1;
        std::vector<std::vector<kestor::Xyz3>> lines;
        for (const Line& l : s.boundary) lines.emplace_back(l.points.begin(), l.points.end());
        const auto part = m_partNumbers.emplace(s.part, static_cast<int>(m_partNumbers.size())).first->second;
        m_boundaries.add(surfRecord, patch, s.paramFlag, lines, part);
        m_what[surfRecord] = what;
    }

    // What only the whole file shows: surfaces whose boundary lies off them, 3-D lines off
    // their curves, surfaces whose line and curve part (meshed from the curve, a loss to
    // confirm), loops left open, and the records passed over.
    void JudgeTheWhole(Document& doc) {
        m_passedOver.settle(kestor::LinNext::End, 0);
        m_boundaries.settle();
        std::vector<size_t> refused;
        for (const auto& off : m_boundaries.offSurfaces()) {
            const std::string why = kestor::BoundaryCheck::whyOff(off);
            doc.losses.push_back(m_what[off.record] + " not read: " +
                                 (off.shape == kestor::BoundaryCheck::OffSurface::Shape::Boundary
                                      ? "its boundary " + why + ": it is another surface than the one its boundary was drawn on"
                                      : "it " + why));
            for (const auto& [record, index] : m_surfaceOfRecord)
                if (record == off.record) refused.push_back(index);
        }
        for (const auto& note : m_boundaries.lineNotes())
            doc.notes.push_back(kestor::BoundaryCheck::whyNoted(note, m_what[note.record]));
        for (const auto& parted : m_boundaries.parted())
            doc.losses.push_back(kestor::BoundaryCheck::whyParted(parted, m_what[parted.record]));
        // A loop meshed from its 3-D line: its (u, v) curve takes the line's points on the
        // surface, so that the model, its pieces and the mesher's input meet the line.
        for (const auto& followed : m_boundaries.followedLines())
            for (const auto& [record, index] : m_surfaceOfRecord) {
                if (record != followed.record) continue;
                Surface& s = doc.surfaces[index];
                const std::size_t at = static_cast<std::size_t>(followed.curveLine - 1);
                if (at < s.boundary.size()) s.boundary[at].points.assign(followed.uv.begin(), followed.uv.end());
            }
        for (const auto& loop : m_boundaries.openLoops())
            if (!m_passedOver.endsLine(loop.record, loop.line))  // else told with the records
                doc.losses.push_back(kestor::BoundaryCheck::whyOpen(loop, m_what[loop.record]));
        for (const auto& v : m_passedOver.judge([&](int record, int line) { return m_boundaries.openGap(record, line); }))
            (v.lost ? doc.losses : doc.notes).push_back(kestor::PassedOverRecords::describe(v, false));
        std::sort(refused.rbegin(), refused.rend());
        for (size_t index : refused) doc.surfaces.erase(doc.surfaces.begin() + long(index));
    }

    RecordReader m_in;
    std::string m_part;  // the part in force
    int m_strayPoints = 0, m_strayFirst = 0;  // point records outside any line or surface
    kestor::LinPartName m_partName = kestor::LinPartName::Part;  // of the PART record in force
    int m_partToTell = 0;  // that record, where its kind is said
    std::string m_partToTellText;
    std::set<std::string> m_partsNearOutlineTold;  // the parts named near the outline's, once said
    kestor::PassedOverRecords m_passedOver;
    kestor::BoundaryCheck m_boundaries;
    std::map<int, std::string> m_what;                       // surfaces measured, by SURF record
    std::map<std::string, int> m_partNumbers;                // the parts of the surfaces measured
    std::vector<std::pair<int, size_t>> m_surfaceOfRecord;   // SURF record, index in the document
    size_t m_width = 10;
    long m_points = 0;
    int m_lineCount = 0;
    int m_surfaceCount = 0;
    int m_boundaryLines = 0;
};

}  // namespace

int Surface::ThreeDLineCount
() const {
    if (paramFlag <= 0) return boundaryCount;
    return (boundaryCount + 1) / 2;
}

ParseError::ParseError(int rec, const std::string& message)
    : std::runtime_error(rec > 0 ? describe_record(rec) + ": " + message : message), record(rec) {}

Document Parse(std::FILE* file, double mmPerUnit) {
    if (!file) throw ParseError(0, "no file");
    Parser parser(file, mmPerUnit);
    return parser.Run();
}

std::string FormatReal(double value) {
    kestor::EForm form;
    form.leadingZero = false;
    form.wideExponent = true;
    return kestor::fmtE(std::isfinite(value) ? value : 0.0, 15, 9, form);
}

void Writer::Put(const std::string& text) {
    if (!m_file || std::fputs(text.c_str(), m_file) < 0) m_ok = false;
}

void Writer::Header() { Put("VELT DATA (LARGE FORMAT) \n"); }

void Writer::Part(const std::string& name) { Put("PART " + name + " \n"); }

void Writer::LineRecord(int id) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "LINE%7d \n", id);
    Put(buf);
}

void Writer::SurfRecord(int id) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "SURF%7d \n", id);
    Put(buf);
}

void Writer::Counts(int type, int paramFlag, int boundaryCount, int reserved) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%5d%5d%5d%6d \n", type, paramFlag, boundaryCount, reserved);
    Put(buf);
}

void Writer::BSplineHeader(int k1, int k2, int m1, int m2, int kind) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%5d%5d%5d%5d%5d \n", k1, k2, m1, m2, kind);
    Put(buf);
}

namespace {
std::string value_field(double v) {
    const std::string text = FormatReal(v);
    return std::string(text.size() > 15 ? 4 : 5, ' ') + text;
}
}  // namespace

void Writer::Point(double x, double y, double z) {
    Put(value_field(x) + value_field(y) + value_field(z) + "\n");
}

void Writer::Pair(double a, double b) { Put(value_field(a) + value_field(b) + "\n"); }

void Writer::Reals(const double* values, size_t count) {
    std::string row;
    for (size_t i = 0; i < count; ++i) {
        row += value_field(values[i]);
        if (i % 3 == 2 || i + 1 == count) {
            Put(row + "\n");
            row.clear();
        }
    }
}

}  // namespace lin
