// Checks pellum's mesh of an IGES file against Open CASCADE's reading of it.
//   realcad_check <file.igs>             prints the diagonal of the part's box
//   realcad_check <file.igs> <velt.dat>  prints the mesh's soundness and its area
//                                        against Open CASCADE's; exit 0 when the
//                                        mesh is conforming (no node inside a
//                                        free edge, every free edge on a closed
//                                        loop), turned one way in
//                                        each connected part, has as many
//                                        free-edge loops as the shape has free
//                                        wires (a gap between surfaces is one
//                                        more) and lies within 2 % of the
//                                        reference area, and every node lies on
//                                        one of the faces (within a fifth of the
//                                        mesh's mean side).
// Edges of more than two elements are faults of the mesh, except where as many
// of Open CASCADE's faces have a border: two solids of an assembly touching hold
// such edges themselves.
// The reference area: ReferenceArea.h.
#include "ReferenceArea.h"
#include "meshcheck.h"

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Extrema_GenLocateExtPS.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A boundary edge of a face as a polyline, with its face and box.
struct FaceEdge {
  int face;
  std::vector<gp_Pnt> line;
  Bnd_Box box;
};

std::vector<FaceEdge> faceEdges(const TopoDS_Shape& shape, double tol) {
  std::vector<FaceEdge> out;
  int face = 0;
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
    ++face;
    for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge edge = TopoDS::Edge(e.Current());
      if (BRep_Tool::Degenerated(edge)) continue;
      BRepAdaptor_Curve curve(edge);
      FaceEdge fe{face, {}, {}};
      const int n = 200;
      for (int k = 0; k <= n; ++k) {
        fe.line.push_back(curve.Value(curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * k / n));
        fe.box.Add(fe.line.back());
      }
      fe.box.Enlarge(tol);
      out.push_back(std::move(fe));
    }
  }
  return out;
}

double distanceTo(const std::vector<gp_Pnt>& line, const gp_Pnt& p) {
  double best = 1e300;
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    const gp_Vec ab(line[k], line[k + 1]), ap(line[k], p);
    const double l2 = ab.SquareMagnitude();
    const double t = l2 > 0 ? std::clamp(ab.Dot(ap) / l2, 0.0, 1.0) : 0.0;
    best = std::min(best, p.Distance(line[k].Translated(t * ab)));
  }
  return best;
}

// A face with its box, enlarged by the tolerance.
struct BoxedFace {
  TopoDS_Face face;
  Bnd_Box box;
};

std::vector<BoxedFace> boxedFaces(const TopoDS_Shape& shape, double tol) {
  std::vector<BoxedFace> out;
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
    BoxedFace bf{TopoDS::Face(f.Current()), {}};
    BRepBndLib::Add(bf.face, bf.box, false);
    bf.box.Enlarge(tol);
    out.push_back(std::move(bf));
  }
  return out;
}

// Whether p lies in the box enlarged by tol.
bool within(const Bnd_Box& box, const gp_Pnt& p, double tol) {
  Bnd_Box wider = box;
  wider.Enlarge(tol);
  return !wider.IsOut(p);
}

// Whether the face (within its boundary) passes within tol of p.
bool faceHolds(const BoxedFace& f, const gp_Pnt& p, double tol) {
  if (!within(f.box, p, tol)) return false;
  BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(p).Vertex(), f.face);
  return dist.IsDone() && dist.Value() <= tol;
}

// The mean length of the mesh's sides, each side once.
double meanSide(const pellum::testing::MeshData& mesh) {
  std::map<std::pair<int, int>, int> sides;
  for (const auto& e : mesh.elems)
    for (std::size_t k = 0; k < e.size(); ++k) {
      const int a = e[k], b = e[(k + 1) % e.size()];
      if (a != b) sides.emplace(std::make_pair(std::min(a, b), std::max(a, b)), 0);
    }
  double sum = 0;
  for (const auto& side : sides) {
    const auto& a = mesh.xyz[side.first.first];
    const auto& b = mesh.xyz[side.first.second];
    sum += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
  }
  return sides.empty() ? 0.0 : sum / static_cast<double>(sides.size());
}

