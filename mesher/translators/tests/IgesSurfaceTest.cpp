// Surface entities: B-spline surfaces (128) and their checks, trimmed
// surfaces (144) with their boundaries, planes (108), and the translation of
// Open CASCADE's sheet-metal parts compared with Open CASCADE's own reading.
#include "IgesCompare.h"
#include "IgesTestUtil.h"
#include "SheetParts.h"

#include <gtest/gtest.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>
#include <BRep_Builder.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <functional>
#include <sstream>

using igestest::IgesBuilder;

namespace {

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The records that follow the first SURF record, up to the control points.
std::vector<std::string> surfRecords(const std::string& lin, int n) {
  std::istringstream in(lin);
  std::vector<std::string> out;
  std::string l;
  bool on = false;
  while (std::getline(in, l) && static_cast<int>(out.size()) < n) {
    if (l.rfind("SURF", 0) == 0) on = true;
    if (on) out.push_back(l);
  }
  return out;
}

// A bilinear 128 over the square 0..10 with the given knot vectors and range.
std::string bilinear(const std::string& s, const std::string& t, const std::string& range,
                     const std::string& props = "0,0,1,0,0") {
  return "1,1,1,1," + props + "," + s + "," + t + ",1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,0.,10.,0.,10.,10.,0.," + range;
}

// A surface of degree d (d + 1 control points) in u and 1 in v.
std::string highDegree(int d) {
  std::ostringstream o;
  o << d << ",1," << d << ",1,0,0,1,0,0";
  for (int i = 0; i <= d; ++i) o << ",0.";
  for (int i = 0; i <= d; ++i) o << ",1.";
  o << ",0.,0.,1.,1.";
  for (int i = 0; i < 2 * (d + 1); ++i) o << ",1.";
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i <= d; ++i) o << "," << i << ".," << 5 * j << ".," << (i % 2) << ".";
  o << ",0.,1.,0.,1.";
  return o.str();
}

struct Output {
  igestest::Result r;
  std::string lin;
};

Output translateText(const igestest::ScratchDir& dir, const IgesBuilder& b) {
  const auto file = dir / "in.igs";
  b.write(file);
  Output out{igestest::translate(dir, file), {}};
  out.lin = igestest::slurp(dir / "out.lin");
  return out;
}

}  // namespace

// Knot vectors and ranges of a B-spline surface as they are checked, clamped
// and rescaled; each case a surface standing alone.
TEST(IgesSurface128, KnotAndRangeCases) {
  struct Case {
    const char* name;
    std::string params;
    int surfaces;
    const char* message;   // in "trans.msg", or empty
    const char* uKnots;    // the first knot record, or empty
  };
  const Case cases[] = {
      {"range 1 kept", bilinear("0.,0.,1.,1.", "0.,0.,1.,1.", "0.,1.,0.,1."), 1, "", "     0.000000000E+00     0.000000000E+00     0.100000000E+01"},
      {"range 0.5 rescaled", bilinear("0.,0.,.5,.5", "0.,0.,1.,1.", "0.,.5,0.,1."), 1, "",
       "     0.000000000E+00     0.000000000E+00     0.100000000E+02"},
      {"range 1e-7 too small", bilinear("0.,0.,1.E-7,1.E-7", "0.,0.,1.,1.", "0.,1.E-7,0.,1."), 0,
       "S KNOT INTERVAL OF TYPE 128 TOO SMALL", ""},
      {"decreasing knot", bilinear("0.,0.,1.,.999", "0.,0.,1.,1.", "0.,1.,0.,1."), 0,
       "DATA ERROR IN KNOT SEQUENCE ON", ""},
      {"unclamped knots clamped", bilinear("-1.,0.,1.,2.", "-1.,0.,1.,2.", "0.,1.,0.,1."), 1, "",
       "     0.000000000E+00     0.000000000E+00     0.100000000E+01"},
      {"reversed range", bilinear("0.,0.,1.,1.", "0.,0.,1.,1.", "1.,0.,0.,1."), 1,
       "WARNNING: ERROR IN START AND END", ""},
      {"closed flag contradicted", bilinear("0.,0.,1.,1.", "0.,0.,1.,1.", "0.,1.,0.,1.", "1,0,1,0,0"), 1,
       "ERROR IN THE OPEN_CLOSE INDICATOR", ""},
      {"too many knots", "1,2000,1,1,0,0,1,0,0,0.,0.,1.,1.", 0, "THE SEG OF B-SPLINE>MAX ON P RECORD", ""},
      {"empty field", "1,1,1,1,0,0,1,0,0,,0.,1.,1.", 0, "READING ERROR ON P RECORD", ""},
      {"too many control points", "1000,499,1,1,0,0,1,0,0,0.", 0, "THE SEG OF B-SPLINE>MAX ON P RECORD", ""},
      {"degree 49", highDegree(49), 1, "", ""},
      {"degree 50", highDegree(50), 0, "ERROR IN FINDING CORNERS: P", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::ScratchDir dir("srf128");
    IgesBuilder b;
    b.add(128, c.params);
    const Output r = translateText(dir, b);
    EXPECT_EQ(r.r.IFAIL, 0);
    EXPECT_EQ(count(r.lin, "SURF"), c.surfaces);
    if (*c.message != 0) {
      EXPECT_NE(r.r.trans.find(c.message), std::string::npos) << r.r.trans;
    }
    if (c.surfaces == 1) {
      const auto rec = surfRecords(r.lin, 4);
      ASSERT_EQ(rec.size(), 4u);
      // Alone, a surface has its natural boundary: one 3-D line.
      EXPECT_EQ(rec[1], "    1    0    1     0");
      EXPECT_EQ(count(r.lin, "LINE"), 1);
      if (*c.uKnots != 0) {
        EXPECT_EQ(rec[3], c.uKnots);
      }
    }
  }
}

TEST(IgesSurface128, KindCodeAndWeights) {
  igestest::ScratchDir dir("srf128kind");
  IgesBuilder b;
  b.add(128, bilinear("0.,0.,1.,1.", "0.,0.,1.,1.", "0.,1.,0.,1.", "0,0,0,0,0"));  // rational
  b.add(128, bilinear("0.,0.,1.,1.", "0.,0.,1.,1.", "0.,1.,0.,1.", "0,0,2,0,0"));  // neither
  const Output r = translateText(dir, b);
  std::istringstream in(r.lin);
  std::vector<std::vector<std::string>> groups;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("SURF", 0) == 0) groups.emplace_back();
    if (!groups.empty()) groups.back().push_back(l);
  }
  ASSERT_EQ(groups.size(), 2u);
  ASSERT_GE(groups[1].size(), 8u);
  EXPECT_EQ(groups[0][2], "    1    1    1    1   11");
  EXPECT_EQ(groups[1][2], "    1    1    1    1    0");
  // After the knots (two records a direction): the weights only for kind 11.
  const std::string ones = "     0.100000000E+01     0.100000000E+01     0.100000000E+01";
  EXPECT_EQ(groups[0][7], ones);
  EXPECT_EQ(groups[1][7], "     0.000000000E+00     0.000000000E+00     0.000000000E+00");
}

