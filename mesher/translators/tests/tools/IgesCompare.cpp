/*
 * Translates an IGES file to a LIN file, reads the same IGES file with Open CASCADE and measures
 * how far the two results lie apart. The LIN surfaces are parsed into plain records, rebuilt as
 * B-spline surfaces and paired with Open CASCADE's faces by their order. Each pair is checked for
 * surface distance, boundary distance both ways, trimmed area and direction of the normal.
 * Deviations are gathered as failures and do not stop the run, while a file that cannot be
 * translated or read ends it with an error text. The report can then be turned into text.
 */
#include "IgesCompare.h"

#include "IgesTranslator.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_UniformAbscissa.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <GeomConvert.hxx>
#include <Standard_Failure.hxx>
#include <IGESControl_Reader.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace igescompare {

namespace {

using Pt = std::array<double, 3>;

// One SURF record. K1 and K2 are the highest pole indices and M1 and M2 the degrees, so there are
// (K1 + 1) * (K2 + 1) poles, the first direction running fastest. W is filled for kind above 10
// only. With F == 1 the lines hold the 3-D boundaries first and their (u, v) loops after them.
struct LinSurf {
  int F = 0, B = 0;
  int K1 = 0, K2 = 0, M1 = 0, M2 = 0, kind = 0;
  std::vector<double> S, T, W;
  std::vector<Pt> P;
  double U0 = 0, U1 = 0, V0 = 0, V1 = 0;
  std::vector<std::vector<Pt>> lines;  // the B boundary lines
};

// Tells where the points of a boundary line end, as readLin takes points until the next keyword
// and not by a count.
bool isKeyword(const std::string& l) {
  return l.rfind("SURF", 0) == 0 || l.rfind("LINE", 0) == 0 || l.rfind("PART", 0) == 0 ||
         l.rfind("VELT", 0) == 0;
}

// Reading stops at the first text that is no number, so a blank or worded line gives an empty
// list. The classic locale keeps the point as decimal sign whatever the global locale is.
std::vector<double> values(const std::string& l) {
  std::vector<double> v;
  std::istringstream in(l);
  in.imbue(std::locale::classic());
  double x;
  while (in >> x) v.push_back(x);
  return v;
}

// Appends the surfaces to out in file order, which compare relies on to pair them with faces.
// Lines outside a SURF record are passed over. On false, err says why, and out may already hold
// the surfaces read before the fault.
bool readLin(const std::filesystem::path& file, std::vector<LinSurf>& out, std::string& err) {
  std::ifstream in(file);
  if (!in) {
    err = "cannot open " + file.string();
    return false;
  }
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  size_t i = 0;
  // Past the end of the file this gives an empty line, so a record cut short reads as missing
  // numbers and not beyond the vector.
  auto next = [&]() -> const std::string& {
    static const std::string empty;
    return i < lines.size() ? lines[i++] : empty;
  };
  // Reads whole lines until n numbers are there. Surplus numbers on the last line are dropped, and
  // those missing at the end of the file become 0.
  auto pack = [&](int n, std::vector<double>& dst) {
    dst.clear();
    while (static_cast<int>(dst.size()) < n && i < lines.size()) {
      for (double x : values(next())) dst.push_back(x);
    }
    dst.resize(static_cast<size_t>(n));
  };
  while (i < lines.size()) {
    const std::string& l = next();
    if (l.rfind("SURF", 0) != 0) continue;
    LinSurf s;
    const auto h = values(next());
    const auto d = values(next());
    if (h.size() < 3 || d.size() < 5 || h[0] != 1) {
      err = "malformed SURF record";
      return false;
    }
    s.F = static_cast<int>(h[1]);
    s.B = static_cast<int>(h[2]);
    s.K1 = static_cast<int>(d[0]);
    s.K2 = static_cast<int>(d[1]);
    s.M1 = static_cast<int>(d[2]);
    s.M2 = static_cast<int>(d[3]);
    s.kind = static_cast<int>(d[4]);
    const int nC = (s.K1 + 1) * (s.K2 + 1);
    // A clamped or unclamped B-spline has poles + degree + 1 knots: K1 = 3 and M1 = 3 give 4 + 3 +
    // 1 = 8, which is K1 + M1 + 2.
    pack(s.K1 + s.M1 + 2, s.S);
    pack(s.K2 + s.M2 + 2, s.T);
    if (s.kind > 10) pack(nC, s.W);
    for (int k = 0; k < nC; ++k) {
      const auto p = values(next());
      s.P.push_back({p.size() > 0 ? p[0] : 0, p.size() > 1 ? p[1] : 0, p.size() > 2 ? p[2] : 0});
    }
    const auto u = values(next());
    const auto v = values(next());
    s.U0 = u.at(0);
    s.U1 = u.at(1);
    s.V0 = v.at(0);
    s.V1 = v.at(1);
    for (int b = 0; b < s.B && i < lines.size(); ++b) {
      // Fewer lines than B announces are accepted; s.lines may therefore be shorter than B, and
      // its users check the size as well.
      if (lines[i].rfind("LINE", 0) != 0) break;
      ++i;
      std::vector<Pt> pts;
      while (i < lines.size() && !isKeyword(lines[i])) {
        const auto p = values(next());
        if (p.size() >= 3) pts.push_back({p[0], p[1], p[2]});
      }
      s.lines.push_back(std::move(pts));
    }
    out.push_back(std::move(s));
  }
  return true;
}

// Knot vector as distinct knots and multiplicities.
void knots(const std::vector<double>& flat, TColStd_Array1OfReal*& k, TColStd_Array1OfInteger*& m) {
  // Splits the flat list into what Open CASCADE's constructor wants: 0, 0, 1, 1 becomes knots 0, 1
  // with multiplicities 2, 2. Both arrays are allocated here and belong to the caller.
  std::vector<double> kv;
  std::vector<int> mv;
  for (double x : flat) {
    // Rounded copies of one knot must count as one. The tolerance is absolute up to 1 and relative
    // above it: 1e-9 at 0.5, 1e-6 at 1000.
    if (!kv.empty() && std::fabs(x - kv.back()) <= 1e-9 * std::max(1.0, std::fabs(x))) ++mv.back();
    else {
      kv.push_back(x);
      mv.push_back(1);
    }
  }
  k = new TColStd_Array1OfReal(1, static_cast<int>(kv.size()));
  m = new TColStd_Array1OfInteger(1, static_cast<int>(mv.size()));
  for (size_t j = 0; j < kv.size(); ++j) {
    k->SetValue(static_cast<int>(j + 1), kv[j]);
    m->SetValue(static_cast<int>(j + 1), mv[j]);
  }
}

// Returns a null handle when Open CASCADE refuses the data.
Handle(Geom_BSplineSurface) toOcct(const LinSurf& s) {
  TColgp_Array2OfPnt poles(1, s.K1 + 1, 1, s.K2 + 1);
  TColStd_Array2OfReal w(1, s.K1 + 1, 1, s.K2 + 1);
  for (int j = 1; j <= s.K2 + 1; ++j)
    for (int i = 1; i <= s.K1 + 1; ++i) {
      // Poles are stored with i running fastest: for K1 = 1 the pole (1, 2) is at index 2 * 1 + 0
      // = 2.
      const size_t k = static_cast<size_t>((s.K1 + 1) * (j - 1) + i - 1);
      poles.SetValue(i, j, gp_Pnt(s.P[k][0], s.P[k][1], s.P[k][2]));
      w.SetValue(i, j, s.kind > 10 ? s.W[k] : 1.0);
    }
  TColStd_Array1OfReal *uk, *vk;
  TColStd_Array1OfInteger *um, *vm;
  knots(s.S, uk, um);
  knots(s.T, vk, vm);
  Handle(Geom_BSplineSurface) g;
  // The constructor throws on inconsistent knots, multiplicities or weights. Catching it here lets
  // the four arrays be deleted and leaves g null, which compare reports as a surface that cannot
  // be built.
  try {
    g = new Geom_BSplineSurface(poles, w, *uk, *vk, *um, *vm, s.M1, s.M2);
  } catch (...) {
  }
  delete uk;
  delete vk;
  delete um;
  delete vm;
  return g;
}

// Distance from p to the segment a-b. Clamping t to 0..1 makes points beyond an end measure to
// that end; a segment of no length leaves t at 0 and measures to a.
double segDist(const Pt& a, const Pt& b, const Pt& p) {
  Pt ab{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
  double t = 0;
  if (l2 > 0) t = std::clamp(((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1] + (p[2] - a[2]) * ab[2]) / l2, 0.0, 1.0);
  const double dx = a[0] + t * ab[0] - p[0], dy = a[1] + t * ab[1] - p[1], dz = a[2] + t * ab[2] - p[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Smallest distance from p to any of the polylines. Without a single point in them the result
// stays 1e300, so a boundary that is missing altogether fails the tolerance.
double polyDist(const std::vector<std::vector<Pt>>& polys, const Pt& p) {
  double best = 1e300;
  for (const auto& pl : polys) {
    if (pl.size() == 1) best = std::min(best, segDist(pl[0], pl[0], p));
    for (size_t i = 0; i + 1 < pl.size(); ++i) best = std::min(best, segDist(pl[i], pl[i + 1], p));
  }
  return best;
}

// The distinct knots of one direction inside [lo, hi], with lo and hi: the
// pieces between them are the surface's spans.
std::vector<double> spanEnds(const std::vector<double>& knots, double lo, double hi) {
  // The strict comparison drops repeated knots and those outside: 0, 0, 1, 2, 2 over [0.5, 2]
  // gives 0.5, 1, 2. It needs the knots in rising order.
  std::vector<double> ends{lo};
  for (double k : knots)
    if (k > ends.back() && k < hi) ends.push_back(k);
  ends.push_back(hi);
  return ends;
}

// Area of the trimmed region: |Su x Sv| integrated along rows of the
// parameter range, each row over the stretches between its crossings with the
// (u, v) loops that lie inside them (split into steps of a cell's width), so
// that thin faces lying across the grid are measured as well as wide ones.
// Every span of the knots gets rows and steps of its own: a span one unit of
// the parameter long may hold as much of the surface as a span of hundreds
// (a Rhino surface whose profile takes a metre within one unit of v).
double trimmedArea(const LinSurf& s, const Handle(Geom_BSplineSurface)& g) {
  std::vector<std::vector<Pt>> uv;
  if (s.F == 1) {
    // With B lines the first (B + 1) / 2 are 3-D. B = 4 gives two 3-D lines and two loops; B = 3
    // gives two 3-D lines and one loop, the outer boundary having none of its own.
    const int n3 = (s.B + 1) / 2;
    for (int b = n3; b < static_cast<int>(s.lines.size()); ++b) uv.push_back(s.lines[static_cast<size_t>(b)]);
  }
  const int N = 500, kPerSpan = 16;
  const double du = (s.U1 - s.U0) / N, dv = (s.V1 - s.V0) / N;
  const std::vector<double> uEnds = spanEnds(s.S, s.U0, s.U1), vEnds = spanEnds(s.T, s.V0, s.V1);
  std::vector<double> rows, heights;
  for (size_t k = 0; k + 1 < vEnds.size(); ++k) {
    const double a = vEnds[k], b = vEnds[k + 1];
    // A row is about 1/500 of the v range high, but a short span still gets 16 rows: over a range
    // of 100, a span of length 1 would have only 5 otherwise. Rows lie at the middle of their
    // height.
    const int n = std::max(kPerSpan, static_cast<int>(std::ceil((b - a) / dv)));
    for (int j = 0; j < n; ++j) rows.push_back(a + (j + 0.5) * (b - a) / n), heights.push_back((b - a) / n);
  }
  double area = 0;
  std::vector<double> xs;
  // Surface area per unit of parameter area at (u, v).
  auto density = [&](double u, double v) {
    gp_Pnt p;
    gp_Vec su, sv;
    g->D1(u, v, p, su, sv);
    return su.Crossed(sv).Magnitude();
  };
  // The integral along a row over [a, b], each span's piece in steps of its own.
  auto along = [&](double a, double b, double v) {
    double sum = 0;
    for (size_t k = 0; k + 1 < uEnds.size(); ++k) {
      const double p = std::max(a, uEnds[k]), q = std::min(b, uEnds[k + 1]);
      if (!(q > p)) continue;
      const int steps = std::max(4, static_cast<int>(std::ceil((q - p) / du)));
      const double h = (q - p) / steps;
      for (int i = 0; i < steps; ++i) sum += density(p + (i + 0.5) * h, v) * h;
    }
    return sum;
  };
  for (size_t j = 0; j < rows.size(); ++j) {
    const double v = rows[j];
    xs.clear();
    for (const auto& l : uv)
      for (size_t k = 0; k + 1 < l.size(); ++k) {
        const Pt& a = l[k];
        const Pt& b = l[k + 1];
        // The test is half open, so a loop point lying exactly on the row is not counted twice
        // where the loop passes through it. Segments parallel to the row are left out too, which
        // keeps the division from having a zero denominator.
        if ((a[1] > v) != (b[1] > v)) xs.push_back(a[0] + (v - a[1]) * (b[0] - a[0]) / (b[1] - a[1]));
      }
    std::sort(xs.begin(), xs.end());
    // The row's stretches between its crossings, each inside or out.
    std::vector<double> cuts{s.U0};
    for (double x : xs)
      if (x > s.U0 && x < s.U1) cuts.push_back(x);
    cuts.push_back(s.U1);
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      const double a = cuts[k], b = cuts[k + 1];
      if (!(b > a)) continue;
      bool inside = true;
      if (s.F == 1) {
        // Counts the crossings left of the stretch's middle; an odd count is inside a loop.
        // Crossings at 2 and 8 in a range 0..10 give 0, 1 and 2 for the middles 1, 5 and 9, so
        // 2..8 is inside. Crossings outside the range make no cut but still count here.
        const auto c = std::upper_bound(xs.begin(), xs.end(), 0.5 * (a + b)) - xs.begin();
        inside = (c % 2) == 1;
        // The natural boundary as outer loop: inside the domain, outside the holes.
        if (s.B % 2 == 1) inside = !inside;
      }
      if (inside) area += along(a, b, v) * heights[j];
    }
  }
  return area;
}

// Whether the normal of our surface agrees with the face's own normal (its
// surface's, turned with the face): at the first point of a grid of the face's
// parameter range that lies inside the face. 0 when no point is found.
int normalAgreement(const TopoDS_Face& face, const Handle(Geom_Surface)& og, const Handle(Geom_BSplineSurface)& g) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  BRepTopAdaptor_FClass2d inside(face, 1e-7);
  for (int j = 1; j < 8; ++j)
    for (int i = 1; i < 8; ++i) {
      // 5 and 3 have no common factor with 8, so the remainders visit each of 1 to 7 once in
      // scattered order, starting at 5/8 and 3/8 of the range. No point lies on the range's
      // border.
      const gp_Pnt2d uv(u0 + (u1 - u0) * ((i * 5) % 8) / 8.0, v0 + (v1 - v0) * ((j * 3) % 8) / 8.0);
      if (inside.Perform(uv) != TopAbs_IN) continue;
      gp_Pnt p;
      gp_Vec su, sv;
      og->D1(uv.X(), uv.Y(), p, su, sv);
      gp_Vec n = su.Crossed(sv);
      // At a pole or a collapsed side the normal vanishes and has no direction, so another point
      // is tried.
      if (n.Magnitude() < 1e-12) continue;
      if (face.Orientation() == TopAbs_REVERSED) n.Reverse();
      // The two surfaces may be parametrised differently, so the point is carried over by
      // projection and not by its (u, v).
      GeomAPI_ProjectPointOnSurf proj(p, g);
      if (proj.NbPoints() == 0) continue;
      double a, b;
      proj.LowerDistanceParameters(a, b);
      gp_Pnt q;
      gp_Vec qu, qv;
      g->D1(a, b, q, qu, qv);
      const gp_Vec m = qu.Crossed(qv);
      if (m.Magnitude() < 1e-12) continue;
      return n.Dot(m) > 0 ? 1 : -1;
    }
  return 0;
}

}  // namespace

// Faces, edges and area as Open CASCADE alone reads them. A file it cannot read returns the
// reading as it was initialised.
OcctReading readWithOcct(const std::filesystem::path& iges) {
  OcctReading r;
  IGESControl_Reader reader;
  if (reader.ReadFile(iges.c_str()) != IFSelect_RetDone) return r;
  reader.TransferRoots();
  const TopoDS_Shape shape = reader.OneShape();
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
    ++r.faces;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(ex.Current(), props);
    r.area += props.Mass();
  }
  // The explorer comes to an edge once for each face using it, so an edge shared by two faces
  // counts twice.
  for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) ++r.edges;
  return r;
}