// Edges of more than two elements that lie (both ends within tol) on the boundaries of at
// least as many of the shape's faces as there are elements on them (a face whose seam the
// edge is counting for two): edges the part holds.
// Two bodies lying face to face, their faces meshed alike, have two elements of each face
// on an edge inside both (its ends and middle on the face, off its borders): such a face
// counts for two.  The mesher takes borders within a tenth of the element size for one
// (two bodies' rounds 0.3 apart at a size of 3.8 share their nodes), so tol is at least
// that, the element size taken as the mean side of the mesh.
int nonManifoldOnFaceBorders(const pellum::testing::MeshData& mesh, const std::vector<FaceEdge>& edges,
                             const std::vector<BoxedFace>& inside, double tol) {
  std::map<std::pair<int, int>, int> uses;
  for (const auto& e : mesh.elems)
    for (std::size_t k = 0; k < e.size(); ++k) {
      const int a = e[k], b = e[(k + 1) % e.size()];
      if (a != b) ++uses[{std::min(a, b), std::max(a, b)}];
    }
  auto point = [&](int id) { return gp_Pnt(mesh.xyz[id][0], mesh.xyz[id][1], mesh.xyz[id][2]); };
  tol = std::max(tol, 0.1 * meanSide(mesh));
  int n = 0;
  for (const auto& [side, count] : uses) {
    if (count <= 2) continue;
    const gp_Pnt a = point(side.first), b = point(side.second);
    std::vector<int> faces;
    for (const FaceEdge& fe : edges)
      if (within(fe.box, a, tol) && within(fe.box, b, tol) && distanceTo(fe.line, a) <= tol &&
          distanceTo(fe.line, b) <= tol)
        faces.push_back(fe.face);
    std::sort(faces.begin(), faces.end());
    // A face whose border passes the edge twice (a closed face's seam, the face on both
    // sides of it) holds two elements there.
    int held = 0;
    for (std::size_t k = 0; k < faces.size(); ++k)
      if (k < 2 || faces[k] != faces[k - 2]) held += 1;
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    if (held < count) {
      const gp_Pnt mid((a.XYZ() + b.XYZ()) / 2);
      for (std::size_t k = 0; k < inside.size() && held < count; ++k)
        if (!std::binary_search(faces.begin(), faces.end(), static_cast<int>(k) + 1) &&
            faceHolds(inside[k], mid, tol) && faceHolds(inside[k], a, tol) && faceHolds(inside[k], b, tol))
          held += 2;
    }
    if (held >= count) ++n;
  }
  return n;
}

// Distances of points from the faces' surfaces: each face's surface within its parameter
// box (a little wider, so that a point on the face's border projects inside it), tried
// for the faces whose boxes hold the point.  A point no surface projects onto is
// measured against the faces themselves.
class SurfaceDistance {
 public:
  SurfaceDistance(const std::vector<BoxedFace>& faces, double tol) : faces_(faces), tol_(tol) {
    for (const BoxedFace& f : faces) {
      double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
      BRepTools::UVBounds(f.face, u0, u1, v0, v1);
      const double du = 0.05 * (u1 - u0), dv = 0.05 * (v1 - v0);
      const Handle(Geom_Surface) surface = BRep_Tool::Surface(f.face);
      double su0 = 0, su1 = 0, sv0 = 0, sv1 = 0;
      surface->Bounds(su0, su1, sv0, sv1);
      projectors_.push_back(std::make_unique<GeomAPI_ProjectPointOnSurf>());
      projectors_.back()->Init(surface, std::max(u0 - du, su0), std::min(u1 + du, su1), std::max(v0 - dv, sv0),
                              std::min(v1 + dv, sv1));
      grids_.push_back({surface, std::max(u0 - du, su0), std::min(u1 + du, su1), std::max(v0 - dv, sv0),
                        std::min(v1 + dv, sv1), {}, {}, {}});
    }
  }