namespace {

// A flat knot vector as Open CASCADE's distinct knots and multiplicities.
struct KnotsAndMults {
  TColStd_Array1OfReal knots;
  TColStd_Array1OfInteger mults;
};
KnotsAndMults knotsAndMults(const std::vector<double>& flat) {
  std::vector<double> k;
  std::vector<int> m;
  for (double x : flat) {
    if (!k.empty() && k.back() == x) ++m.back();
    else k.push_back(x), m.push_back(1);
  }
  KnotsAndMults r{TColStd_Array1OfReal(1, static_cast<int>(k.size())), TColStd_Array1OfInteger(1, static_cast<int>(k.size()))};
  for (size_t q = 0; q < k.size(); ++q) {
    r.knots.SetValue(static_cast<int>(q) + 1, k[q]);
    r.mults.SetValue(static_cast<int>(q) + 1, m[q]);
  }
  return r;
}

}  // namespace

// Surfaces with unclamped knots (uniform ones, as periodic B-splines are
// written) are written clamped yet keep their shape: the written surface is
// compared with Open CASCADE's evaluation of the surface as the file gives it.
TEST(IgesSurface128, UnclampedKnotsKeepTheSurface) {
  struct Case {
    const char* name;
    int deg, nu, nv;
    std::vector<double> s, t;  // knots
    bool rational;
    double u0, u1, v0, v1;     // parameter range in the file
    double inset = 0;          // the surfaces compared this far inside the range
  };
  const Case cases[] = {
      {"cubic, uniform knots, part of the v span", 3, 4, 4, {-3, -2, -1, 0, 1, 2, 3, 4}, {-3, -2, -1, 0, 1, 2, 3, 4}, false, 0, 1, 0, 0.8},
      {"cubic rational, uniform knots, three spans", 3, 6, 5, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6},
       {-1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5}, true, 0, 3, 0, 1},
      {"quadratic, clamped at the start only", 2, 5, 4, {0, 0, 0, 1, 2, 3, 4, 5}, {0, 0, 0, 1.5, 3, 3, 3}, false, 0, 3, 0, 3},
      // Spans a hundred-millionth long at the ends, as writers leave them:
      // dropped, the rest of the surface kept.
      {"cubic, spans next to no length at its ends", 3, 7, 6, {0, 0, 0, 0, 4e-8, 4e-8, 1, 2, 2, 2, 2},
       {0, 0, 0, 0, 1, 2 - 3e-8, 2, 2, 2, 2}, true, 0, 2, 0, 2, 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pole = [&](int i, int j) {
      return gp_Pnt(10.0 * i + 1.5 * j, 8.0 * j, 3.0 * std::sin(1.3 * i + 0.7 * j * j));
    };
    auto weight = [&](int i, int j) { return c.rational ? 1.0 + 0.3 * ((i + 2 * j) % 3) : 1.0; };
    std::ostringstream o;
    o.precision(12);
    o << c.nu - 1 << "," << c.nv - 1 << "," << c.deg << "," << c.deg << ",0,0," << (c.rational ? 0 : 1) << ",0,0";
    for (double k : c.s) o << "," << k;
    for (double k : c.t) o << "," << k;
    for (int j = 0; j < c.nv; ++j)
      for (int i = 0; i < c.nu; ++i) o << "," << weight(i, j);
    for (int j = 0; j < c.nv; ++j)
      for (int i = 0; i < c.nu; ++i) {
        const gp_Pnt P = pole(i, j);
        o << "," << P.X() << "," << P.Y() << "," << P.Z();
      }
    o << "," << c.u0 << "," << c.u1 << "," << c.v0 << "," << c.v1;
    igestest::ScratchDir dir("srf128unclamped");
    IgesBuilder b;
    b.add(128, o.str());
    const Output r = translateText(dir, b);
    EXPECT_EQ(r.r.trans.find("THE SURFACE MAY DEVIATE"), std::string::npos) << r.r.trans;
    const igestest::Surf w = igestest::firstSurf(r.lin);
    ASSERT_TRUE(w.found);
    for (int k = 1; k <= w.M1; ++k) EXPECT_EQ(w.S[static_cast<size_t>(k)], w.S[0]);
    for (int k = 1; k <= w.M2; ++k) EXPECT_EQ(w.T[w.T.size() - 1 - static_cast<size_t>(k)], w.T.back());
    // No knot is repeated beyond the degree plus one.
    for (const auto& [knots, deg] : {std::pair{w.S, w.M1}, std::pair{w.T, w.M2}})
      for (double k : knots) EXPECT_LE(std::count(knots.begin(), knots.end(), k), deg + 1) << k;

    // Open CASCADE's surface on the knots as given (each of multiplicity one
    // where they differ).
    TColgp_Array2OfPnt poles(1, c.nu, 1, c.nv);
    TColStd_Array2OfReal weights(1, c.nu, 1, c.nv);
    for (int i = 0; i < c.nu; ++i)
      for (int j = 0; j < c.nv; ++j) {
        poles.SetValue(i + 1, j + 1, pole(i, j));
        weights.SetValue(i + 1, j + 1, weight(i, j));
      }
    const KnotsAndMults ku = knotsAndMults(c.s), kv = knotsAndMults(c.t);
    const Handle(Geom_BSplineSurface) occ = new Geom_BSplineSurface(poles, weights, ku.knots, kv.knots, ku.mults, kv.mults, c.deg, c.deg);

    // The written range is the file's (a knot range below 1 would be rescaled).
    EXPECT_NEAR(w.U0, c.u0, 1e-5);
    EXPECT_NEAR(w.U1, c.u1, 1e-5);
    EXPECT_NEAR(w.V0, c.v0, 1e-5);
    EXPECT_NEAR(w.V1, c.v1, 1e-5);
    double worst = 0;
    for (int a = 0; a <= 8; ++a)
      for (int d = 0; d <= 8; ++d) {
        const double u = c.u0 + c.inset + (c.u1 - c.u0 - 2 * c.inset) * a / 8,
                     v = c.v0 + c.inset + (c.v1 - c.v0 - 2 * c.inset) * d / 8;
        const gp_Pnt q = occ->Value(u, v);
        const igestest::Point p = w.at(u, v);
        worst = std::max(worst, q.Distance(gp_Pnt(p[0], p[1], p[2])));
      }
    EXPECT_LT(worst, 1e-3);
  }
}

