// The pieces of a B-spline surface spaced by their length in space.  A surface is made of
// pieces joined where it is only C0 (a knot repeated degree times): the knots within a
// piece may be moved and scaled with it and the surface stays the same, point for point.
// Writers give such pieces parameter stretches that have nothing to do with their length:
// a Rhino profile runs a metre within one unit of v beside pieces of a few hundred
// millimetres over hundreds of units, 940 times slower.  The mesher lays its elements out
// in (u, v); across pieces whose speeds differ that much its fronts fold (measured on a
// trimmed profile at sizes from 30 to 5: its fast piece 150 times faster than its slowest
// meshes whole, 500 times faster it does not at every size, 1500 times faster at most,
// "FILLED ANEW" and then overlapping pairs).  So the reader spaces the pieces of such a
// direction by their length, and the (u, v) of the surface's loops with them: a straight
// side of a loop is split where it crosses a piece end, so that it stays the file's side
// (spaceSide).
#pragma once

#include <array>
#include <vector>

namespace pellum {

// A piecewise linear map of one parameter: the pieces' ends as read (from) and as spaced
// (to).  Empty: the parameter stays as read.  Beyond the ends it goes on with the end
// piece's scale.
struct SpanMap {
  std::vector<double> from, to;
  bool empty() const { return from.empty(); }
  double operator()(double t) const;
};

// The speeds of the pieces (length over parameter stretch) of a direction may differ by
// this factor before the direction is spaced anew: three times below the 150 at which the
// profile still meshed whole.
inline constexpr double kPieceSpeedRatio = 50.0;

// One direction of a surface: its knots (clamped, degree + 1 at each end), its degree,
// and its control rows along the direction (each as many points as the direction has
// control points).  A piece's length is that of the control polygon over it, averaged
// over the rows; the map is empty unless, among the pieces holding a hundredth of the
// length or more, the fastest runs more than kPieceSpeedRatio times faster than the
// slowest.  Spaced, each piece keeps a share of the range as large as its share of the
// length (a thousandth at least), and the range keeps its ends.
SpanMap spacePiecesByLength(const std::vector<double>& knots, int degree,
                            const std::vector<std::vector<std::array<float, 3>>>& rows);

// A straight side of a (u, v) loop, from `from` to `to` as read, spaced by the maps of u and
// v: the points where it crosses a piece end of either map (in order from `from`), then
// `to`, each spaced.  The maps scale each piece on its own, so a side mapped at its ends
// only would run straight across a piece end in the spaced (u, v) and bend in space: the
// loop would take in, or leave out, part of the surface.  A side that only touches a piece
// end at one of its own ends is not split there.
std::vector<std::array<double, 2>> spaceSide(const SpanMap& u, const SpanMap& v, const std::array<double, 2>& from,
                                             const std::array<double, 2>& to);

}  // namespace pellum
