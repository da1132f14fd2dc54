// How far the boundary a LIN file gives a surface may lie off it, and the check every
// LIN reader makes of each surface with it. The mesh of a surface trimmed by (u, v)
// curves is made from those curves on the surface; its 3-D boundary lines say the same
// boundary again. Where the two part by more than two records of one edge may, the line,
// the curve or the surface under them is not what the file meant. Each 3-D line is matched
// with its curve on the surface (a point for a point where the two hold as many, else the
// nearest point of the curve), and the curve with the line; what tells which of the two is
// right is measured at each place where they part (BoundaryRules.h): single points of the
// one off where the other runs on, a curve leaving the surface's range, the surface's own
// edge running along the line, and, once the whole file is read, the edges of the
// neighbouring surfaces (a line moved as a whole is found and said, but the surface moved
// as a whole gives the same two records). The rules then decide for each loop on its own
// facts: its records agree (nothing said), its line is off (a note, the mesh from the
// curve), its curve is off (a note, the mesh from the line's points on the surface), or it
// is a loss to confirm, naming both records, how far they part and the area between them
// (the mesh from the curve). A surface takes the worst of its loops' verdicts. A line drawn
// coarser than its curve (its points on the curve, its chords cutting the curve's bends)
// agrees, named in a note where its chords run off.
// A surface without (u, v) curves is meshed over its parameter range, and its 3-D line
// may run anywhere over it or around it (the binder's trim loop runs around its net): it
// is refused where the line reaches past the surface's edge, beyond single points (of a
// line drawn finely there, or one end alone of a loop given open: its other end gives that
// corner on the surface), and the surface covers less area than the line encloses; and,
// whatever its line, where the surface's own shape gives no mesh: where it folds back on
// itself (its normals turn over, so that a mesh over its range would lie over itself) or
// covers no area.
// A loop left open is closed straight across its gap: named where the gap is more than a
// share of the loop's own length (the IGES translator judges its loops by the same rule).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BSplinePatch.h"
#include "BoundaryRules.h"

namespace kestor {

// The closest the IGES translator draws a boundary to its curve, in millimetres (its
// coarsest sampling level): a loop's gap narrower than this leaves out nothing a mesh shows.
inline constexpr double kBoundaryPrecisionMm = 0.3;

// A surface without (u, v) curves: its line lies off it where it is further from it than
// this share of the surface's own size (the diagonal of the box of its boundary), in the
// file's unit whatever it is: no floor a small part falls under. Only where the boundary has
// no size (one point) is it judged against the precision of the file's numbers, this share
// of the largest of them (`magnitude`: the translator writes its points in single precision).
// Where two records of a surface's boundary part, the same share of its size is how close
// they must come to count as one place (to find where they part and what tells which is
// right), no larger than two records of one edge may part by.
inline constexpr double kBoundaryToleranceFactor = 1e-2;
inline constexpr double kNumbersPrecision = 1e-6;
double boundaryTolerance(double surfaceSize, double magnitude);

// A loop is left open where the gap between its ends is more than this share of the
// loop's own length (closed across the gap) or wider than the precision boundaries are
// drawn to, and in any case wider than the smallest gap a writer leaves between points it
// means as one (in millimetres; the loop's length and the result in the file's unit,
// `mmPerUnit` millimetres each).
inline constexpr double kLoopGapShare = 2e-2;
inline constexpr double kLoopGapFloorMm = 1e-3;
double loopGapTolerance(double loopLength, double mmPerUnit);
inline bool loopLeftOpen(double gap, double loopLength, double mmPerUnit) {
    return gap > loopGapTolerance(loopLength, mmPerUnit);
}

// Which boundary lines (1-based, of `count`) are the loops a surface is meshed to, with
// parameter-curve flag `paramFlag`: its (u, v) curves, the later half of the lines; none
// without them (the surface is meshed over its parameter range).
struct LoopLines {
    int first = 1, last = 0;
    bool uvCurves = false;
    int threeD = 0;     // the 3-D lines before them
    int natural = 0;    // 1 when the first 3-D line is the natural boundary (no (u, v) curve)
};
LoopLines loopLinesOf(int paramFlag, int count);

// A (u, v) curve's loop on the surface: the distance between its ends (0 where they are
// one (u, v) point, so that a curve running across a closed surface's seam is closed) and
// its length, the gap included.
struct LoopOnSurface {
    double gap = 0, length = 0;
};
LoopOnSurface loopOnSurface(const BSplinePatch& surface, const std::vector<Xyz3>& curve);

class BoundaryCheck {
public:
    // For a file whose unit is `mmPerUnit` millimetres (25.4 for inches).
    explicit BoundaryCheck(double mmPerUnit);
    ~BoundaryCheck();
    BoundaryCheck(BoundaryCheck&&) noexcept;
    BoundaryCheck& operator=(BoundaryCheck&&) noexcept;