namespace {

// A trimmed surface on the bilinear square 0..10 x 0..10 (parameters 0..1):
// an outer loop and one hole, each a composite of lines in parameter space
// (BPTR) with its model-space copy (CPTR).
IgesBuilder trimmed(const std::vector<std::array<float, 2>>& outer, const std::vector<std::array<float, 2>>& hole,
                    bool modelOnly = false) {
  IgesBuilder b;
  igestest::Entity srf;
  srf.type = 128;
  srf.params = bilinear("0.,0.,1.,1.", "0.,0.,1.,1.", "0.,1.,0.,1.");
  srf.subord = 1;
  auto loop = [&](const std::vector<std::array<float, 2>>& p, float scale) {
    std::string members;
    for (size_t i = 0; i < p.size(); ++i) {
      const auto& a = p[i];
      const auto& c = p[(i + 1) % p.size()];
      igestest::Entity l;
      l.type = 110;
      l.subord = 1;
      std::ostringstream o;
      o << a[0] * scale << "," << a[1] * scale << ",0.," << c[0] * scale << "," << c[1] * scale << ",0.";
      l.params = o.str();
      members += "," + std::to_string(b.add(l));
    }
    igestest::Entity cc;
    cc.type = 102;
    cc.subord = 1;
    cc.params = std::to_string(p.size()) + members;
    return b.add(cc);
  };
  const int sde = b.add(srf);
  auto curveOn = [&](const std::vector<std::array<float, 2>>& p) {
    const int bp = modelOnly ? 0 : loop(p, 1.0f), cp = loop(p, 10.0f);
    igestest::Entity c;
    c.type = 142;
    c.subord = 1;
    c.params = "1," + std::to_string(sde) + "," + std::to_string(bp) + "," + std::to_string(cp) + ",1";
    return b.add(c);
  };
  const int o = curveOn(outer);
  std::string params = std::to_string(sde) + ",1," + (hole.empty() ? "0" : "1") + "," + std::to_string(o);
  if (!hole.empty()) params += "," + std::to_string(curveOn(hole));
  b.add(144, params);
  return b;
}

}  // namespace

TEST(IgesSurface144, LoopsInParameterSpace) {
  igestest::ScratchDir dir("srf144");
  const Output r = translateText(dir, trimmed({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{.4f, .4f}, {.6f, .4f}, {.6f, .6f}, {.4f, .6f}}));
  ASSERT_EQ(r.r.IFAIL, 0);
  EXPECT_EQ(count(r.lin, "SURF"), 1);
  const auto rec = surfRecords(r.lin, 2);
  EXPECT_EQ(rec[1], "    1    1    4     0");
  // Two 3-D loops and two (u, v) loops, nothing else: the curves and the
  // surface are owned by the trimmed surface.
  EXPECT_EQ(r.r.lin.lines.size(), 4u);
  ASSERT_GE(r.r.lin.lines.size(), 4u);
  const auto& hole3d = r.r.lin.lines[1].pts;
  ASSERT_EQ(hole3d.size(), 5u);
  EXPECT_NEAR(hole3d[0][0], 4.0, 1e-5);
  EXPECT_NEAR(hole3d[2][1], 6.0, 1e-5);
  const auto& holeUv = r.r.lin.lines[3].pts;
  EXPECT_NEAR(holeUv[2][0], 0.6, 1e-6);
  EXPECT_EQ(holeUv.front(), holeUv.back());
}

// Only model-space curves (no BPTR): the loops are projected onto the surface.
TEST(IgesSurface144, LoopsInModelSpaceProjected) {
  igestest::ScratchDir dir("srf144ms");
  const Output r = translateText(dir, trimmed({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{.4f, .4f}, {.6f, .4f}, {.6f, .6f}, {.4f, .6f}}, true));
  ASSERT_EQ(r.r.IFAIL, 0);
  EXPECT_EQ(count(r.lin, "SURF"), 1) << r.r.trans;
  const auto rec = surfRecords(r.lin, 2);
  ASSERT_EQ(rec.size(), 2u);
  EXPECT_EQ(rec[1], "    1    1    4     0");
  ASSERT_EQ(r.r.lin.lines.size(), 4u);
  // The hole's model points (4..6) found their parameters (0.4..0.6).
  const auto& hole3d = r.r.lin.lines[1].pts;
  const auto& holeUv = r.r.lin.lines[3].pts;
  ASSERT_EQ(hole3d.size(), holeUv.size());
  for (size_t i = 0; i < holeUv.size(); ++i) {
    EXPECT_NEAR(holeUv[i][0] * 10.0, hole3d[i][0], 1e-3);
    EXPECT_NEAR(holeUv[i][1] * 10.0, hole3d[i][1], 1e-3);
  }
  EXPECT_EQ(holeUv.front(), holeUv.back());
}

