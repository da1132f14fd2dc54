#pragma once

#include "QZVObject.h"

#include <array>
#include <vector>

class BSplineSurface;
class SurfaceBoundary;
class SurfaceModel;
class SurfacePtrList;

// Cuts the slender surfaces of a model for meshing: a surface whose outer
// boundary is long against its area and would take more than 1000 elements of
// the element size along it is cut across its long axis through the centroid of
// its outer loop, again and again until no surface qualifies, each surface into
// no more pieces than its outer loop allows (SlenderPiecesAllowed). Every piece
// keeps the id of the surface it was cut from. The surfaces' areas must be computed.
// Apart from that, the surfaces too large for the mesher's node table at the
// element size are cut into pieces that fit (CutForNodeTable).
class SurfaceSubdivider : public QZVObject {
public:
    SurfaceSubdivider(SurfaceModel* model, double elementSize);
    SurfaceSubdivider(const SurfaceSubdivider&) = delete;
    SurfaceSubdivider& operator=(const SurfaceSubdivider&) = delete;
    ~SurfaceSubdivider() override;

    // Subdivides the model; an element size that is not a positive number cuts nothing.
    void Run();
    bool NeedsSplit(const SurfaceBoundary* record) const;
    // The pieces a surface whose outer loop is that long may be cut into at the element
    // size: kSlenderSpread times the loop's length over kSlenderElements element sizes
    // (the cuts through the centroid do not halve it evenly), at least two. A surface
    // that would need more than kMaxSlenderLengths such lengths (a boundary of a million
    // elements), or whose loop or size is no number, is not cut at all (1) and reaches the
    // mesher whole, which names it: cut by halves, its pieces were still too long after any
    // number of cuts and the cut ran without end (a control point at 1e34 mm, its loop
    // 1e31 long at 1269 mm).
    static int SlenderPiecesAllowed(double loopLength, double elementSize);
    // Cuts the record's surface; the pieces are left in the list. 0, or -1 / 1 on failure.
    int SplitAcrossLongAxis(SurfaceBoundary* record, SurfacePtrList& pieces);
    // Cuts every surface that needs more new nodes than the mesher's node table
    // holds for one surface at the element size along iso-parameter lines of one
    // direction into pieces that fit with room to spare; parallel cuts meet no
    // other cut, so the pieces on both sides of a cut share its points. Each piece
    // keeps the id of the surface it was cut from; a surface that cannot be cut
    // stays as it is (the mesher names it). Needs no records and leaves the other
    // surfaces' loops as they are. Returns the number of surfaces cut.
    // Meshing in a size range, the element size is the range's largest: the mesher
    // works at 0.9 of it there at the largest, where a piece that fits counts at
    // most 0.6 / 0.81 of its table. A surface whose parameters lie far from zero
    // is cut, and its pieces kept, with them moved to start at zero.
    static int CutForNodeTable(SurfaceModel* model, double elementSize);
    // The new nodes the mesher would make on the surface at the element size (one
    // for each element size squared of its area, twice over) pass the share of its
    // node table that a piece may fill. The surface's area must be computed.
    static bool TooLargeForNodeTable(const BSplineSurface* surface, double elementSize);
    // Cuts every surface along its interior knot lines where it is only C0 (the knot's
    // multiplicity reaches the degree) and the iso lines crossing the line turn there by
    // more than kKinkTurn degrees (KnotLineTurn): the surface bends at a corner there, or
    // only its (u, v) lines do. The mesher lays its elements out in (u, v), and one that
    // spans such a line folds in space. The sharpest line is cut first, then each piece
    // again, up to kMaxKinkPieces pieces a surface; a line the splitter cannot cut (it
    // crosses the outer loop more than twice) stays. Each piece keeps the surface's id
    // and takes its place in the model; the pieces on both sides of a cut share its
    // points. A surface whose parameters lie far from zero is cut, and its pieces kept,
    // with them moved to start at zero. Returns the number of surfaces cut.
    static int CutAtKinks(SurfaceModel* model);
    // The largest turn in degrees of the iso lines crossing the knot line of u (mode 1)
    // or v (mode 2) at `knot`, over its stretch inside the outer loop; 0 where the
    // surface is smooth across it (the knot's multiplicity is below the degree), where it
    // is no interior knot, or where the line misses the loop.
    static double KnotLineTurn(const BSplineSurface* surface, int mode, float knot);
    // Cuts every surface along its fold lines (FoldLines, u lines first), where the
    // surface doubles back over itself: the mesher lays its elements out in (u, v), and
    // one that spans such a line bridges the fold, off the surface. Each piece then runs
    // one way, and the pieces lie on each other where the surface does. The lines are
    // found on the whole surface; pieces, ids and places as CutAtKinks, each piece's
    // parameter range narrowed to its own layer (KeepToItsLayer). Returns the number of
    // surfaces cut.
    static int CutAtFolds(SurfaceModel* model);
    // Narrows the range of u (mode 1) or v (mode 2) of a piece cut along fold lines of that
    // parameter to its outer loop's: beyond its fold lines the surface runs back over the
    // piece itself. The mesher takes a surface's normal from steps towards the middle of
    // its range; with the whole surface's range, a layer's steps near the fold crossed it
    // onto the next layer, where the normal turns over, and the layer's rows failed. A
    // range that wraps round (the surface closed in that parameter) stays.
    static void KeepToItsLayer(BSplineSurface* piece, int mode);
    // The iso lines of u (mode 1) or v (mode 2) along which the surface folds, ascending:
    // on at least two of kFoldCrossLines lines crossing them inside the outer loop, the
    // normal turns over (NormalTurnsOver) from one of kFoldSamples samples across the
    // loop's box to one within kFoldSpan samples' width of the whole parameter range
    // (within a 32nd of the range, however small the loop). The turn is placed at its middle (the
    // normal as far from the one before as from the one after) by halving, and the line at
    // the median of its turns; turns within kFoldJoin samples of each other make one line.
    static std::vector<double> FoldLines(const BSplineSurface* surface, int mode);
    // The surface's normal turns over between two neighbouring places: they point apart
    // by more than 120 degrees (kFoldCos; its derivative across the line has turned
    // back), where a corner of 90 degrees, or a smooth bend sampled finely, turns less.
    static bool NormalTurnsOver(const double before[3], const double after[3]);

