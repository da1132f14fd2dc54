#pragma once

// The LIN geometry text format ("VELT DATA"), shared by every LIN reader and
// writer of the desktop side: the record parser that turns a file into a neutral
// document of parts, lines and surfaces, and the record writer. Units are not
// applied here; the callers scale 3-D values.

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace lin {

using Xyz = std::array<double, 3>;

// A model line or a boundary line: its id from the LINE record and its points.
struct Line {
    int id = 0;
    std::vector<Xyz> points;
};

struct Surface {
    int id = 0;          // the integer after SURF
    std::string part;    // part name (8 columns, blanks trimmed), empty before any PART
    int type = 0;        // 1 = B-spline surface
    int paramFlag = 0;   // 0: 3-D boundary lines only; > 0: the later half are (u, v) curves
    int boundaryCount = 0;
    int reserved = 0;
    // B-spline data (type 1): K1, K2 = control points - 1, M1, M2 = degrees, kind code.
    int k1 = 0, k2 = 0, m1 = 0, m2 = 0, kind = 0;
    std::vector<double> knotsU, knotsV, weights;
    std::vector<Xyz> controlPoints;  // u index fastest
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    std::vector<Line> boundary;
    // Number of leading boundary lines that are 3-D (the rest are (u, v) curves).
    int ThreeDLineCount() const;
};

struct FreeLine {
    Line line;
    std::string part;
};

struct Document {
    int format = 0;  // 0 no header, 1 small, 2 large
    std::vector<std::string> parts;  // in order of first appearance
    std::vector<FreeLine> lines;     // model lines in file order
    std::vector<Surface> surfaces;   // complete surfaces in file order
    // What the file says that the document does not hold, one line each: records that
    // meant geometry and were passed over, surfaces refused or left out.
    std::vector<std::string> losses;
    // What was read otherwise than the file says, losing nothing: a record without
    // geometry passed over, a misspelt header taken for what it says.
    std::vector<std::string> notes;
};

// A reading failure with the 1-based record number.
class ParseError : public std::runtime_error {
public:
    ParseError(int record, const std::string& message);
    int record;
};

// Reads a whole LIN file drawn in a unit of `mmPerUnit` millimetres (25.4 for inches: the
// precision its boundaries are judged to is one in millimetres). Throws ParseError on
// malformed or truncated data and on exceeded capacities.
Document Parse(std::FILE* file, double mmPerUnit);

// Capacities of the desktop readers.
constexpr int kMaxRecordLength = 255;
constexpr long kMaxPoints = 6000000;   // points of all lines of one file
constexpr int kMaxDegree = 49;
constexpr long kMaxControlPoints = 1000000;
constexpr int kMaxBoundaryLines = 20000;
constexpr int kMaxSurfaces = 10000;
constexpr int kMaxLines = 150000;

// The 15-character text of a value: sign or blank, ".", nine digits, "E", exponent
// sign and at least two exponent digits.
std::string FormatReal(double value);

// Writes LIN records in the large format. Write errors are remembered; Ok() tells.
class Writer {
public:
    explicit Writer(std::FILE* file) : m_file(file) {}
    void Header();
    void Part(const std::string& name);
    void LineRecord(int id);
    void SurfRecord(int id);
    void Counts(int type, int paramFlag, int boundaryCount, int reserved);
    void BSplineHeader(int k1, int k2, int m1, int m2, int kind);
    void Point(double x, double y, double z);
    void Pair(double a, double b);
    // Three values a record, the last record holding the one or two that remain.
    void Reals(const double* values, size_t count);
    bool Ok() const { return m_ok; }

private:
    void Put(const std::string& text);
    std::FILE* m_file;
    bool m_ok = true;
};

}  // namespace lin