TEST(IgesSurface144, BadBoundariesSkipTheSurface) {
  struct Case {
    const char* name;
    std::vector<std::array<float, 2>> outer;
    const char* message;
  };
  const Case cases[] = {
      {"outside the domain", {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, "outside the domain of p record"},
      {"degenerate loop", {{0, 0}, {1, 0}, {0.5f, 0}}, "DEGENERATE BOUNDARY LOOP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::ScratchDir dir("srf144bad");
    std::vector<std::string> console;
    const Output r = translateText(dir, trimmed(c.outer, {}));
    EXPECT_EQ(r.r.IFAIL, 0);
    EXPECT_EQ(count(r.lin, "SURF"), 0);
    EXPECT_NE(r.r.trans.find(c.message), std::string::npos) << r.r.trans;
  }
}

TEST(IgesSurface144, ZeroAreaSurfaceSkipped) {
  igestest::ScratchDir dir("srf144zero");
  IgesBuilder b;
  b.add(128, "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
             "5.,5.,5.,5.,5.,5.,5.,5.,5.,5.,5.,5.,0.,1.,0.,1.");
  const Output r = translateText(dir, b);
  EXPECT_EQ(count(r.lin, "SURF"), 0);
  EXPECT_NE(r.r.trans.find("SKIPPED: ZERO AREA"), std::string::npos);
}

TEST(IgesPlane108, UnboundedPlaneIsASquarePatch) {
  igestest::ScratchDir dir("plane108");
  IgesBuilder b;
  b.add(108, "0.,0.,1.,5.,0,1.,2.,0.,1.");
  b.add(108, "0.,0.,0.,5.,0,1.,2.,0.,1.");  // degenerate: skipped
  const Output r = translateText(dir, b);
  EXPECT_EQ(count(r.lin, "SURF"), 1);
  ASSERT_EQ(r.r.lin.lines.size(), 3u);
  const auto& outline = r.r.lin.lines[0].pts;
  ASSERT_EQ(outline.size(), 5u);
  const double h = 1000.1 * std::sqrt(2.0);
  EXPECT_NEAR(outline[0][0], 1.0, 1e-2);
  EXPECT_NEAR(outline[0][1], 2.0 - h, 1e-2);
  EXPECT_NEAR(outline[0][2], 5.0, 1e-4);
  EXPECT_EQ(r.r.lin.lines[1].pts.size(), 2u);
}

// Open CASCADE's sheet-metal parts, written as B-spline faces, as they are
// (surfaces of revolution and planes under trimmed surfaces) and as B-rep
// shells (faces over planes, cylinders, cones, spheres and surfaces of
// revolution, loops of edge and vertex lists): every face translated, and the
// translation agrees with Open CASCADE's reading face by face (surface points,
// boundaries, trimmed areas).
TEST(IgesSurfaceOcct, SheetPartsAgreeWithOpenCascade) {
  using sheetparts::Writing;
  struct Part {
    const char* name;
    std::function<void(const std::filesystem::path&)> write;
  };
  const Part parts[] = {
      {"plate.igs", sheetparts::writePlateWithHole},
      {"cylcup.igs", sheetparts::writeCylinderCup},
      {"dome.igs", sheetparts::writeDome},
      {"flatcup.igs", [](const std::filesystem::path& f) { sheetparts::writeFlatBottomCup(f); }},
      {"conecup.igs", [](const std::filesystem::path& f) { sheetparts::writeConicalCup(f); }},
      {"flangeddome.igs", [](const std::filesystem::path& f) { sheetparts::writeFlangedDome(f); }},
      {"uchannel.igs", [](const std::filesystem::path& f) { sheetparts::writeUChannel(f); }},
      {"hat.igs", [](const std::filesystem::path& f) { sheetparts::writeHatSection(f); }},
      {"panel.igs", [](const std::filesystem::path& f) { sheetparts::writeFreeformPanel(f); }},
      {"square_cup.igs", [](const std::filesystem::path& f) {
         std::filesystem::copy_file(std::filesystem::path(DREVANTO_SOURCE_DIR) / "examples/square_cup.igs", f);
       }},
  };
  for (const auto mode : {Writing::NurbsFaces, Writing::Faces, Writing::Brep}) {
    sheetparts::setWriting(mode);
    for (const Part& p : parts) {
      // The example part is a file as it stands.
      if (std::string(p.name) == "square_cup.igs" && mode != Writing::NurbsFaces) continue;
      SCOPED_TRACE(std::string(p.name) + (mode == Writing::Brep ? " (B-rep)" : mode == Writing::Faces ? " (faces)" : ""));
      igestest::ScratchDir dir("occt-compare");
      p.write(dir / p.name);
      const auto rep = igescompare::compare(dir / p.name, dir.path());
      EXPECT_TRUE(rep.ok) << igescompare::describe(rep);
      EXPECT_GT(rep.surfaces, 0);
      EXPECT_EQ(rep.surfaces, rep.occtFaces);
    }
  }
  sheetparts::setWriting(Writing::NurbsFaces);
}

// Faces on offset surfaces and on a torus written by Open CASCADE, as trimmed
// surfaces (offsets of surfaces of revolution) and as B-rep faces (offsets of
// cylinders and spheres, a torus surface): one surface each, its points at the
// offset radius or on the torus; the trimmed faces agree with Open CASCADE's
// reading (it reads no face of its own B-rep offset file).
TEST(IgesSurfaceOcct, OffsetsAndToriOnTheirAnalyticSurfaces) {
  using sheetparts::Writing;
  const auto fromAxis = [](const igestest::Point& p) { return std::hypot(p[0], p[1]); };
  const auto fromOrigin = [](const igestest::Point& p) { return std::hypot(p[0], p[1], p[2]); };
  const auto fromRing = [](const igestest::Point& p) { return std::hypot(std::hypot(p[0], p[1]) - 40.0, p[2]); };
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> write;
    std::function<double(const igestest::Point&)> radius;
    double expected;
    Writing mode;
    double tol;
  } cases[] = {
      {"cylinder +5", [](const auto& f) { sheetparts::writeOffsetCylinder(f, 5); }, fromAxis, 45, Writing::Faces, 1e-4},
      {"cylinder -5", [](const auto& f) { sheetparts::writeOffsetCylinder(f, -5); }, fromAxis, 35, Writing::Faces, 1e-4},
      {"cylinder +5", [](const auto& f) { sheetparts::writeOffsetCylinder(f, 5); }, fromAxis, 45, Writing::Brep, 1e-4},
      {"cylinder -5", [](const auto& f) { sheetparts::writeOffsetCylinder(f, -5); }, fromAxis, 35, Writing::Brep, 1e-4},
      // The generatrix of the trimmed sphere is an arc, sampled into chords.
      {"sphere +3", [](const auto& f) { sheetparts::writeOffsetSphere(f, 3); }, fromOrigin, 53, Writing::Faces, 5e-3},
      {"sphere +3", [](const auto& f) { sheetparts::writeOffsetSphere(f, 3); }, fromOrigin, 53, Writing::Brep, 1e-4},
      {"torus", sheetparts::writeTorusPatch, fromRing, 6, Writing::Faces, 5e-3},
      {"torus", sheetparts::writeTorusPatch, fromRing, 6, Writing::Brep, 1e-4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.mode == Writing::Brep ? " (B-rep)" : " (faces)"));
    igestest::ScratchDir dir("offset-occt");
    sheetparts::setWriting(c.mode);
    c.write(dir / "part.igs");
    sheetparts::setWriting(Writing::NurbsFaces);
    const igestest::Result r = igestest::translate(dir, dir / "part.igs");
    ASSERT_EQ(r.summary.surfaces, 1) << r.trans;
    EXPECT_EQ(r.summary.leftOut(), 0) << r.trans;
    const igestest::Surf s = igestest::firstSurf(igestest::slurp(dir / "out.lin"));
    ASSERT_TRUE(s.found);
    double worst = 0;
    for (int j = 0; j <= 24; ++j)
      for (int i = 0; i <= 24; ++i)
        worst = std::max(worst, std::fabs(c.radius(s.at(s.U0 + (s.U1 - s.U0) * i / 24.0, s.V0 + (s.V1 - s.V0) * j / 24.0)) -
                                          c.expected));
    EXPECT_LT(worst, c.tol);
    if (c.mode == Writing::Faces || std::string(c.name) == "torus") {
      const auto rep = igescompare::compare(dir / "part.igs", dir.path());
      EXPECT_TRUE(rep.ok) << igescompare::describe(rep);
    }
  }
}

namespace {

// A shape of one face written in B-rep mode, translated into one surface with
// nothing left out: the comparison with Open CASCADE's reading of the file.
igescompare::Report translateBrepFace(const TopoDS_Shape& shape, const char* scratch) {
  igestest::ScratchDir dir(scratch);
  sheetparts::setWriting(sheetparts::Writing::Brep);
  sheetparts::writeShape(shape, dir / "part.igs");
  sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
  const igestest::Result r = igestest::translate(dir, dir / "part.igs");
  EXPECT_EQ(r.summary.surfaces, 1) << r.trans;
  EXPECT_EQ(r.summary.leftOut(), 0) << r.trans;
  return igescompare::compare(dir / "part.igs", dir.path());
}

// A shape of one face written in B-rep mode: translated into one surface with
// nothing left out, in agreement with Open CASCADE's reading of the file.
void expectBrepFaceAgrees(const TopoDS_Shape& shape, const char* scratch) {
  const auto rep = translateBrepFace(shape, scratch);
  EXPECT_TRUE(rep.ok) << igescompare::describe(rep);
}

}  // namespace