// The LIN file is left in workDir under the input's stem. An early return carries r.error;
// otherwise r.failures decides r.ok.
Report compare(const std::filesystem::path& iges, const std::filesystem::path& workDir) {
  Report r;
  const auto lin = workDir / (iges.stem().string() + ".lin");
  int IFAIL = 0, IERR = 0;
  translators::IgesEnv env;
  env.workDir = workDir;
  env.conout = [](std::string_view) {};
  translators::IGESTRAN(IFAIL, IERR, iges, lin, env);
  if (translators::igesStatus(IFAIL, IERR) != 0) {
    r.error = "translation failed with status " + std::to_string(translators::igesStatus(IFAIL, IERR));
    return r;
  }
  std::vector<LinSurf> surfs;
  if (!readLin(lin, surfs, r.error)) return r;
  r.surfaces = static_cast<int>(surfs.size());

  IGESControl_Reader reader;
  if (reader.ReadFile(iges.c_str()) != IFSelect_RetDone) {
    r.error = "Open CASCADE cannot read the file";
    return r;
  }
  reader.TransferRoots();
  const TopoDS_Shape shape = reader.OneShape();
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) faces.push_back(TopoDS::Face(ex.Current()));
  r.occtFaces = static_cast<int>(faces.size());
  Bnd_Box box;
  // The box is taken from the exact geometry, without triangulation or shape tolerances, since the
  // surface tolerance is scaled from it: a diagonal of 500 allows 0.05.
  BRepBndLib::AddOptimal(shape, box, Standard_False, Standard_False);
  r.diagonal = box.IsVoid() ? 0 : std::sqrt(box.SquareExtent());
  r.surfaceTol = 1e-4 * r.diagonal;
  // Boundary curves are sampled into chords: 0.3 on parts up to 3 m, and as
  // the surfaces' tolerance on larger ones (a few points to a curve metres long).
  r.chordTol = std::max(0.3, r.surfaceTol);
  if (r.surfaces != r.occtFaces) r.failures.push_back("surface count differs from the face count");

  // When the counts differ, the common first n pairs are still compared, so the report may show
  // where the orders part.
  const size_t n = std::min(surfs.size(), faces.size());
  for (size_t f = 0; f < n; ++f) {
    const LinSurf& s = surfs[f];
    const TopoDS_Face& face = faces[f];
    FaceReport fr;
    fr.index = static_cast<int>(f + 1);
    const Handle(Geom_BSplineSurface) g = toOcct(s);
    const Handle(Geom_Surface) og = BRep_Tool::Surface(face);
    if (g.IsNull() || og.IsNull()) {
      r.failures.push_back("surface " + std::to_string(f + 1) + " cannot be built");
      continue;
    }
    // Surface points of ours on Open CASCADE's surface.
    GeomAPI_ProjectPointOnSurf proj;
    Handle(Geom_BSplineSurface) asSpline;
    for (int j = 0; j <= 8; ++j)
      for (int i = 0; i <= 8; ++i) {
        // A 9 by 9 grid over the whole parameter range, trimmed parts included; hence the points
        // are measured against the face's underlying surface, not the face.
        const gp_Pnt p = g->Value(s.U0 + (s.U1 - s.U0) * i / 8.0, s.V0 + (s.V1 - s.V0) * j / 8.0);
        proj.Init(p, og);
        double d = proj.NbPoints() > 0 ? proj.LowerDistance() : 1e300;
        if (d > r.surfaceTol) {
          // The analytic projection can miss on surfaces of revolution: search the face's range too.
          double u0, u1, v0, v1;
          BRepTools::UVBounds(face, u0, u1, v0, v1);
          GeomAPI_ProjectPointOnSurf tree(p, og, u0, u1, v0, v1, Extrema_ExtAlgo_Tree);
          if (tree.NbPoints() > 0) d = std::min(d, tree.LowerDistance());
          try {
            // Converted at most once per face on success and kept for its other points. A
            // conversion that fails leaves d as found so far, and the further searches can only
            // lower it.
            if (asSpline.IsNull())
              asSpline = GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(og, u0, u1, v0, v1));
            GeomAPI_ProjectPointOnSurf onSpline(p, asSpline);
            if (onSpline.NbPoints() > 0) d = std::min(d, onSpline.LowerDistance());
          } catch (const Standard_Failure&) {
          }
        }
        fr.surfaceDev = std::max(fr.surfaceDev, d);
      }
    // Boundaries: the 3-D lines against the face's edges, both ways.
    std::vector<std::vector<Pt>> lines3d, edges;
    const int n3 = s.F == 1 ? (s.B + 1) / 2 : s.B;
    for (int b = 0; b < n3 && b < static_cast<int>(s.lines.size()); ++b) lines3d.push_back(s.lines[static_cast<size_t>(b)]);
    for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
      // A degenerated edge is a single point without a 3-D curve, so there is nothing to sample.
      if (BRep_Tool::Degenerated(e)) continue;
      BRepAdaptor_Curve c(e);
      GCPnts_UniformAbscissa ua(c, 200, c.FirstParameter(), c.LastParameter());
      std::vector<Pt> pl;
      if (ua.IsDone())
        for (int k = 1; k <= ua.NbPoints(); ++k) {
          const gp_Pnt p = c.Value(ua.Parameter(k));
          pl.push_back({p.X(), p.Y(), p.Z()});
        }
      edges.push_back(std::move(pl));
    }
    // The first loop finds lines that stray from the edges, the second finds edges that no line
    // follows; either alone would miss the other case.
    for (const auto& l : lines3d)
      for (const Pt& p : l) fr.boundaryOnEdges = std::max(fr.boundaryOnEdges, polyDist(edges, p));
    for (const auto& l : edges)
      for (const Pt& p : l) fr.edgesOnBoundary = std::max(fr.edgesOnBoundary, polyDist(lines3d, p));
    if (s.F == 1)
      for (size_t b = static_cast<size_t>(n3); b < s.lines.size(); ++b) {
        const auto& l = s.lines[b];
        for (size_t k = 0; k + 1 < l.size(); ++k)
          for (int q = 0; q < 8; ++q) {
            // Eighths of each (u, v) chord, mapped through our surface. The chord is straight in
            // parameters but may bow in space, which the points alone would not show.
            const double t = q / 8.0;
            const gp_Pnt p = g->Value(l[k][0] + t * (l[k + 1][0] - l[k][0]), l[k][1] + t * (l[k + 1][1] - l[k][1]));
            fr.uvOnEdges = std::max(fr.uvOnEdges, polyDist(edges, {p.X(), p.Y(), p.Z()}));
          }
      }
    fr.normal = normalAgreement(face, og, g);
    fr.area = trimmedArea(s, g);
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    fr.occtArea = props.Mass();
    r.area += fr.area;
    r.occtArea += fr.occtArea;
    const std::string id = "surface " + std::to_string(f + 1) + ": ";
    if (fr.surfaceDev > r.surfaceTol) r.failures.push_back(id + "surface deviates");
    // The (u, v) failure is named only when the 3-D boundary fits, so one bad boundary is not
    // reported twice.
    if (fr.boundaryOnEdges > r.chordTol || fr.edgesOnBoundary > r.chordTol) r.failures.push_back(id + "boundary deviates");
    else if (fr.uvOnEdges > r.chordTol) r.failures.push_back(id + "(u, v) boundary deviates between its points");
    // One per cent of Open CASCADE's area is allowed, 10 on a face of 1000.
    if (std::fabs(fr.area - fr.occtArea) > 0.01 * fr.occtArea) r.failures.push_back(id + "trimmed area differs");
    // A normal of 0 means no usable point was found, and is not held against the surface.
    if (fr.normal < 0) r.failures.push_back(id + "normal opposite to the face's");
    r.faces.push_back(fr);
  }
  r.ok = r.failures.empty();
  return r;
}

