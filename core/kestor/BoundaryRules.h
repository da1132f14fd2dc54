// Which record of a loop of a surface's boundary the mesh may follow where the two a LIN
// file gives part: its 3-D boundary line and its (u, v) curve on the surface. Where the two
// disagree by more than two records of one edge may (each drawn to an exporter's
// tolerance), either the line, the curve or the surface under it is not what the file
// meant, and the shape alone seldom tells which (a line moved as a whole and the surface
// moved as a whole look alike; so do a corner of the one and of the other). A third
// witness may: a record that jumps at single points where the other runs on, a curve
// leaving the surface's parameter range, the edges of the neighbouring surfaces or the
// surface's own edge running along the one record and not the other.
// Each loop is judged on its own facts: what its two records part by, where, and what
// witnesses were seen at those places (a witness at one place says nothing of another,
// nor of another loop). A surface's verdict is the worst of its loops'; what the
// agreements of a part's loops change is summed over the part. Each rule is a predicate
// over a loop's facts; the first that holds decides. A new case is a new rule in the
// list, not a new branch in the check.
#pragma once

namespace kestor {

// The most one record of an edge may lie off the edge it draws, in millimetres: what
// exporters' tolerances give (a few hundredths). Two records of one edge may part by twice
// as much.
inline constexpr double kExporterToleranceMm = 0.05;
// The share of a part's area that its loops' agreements may change together beyond what
// the largest of them changes alone (one loop within modelling tolerance is an agreement
// whatever its share of the part).
inline constexpr double kSmallShareOfPart = 2e-2;

// Within modelling tolerance, the mesh follows the line where a witness tells the curve off
// only where they part by more than this share of what two records of one edge may: below
// it the two are one edge drawn twice, whatever tells.
inline constexpr double kFollowedShareOfModelling = 0.1;

// One loop of a surface whose records part, as the rules see it (lengths in the file's unit).
struct PartedRecords {
    double apart = 0;      // the farthest the line and the curve part (a line drawn coarser: its points)
    double modelling = 0;  // what two records of one edge may part by
    double area = 0;       // the area between the two
    double length = 0;     // the loop's length
    // The part the surface belongs to: its area, and the areas of its loops within
    // modelling tolerance that no witness tells about (the mesh follows the curve there
    // unconfirmed): their sum and the largest of them.
    double partArea = 0, partAgreed = 0, partLargest = 0;
    // What tells, at the places where they part, that the 3-D line is the record off:
    bool lineJumps = false;          // single points or short runs of it off where the curve runs on,
                                     // or it zig-zags about the surface, across it
    bool neighboursOnCurve = false;  // the neighbours' edges run along the curve where the line parts
    // ... that the (u, v) curve is:
    bool curveJumps = false;         // single points or short runs of it off where the line runs on
    bool curveOutOfRange = false;    // it leaves the surface's parameter range
    bool neighboursOnLine = false;   // the neighbours' edges run along the line where the curve parts
    bool edgeOnLine = false;         // the surface's own edge runs along the line where the curve
                                     // parts, clear of the curve
    // Places where they part at which nothing was seen: no witness of the loop's own, the
    // line not off the surface itself, neither a neighbour's edge nor the surface's own
    // along either record.
    bool untold = false;
    // The line lies on the surface (the mesh may follow it there).
    bool lineOnSurface = false;
};

// They part by no more than two records of one edge may, and the area between them is
// no more than the loop's length times that: one edge, drawn twice.
bool withinModelling(const PartedRecords& p);
// Something tells that the 3-D line is the record off.
bool lineToldOff(const PartedRecords& p);
// Something tells that the (u, v) curve is the record off.
bool curveToldOff(const PartedRecords& p);
// The part's agreements that nothing confirms add up: beside the largest of them, the
// others change more than a small share of the part.
bool agreementsAddUp(const PartedRecords& p);

// Within modelling tolerance but more than a tenth of it apart, and a witness tells the
// curve off and none the line, the line lying on the surface.
bool withinCurveToldOff(const PartedRecords& p);
// Within modelling tolerance, where the curve is confirmed or the part's agreements do
// not add up.
bool withinAgreed(const PartedRecords& p);
// The line is told off by one witness and the curve by another.
bool witnessesDisagree(const PartedRecords& p);
// The line told off, at every place where they part.
bool lineToldOffThroughout(const PartedRecords& p);
// The curve told off at every place where they part, the line lying on the surface.
bool curveToldOffThroughout(const PartedRecords& p);
// The curve told off at every place where they part, the line off the surface (the
// surface may be off as well, and the mesh cannot follow the line).
bool curveOrSurfaceToldOff(const PartedRecords& p);
// Within modelling tolerance, the part's agreements adding up.
bool partAgreementsAddUp(const PartedRecords& p);
// Nothing tells which of the two is right (an outer edge, a line by its corners, a line or
// a surface moved as a whole), or not at every place.
bool nothingTells(const PartedRecords& p);

// From the least to the worst: a surface takes the worst of its loops'.
enum class RecordsVerdict {
    Agree,              // meshed from the curve, nothing said
    AgreeAlongLine,     // meshed from the line, the curve named in a note (no loss: the two lie
                        // within modelling tolerance)
    LineOff,            // meshed from the curve, the line named in a note
    CurveOff,           // meshed from the line, the curve named in a note
    CurveOrSurfaceOff,  // meshed from the curve (the line lies off the surface: no mesh follows it
                        // there), named a loss to confirm
    Unconfirmed,        // meshed from the curve, named a loss to confirm
};
// The mesh of a loop of that verdict follows its 3-D line.
bool meshFollowsLine(RecordsVerdict v);
// A loss to confirm.
bool lostToConfirm(RecordsVerdict v);

struct RecordsRule {
    const char* name;
    bool (*holds)(const PartedRecords&);
    RecordsVerdict verdict;
};

inline constexpr RecordsRule kPartedRecordsRules[] = {
    {"within modelling tolerance, the (u,v) curve told off", withinCurveToldOff, RecordsVerdict::AgreeAlongLine},
    {"within modelling tolerance", withinAgreed, RecordsVerdict::Agree},
    {"witnesses disagree", witnessesDisagree, RecordsVerdict::Unconfirmed},
    {"the 3-D line told off", lineToldOffThroughout, RecordsVerdict::LineOff},
    {"the (u,v) curve told off", curveToldOffThroughout, RecordsVerdict::CurveOff},
    {"the (u,v) curve or the surface told off", curveOrSurfaceToldOff, RecordsVerdict::CurveOrSurfaceOff},
    {"the part's agreements add up", partAgreementsAddUp, RecordsVerdict::Unconfirmed},
    {"nothing tells", nothingTells, RecordsVerdict::Unconfirmed},
};

// The rule that decides (the last one holds for any loop).
const RecordsRule& partedRecordsRule(const PartedRecords& p);

}  // namespace kestor