// B-rep faces on analytic surfaces that solids carry at sharp corners and
// countersinks: a horn torus (both radii 10) and a spindle torus (a domed
// screw head: major radius 8.25, minor 54.87), each face on the outer part of
// its tube, and a cone face that lies beyond the apex on the other nappe
// (radius 7.5 at the location, half-angle 45 degrees, the face between 12
// and 20 mm behind it). Faces that run across the reference direction of
// their surface (the rounded end of a slotted plate: half a cylinder about
// it; a band of a sphere and a quarter of a torus likewise) lie across the
// seam of a surface started there. A domed screw head lies on the inner
// sheet of a spindle torus, the part of the tube beyond the axis. Each face
// is translated and agrees with Open CASCADE's reading of the same file. A
// whole sphere (a ball bearing's ball) is bounded by its seam edge alone, run
// from pole to pole and back: it keeps its seam there and its loop goes round
// the whole parameter range.
TEST(IgesSurfaceOcct, TorusAndConeFacesOfSolids) {
  const gp_Ax3 axis(gp::XOY());
  const struct {
    const char* name;
    Handle(Geom_Surface) surface;
    double u0, u1, v0, v1;
  } cases[] = {
      {"horn torus", new Geom_ToroidalSurface(axis, 10, 10), 0, 1.5, -1.2, 1.2},
      {"spindle torus", new Geom_ToroidalSurface(axis, 8.25, 54.873718664), 0, 6.2831853, 0.05, 0.3},
      {"cone beyond its apex", new Geom_ConicalSurface(axis, M_PI / 4, 7.5), 0, 6.2831853, -20, -12},
      {"cone flat as a ring", new Geom_ConicalSurface(axis, 89.999995 * M_PI / 180, 41.5), 0, 4, 2, 15},
      {"half cylinder across the seam", new Geom_CylindricalSurface(axis, 30), -M_PI / 2, M_PI / 2, 0, 20},
      {"sphere band across the seam", new Geom_SphericalSurface(axis, 15), -1.0, 2.0, -0.6, 0.9},
      {"torus across the seam", new Geom_ToroidalSurface(axis, 20, 4), -0.8, 0.8, -1.0, 2.0},
      {"domed head on the inner sheet of a spindle torus", new Geom_ToroidalSurface(axis, 8.25, 54.873718664), 0.3,
       1.8, 4.37, 4.53},
      {"whole sphere", new Geom_SphericalSurface(gp_Ax3(gp_Pnt(-72.5, -33.1, 0), gp::DZ()), 2), 0, 2 * M_PI,
       -M_PI / 2, M_PI / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectBrepFaceAgrees(BRepBuilderAPI_MakeFace(c.surface, c.u0, c.u1, c.v0, c.v1, 1e-7).Face(), "solid-faces");
  }
}

// The rounded corner of a sheet between two slanted cuts: a quarter of a
// cylinder of radius 0.5 that ends on the surface's reference direction,
// cut off by two slanted planes (elliptic edges whose points fall on either
// side of that direction). The face keeps to its quarter; the seam of the
// converted cylinder lies away from it.
TEST(IgesSurfaceOcct, QuarterCylinderEndingOnTheReferenceDirection) {
  const gp_Pnt o(32.5, 33.5, 176);
  TopoDS_Shape part = BRepPrimAPI_MakeCylinder(gp_Ax2(o.Translated({0, 0, 5}), -gp::DZ(), gp::DX()), 0.5, 40).Shape();
  const struct {
    gp_Pnt at;
    gp_Dir normal;
    gp_Pnt away;
  } cuts[] = {{o, gp_Dir(-0.3, 0.2, 1), o.Translated({0, 0, 10})},
              {o.Translated({0, 0, -21}), gp_Dir(0.4, -0.1, 1), o.Translated({0, 0, -40})},
              {o, gp::DX(), o.Translated({-10, 0, 0})},
              {o, gp::DY(), o.Translated({0, -10, 0})}};
  for (const auto& c : cuts) {
    const TopoDS_Face plane = BRepBuilderAPI_MakeFace(gp_Pln(c.at, c.normal), -50, 50, -50, 50).Face();
    part = BRepAlgoAPI_Cut(part, BRepPrimAPI_MakeHalfSpace(plane, c.away).Solid()).Shape();
  }
  TopoDS_Face face;
  for (TopExp_Explorer e(part, TopAbs_FACE); e.More(); e.Next())
    if (BRepAdaptor_Surface(TopoDS::Face(e.Current())).GetType() == GeomAbs_Cylinder) face = TopoDS::Face(e.Current());
  ASSERT_FALSE(face.IsNull());
  expectBrepFaceAgrees(face, "quarter-cylinder");
}

// A ball fused onto the top of a cube: the cap of the sphere above the cube
// is bounded by a circle, the seam edge up to the pole and back, and the pole;
// its loop starts up the seam. The seam's two runs lie on the two sides of
// the seam and the loop runs along the pole between them: the cap is whole.
TEST(IgesSurfaceOcct, SphereCapWhoseLoopStartsUpTheSeam) {
  const TopoDS_Shape part = BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(1, 1, 1).Shape(),
                                             BRepPrimAPI_MakeSphere(gp_Pnt(0.6, 0.6, 0.6), 0.5).Shape())
                                .Shape();
  TopoDS_Face cap;
  for (TopExp_Explorer e(part, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face f = TopoDS::Face(e.Current());
    if (BRepAdaptor_Surface(f).GetType() == GeomAbs_Sphere && BRepAdaptor_Surface(f).LastVParameter() > 1.5) cap = f;
  }
  ASSERT_FALSE(cap.IsNull());
  expectBrepFaceAgrees(cap, "sphere-cap");
}

// A small slotted head: a torus ring (radii 12 and 5) with a slot 2.5 wide
// cut across its top, written in both flavours. The slot's walls cut the
// torus along curves that bend in its (u, v) but hardly in space, so the
// points the writer gives them stand far apart; the (u, v) boundary between
// them must still follow the edge, not bow across it (the mesher puts its
// nodes along it, and the wall's nodes lie on the edge).
TEST(IgesSurfaceOcct, SlotWallEdgesOnATorusFollowedBetweenTheirPoints) {
  const TopoDS_Shape quarter = BRepAlgoAPI_Common(BRepPrimAPI_MakeTorus(12, 5).Shape(),
                                                 BRepPrimAPI_MakeBox(gp_Pnt(1, 1, 0.5), 20, 20, 10).Shape())
                                   .Shape();
  const TopoDS_Shape head =
      BRepAlgoAPI_Cut(quarter, BRepPrimAPI_MakeBox(gp_Pnt(0, 8, 2), 20, 2.5, 10).Shape()).Shape();
  for (const auto w : {sheetparts::Writing::NurbsFaces, sheetparts::Writing::Brep}) {
    SCOPED_TRACE(w == sheetparts::Writing::Brep ? "B-rep" : "faces");
    igestest::ScratchDir dir("slotted-torus");
    sheetparts::setWriting(w);
    sheetparts::writeShape(head, dir / "part.igs");
    sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
    const auto rep = igescompare::compare(dir / "part.igs", dir.path());
    EXPECT_TRUE(rep.ok) << igescompare::describe(rep);
    for (const auto& f : rep.faces) EXPECT_LT(f.uvOnEdges, f.edgesOnBoundary + 0.01) << "surface " << f.index << "\n" << igescompare::describe(rep);
  }
}

// A ball with a bite cut out of its side across the seam, clear of both
// poles: its face runs from the bite up the seam into each pole and back down
// the seam's other side. The face lies all round the axis; its seam stays on
// the seam edge and the face keeps all but the bite.
TEST(IgesSurfaceOcct, BallBittenAcrossItsSeam) {
  const TopoDS_Shape bitten = BRepAlgoAPI_Cut(BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 13), 11.95).Shape(),
                                              BRepPrimAPI_MakeBox(gp_Pnt(5, -3, 8), 20, 11, 10).Shape())
                                  .Shape();
  TopoDS_Face ball;
  for (TopExp_Explorer e(bitten, TopAbs_FACE); e.More(); e.Next())
    if (BRepAdaptor_Surface(TopoDS::Face(e.Current())).GetType() == GeomAbs_Sphere) ball = TopoDS::Face(e.Current());
  ASSERT_FALSE(ball.IsNull());
  expectBrepFaceAgrees(ball, "bitten-ball");
}