  double operator()(const std::array<double, 3>& xyz) {
    const gp_Pnt p(xyz[0], xyz[1], xyz[2]);
    double best = 1e300;
    for (std::size_t k = 0; k < faces_.size() && best > tol_; ++k) {
      if (!within(faces_[k].box, p, tol_)) continue;
      GeomAPI_ProjectPointOnSurf& proj = *projectors_[k];
      proj.Perform(p);
      if (proj.IsDone() && proj.NbPoints() > 0) best = std::min(best, proj.LowerDistance());
    }
    for (std::size_t k = 0; k < faces_.size() && best > tol_; ++k) {
      BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(p).Vertex(), faces_[k].face);
      if (dist.IsDone()) best = std::min(best, dist.Value());
    }
    // On a wavy surface both searches can stop in a trough beside the point: a local
    // search from the nearest points of a grid over the face finds the surface under it.
    for (std::size_t k = 0; k < faces_.size() && best > tol_; ++k)
      if (within(faces_[k].box, p, tol_)) best = std::min(best, fromGrid(grids_[k], p));
    if (best > tol_) ++off_;
    return best;
  }

  int off() const { return off_; }

 private:
  // A face's surface over its parameter box, sampled when a point first needs it.  The
  // grid's lines stand evenly along the surface rather than its parameters: a surface
  // whose knot spans differ much in length (a tank's 36 m wall and its 0.9 m bottom, a
  // quarter of the range each) is otherwise sampled metres apart on its long spans, and
  // the searches from the nearest samples stop at the kink beside them.  The length is
  // measured in steps of each knot span's own: a Rhino profile running a metre within
  // one unit of v fell within one step, its grid lines crowded on the slow side of the
  // knot, and nodes on the face were found 5 mm off it.
  struct Grid {
    Handle(Geom_Surface) surface;
    double u0, u1, v0, v1;
    std::vector<gp_Pnt> points;
    std::vector<double> us, vs;
  };
  static constexpr int kGrid = 200;

  // kGrid + 1 parameters from a to b evenly spaced in length along the iso-lines across
  // [c0, c1] (the length along each direction averaged over a few lines), measured in
  // steps of each knot span's own: a span one unit long may hold a metre of the surface.
  static std::vector<double> evenlyAlong(const Handle(Geom_Surface)& s, bool alongU, double a, double b, double c0,
                                         double c1) {
    constexpr int kFine = 4000, kLines = 5, kPerSpan = 64;
    std::vector<double> fine{a};
    std::vector<double> ends{a};
    const auto knots = pellum::realcad::knotLines(s);
    for (double k : knots[alongU ? 0 : 1])
      if (k > ends.back() && k < b) ends.push_back(k);
    ends.push_back(b);
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
      const int n = std::max(kPerSpan, static_cast<int>(std::ceil(kFine * (ends[k + 1] - ends[k]) / (b - a))));
      for (int i = 1; i <= n; ++i) fine.push_back(ends[k] + (ends[k + 1] - ends[k]) * i / n);
    }
    std::vector<double> length(fine.size(), 0.0);
    for (int l = 0; l < kLines; ++l) {
      const double c = c0 + (c1 - c0) * (l + 0.5) / kLines;
      auto at = [&](std::size_t i) { return alongU ? s->Value(fine[i], c) : s->Value(c, fine[i]); };
      gp_Pnt prev = at(0);
      double sum = 0;
      for (std::size_t i = 1; i < fine.size(); ++i) {
        const gp_Pnt q = at(i);
        sum += prev.Distance(q);
        length[i] += sum;
        prev = q;
      }
    }
    std::vector<double> out;
    const double total = length.back();
    for (int k = 0; k <= kGrid; ++k) {
      if (!(total > 0)) {
        out.push_back(a + (b - a) * k / kGrid);
        continue;
      }
      const double want = total * k / kGrid;
      const auto it = std::lower_bound(length.begin(), length.end(), want);
      const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(it - length.begin()), fine.size() - 1);
      double t = fine[i];
      if (i > 0 && length[i] > length[i - 1])
        t = fine[i - 1] + (fine[i] - fine[i - 1]) * (want - length[i - 1]) / (length[i] - length[i - 1]);
      out.push_back(t);
    }
    return out;
  }

  static double fromGrid(Grid& g, const gp_Pnt& p) {
    if (g.points.empty()) {
      g.us = evenlyAlong(g.surface, true, g.u0, g.u1, g.v0, g.v1);
      g.vs = evenlyAlong(g.surface, false, g.v0, g.v1, g.u0, g.u1);
      for (int i = 0; i <= kGrid; ++i)
        for (int j = 0; j <= kGrid; ++j) g.points.push_back(g.surface->Value(g.us[i], g.vs[j]));
    }
    std::vector<std::pair<double, int>> near;
    for (int k = 0; k < int(g.points.size()); ++k) near.emplace_back(g.points[k].SquareDistance(p), k);
    const std::size_t starts = std::min<std::size_t>(5, near.size());
    std::partial_sort(near.begin(), near.begin() + starts, near.end());
    GeomAdaptor_Surface adaptor(g.surface, g.u0, g.u1, g.v0, g.v1);
    double best = 1e300;
    for (std::size_t s = 0; s < starts; ++s) {
      best = std::min(best, std::sqrt(near[s].first));
      const int i = near[s].second / (kGrid + 1), j = near[s].second % (kGrid + 1);
      Extrema_GenLocateExtPS locate(adaptor);
      locate.Perform(p, g.us[i], g.vs[j]);
      if (locate.IsDone()) best = std::min(best, std::sqrt(locate.SquareDistance()));
    }
    return best;
  }

  const std::vector<BoxedFace>& faces_;
  std::vector<Grid> grids_;
  double tol_;
  std::vector<std::unique_ptr<GeomAPI_ProjectPointOnSurf>> projectors_;
  int off_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: realcad_check <file.igs> [velt.dat]\n");
    return 2;
  }
  if (argc == 2) {
    IGESControl_Reader reader;
    if (reader.ReadFile(argv[1]) != IFSelect_RetDone) {
      std::fprintf(stderr, "realcad_check: Open CASCADE cannot read %s\n", argv[1]);
      return 1;
    }
    reader.TransferRoots();
    Bnd_Box box;
    BRepBndLib::Add(reader.OneShape(), box, false);
    if (box.IsVoid()) {
      std::fprintf(stderr, "realcad_check: %s holds no geometry\n", argv[1]);
      return 1;
    }
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    std::printf("%.6g\n", std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0)));
    return 0;
  }
  // Open CASCADE's free boundaries: the faces sewn, their free edges chained into wires.
  int wires = -1;
  pellum::realcad::Reference ref;
  std::vector<FaceEdge> borders;
  std::vector<BoxedFace> faces;
  double diagonal = 0;
  {
    IGESControl_Reader reader;
    if (reader.ReadFile(argv[1]) == IFSelect_RetDone) {
      reader.TransferRoots();
      ref = pellum::realcad::referenceArea(reader.OneShape());
      Bnd_Box box;
      BRepBndLib::Add(reader.OneShape(), box, false);
      if (!box.IsVoid()) diagonal = std::sqrt(box.SquareExtent());
      borders = faceEdges(reader.OneShape(), 1e-3 * diagonal);
      faces = boxedFaces(reader.OneShape(), 1e-3 * diagonal);
      // Faces of a large part may stand a little apart where they meet (a tenth of a
      // millimetre on a 40 m model): sewn within a hundred-thousandth of the diagonal, far
      // below the element sizes checked, so only real openings remain free.
      const double sewTolerance = std::max(1e-3, 1e-5 * diagonal);
      BRepBuilderAPI_Sewing sewing(sewTolerance);
      sewing.Add(reader.OneShape());
      sewing.Perform();
      Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape;
      for (int i = 1; i <= sewing.NbFreeEdges(); ++i) edges->Append(sewing.FreeEdge(i));
      Handle(TopTools_HSequenceOfShape) chained;
      ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, sewTolerance, false, chained);
      wires = chained.IsNull() ? 0 : chained->Length();
    }
  }
  pellum::testing::MeshData mesh;
  std::string error;
  if (!pellum::testing::readNastran(argv[2], mesh, error)) {
    std::fprintf(stderr, "realcad_check: %s\n", error.c_str());
    return 1;
  }
  // The mesher puts its nodes on the surfaces; the quality step's nodes in the middle of
  // a side or an element lie on its chord, off a curved face by its sag: an eighth of
  // the side where the side is as long as the radius.  A node further off than a fifth
  // of the mean side stands off the part (a strip of elements laid across a round).
  SurfaceDistance onFaces(faces, std::max(1e-5 * diagonal, 0.2 * meanSide(mesh)));
  const pellum::testing::MeshReport m =
      pellum::testing::checkMesh(mesh, [&](const std::array<double, 3>& p) { return onFaces(p); });
  const double dev = ref.area > 0 ? (m.area - ref.area) / ref.area : 0.0;
  const int partsOwn = m.nonManifold == 0 ? 0 : nonManifoldOnFaceBorders(mesh, borders, faces, 1e-3 * diagonal);
  const bool oneWay = m.nonManifold == partsOwn && m.misoriented == 0 && m.degenerate == 0;
  // A node inside another element's free edge, or free edges that close no loop, leave the
  // mesh not joined there (the borders of sheets lying on each other).
  const bool joined = m.hangingNodes == 0 && m.openFreeEdges == 0;
  const bool loops = wires >= 0 && m.freeLoops.size() == static_cast<std::size_t>(wires);
  const bool onPart = onFaces.off() == 0;
  const bool ok = oneWay && joined && loops && onPart && ref.area > 0 && std::fabs(dev) <= 0.02;
  std::printf("area %.1f against Open CASCADE's %.1f (%+.2f %%; its integral %.1f, %d of %d faces by its "
              "triangulation, the others by its adaptive integral), %d faces; %s%s; %zu free-edge loops "
              "against %d free wires; %s; %s%s\n",
              m.area, ref.area, 100.0 * dev, ref.integral, ref.triangulated, ref.faces, ref.faces,
              oneWay ? "one orientation" : "NOT CONFORMING OR NOT ONE ORIENTATION",
              joined ? "" : ", NOT JOINED (NODES INSIDE FREE EDGES OR FREE EDGES ON NO LOOP)", m.freeLoops.size(), wires,
              onPart ? "every node on the faces"
                     : ("NODES OFF THE FACES " + std::to_string(onFaces.off()) + " (up to " +
                        std::to_string(m.maxSurfDist) + ")").c_str(),
              m.summary().c_str(),
              partsOwn > 0 ? (", of the non-manifold edges " + std::to_string(partsOwn) +
                              " on the borders of as many of Open CASCADE's faces").c_str()
                           : "");
  return ok ? 0 : 1;
}