    // A surface without (u, v) curves refused.
    struct OffSurface {
        // Refused for its boundary, or for its own shape.
        enum class Shape { Boundary, Folded, NoArea };
        int record = 0;            // the surface's SURF record, counted in the file
        double offBy = 0;          // the farthest a 3-D boundary point lies from where it belongs
        int line = 0, point = 0;   // where it is (1-based)
        double tolerance = 0;      // it was judged against
        bool pastEdge = false;     // its line reaches past its edge
        bool floor = false;        // the tolerance is the precision of the file's numbers (no size)
        Shape shape = Shape::Boundary;
        double u = 0, v = 0;       // Folded: near where its normals turn over
    };
    // A 3-D line named, the mesh made from the curve (or the parameter range).
    struct LineNote {
        enum class Kind {
            Points,      // single points or short runs of it off its curve (or zig-zagging across the surface)
            Shifted,     // all of it moved alike, off the surface
            Coarse,      // drawn coarser than the curve: its chords run off it
            PastEdge,    // without (u, v) curves: single points past the surface's edge
            Neighbours,  // it parts from its curve, along which the neighbours' edges run
            CurveOff,    // its (u, v) curve parts from it, told off by `witness`: the mesh follows the line
        };
        // What told the curve off (CurveOff).
        enum class Witness { Jumps, OutOfRange, Neighbours, OwnEdge };
        Kind kind = Kind::Points;
        Witness witness = Witness::Neighbours;
        int record = 0;
        int line = 0;              // the 3-D line (1-based)
        int curve = 0;             // its (u, v) curve's number among the curves (0: none)
        double offBy = 0;          // the farthest it lies off
        int point = 0;             // there (Points, PastEdge)
        int points = 0;            // the points off (Points, PastEdge), or all the line's (Coarse)
        Xyz3 shift{0, 0, 0};       // Shifted: by how much the whole line lies off
        std::vector<Xyz3> onCurve; // the line's points where the curve gives them (uv curves only)
    };
    // A loop of a surface whose 3-D line and (u, v) curve part, a loss to confirm: the mesh
    // made from the curve (nothing tells which is right, or the curve or the surface under it
    // told off where the line lies off the surface).
    struct Parted {
        const RecordsRule* rule = nullptr;  // that decided
        PartedRecords facts;                 // of the loop
        int record = 0;
        int line = 0, curve = 0;   // the loop
        double apart = 0;          // by how much
        int point = 0;             // the line's point there (0: between its points)
        int curvePoint = 0;        // the curve's point there (0: between its points)
        double area = 0;           // between the two on that loop
        bool movedAlike = false;   // all of the line lies moved alike from the curve there
        Xyz3 shift{0, 0, 0};       // by that
    };
    // A loop meshed from its 3-D line: its (u, v) curve, the `curveLine`-th of the surface's
    // boundary lines (1-based), is to take the line's points on the surface, `uv` (u, v, 0)
    // in the file's parameters, one for each point of the line.
    struct FollowedLine {
        int record = 0;
        int line = 0, curve = 0, curveLine = 0;
        std::vector<Xyz3> uv;
    };
    // A loop whose records agree within modelling tolerance though its 3-D line parts from
    // the curve beyond where the two meet: the line takes `onCurve`, its points where the
    // curve gives them, so that the boxes and the edges shared with the neighbours follow
    // the mesh's curve (nothing said).
    struct LineOntoCurve {
        int record = 0;
        int line = 0;
        std::vector<Xyz3> onCurve;
    };
    struct OpenLoop {
        int record = 0;
        int line = 0;     // the boundary line (1-based)
        int curve = 0;    // the (u, v) curve's number among the curves
        double gap = 0, length = 0;
    };