// A ball drilled through off its centre, the bore turned so that its rim
// crosses the sphere's seam by a sliver: the sphere's face has one loop that
// runs up the seam into each pole, round it and back down the seam's other
// side, and around the bore from one side of the seam to the other. The
// rim's points a little off the seam lie nearest to grid points on the
// seam's far side; they are found on their own side. Written as surfaces of
// revolution and as B-rep faces on a sphere, every face agrees with Open
// CASCADE's reading.
TEST(IgesSurfaceOcct, SphereCutAcrossItsSeam) {
  using sheetparts::Writing;
  const TopoDS_Shape ball = BRepPrimAPI_MakeSphere(12).Shape();
  // The bore's axis is turned off the seam's plane: its rim crosses the seam
  // by a sliver only.
  const gp_Dir along(std::cos(0.2), -std::sin(0.2), 0);
  const TopoDS_Shape bore =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-20 * along.X(), -20 * along.Y(), 3), along), 3, 40).Shape();
  const TopoDS_Shape drilled = BRepAlgoAPI_Cut(ball, bore).Shape();
  for (Writing mode : {Writing::Faces, Writing::Brep}) {
    SCOPED_TRACE(mode == Writing::Brep ? "B-rep" : "faces");
    igestest::ScratchDir dir("drilled-ball");
    sheetparts::setWriting(mode);
    sheetparts::writeShape(drilled, dir / "part.igs");
    sheetparts::setWriting(Writing::NurbsFaces);
    const igestest::Result r = igestest::translate(dir, dir / "part.igs");
    EXPECT_EQ(r.summary.leftOut(), 0) << r.trans;
    const auto rep = igescompare::compare(dir / "part.igs", dir.path());
    EXPECT_TRUE(rep.ok) << igescompare::describe(rep);
  }
}

// A shell whose faces run against their B-spline surfaces: a band all round
// a B-spline cylinder (its seam an edge of the face), the same band on a
// surface that runs round in its second direction, and a cover's rim fillet
// (rational quarter arcs across, long parameter ranges), on which the
// projection of the model-space loops went astray. Each face's loops come
// from its parameter-space curves, turned with the surface, and agree with
// Open CASCADE.
TEST(IgesSurfaceOcct, ShellFacesAgainstTheirBsplineSurfaces) {
  const Handle(Geom_BSplineSurface) round =
      GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(
          new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), 160), 0.0, 2 * M_PI, 0.0, 30.0));
  Handle(Geom_BSplineSurface) across = Handle(Geom_BSplineSurface)::DownCast(round->Copy());
  across->ExchangeUV();
  // A fillet round a cover's rim: the tube's quarter arc in u, the way round
  // in v, both parameters running to 754.
  Handle(Geom_BSplineSurface) fillet = GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(
      new Geom_ToroidalSurface(gp_Ax3(gp::XOY()), 150, 9.2), 0.0, 2 * M_PI, 0.0, M_PI / 2));
  fillet->ExchangeUV();
  for (const bool inU : {true, false}) {
    TColStd_Array1OfReal k(1, inU ? fillet->NbUKnots() : fillet->NbVKnots());
    inU ? fillet->UKnots(k) : fillet->VKnots(k);
    const double a = k(k.Lower()), e = k(k.Upper());
    for (int i = k.Lower(); i <= k.Upper(); ++i) k(i) = (k(i) - a) / (e - a) * 753.982236862;
    inU ? fillet->SetUKnots(k) : fillet->SetVKnots(k);
  }
  double u0, u1, v0, v1;
  round->Bounds(u0, u1, v0, v1);
  const struct {
    const char* name;
    Handle(Geom_BSplineSurface) surface;
    double u0, u1, v0, v1;
  } cases[] = {
      {"round in u", round, u0, u1, v0, v1},
      {"round in v", across, v0, v1, u0, u1},
      {"fillet", fillet, 0, 753.982236862, 0, 753.982236862},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TopoDS_Shell shell;
    BRep_Builder bb;
    bb.MakeShell(shell);
    bb.Add(shell, BRepBuilderAPI_MakeFace(c.surface, c.u0, c.u1, c.v0, c.v1, 1e-7).Face().Reversed());
    expectBrepFaceAgrees(shell, "reversed-faces");
  }
}

// The top of a block 3 m square drilled through by a hole of 500 (a plant's
// floor plate): the hole's edge is a whole circle. Its points were sampled as
// a sum of angle steps that ended 0.005 off the first point, so the circle was
// not taken as closed and the edge round it became a stretch of no length:
// the face lost its hole. Its trimmed area is Open CASCADE's within the sag of
// the circle's 40 chords (1.5 here, more than the comparison's chord tolerance).
TEST(IgesSurfaceOcct, LargePlateWithARoundHole) {
  const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 3000, 3000, 2000).Shape();
  const TopoDS_Shape bore =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1200, 1500, -100), gp::DZ()), 500, 2200).Shape();
  const TopoDS_Shape drilled = BRepAlgoAPI_Cut(block, bore).Shape();
  TopoDS_Shape top;
  for (TopExp_Explorer e(drilled, TopAbs_FACE); e.More(); e.Next()) {
    BRepAdaptor_Surface a(TopoDS::Face(e.Current()));
    if (a.GetType() == GeomAbs_Plane && std::fabs(a.Plane().Location().Z() - 2000) < 1e-6) top = e.Current();
  }
  ASSERT_FALSE(top.IsNull());
  const auto rep = translateBrepFace(top, "large-plate-hole");
  ASSERT_EQ(rep.faces.size(), 1u) << igescompare::describe(rep);
  EXPECT_NEAR(rep.faces[0].area, rep.faces[0].occtArea, 1e-3 * rep.faces[0].occtArea) << igescompare::describe(rep);
  EXPECT_NEAR(rep.faces[0].occtArea, 9e6 - M_PI * 500 * 500, 1.0);
}

// A strip 50 x 2 on a plane whose reference direction runs across it at 45
// degrees: its patch lies diagonally, the strip a thin band across the
// patch's parameter range. Its area is that of the strip, as Open CASCADE has it.
TEST(IgesSurfaceOcct, ThinStripAcrossItsPlanePatch) {
  const gp_Pln plane(gp_Ax3(gp_Pnt(0, 0, 0), gp::DZ(), gp_Dir(1, 1, 0)));
  const TopoDS_Wire strip =
      BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(50, 0, 0), gp_Pnt(50, 2, 0), gp_Pnt(0, 2, 0), true).Wire();
  expectBrepFaceAgrees(BRepBuilderAPI_MakeFace(plane, strip).Face(), "thin-strip");
}