    // New nodes the mesher's node table holds for one surface, and the share of it
    // a cut piece may need.
    static constexpr double kNodeTable = 10000.0;
    static constexpr double kNodeTableShare = 0.6;
    // Elements of the element size along an outer loop past which a slender surface is
    // cut, the pieces allowed for each such length and the most such lengths cut.
    static constexpr double kSlenderElements = 1000.0;
    static constexpr double kSlenderSpread = 4.0;
    static constexpr double kMaxSlenderLengths = 1024.0;
    // Turn of the iso lines across a knot line (degrees) past which the surface is cut there.
    static constexpr double kKinkTurn = 30.0;
    static constexpr int kMaxKinkPieces = 64;
    static constexpr int kFoldCrossLines = 16;
    static constexpr int kFoldSamples = 128;
    static constexpr int kFoldSpan = 4;
    static constexpr double kFoldJoin = 4.0;
    static constexpr double kFoldCos = -0.5;

    const std::vector<SurfaceBoundary*>& Records() const { return records_; }

private:
    void AddBoundary(BSplineSurface* surface);
    void RemoveSurface(BSplineSurface* surface);
    // Cuts the surface into pieces that fit the node table, left in the list; the
    // list is left empty when no cut could be made.
    // Its cuts' ends keep an element size from `others`, the corners of the surfaces beside
    // it, where they can.
    static void CutToFitNodeTable(BSplineSurface* surface, double elementSize,
                                  const std::vector<std::array<double, 3>>& others, SurfacePtrList& pieces);

    SurfaceModel* model_;
    std::vector<SurfaceBoundary*> records_;
    double elementSize_;
};