    // A surface read whole, with its boundary lines as the file gives them (3-D lines,
    // then (u, v, 0) curves); `record` is the count of its SURF record in the file, `part`
    // the part it belongs to (any number the reader gives each part). Its boundary is
    // measured now (a surface without (u, v) curves judged).
    void add(int record, const BSplinePatch& surface, int paramFlag, const std::vector<std::vector<Xyz3>>& lines,
             int part = 0);
    // Judges the loops of the surfaces with (u, v) curves added since it was last called,
    // once every surface of the file is added: the neighbours' edges are witnesses, and
    // what the agreements of each part change is summed over the part.
    void settle();

    // The surfaces refused, the 3-D lines named, the surfaces whose records part (losses
    // to confirm), and the loops of the others left open.
    const std::vector<OffSurface>& offSurfaces() const { return m_off; }
    const std::vector<LineNote>& lineNotes() const { return m_notes; }
    const std::vector<Parted>& parted() const { return m_parted; }
    // The loops meshed from their 3-D lines.
    const std::vector<FollowedLine>& followedLines() const { return m_followed; }
    const std::vector<LineOntoCurve>& linesOntoCurves() const { return m_ontoCurves; }
    const std::vector<OpenLoop>& openLoops() const { return m_open; }
    // The gap of line `line` of surface `record` where it is a loop left open, else 0.
    double openGap(int record, int line) const;
    // The rule that decided on surface `record` (one with (u, v) curves): that of the worst
    // of its loops' verdicts; else nullptr.
    const RecordsRule* ruleOf(int record) const;

    // In words: "lies up to 99 off it (boundary line 1, point 3), beyond 1.4, a hundredth
    // of the surface's size", said of a surface's boundary, or "folds back on itself ...",
    // "covers no area ...", said of the surface (Shape other than Boundary); what a 3-D
    // line named does; where and by how much a surface's records part and what it means;
    // "(u,v) curve 1 of <surface> open, its ends 60.9 apart on the surface: the loop is
    // closed straight across the gap".
    static std::string whyOff(const OffSurface& off);
    static std::string whyNoted(const LineNote& note, const std::string& surface);
    static std::string whyParted(const Parted& parted, const std::string& surface);
    static std::string whyOpen(const OpenLoop& loop, const std::string& surface);

    struct Measured;  // a surface with (u, v) curves, measured, awaiting the whole file

private:
    double m_mmPerUnit = 1;
    std::map<int, double> m_partArea;        // the area of each part
    std::vector<Measured> m_measured;
    std::size_t m_settled = 0;               // of them judged
    std::vector<std::vector<Xyz3>> m_edges;  // the edges of the surfaces without (u, v) curves
    std::vector<int> m_edgeRecord;           // whose
    std::vector<OffSurface> m_off;
    std::vector<LineNote> m_notes;
    std::vector<Parted> m_parted;
    std::vector<FollowedLine> m_followed;
    std::vector<LineOntoCurve> m_ontoCurves;
    std::vector<OpenLoop> m_open;
    std::vector<std::pair<int, const RecordsRule*>> m_rules;  // by record, once settled
};

}  // namespace kestor