// A loop across a span of its surface one unit of v long that holds most of
// the surface, as a Rhino file gave one: the profile runs 1 mm for each unit
// of v, then 490 mm within one unit (a parabola from (100, 0) over (300, 200)
// to (500, 0) in x and z), then 1 mm a unit again. The loop is a rectangle in
// (u, v) up to the span and a diagonal across it. Its area is known in closed
// form (the rectangle's 4800 and the span's share, 60 (1 - t) |S'(t)| over t):
// the written loop and Open CASCADE's reading both give it; the comparison
// measures every span of the knots with rows of its own (with rows over the
// whole range the span fell between two of them).
TEST(IgesSurfaceOcct, LoopAcrossAShortSpanHoldingMostOfTheSurface) {
  igestest::IgesBuilder b;
  const double profile[7][2] = {{0, 0}, {50, 0}, {100, 0}, {300, 200}, {500, 0}, {550, 0}, {600, 0}};
  std::ostringstream srf;
  srf << "1,6,1,2,0,0,1,0,0,0.,0.,100.,100.,0.,0.,0.,100.,100.,101.,101.,200.,200.,200.";
  for (int k = 0; k < 14; ++k) srf << ",1.";
  for (const auto& p : profile)
    for (double y : {0.0, 100.0}) srf << "," << p[0] << ".," << y << ".," << p[1] << ".";
  srf << ",0.,100.,0.,200.";
  const int surface = b.add(igestest::dependent(128, srf.str()));
  const double corners[5][2] = {{20, 20}, {80, 20}, {80, 100}, {20, 101}, {20, 20}};
  std::string members = "4";
  for (int i = 0; i < 4; ++i) {
    char line[160];
    std::snprintf(line, sizeof line, "1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,%g,%g,0.,%g,%g,0.,0.,1.", corners[i][0],
                  corners[i][1], corners[i + 1][0], corners[i + 1][1]);
    members += "," + std::to_string(b.add(igestest::dependent(126, line)));
  }
  const int loop = b.add(igestest::dependent(102, members));
  const int curve = b.add(igestest::dependent(142, "1," + std::to_string(surface) + "," + std::to_string(loop) + ",0,1"));
  b.add(144, std::to_string(surface) + ",1,0," + std::to_string(curve));
  igestest::ScratchDir dir("short-span");
  b.write(dir / "part.igs");
  double span = 0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    const double s = (i + 0.5) / n;
    span += 60 * (1 - s) * 400 * std::sqrt(1 + (1 - 2 * s) * (1 - 2 * s)) / n;
  }
  const double exact = 4800 + span;  // 18573.5
  const auto rep = igescompare::compare(dir / "part.igs", dir.path());
  ASSERT_EQ(rep.faces.size(), 1u) << igescompare::describe(rep);
  EXPECT_NEAR(rep.faces[0].area, exact, 0.001 * exact) << igescompare::describe(rep);
  EXPECT_NEAR(rep.faces[0].occtArea, exact, 0.001 * exact);
  // The written loop lies on the face's edges (Open CASCADE's edges made from the
  // (u, v) curves stray from the surface within the span: not measured the other way).
  EXPECT_LT(rep.faces[0].boundaryOnEdges, rep.chordTol);
}

// A box whose shell gives every face pointing into it, held by its solid
// turned (the solid's shell flag 0): the faces are turned with the shell and
// point out of the box, as in Open CASCADE's reading of the file.
TEST(IgesSurfaceOcct, SolidWithItsShellTurned) {
  TopoDS_Shell inward;
  BRep_Builder bb;
  bb.MakeShell(inward);
  for (TopExp_Explorer e(BRepPrimAPI_MakeBox(gp_Pnt(1, 2, 3), 20, 10, 5).Shape(), TopAbs_FACE); e.More(); e.Next())
    bb.Add(inward, e.Current().Reversed());
  TopoDS_Solid solid;
  bb.MakeSolid(solid);
  bb.Add(solid, inward.Reversed());
  igestest::ScratchDir dir("turned-shell");
  sheetparts::setWriting(sheetparts::Writing::Brep);
  sheetparts::writeShape(solid, dir / "part.igs");
  sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
  // The solid's parameter line carries the shell's flag 0.
  const std::string text = igestest::slurp(dir / "part.igs");
  const size_t at = text.find("\n186,");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(text.substr(text.find(',', at + 5), 3), ",0,") << text.substr(at + 1, 20);
  const igestest::Result r = igestest::translate(dir, dir / "part.igs");
  EXPECT_EQ(r.summary.surfaces, 6) << r.trans;
  EXPECT_EQ(r.summary.leftOut(), 0) << r.trans;
  const auto rep = igescompare::compare(dir / "part.igs", dir.path());
  EXPECT_TRUE(rep.ok) << igescompare::describe(rep);
  int checked = 0;
  for (const auto& f : rep.faces) checked += f.normal != 0;
  EXPECT_EQ(checked, 6);
}

// The corners of the square 0.2 .. 0.8 of the unit square, the first again at the end.
const float kSquareLoop[5][2] = {{.2f, .2f}, {.8f, .2f}, {.8f, .8f}, {.2f, .8f}, {.2f, .2f}};

// A bounded surface (143) on the bilinear square: one boundary (141) of four
// model-space lines, each with its parameter-space line; TYPE 1 follows the
// parameter-space curves, TYPE 0 the model-space ones (the second of them
// given against the boundary's sense).
TEST(IgesSurface143, BoundedSurfaceInBothSpaces) {
  for (int type : {1, 0}) {
    SCOPED_TRACE(type);
    igestest::ScratchDir dir("srf143");
    IgesBuilder b;
    const int sde = b.add(igestest::dependent(128, bilinear("0.,0.,1.,1.", "0.,0.,1.,1.", "0.,1.,0.,1.")));
    const auto& c = kSquareLoop;
    std::string curves;
    for (int i = 0; i < 4; ++i) {
      auto line = [&](float scale, bool reversed) {
        igestest::Entity l;
        l.type = 110;
        l.subord = 1;
        const float* a = c[reversed ? i + 1 : i];
        const float* e = c[reversed ? i : i + 1];
        std::ostringstream o;
        o << a[0] * scale << "," << a[1] * scale << ",0.," << e[0] * scale << "," << e[1] * scale << ",0.";
        l.params = o.str();
        return b.add(l);
      };
      const int model = line(10.0f, i == 1), param = line(1.0f, false);
      curves += "," + std::to_string(model) + "," + (i == 1 ? "2" : "1") + ",1," + std::to_string(param);
    }
    igestest::Entity bd;
    bd.type = 141;
    bd.subord = 1;
    bd.params = std::to_string(type) + ",1," + std::to_string(sde) + ",4" + curves;
    const int bde = b.add(bd);
    b.add(143, std::to_string(type) + "," + std::to_string(sde) + ",1," + std::to_string(bde));
    const Output r = translateText(dir, b);
    ASSERT_EQ(r.r.IFAIL, 0);
    EXPECT_EQ(count(r.lin, "SURF"), 1) << r.r.trans;
    const auto rec = surfRecords(r.lin, 2);
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[1], "    1    1    2     0");
    ASSERT_EQ(r.r.lin.lines.size(), 2u);
    // The (u, v) loop runs round the square 0.2 .. 0.8 and is closed.
    const auto& uv = r.r.lin.lines[1].pts;
    ASSERT_GE(uv.size(), 5u);
    EXPECT_EQ(uv.front(), uv.back());
    for (const auto& p : uv) {
      EXPECT_NEAR(std::min(std::fabs(p[0] - 0.2), std::fabs(p[0] - 0.8)) *
                      std::min(std::fabs(p[1] - 0.2), std::fabs(p[1] - 0.8)), 0.0, 1e-5);
    }
    EXPECT_NEAR(uv[2][0], 0.8, 1e-4);
    EXPECT_NEAR(uv[2][1], 0.8, 1e-4);
  }
}

