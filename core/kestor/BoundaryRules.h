// Which record of a surface's boundary the mesh may follow where the two a LIN file gives
// part: its 3-D boundary lines and its (u, v) curves on it. The mesh is made from the
// curves; where the two disagree by more than two records of one edge may (each drawn to
// an exporter's tolerance), either the line, the curve or the surface under it is not
// what the file meant, and the shape alone seldom tells which (a line moved as a whole and
// the surface moved as a whole look alike; so do a corner of the one and of the other). A
// third witness may: a record that jumps at single points where the other runs on, a curve
// leaving the surface's parameter range, the edges of the neighbouring surfaces running
// along the one record and not the other. Each rule is a
// predicate over what was measured; the first that holds decides.
// A new case is a new rule in the list, not a new branch in the check.
#pragma once

namespace kestor {

// The most one record of an edge may lie off the edge it draws, in millimetres: what
// exporters' tolerances give (a few hundredths). Two records of one edge may part by twice
// as much.
inline constexpr double kExporterToleranceMm = 0.05;
// The area between two records a part takes as its own drawing: no more than this share
// of the part's area (a face of 5 x 5 mm whose line lies 0.02 mm out all round changes
// 1.6 % of it: the exporter's tolerance, no loss).
inline constexpr double kSmallShareOfPart = 2e-2;

// A surface with (u, v) curves whose records part, as the rules see it (lengths in the
// file's unit).
struct PartedRecords {
    double apart = 0;      // the farthest the line and the curve part (a line drawn coarser: its points)
    double modelling = 0;  // what two records of one edge may part by
    double area = 0;       // the area between the two, on every loop of the surface
    double partArea = 0;   // the area of the whole part
    // What tells that the 3-D line is the record off:
    bool lineJumps = false;          // single points or short runs of it off where the curve runs on,
                                     // or it zig-zags about the surface, across it
    bool neighboursOnCurve = false;  // the neighbours' edges run along the curve where the line parts
    // ... that the (u, v) curve is:
    bool curveJumps = false;         // single points or short runs of it off where the line runs on
    bool curveOutOfRange = false;    // it leaves the surface's parameter range
    bool neighboursOnLine = false;   // the neighbours' edges run along the line where the curve parts
};

// They part by no more than two records of one edge may, and the area between them is a
// small share of the part: one edge, drawn twice.
bool withinModelling(const PartedRecords& p);
// The line is told off by one witness and the curve by another.
bool witnessesDisagree(const PartedRecords& p);
// Something tells that the 3-D line is the record off.
bool lineToldOff(const PartedRecords& p);
// Something tells that the (u, v) curve is the record off.
bool curveToldOff(const PartedRecords& p);
// Nothing tells which of the two is right (an outer edge, a line by its corners, a line or
// a surface moved as a whole).
bool nothingTells(const PartedRecords& p);

enum class RecordsVerdict {
    Agree,        // meshed, nothing said
    LineOff,      // meshed from the curve, the line named in a note
    CurveOff,     // meshed from the curve, named a loss: the witness says the curve is off
    Unconfirmed,  // meshed from the curve, named a loss to confirm
};

struct RecordsRule {
    const char* name;
    bool (*holds)(const PartedRecords&);
    RecordsVerdict verdict;
};

inline constexpr RecordsRule kPartedRecordsRules[] = {
    {"within modelling tolerance", withinModelling, RecordsVerdict::Agree},
    {"witnesses disagree", witnessesDisagree, RecordsVerdict::Unconfirmed},
    {"the 3-D line told off", lineToldOff, RecordsVerdict::LineOff},
    {"the (u,v) curve told off", curveToldOff, RecordsVerdict::CurveOff},
    {"nothing tells", nothingTells, RecordsVerdict::Unconfirmed},
};

// The rule that decides (the last one holds for any surface).
const RecordsRule& partedRecordsRule(const PartedRecords& p);

}  // namespace kestor