// An error replaces the whole table, as the figures behind it were not worked out. Otherwise each
// face has a line, followed by the totals, the failures and the verdict.
std::string describe(const Report& r) {
  std::string out;
  char b[256];
  if (!r.error.empty()) return "comparison failed: " + r.error + "\n";
  std::snprintf(b, sizeof b, "surfaces %d, Open CASCADE faces %d, diagonal %.3f (surface tolerance %.2e, chord %.2f)\n",
                r.surfaces, r.occtFaces, r.diagonal, r.surfaceTol, r.chordTol);
  out += b;
  for (const FaceReport& f : r.faces) {
    std::snprintf(b, sizeof b, "  %3d  surface %.2e  boundary %.2e / %.2e  (u, v) %.2e  area %.3f vs %.3f  normal %s\n",
                  f.index, f.surfaceDev, f.boundaryOnEdges, f.edgesOnBoundary, f.uvOnEdges, f.area, f.occtArea,
                  f.normal > 0 ? "agrees" : (f.normal < 0 ? "opposite" : "not checked"));
    out += b;
  }
  std::snprintf(b, sizeof b, "total area %.3f vs %.3f\n", r.area, r.occtArea);
  out += b;
  for (const auto& f : r.failures) out += "FAIL " + f + "\n";
  out += r.ok ? "agree\n" : "differ\n";
  return out;
}

}  // namespace igescompare