// The same bounded surface with one boundary curve, a composite of the four
// lines whose first member is given backwards (the chain turns at the second
// member), with a composite of their parameter-space lines given likewise: in
// either space the loop runs once round the square (perimeter 2.4), closed.
TEST(IgesSurface143, CompositeBoundaryCurve) {
  for (int type : {1, 0}) {
    SCOPED_TRACE(type);
    igestest::ScratchDir dir("srf143-composite");
    IgesBuilder b;
    const int sde = b.add(igestest::dependent(128, bilinear("0.,0.,1.,1.", "0.,0.,1.,1.", "0.,1.,0.,1.")));
    const auto& c = kSquareLoop;
    auto composite = [&](float scale) {
      std::string members = "4";
      for (int i = 0; i < 4; ++i) {
        const float* a = c[i == 0 ? i + 1 : i];
        const float* e = c[i == 0 ? i : i + 1];
        std::ostringstream o;
        o << a[0] * scale << "," << a[1] * scale << ",0.," << e[0] * scale << "," << e[1] * scale << ",0.";
        members += "," + std::to_string(b.add(igestest::dependent(110, o.str())));
      }
      return b.add(igestest::dependent(102, members));
    };
    const int model = composite(10.0f), param = composite(1.0f);
    const int bde = b.add(igestest::dependent(
        141, std::to_string(type) + ",1," + std::to_string(sde) + ",1," + std::to_string(model) + ",1,1," +
                 std::to_string(param)));
    b.add(143, std::to_string(type) + "," + std::to_string(sde) + ",1," + std::to_string(bde));
    const Output r = translateText(dir, b);
    ASSERT_EQ(r.r.IFAIL, 0);
    EXPECT_EQ(count(r.lin, "SURF"), 1) << r.r.trans;
    // The surface's two boundary lines come first (the members of a composite
    // the surface does not use follow as lines of their own).
    ASSERT_GE(r.r.lin.lines.size(), 2u) << r.r.trans;
    const auto& uv = r.r.lin.lines[1].pts;
    ASSERT_GE(uv.size(), 5u);
    EXPECT_EQ(uv.front(), uv.back());
    double length = 0;
    for (size_t i = 0; i < uv.size(); ++i) {
      const auto& p = uv[i];
      EXPECT_NEAR(std::min(std::fabs(p[0] - 0.2), std::fabs(p[0] - 0.8)) *
                      std::min(std::fabs(p[1] - 0.2), std::fabs(p[1] - 0.8)), 0.0, 1e-5);
      if (i > 0) length += std::hypot(p[0] - uv[i - 1][0], p[1] - uv[i - 1][1]);
    }
    EXPECT_NEAR(length, 2.4, 1e-4);
  }
}

// A parametric spline surface (114) of one bicubic patch over 0..2 x 0..3:
// x = s, y = t, z = 0.1 s^3 + 0.2 s t^2 + 0.05 t^3. Its natural boundary,
// evaluated on the converted B-spline surface, lies on the polynomial.
TEST(IgesSurface114, BicubicPatchConverted) {
  igestest::ScratchDir dir("srf114");
  float c[96] = {0};
  c[1] = 1;                      // x: c10
  c[16 + 4] = 1;                 // y: c01
  c[32 + 3] = 0.1f;              // z: c30
  c[32 + 1 + 8] = 0.2f;          // z: c12
  c[32 + 12] = 0.05f;            // z: c03
  std::ostringstream o;
  o << "0,0,1,1,0.,2.,0.,3.";
  for (float v : c) o << "," << v;
  IgesBuilder b;
  b.add(114, o.str());
  const Output r = translateText(dir, b);
  ASSERT_EQ(r.r.IFAIL, 0);
  EXPECT_EQ(count(r.lin, "SURF"), 1) << r.r.trans;
  const auto rec = surfRecords(r.lin, 3);
  ASSERT_EQ(rec.size(), 3u);
  EXPECT_EQ(rec[2], "    3    3    3    3    1");
  ASSERT_EQ(r.r.lin.lines.size(), 1u);
  const auto& edge = r.r.lin.lines[0].pts;
  ASSERT_GE(edge.size(), 8u);
  for (const auto& p : edge) {
    const double x = p[0], y = p[1];
    EXPECT_NEAR(p[2], 0.1 * x * x * x + 0.2 * x * y * y + 0.05 * y * y * y, 1e-4) << x << " " << y;
    // On the boundary of the domain.
    EXPECT_NEAR(std::min({std::fabs(x), std::fabs(x - 2), std::fabs(y), std::fabs(y - 3)}), 0.0, 1e-5);
  }
}

// A boundary of more points than the point arrays hold (three copious-data
// members of 4500 points each): the surface is left out with its message.
TEST(IgesSurface144, BoundaryBeyondThePointArrays) {
  igestest::ScratchDir dir("srf144big");
  IgesBuilder b;
  igestest::Entity srf;
  srf.type = 128;
  srf.subord = 1;
  srf.params = bilinear("0.,0.,1.,1.", "0.,0.,1.,1.", "0.,1.,0.,1.");
  const int sde = b.add(srf);
  std::string members;
  for (int m = 0; m < 3; ++m) {
    igestest::Entity cd;
    cd.type = 106;
    cd.form = 11;
    cd.subord = 1;
    std::ostringstream o;
    o << "1,4500,0.";
    for (int i = 0; i < 4500; ++i) o << "," << (m + i / 4500.0) / 3.0 << "," << (m == 1 ? 1.0 : 0.0);
    cd.params = o.str();
    members += "," + std::to_string(b.add(cd));
  }
  igestest::Entity cc;
  cc.type = 102;
  cc.subord = 1;
  cc.params = "3" + members;
  const int cde = b.add(cc);
  igestest::Entity c142;
  c142.type = 142;
  c142.subord = 1;
  c142.params = "1," + std::to_string(sde) + "," + std::to_string(cde) + ",0,1";
  const int o = b.add(c142);
  b.add(144, std::to_string(sde) + ",1,0," + std::to_string(o));
  const Output r = translateText(dir, b);
  EXPECT_EQ(r.r.IFAIL, 0);
  EXPECT_EQ(count(r.lin, "SURF"), 0);
  EXPECT_NE(r.r.trans.find("P SEQUENCE NUMBER"), std::string::npos) << r.r.trans.substr(0, 2000);
}
