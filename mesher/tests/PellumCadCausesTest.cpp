// Causes found on other CAD systems' parts, each on a small part of Open
// CASCADE's or a hand-written LIN: the part written, translated, prepared as
// the desktop prepares it and meshed by pellum's default route, whole and
// sound, with Open CASCADE's area; or, where it cannot be meshed at the size
// asked for, the size at which it can.
#include "PellumProgram.h"
#include "PlaneLin.h"
#include "RunProgram.h"
#include "SheetParts.h"
#include "SpanProfile.h"
#include "TempDir.h"
#include "meshcheck.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Trsf.hxx>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Meshed {
  testsupport::RunResult pellum;
  pellum::testing::MeshReport report;
  std::string msg;
};

// Translated, prepared (and cut for the node table at the size when cut is set, as the
// desktop prepares a part for that size) and meshed at the size, or in the size range
// ("min,max,chord") when one is given.
Meshed meshPrepared(const testsupport::TempDir& dir, const std::string& size, bool cut = false,
                    const std::string& range = "") {
  Meshed r;
  testsupport::RunOptions in;
  in.workDir = dir.path();
  const auto velquor = testsupport::runProgram({testsupport::programPath("VELQUOR").string(), "-i", "part.igs"}, in);
  EXPECT_TRUE(velquor.ok()) << velquor.describe() << velquor.out;
  std::vector<std::string> prepare{(fs::path(DREVANTO_BIN_DIR) / "../tests/prepare_lin").string(),
                                   (dir / "part.lin").string()};
  if (cut) prepare.push_back(size);
  const auto prep = testsupport::runProgram(prepare, in);
  EXPECT_TRUE(prep.ok()) << prep.describe() << prep.out;
  r.pellum = testsupport::runProgram({testsupport::programPath("pellum").string(), "-q", "-l", "part.lin",
                                      range.empty() ? "-u" : "-v", range.empty() ? size : range},
                                     in);
  pellum::testing::MeshData mesh;
  std::string error;
  if (pellum::testing::readNastran(dir / "velt.dat", mesh, error)) r.report = pellum::testing::checkMesh(mesh);
  std::ifstream msg(dir / "velt.msg");
  r.msg.assign(std::istreambuf_iterator<char>(msg), {});
  return r;
}

// The shape with every edge rounded at the radius.
TopoDS_Shape roundedEveryEdge(const TopoDS_Shape& shape, double radius) {
  BRepFilletAPI_MakeFillet fillet(shape);
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) fillet.Add(radius, TopoDS::Edge(edges(i)));
  return fillet.Shape();
}

// The solid written in the given flavour, translated, prepared and meshed at the size:
// exit 0, a sound mesh without free edges and Open CASCADE's area within 1 %.
void expectSolidMeshedWhole(const TopoDS_Shape& shape, sheetparts::Writing writing, const char* size,
                            const char* dirName) {
  const testsupport::TempDir dir(dirName);
  sheetparts::setWriting(writing);
  const double area = sheetparts::writeShape(shape, dir / "part.igs");
  sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
  const Meshed r = meshPrepared(dir, size);
  EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
  EXPECT_TRUE(r.report.sound()) << r.report.summary();
  EXPECT_TRUE(r.report.freeLoops.empty()) << r.report.summary();
  EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
}

// A box with every edge rounded, written as a B-rep solid: on a corner patch the
// rows closed the chord of its curved edge across three boundary nodes, which lie
// on one line in (u, v); that three-node loop was closed by a triangle standing
// across the surface, folded against its neighbour, and the surface was given up.
TEST(PellumCadCauses, RoundedBoxCornerPatchesMeshWholeWithoutAFold) {
  const TopoDS_Shape rounded = roundedEveryEdge(BRepPrimAPI_MakeBox(100, 60, 40).Shape(), 8);
  for (const char* size : {"3", "5"}) {
    SCOPED_TRACE(std::string("size ") + size);
    const testsupport::TempDir dir("cad-causes-roundbox");
    sheetparts::setWriting(sheetparts::Writing::Brep);
    const double area = sheetparts::writeShape(rounded, dir / "part.igs");
    sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
    const Meshed r = meshPrepared(dir, size);
    EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
    EXPECT_TRUE(r.report.sound()) << r.report.summary();
    EXPECT_EQ(r.report.folded, 0) << r.report.summary();
    EXPECT_TRUE(r.report.freeLoops.empty()) << r.report.summary();
    EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
  }
}

// A slab 2 thick on a hexagon 100 by 100 whose slanted sides meet the long ones at 27
// degrees.
TopoDS_Shape hexagonalSlab() {
  BRepBuilderAPI_MakePolygon outline;
  for (const auto& [x, y] : std::initializer_list<std::pair<double, double>>{
           {0, 0}, {100, 0}, {100, 50}, {75, 100}, {25, 100}, {0, 50}})
    outline.Add(gp_Pnt(x, y, 0));
  outline.Close();
  return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(outline.Wire()).Face(), gp_Vec(0, 0, 2)).Shape();
}

// A hexagonal slab 2 thick (a table top): its outline turns by 27 degrees where a long
// side meets a slanted one, less than a corner, so the plates' straight sides were taken
// for chords of a round standing 1.5 off their curve.  Within that the plates took the
// upright edges' far ends, 2 above or below them, as nodes of their outline; their loops
// then held two nodes at one (u, v), and the plates and the walls beside them were given
// up.  With the top's edges rounded (radius 1) the rounds' straight sides run into their
// curved mitres and keep a sag: within it the walls took nodes of the rounds lying off
// their own edges and planes.
TEST(PellumCadCauses, HexagonalSlabMeshesWhole) {
  const TopoDS_Shape slab = hexagonalSlab();
  BRepFilletAPI_MakeFillet rounded(slab);
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(slab, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge edge = TopoDS::Edge(edges(i));
    TopoDS_Vertex a, b;
    TopExp::Vertices(edge, a, b);
    // The top's outline.
    if (BRep_Tool::Pnt(a).Z() > 1 && BRep_Tool::Pnt(b).Z() > 1) rounded.Add(1, edge);
  }
  const struct {
    const char* name;
    TopoDS_Shape shape;
    sheetparts::Writing writing;
  } cases[] = {{"slab", slab, sheetparts::Writing::NurbsFaces},
               {"slab", slab, sheetparts::Writing::Brep},
               {"rounded slab", rounded.Shape(), sheetparts::Writing::NurbsFaces}};
  for (const auto& c : cases)
    for (const char* size : {"3", "2.5"}) {
      SCOPED_TRACE(std::string(c.name) + " written " + std::to_string(int(c.writing)) + " at size " + size);
      expectSolidMeshedWhole(c.shape, c.writing, size, "cad-causes-hexslab");
    }
}

// The hexagonal slab standing on a round leg, at a size for which its plates are cut into
// strips for the node table.  A strip's slanted side, running on beyond the cut or split
// into two runs by a hair's turn of its points, was taken for chords of a round at the
// slab's 27 degree corner, the corner at the side's other end not being seen; within that
// sag the wall beside it took every other node of the strip and put its own between, and
// walls and strips were given up for their gaps.
TEST(PellumCadCauses, HexagonalSlabOnALegCutForTheNodeTableMeshesWhole) {
  const TopoDS_Shape slab = hexagonalSlab();
  const TopoDS_Shape leg = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(25, 25, -20), gp_Dir(0, 0, 1)), 2.5, 20).Shape();
  const TopoDS_Shape table = BRepAlgoAPI_Fuse(slab, leg).Shape();
  const testsupport::TempDir dir("cad-causes-hextable");
  const double area = sheetparts::writeShape(table, dir / "part.igs");
  const Meshed r = meshPrepared(dir, "0.75", true);
  EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
  EXPECT_TRUE(r.report.sound()) << r.report.summary();
  EXPECT_TRUE(r.report.freeLoops.empty()) << r.report.summary();
  EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
}

// A plate 2 thick with a pin hole of radius 1.5 through it, a closed solid: the hole's
// circle is shorter than four element sizes, and a small hole of a surface is left out
// of its mesh. Here the hole's wall shares its circles with the two faces, and left out
// they lay across the wall's ends: two free loops, a hole in the part, with exit 0.
TEST(PellumCadCauses, PinHoleSharedWithItsWallIsKept) {
  const TopoDS_Shape plate =
      BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(20, 10, 2).Shape(),
                      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(6, 5, -1), gp_Dir(0, 0, 1)), 1.5, 4).Shape())
          .Shape();
  for (const char* size : {"2.5", "2.9"}) {
    SCOPED_TRACE(std::string("size ") + size);
    const testsupport::TempDir dir("cad-causes-pinhole");
    const double area = sheetparts::writeShape(plate, dir / "part.igs");
    const Meshed r = meshPrepared(dir, size);
    EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
    EXPECT_TRUE(r.report.sound()) << r.report.summary();
    EXPECT_TRUE(r.report.freeLoops.empty()) << r.report.summary();
    EXPECT_NEAR(r.report.area, area, 0.02 * area) << r.report.summary();
  }
}

// Cups prepared whole (nothing cut for the node table) at fine sizes. The flat-bottom
// cup's flange was filled anew for an element turned over, the fill overran the
// flange's node table and the run ended as if nothing was meshed; elsewhere its flange
// and fillet left slits between them. On the conical cup's bottom the rows stopped
// short of each other round a band up to two rows wide ("ERROR CODE = 101"). A finer
// size meshes all of it, by the rows.
TEST(PellumCadCauses, CupsAtFineSizesMeshWhole) {
  const struct {
    const char* name;
    double (*write)(const std::filesystem::path&);
    std::vector<const char*> sizes;
  } cups[] = {
      {"flatcup", sheetparts::writeFlatBottomCup, {"0.9", "1", "1.1", "1.132", "1.2"}},
      {"conecup", sheetparts::writeConicalCup, {"1.223"}},
  };
  for (const auto& cup : cups)
    for (const char* size : cup.sizes) {
      SCOPED_TRACE(std::string(cup.name) + " at size " + size);
      const testsupport::TempDir dir(std::string("cad-causes-") + cup.name);
      const double area = cup.write(dir / "part.igs");
      const Meshed r = meshPrepared(dir, size);
      EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
      EXPECT_EQ(r.msg.find("FILLED ANEW"), std::string::npos) << r.msg;
      EXPECT_TRUE(r.report.sound()) << r.report.summary();
      EXPECT_EQ(r.report.freeLoops.size(), 1u) << r.report.summary();  // the flange's rim
      EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
    }
}

// The cylinder cup (radius 40, depth 30, fillets of radius 6, a 20 mm flange) at a
// thirtieth of its diagonal and a little coarser: each fillet is about one element
// across, and on the bottom fillet the rows left a quad whose sides crossed in (u, v);
// the quality step cut it into two triangles lying on each other and the fillet was
// given up.  Meshed whole, the cup falls short of its area by the fillets' chords
// alone: each fillet one element across is the cone frustum on its two rims.
TEST(PellumCadCauses, CylinderCupAtCoarseSizesMeshesWhole) {
  const double R = 40, H = 30, r = 6, F = 20;
  const double flats = M_PI * (R - r) * (R - r) + 2 * M_PI * R * (H - 2 * r) +
                       M_PI * ((R + r + F) * (R + r + F) - (R + r) * (R + r));
  const double area = flats + 2 * M_PI * ((R - r) * r * M_PI / 2 + r * r) + 2 * M_PI * ((R + r) * r * M_PI / 2 - r * r);
  const double chords = flats + M_PI * ((R - r) + R) * r * std::sqrt(2.0) + M_PI * (R + (R + r)) * r * std::sqrt(2.0);
  const struct {
    sheetparts::Writing writing;
    const char* size;
  } cases[] = {{sheetparts::Writing::Brep, "6.302"},
               {sheetparts::Writing::Faces, "6.302"},
               {sheetparts::Writing::NurbsFaces, "7.547"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("size ") + c.size + ", writing " + std::to_string(int(c.writing)));
    const testsupport::TempDir dir("cad-causes-cylcup");
    sheetparts::setWriting(c.writing);
    sheetparts::writeCylinderCup(dir / "part.igs");
    sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
    const Meshed m = meshPrepared(dir, c.size);
    EXPECT_EQ(m.pellum.exitCode, 0) << m.pellum.describe() << m.msg;
    EXPECT_TRUE(m.report.sound()) << m.report.summary();
    EXPECT_EQ(m.report.freeLoops.size(), 1u) << m.report.summary();  // the flange's rim
    EXPECT_LT(m.report.area, area) << m.report.summary();
    EXPECT_NEAR(m.report.area, chords, 0.01 * chords) << m.report.summary();
  }
}

// A cone of radius 40 and height 100 (apex up) as two rational half cones (turned by one
// radian about the axis), each closed to its apex by a side of its (u, v) box collapsed
// to a point, and each loop starting there, as one CAD system writes them: the piece of the loop along the first side took
// the (u, v) of the far end of the collapsed side, so the nodes it shares with the other
// half were put at one (u, v) point and the loop crossed itself: the surface was not
// meshed.
std::string halfConesLin(double R = 40) {
  const double H = 100, L = std::hypot(R, H), w = std::sqrt(0.5);
  std::string t = "VELT DATA (LARGE FORMAT)\nPART CONE\n";
  char b[128];
  auto put3 = [&](double x, double y, double z) {
    std::snprintf(b, sizeof b, "%20.9E%20.9E%20.9E\n", x, y, z);
    t += b;
  };
  auto values = [&](const std::vector<double>& v) {
    for (std::size_t i = 0; i < v.size(); i += 3) {
      for (std::size_t k = i; k < v.size() && k < i + 3; ++k) {
        std::snprintf(b, sizeof b, "%20.9E", v[k]);
        t += b;
      }
      t += "\n";
    }
  };
  // The base point at u in [0, 2] of the half starting at angle a0 (quarter arcs of a
  // rational quadratic each).
  auto base = [&](double a0, double u) {
    const double s = u <= 1 ? u : u - 1, a = a0 + (u <= 1 ? 0 : M_PI / 2);
    const double b0 = (1 - s) * (1 - s), b1 = 2 * s * (1 - s) * w, b2 = s * s, d = b0 + b1 + b2;
    const double x = (b0 + b1) / d, y = (b1 + b2) / d;  // on the unit quarter arc
    return std::array<double, 2>{R * (x * std::cos(a) - y * std::sin(a)), R * (x * std::sin(a) + y * std::cos(a))};
  };
  for (int k = 0; k < 2; ++k) {
    const double a0 = k * M_PI + 1.0;
    std::snprintf(b, sizeof b, "SURF%7d\n%5d%5d%5d%6d\n%5d%5d%5d%5d%5d\n", k + 1, 1, 1, 2, 0, 4, 1, 2, 1, 11);
    t += b;
    values({0, 0, 0, 1, 1, 2, 2, 2});
    values({0, 0, L, L});
    values({1, w, 1, w, 1, 1, w, 1, w, 1});
    const double c = std::cos(a0), sn = std::sin(a0);
    const double ring[5][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    for (const auto& p : ring) put3(R * (p[0] * c - p[1] * sn), R * (p[0] * sn + p[1] * c), 0);
    for (int i = 0; i < 5; ++i) put3(0, 0, H);
    values({0, 2});
    values({0, L});
    // The loop: from the apex along the collapsed side, down the first side, round the
    // base, up the last side.
    std::vector<std::array<double, 2>> uv = {{2, L}, {0, L}};
    for (int i = 0; i <= 40; ++i) uv.push_back({i / 20.0, 0});
    uv.push_back({2, L});
    t += "LINE\n";
    for (const auto& p : uv) {
      const auto q = base(a0, p[0]);
      const double f = p[1] / L;
      put3((1 - f) * q[0], (1 - f) * q[1], f * H);
    }
    t += "LINE\n";
    for (const auto& p : uv) put3(p[0], p[1], 0);
  }
  return t;
}

TEST(PellumCadCauses, HalfConesStartingAtTheirApexMeshWhole) {
  const double R = 40, H = 100, area = M_PI * R * std::hypot(R, H);
  for (const char* size : {"4", "1.5"}) {
    SCOPED_TRACE(std::string("size ") + size);
    const auto run = pellum::testing::runPellumOnLin("cad-causes-cone", halfConesLin(), {"-u", size});
    EXPECT_EQ(run.run.exitCode, 0) << run.run.describe() << run.msg;
    ASSERT_TRUE(run.read) << run.error;
    const auto r = pellum::testing::checkMesh(run.mesh);
    EXPECT_TRUE(r.sound()) << r.summary();
    EXPECT_EQ(r.freeLoops.size(), 1u) << r.summary();  // the base
    EXPECT_NEAR(r.area, area, 0.01 * area) << r.summary();
  }
}

// The same cone closed by a flat base whose loop is a polygon of 20 sides (the circle
// sampled coarsely, its chords up to 0.49 inside it), cut in two across its middle as
// the node-table cut leaves it, so that each cut ends in the middle of a chord.  The
// base's nodes on its chords lie further off the cone's finely sampled circle than the
// size allows for a node taken over: where the base was done first, the cone put nodes
// of its own beside them, and the cut's ends were taken by neither; both left gaps, and
// surfaces were given up.
std::string conedOnCoarseBaseLin(double R = 40, const std::vector<double>& cuts = {0}) {
  const double E = 1.05 * R;
  const int sides = 20;
  std::string t = halfConesLin(R);
  char b[128];
  auto put3 = [&](double x, double y, double z) {
    std::snprintf(b, sizeof b, "%20.9E%20.9E%20.9E\n", x, y, z);
    t += b;
  };
  auto record = [&](const std::vector<double>& v) {
    std::string r;
    for (const double x : v) {
      std::snprintf(b, sizeof b, "%20.9E", x);
      r += b;
    }
    return r + "\n";
  };
  std::vector<std::array<double, 2>> corners;
  for (int k = 0; k < sides; ++k) {
    const double a = (k + 0.5) * 2 * M_PI / sides;
    corners.push_back({R * std::cos(a), R * std::sin(a)});
  }
  // The polygon cut into strips along the lines x = cut (a half on either side of x = 0 by
  // default), from the right.
  std::vector<double> bounds{-2 * R};
  bounds.insert(bounds.end(), cuts.begin(), cuts.end());
  bounds.push_back(2 * R);
  int id = 3;
  for (std::size_t s = bounds.size() - 1; s-- > 0;) {
    std::vector<std::array<double, 2>> loop = corners;
    for (const double side : {1.0, -1.0}) {
      // Keeps the part with side * (x - at) >= 0.
      const double at = side > 0 ? bounds[s] : bounds[s + 1];
      std::vector<std::array<double, 2>> kept;
      for (std::size_t k = 0; k < loop.size(); ++k) {
        const auto& p = loop[k];
        const auto& q = loop[(k + 1) % loop.size()];
        const bool pin = side * (p[0] - at) >= 0, qin = side * (q[0] - at) >= 0;
        if (pin) kept.push_back(p);
        if (pin != qin) kept.push_back({at, p[1] + (at - p[0]) / (q[0] - p[0]) * (q[1] - p[1])});
      }
      loop = kept;
    }
    loop.push_back(loop.front());
    std::snprintf(b, sizeof b, "SURF%7d\n%5d%5d%5d%6d\n%5d%5d%5d%5d%5d\n", id++, 1, 1, 2, 0, 1, 1, 1, 1, 1);
    t += b;
    // A plane patch of degree one over the base: knots, control points, ranges.
    t += record({0, 0, 1}) + record({1}) + record({0, 0, 1}) + record({1});
    put3(-E, -E, 0), put3(E, -E, 0), put3(-E, E, 0), put3(E, E, 0);
    t += record({0, 1}) + record({0, 1}) + "LINE\n";
    for (const auto& p : loop) put3(p[0], p[1], 0);
    t += "LINE\n";
    for (const auto& p : loop) put3((p[0] + E) / (2 * E), (p[1] + E) / (2 * E), 0);
  }
  return t;
}

// pellum meshed the part whole: exit 0, a sound mesh with as many free-edge loops as the
// part has borders and the area within 1 % of the given one.
void expectMeshedWhole(const pellum::testing::PellumOutput& run, std::size_t freeLoops, double area) {
  EXPECT_EQ(run.run.exitCode, 0) << run.run.describe() << run.msg;
  ASSERT_TRUE(run.read) << run.error;
  const auto r = pellum::testing::checkMesh(run.mesh);
  EXPECT_TRUE(r.sound()) << r.summary();
  EXPECT_EQ(r.freeLoops.size(), freeLoops) << r.summary();
  EXPECT_NEAR(r.area, area, 0.01 * area) << r.summary();
}

// The cone of radius 40 on its base of 20 sides, cut as given, meshed whole and closed at
// each size.
void expectConeOnCoarseBaseClosed(const std::vector<double>& cuts, std::initializer_list<const char*> sizes) {
  const double R = 40, H = 100, sides = 20;
  const double area = M_PI * R * std::hypot(R, H) + 0.5 * sides * R * R * std::sin(2 * M_PI / sides);
  const std::string lin = conedOnCoarseBaseLin(R, cuts);
  for (const char* size : sizes) {
    SCOPED_TRACE(std::string("size ") + size);
    expectMeshedWhole(pellum::testing::runPellumOnLin("cad-causes-coarse-base", lin, {"-u", size}), 0, area);
  }
}

// At 1.15 (and at 1.2 cut into strips, below) the rows leave a four-sided loop on one cone
// half whose first two sides close in at some 35 degrees; the patch mesher's rows ran across
// the side opposite and left quads turned over and crossed, which the tiling check refused,
// and the fill of the whole surface overlapped: it and its neighbours were given up.
TEST(PellumCadCauses, ConeOnACoarseBaseCutInTwoMeshesClosed) {
  expectConeOnCoarseBaseClosed({0}, {"4", "2", "1.15", "1"});
}

// The same base cut into strips 12 wide, as the node-table cut leaves a larger one: a
// strip's side on the polygon runs over one of its corners, from the middle of a chord to
// the middle of the next, so that the strip alone shows neither chord whole.  Their sags,
// taken from the two pieces, came out a quarter of the chords': the cone's nodes beside
// the chords' middles were not taken over, nor the cuts' ends onto the cone, and the
// strips were given up for their gaps.  At 0.95 the patch mesher handed a cone half's
// loop back with a remainder, whose closing repeat of its first node stayed in the loop:
// the next pass closed a pair of corners across that side of no length with a quad of
// three nodes, the surface was filled anew, and the fill overlapped the strips.
TEST(PellumCadCauses, ConeOnACoarseBaseCutIntoStripsMeshesClosed) {
  expectConeOnCoarseBaseClosed({-24, -12, 0, 12, 24}, {"2", "1.5", "1.2", "1", "0.95"});
}

// A narrower cone (radius 30) on the same base: near the tip, where the cone is finer than the
// size, the quality improvement swapped the diagonal of one half's two tip triangles for a
// chord across that half's tip, or merged a node of the seam into a node of one half; either
// way one half lay folded back on the other across the tip.
TEST(PellumCadCauses, NarrowConeTipMeshesWithoutAFold) {
  const double R = 30, H = 100, sides = 20;
  const double area = M_PI * R * std::hypot(R, H) + 0.5 * sides * R * R * std::sin(2 * M_PI / sides);
  for (const char* size : {"2.5", "1.5", "1"}) {
    SCOPED_TRACE(std::string("size ") + size);
    const auto run = pellum::testing::runPellumOnLin("cad-causes-narrow-cone", conedOnCoarseBaseLin(R), {"-u", size});
    EXPECT_EQ(run.run.exitCode, 0) << run.run.describe() << run.msg;
    ASSERT_TRUE(run.read) << run.error;
    const auto r = pellum::testing::checkMesh(run.mesh);
    EXPECT_EQ(r.folded, 0) << r.summary();
    EXPECT_TRUE(r.sound()) << r.summary();
    EXPECT_TRUE(r.freeLoops.empty()) << r.summary();
    EXPECT_NEAR(r.area, area, 0.01 * area) << r.summary();
  }
}

// A quarter cylinder of radius 4 and length 80 (a fillet of a hat section) and a plate
// tangent to it along part of its straight side (one piece of the wall, the wall cut for
// the node table). The side has only its writer's few points; the plate's corners on it
// become nodes of the cylinder, and where such a node followed the side's first point with
// no point between them, the stretch between the two was left without nodes: the rows
// stalled on a side 20 long, the fill folded and the cylinder was given up.
std::string filletAndWallPieceLin(double from, double to) {
  const double r = 4, len = 80, w = std::sqrt(0.5);
  const int n = 20;
  std::string t = "VELT DATA (LARGE FORMAT)\nPART HAT\n";
  char b[128];
  auto record = [&](const std::vector<double>& v) {
    for (const double x : v) {
      std::snprintf(b, sizeof b, "%20.9E", x);
      t += b;
    }
    t += "\n";
  };
  auto header = [&](int id, int k1, int kind) {
    std::snprintf(b, sizeof b, "SURF%7d\n%5d%5d%5d%6d\n%5d%5d%5d%5d%5d\n", id, 1, 1, 2, 0, k1, 1, k1, 1, kind);
    t += b;
  };
  // The cylinder: a rational quadratic quarter circle in u from (r, 0) to (0, r), z = len v.
  auto at = [&](double u, double v) {
    const double b0 = (1 - u) * (1 - u), b1 = 2 * u * (1 - u) * w, b2 = u * u, d = b0 + b1 + b2;
    return std::vector<double>{r * (b0 + b1) / d, r * (b1 + b2) / d, len * v};
  };
  header(1, 2, 11);
  record({0, 0, 0}), record({1, 1, 1}), record({0, 0, 1}), record({1}), record({1, w, 1}), record({1, w, 1});
  for (const double v : {0.0, 1.0})
    for (const double u : {0.0, 0.5, 1.0}) record(u == 0.5 ? std::vector<double>{r, r, len * v} : at(u, v));
  record({0, 1}), record({0, 1});
  std::vector<std::array<double, 2>> uv;
  for (int i = 0; i < n; ++i) uv.push_back({double(i) / n, 0});
  uv.push_back({1, 0}), uv.push_back({1, 1});
  for (int i = 1; i < n; ++i) uv.push_back({1 - double(i) / n, 1});
  uv.push_back({0, 1}), uv.push_back({0, 0});
  t += "LINE\n";
  for (const auto& p : uv) record(at(p[0], p[1]));
  t += "LINE\n";
  for (const auto& p : uv) record({p[0], p[1], 0});
  // The plate in the plane x = r, from the cylinder's side u = 0 out to y = -20.
  header(2, 1, 1);
  record({0, 0, 1}), record({1}), record({0, 0, 1}), record({1});
  record({r, 0, from}), record({r, -20, from}), record({r, 0, to}), record({r, -20, to});
  record({0, 1}), record({0, 1});
  const double square[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  t += "LINE\n";
  for (const auto& p : square) record({r, -20 * p[0], from + (to - from) * p[1]});
  t += "LINE\n";
  for (const auto& p : square) record({p[0], p[1], 0});
  return t;
}

TEST(PellumCadCauses, FilletWithAWallPieceAlongPartOfItsSideMeshesWhole) {
  const double area = M_PI / 2 * 4 * 80 + 20 * 20;
  for (const std::array<double, 2> along : {std::array<double, 2>{60, 80}, {20, 40}, {0, 20}})
    for (const char* size : {"2", "0.5"}) {
      SCOPED_TRACE("plate from z = " + std::to_string(along[0]) + " at size " + size);
      expectMeshedWhole(pellum::testing::runPellumOnLin("cad-causes-fillet-wall",
                                                        filletAndWallPieceLin(along[0], along[1]), {"-u", size}),
                        1, area);
    }
}

// A flat plate bounded by a quarter circle of radius 90.04 and, inside it, a circle of
// radius 90 over the 45 degrees below the top and one of radius 80 further down: a sliver
// 0.04 wide along a quarter of the outer arc, then a band 10 wide (a long narrow face of
// another system, one or two elements across). The outer arc's nodes are spaced by its own
// length and the sliver's inner side by its own, so they fall out of step; at 7.45 to 7.6 a
// chord of the outer arc, standing 0.08 off the arc, passed beyond a node of the sliver's
// inner side: the boundary loop crossed itself and the surface was not meshed.
std::string sliverAlongAnArcLin() {
  const double R = 90, w = 0.04, band = 10, d = M_PI / 180;
  pellum::testing::PlaneLine loop;
  auto arc = [&](double r, double from, double to, int n) {
    for (int i = loop.empty() ? 0 : 1; i <= n; ++i) {
      const double a = (from + (to - from) * i / n) * d;
      loop.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
  };
  arc(R + w, 0, 90, 120);
  loop.push_back({0, R, 0});
  arc(R, 90, 45, 60);
  loop.push_back({(R - band) * std::cos(45 * d), (R - band) * std::sin(45 * d), 0});
  arc(R - band, 45, 0, 60);
  loop.push_back(loop.front());
  return pellum::testing::planeLin(-1, R + w + 1, -1, R + w + 1, {loop});
}

TEST(PellumCadCauses, SliverAlongAnArcMeshesWhole) {
  const double R = 90, w = 0.04, band = 10;
  const double area = M_PI / 4 * (R + w) * (R + w) - M_PI / 8 * (R * R + (R - band) * (R - band));
  for (const char* size : {"7.45", "7.5", "7.55", "7.6"}) {
    SCOPED_TRACE(std::string("size ") + size);
    expectMeshedWhole(pellum::testing::runPellumOnLin("cad-causes-sliver-arc", sliverAlongAnArcLin(), {"-u", size}), 1,
                      area);
  }
}

// A box whose upright edges are rounded with radius 2 and whose top edges are then
// rounded with radius 0.2: at each rounded corner the small round is a band 0.2 wide
// whose quarter-circle ends are shorter than an element and are no edges of their own.
// Where the band's loop began with such an end, the loop closed from its last side's
// last node straight to its first node, across the band's end: the top, done after the
// band, ended its stretch on the band's node there, and the band's corner on the top
// was a node of neither.  A hole with exit 0 at the smaller sizes, a gap that gave up a
// band at the larger ones.
TEST(PellumCadCauses, BandsAroundRoundedCornersCloseOnTheirNeighbours) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(20, 10, 5).Shape();
  BRepFilletAPI_MakeFillet upright(box);
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(box, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    TopoDS_Vertex a, b;
    TopExp::Vertices(TopoDS::Edge(edges(i)), a, b);
    const gp_Pnt p = BRep_Tool::Pnt(a), q = BRep_Tool::Pnt(b);
    if (std::fabs(p.X() - q.X()) < 1e-9 && std::fabs(p.Y() - q.Y()) < 1e-9) upright.Add(2, TopoDS::Edge(edges(i)));
  }
  BRepFilletAPI_MakeFillet top(upright.Shape());
  TopTools_IndexedMapOfShape rounded;
  TopExp::MapShapes(upright.Shape(), TopAbs_EDGE, rounded);
  for (int i = 1; i <= rounded.Extent(); ++i) {
    const BRepAdaptor_Curve c(TopoDS::Edge(rounded(i)));
    const double mid = 0.5 * (c.FirstParameter() + c.LastParameter());
    if (std::fabs(c.Value(c.FirstParameter()).Z() - 5) < 1e-9 && std::fabs(c.Value(mid).Z() - 5) < 1e-9 &&
        std::fabs(c.Value(c.LastParameter()).Z() - 5) < 1e-9)
      top.Add(0.2, TopoDS::Edge(rounded(i)));
  }
  for (const auto writing : {sheetparts::Writing::Brep, sheetparts::Writing::Faces})
    for (const char* size : {"0.4", "0.5", "0.6", "0.7"}) {
      SCOPED_TRACE(std::string(writing == sheetparts::Writing::Brep ? "B-rep" : "faces") + ", size " + size);
      expectSolidMeshedWhole(top.Shape(), writing, size, "cad-causes-corner-bands");
    }
}

// A plate 10 by 3 with a strip 0.25 wide and 5 long standing on its long side (two flat
// surfaces side by side in one plane).  The strip's ends are shorter than an element and
// are no edges of its own: the strip's node at the foot of one long side also begins the
// other long side, and the plate, meshed first, took a node where the other side begins
// but none at that foot.  The strip's foot then stood beside the plate's side without
// sharing a node, and the plate was given up for the gap.
std::string stripOnAPlateLin(double foot) {
  using pellum::testing::planeLin;
  const double wide = 0.25;
  const std::string plate = planeLin(-1, 11, -4, 1, {pellum::testing::rectangle(0, -3, 10, 0)});
  std::string strip = planeLin(foot - 1, foot + wide + 1, -1, 6,
                               {{{foot, 5, 0}, {foot, 0, 0}, {foot + wide, 0, 0}, {foot + wide, 5, 0}, {foot, 5, 0}}});
  // The strip as the plate file's second surface.
  strip = strip.substr(strip.find("SURF"));
  strip.replace(0, 11, "SURF      2");
  return plate + strip;
}

TEST(PellumCadCauses, StripWithEndsShorterThanAnElementSharesItsFootWithThePlate) {
  for (double foot : {4.1, 4.15, 4.3})
    for (const char* size : {"0.4", "0.5", "0.6"}) {
      SCOPED_TRACE("foot " + std::to_string(foot) + ", size " + size);
      expectMeshedWhole(pellum::testing::runPellumOnLin("cad-causes-strip-foot", stripOnAPlateLin(foot), {"-u", size}),
                        1, 30 + 0.25 * 5);
    }
}

// Open CASCADE's conical cup at a three-hundredth of its diagonal, each surface cut for the
// node table: the cut across the flange ends on a chord of its inner circle, 0.25 inside
// the circle, and a corner of the wall's pieces on the circle lay above the box of the
// flange's edge widened by the tolerance alone, though within that tolerance and the
// chord's sag of the edge: it was not taken onto the flange, the two wall pieces at that
// corner took different nodes, and the check found gaps and gave up a quarter of the wall.
TEST(PellumCadCauses, ConicalCupCutForTheNodeTableMeshesWhole) {
  const testsupport::TempDir dir("cad-causes-conecup");
  const double area = sheetparts::writeConicalCup(dir / "part.igs");
  const Meshed r = meshPrepared(dir, "0.8151", true);
  EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
  EXPECT_TRUE(r.report.sound()) << r.report.summary();
  EXPECT_EQ(r.report.freeLoops.size(), 1u) << r.report.summary();  // the flange's rim
  EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
}

// A plate 100 by 40 of three surfaces: a sliver 4 wide at one end tapers to its tip 60
// along, between two plates that meet beyond the tip (the fillet strips of a solid's
// faces end so).  At sizes where the sliver is narrower than the minimum side over an
// element's length, the quality step merged the two corners of the last element's
// short side across it: the sliver's tip, or all of it, went to the plates beside it
// and the sliver was given up as short of its boundary.
TEST(PellumCadCauses, SliverSurfaceBetweenTwoPlatesKeepsItsTip) {
  using pellum::testing::PlaneLine;
  const double w = 4, tip = 60;
  const PlaneLine below{{0, 0, 0}, {100, 0, 0}, {100, 20, 0}, {tip, 20, 0}, {0, 20 - w / 2, 0}, {0, 0, 0}};
  const PlaneLine sliver{{0, 20 - w / 2, 0}, {tip, 20, 0}, {0, 20 + w / 2, 0}, {0, 20 - w / 2, 0}};
  const PlaneLine above{{0, 20 + w / 2, 0}, {tip, 20, 0}, {100, 20, 0}, {100, 40, 0}, {0, 40, 0}, {0, 20 + w / 2, 0}};
  const std::string lin = pellum::testing::planesLin(0, 100, 0, 40, {below, sliver, above});
  for (const char* size : {"5", "8", "12", "18"}) {
    SCOPED_TRACE(std::string("size ") + size);
    const auto run = pellum::testing::runPellumOnLin("cad-causes-sliver-tip", lin, {"-u", size});
    EXPECT_EQ(run.msg.find("SHORT OF ITS BOUNDARY"), std::string::npos) << run.msg;
    expectMeshedWhole(run, 1, 4000);
  }
}

// Three plates in one plane round an arc of radius 12.5: a ring sector inside it whose
// outline gives the arc as chords 2.5 long (0.06 inside it at their middles), a ring
// sector outside it along a line rising from 0.08 to 0.28 off the arc, and between the two
// a sliver whose inner side runs 0.02 outside the arc, sampled finely, and whose tip lies
// where the outer line comes nearest.  Along its first stretch the sliver is narrower
// than the tolerance: both its sides took the inner plate's nodes there, while further
// on, where its two sides part more than the inner plate's chords stand off the arc, they
// did not, and its loop ran there and back over the stretch's nodes between its wide part
// and its tip.  The rows laid elements of no area across the stretch and the sliver was
// given up.
TEST(PellumCadCauses, SliverClosedAlongAStretchBeforeItsTipMeshesWhole) {
  using pellum::testing::PlaneLine;
  const double R = 12.5, lo = 0.02, w0 = 0.08, rise = 0.02;
  auto at = [R](double s, double r) { return pellum::testing::PlanePoint{r * std::cos(s / R), r * std::sin(s / R), 0}; };
  auto w = [&](double s) { return w0 + rise * s; };
  PlaneLine outer, inner, sliver;
  for (int k = -2; k <= 20; ++k) outer.push_back(at(0.5 * k, R + w(0.5 * k)));
  for (int k = 20; k >= -2; --k) outer.push_back(at(0.5 * k, R + 3));
  outer.push_back(outer.front());
  for (int k = 0; k <= 4; ++k) inner.push_back(at(2.5 * k, R - 3));
  for (int k = 4; k >= 0; --k) inner.push_back(at(2.5 * k, R));
  inner.push_back(inner.front());
  // The tip where the outer line would come down to the sliver's inner side.
  const double tip = (lo - w0) / rise;
  sliver.push_back(at(tip, R + lo));
  for (int k = 0; k <= 20; ++k) sliver.push_back(at(0.5 * k, R + lo));
  for (int k = 20; k >= 0; --k) sliver.push_back(at(0.5 * k, R + w(0.5 * k)));
  sliver.push_back(sliver.front());
  auto enclosed = [](const PlaneLine& l) {
    double a = 0;
    for (std::size_t i = 0; i + 1 < l.size(); ++i) a += 0.5 * (l[i][0] * l[i + 1][1] - l[i + 1][0] * l[i][1]);
    return a;
  };
  // The plates, and between the inner one's chords and the sliver's inner side the strip
  // that their common side closes.
  PlaneLine strip;
  for (int k = 0; k <= 20; ++k) strip.push_back(at(0.5 * k, R + lo));
  for (int k = 4; k >= 0; --k) strip.push_back(at(2.5 * k, R));
  strip.push_back(strip.front());
  double area = 0;
  for (const PlaneLine* l : {&outer, &inner, &sliver, &strip}) area += std::fabs(enclosed(*l));
  const std::string lin = pellum::testing::planesLin(-R - 5, R + 5, -R - 5, R + 5, {outer, inner, sliver});
  for (const char* size : {"0.9", "1"}) {
    SCOPED_TRACE(std::string("size ") + size);
    expectMeshedWhole(pellum::testing::runPellumOnLin("cad-causes-pinched-sliver", lin, {"-u", size}), 1, area);
  }
}

// Two plates side by side in one plane, the first meshed first: its outline leaves the
// common side at 3.6 degrees along an arc of radius 12.5 bending away from it, given by
// chords 4.9 long (standing 0.24 off the arc), so that it begins as a sliver along the
// second plate.
// Within that sag the second plate took the first one's node on the arc 0.3 off their
// common side, as a coiled spring's ground end takes the seam of the wire's halves where
// it rises from the end; the node on the common side below it then lay off the second
// plate's chords, which ran through the node taken, further than the tolerance, and the
// two plates were given up for the gap between them.  The node on the common side
// stands on the second plate's outline and takes the place of the one off it.
TEST(PellumCadCauses, OutlineRisingFromACommonSideAlongAnArcKeepsTheSideNodes) {
  using pellum::testing::PlaneLine;
  const double radius = 12.5, chord = 4.9, rise = 3.6 * M_PI / 180;
  // From the tip at (20, 0) towards -x, bending upwards.
  const double cx = 20 + radius * std::sin(rise), cy = radius * std::cos(rise);
  const double a0 = std::atan2(-cy, 20 - cx);
  PlaneLine first{{20, 0, 0}};
  for (int k = 1; k <= 4; ++k) {
    const double a = a0 - k * chord / radius;
    first.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a), 0});
  }
  const double left = first.back()[0], foot = left + 1;
  first.push_back({left, 0, 0});
  first.push_back({foot, 0, 0});
  first.push_back({20, 0, 0});
  const PlaneLine second{{foot, -10, 0}, {25, -10, 0}, {25, 0, 0}, {20, 0, 0}, {foot, 0, 0}, {foot, -10, 0}};
  auto enclosed = [](const PlaneLine& l) {
    double a = 0;
    for (std::size_t i = 0; i + 1 < l.size(); ++i) a += 0.5 * (l[i][0] * l[i + 1][1] - l[i + 1][0] * l[i][1]);
    return a;
  };
  const double area = enclosed(first) + enclosed(second);
  const std::string lin = pellum::testing::planesLin(-30, 30, -12, 30, {first, second});
  for (const char* size : {"0.9", "1.0", "1.185", "1.3"}) {
    SCOPED_TRACE(std::string("size ") + size);
    expectMeshedWhole(pellum::testing::runPellumOnLin("cad-causes-rising-outline", lin, {"-u", size}), 1, area);
  }
}

// A plate 60 by 40, 10 thick, with a hole of radius 4 through it, every edge rounded
// with radius 1: the fillet strips, 1.6 wide, are one element across.  Each half of a
// rim's fillet ends at the other half beside the plate's face and the hole's wall; the
// quality step merged the two corners of such an end (a side shorter than the minimum
// side) and cut the strip's end elements down to triangles, and each half was given up
// as short of its boundary.
TEST(PellumCadCauses, FilletStripsRoundAHoleKeepTheirEnds) {
  const TopoDS_Shape plate =
      BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(60, 40, 10).Shape(),
                      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(15, 20, -1), gp_Dir(0, 0, 1)), 4, 12).Shape())
          .Shape();
  const TopoDS_Shape rounded = roundedEveryEdge(plate, 1);
  for (const auto writing : {sheetparts::Writing::Brep, sheetparts::Writing::Faces})
    for (const char* size : {"7", "8"}) {
      SCOPED_TRACE(std::string(writing == sheetparts::Writing::Brep ? "B-rep" : "faces") + ", size " + size);
      expectSolidMeshedWhole(rounded, writing, size, "cad-causes-rounded-hole");
    }
}

// A box 100 by 60 by 40 rounded at every edge with radius 0.5: at sizes 8 to 10 the
// matching tolerance is wider than a corner patch.  An end face took the bottom face's
// corner node, 0.7 off its own corner across the patch, as its corner; the fillets and
// the patch met at the true corner, and a gap was left between them and the end face,
// which was given up.
TEST(PellumCadCauses, FaceKeepsItsCornerBeyondASmallCornerPatch) {
  const TopoDS_Shape box = roundedEveryEdge(BRepPrimAPI_MakeBox(100, 60, 40).Shape(), 0.5);
  for (const auto writing : {sheetparts::Writing::Faces, sheetparts::Writing::Brep})
    for (const char* size : {"8", "10"}) {
      SCOPED_TRACE(std::string(writing == sheetparts::Writing::Brep ? "B-rep" : "faces") + ", size " + size);
      expectSolidMeshedWhole(box, writing, size, "cad-causes-small-corners");
    }
}

// A plate 10 by 10 of three surfaces: a small triangle on its lower side, 0.65 along it
// and 0.3 up, between a plate on either side.  At sizes above 0.7 the triangle's two
// sides shorter than that were left out as edges: its loop ran from one end of the long
// side to the other and back, with no area, and the triangle was not meshed.
TEST(PellumCadCauses, SmallTriangleWithTwoShortSidesKeepsThem) {
  using pellum::testing::PlaneLine;
  const PlaneLine left{{0, 0, 0}, {5, 0, 0}, {5, 0.3, 0}, {5, 10, 0}, {0, 10, 0}, {0, 0, 0}};
  const PlaneLine triangle{{5, 0, 0}, {5.65, 0, 0}, {5, 0.3, 0}, {5, 0, 0}};
  const PlaneLine right{{5.65, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 10, 0}, {5, 0.3, 0}, {5.65, 0, 0}};
  const std::string lin = pellum::testing::planesLin(0, 10, 0, 10, {left, triangle, right});
  for (const char* size : {"1", "2"}) {
    SCOPED_TRACE(std::string("size ") + size);
    expectMeshedWhole(pellum::testing::runPellumOnLin("cad-causes-small-triangle", lin, {"-u", size}), 1, 100);
  }
}

// A plate 2.4 by 1.4 of two triangles: the first, meshed first, puts a node in the middle
// of the diagonal they share; the second is a patch whose side v = 0 is collapsed to its
// corner at one end of the diagonal.  Its four loop nodes made one quad, split from that
// corner: one of the two triangles ran along the diagonal through the middle node and held
// no area, and the quality step put a node of its own beside the middle node (or merged
// the flat triangle away with part of its neighbour): a gap between the two, or a
// triangle short of its boundary.
TEST(PellumCadCauses, PatchCollapsedAtACornerSplitsItsQuadFromTheSideNode) {
  using pellum::testing::PlaneLine;
  const double w = 2.38, t = 1.43;
  const PlaneLine first{{0, 0, 0}, {w, 0, 0}, {w, t, 0}, {0, 0, 0}};
  std::string lin = pellum::testing::planesLin(0, w, 0, t, {first});
  // Poles (u, v) = (0, 0), (1, 0), (0, 1), (1, 1): the corner (w, t) twice, (0, t), (0, 0).
  char b[64];
  auto pt = [&](double x, double y) {
    std::snprintf(b, sizeof b, "%10.6f%10.6f%10.6f\n", x, y, 0.0);
    return std::string(b);
  };
  lin += "SURF      2\n    1    1    2     0\n    1    1    1    1    1\n";
  lin += "  0.000000  0.000000  1.000000\n  1.000000\n  0.000000  0.000000  1.000000\n  1.000000\n";
  lin += pt(w, t) + pt(w, t) + pt(0, t) + pt(0, 0);
  lin += "  0.000000  1.000000\n  0.000000  1.000000\n";
  lin += "LINE\n" + pt(w, t) + pt(w, t) + pt(0, 0) + pt(0, t) + pt(w, t);
  lin += "LINE\n" + pt(0, 0) + pt(1, 0) + pt(1, 1) + pt(0, 1) + pt(0, 0);
  const auto run = pellum::testing::runPellumOnLin("cad-causes-collapsed-corner", lin, {"-u", "1.663"});
  EXPECT_EQ(run.msg.find("SHORT OF ITS BOUNDARY"), std::string::npos) << run.msg;
  expectMeshedWhole(run, 1, w * t);
}

// A plate of 400 by 400 at size 2 needs four times the new nodes one surface
// may have (the assemblies of 65 m of other systems at a fiftieth of their
// diagonal): the run names the size at which the surface fits, and at that size
// it meshes.
// A cone frustum (radii 30 and 23.1, height 100) made of two halves.
TopoDS_Shape twoHalfCone() {
  const TopoDS_Face half = BRepPrimAPI_MakeCone(30, 23.1, 100, M_PI).Face();
  gp_Trsf turn;
  turn.SetRotation(gp::OZ(), M_PI);
  TopoDS_Compound cone;
  BRep_Builder b;
  b.MakeCompound(cone);
  b.Add(cone, half);
  b.Add(cone, BRepBuilderAPI_Transform(half, turn).Shape());
  return cone;
}

// In the desktop's size range (a tenth of the largest size up to it) the surface's one
// size is half the largest, while the rows follow the sizes of the fronts.  Where the
// rows met and left a piece filled anew, the fill laid its points at that one size and
// overran the node table of pieces the rows had covered with some 3000 nodes: a wall
// 400 by 300 written as a B-rep face, cut at 3.202 and meshed from 0.3202 (a piece
// whose rows left a strip narrower than a row: "SIZE 1.96 WOULD FIT"), and the cone in
// two halves cut at 0.656 and meshed from 0.0656 (two pieces given up).  Graded from the
// pieces' outlines as the rows are, the fill fits, and each part meshes whole.
TEST(PellumCadCauses, PiecesFilledAnewInTheSizeRangeFitTheNodeTable) {
  struct Case {
    const char* name;
    TopoDS_Shape shape;
    sheetparts::Writing writing;
    const char* cut;
    const char* range;
    std::size_t rims;
  };
  const Case cases[] = {
      {"wall", BRepPrimAPI_MakeBox(400, 400, 300).LeftFace(), sheetparts::Writing::Brep, "3.202", "0.3202,3.202,0.05", 1},
      {"cone", twoHalfCone(), sheetparts::Writing::NurbsFaces, "0.656", "0.0656,0.656,0.05", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testsupport::TempDir dir("cad-causes-range-fill");
    sheetparts::setWriting(c.writing);
    const double area = sheetparts::writeShape(c.shape, dir / "part.igs");
    sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
    const Meshed r = meshPrepared(dir, c.cut, true, c.range);
    EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
    EXPECT_EQ(r.msg.find("NODE TABLE"), std::string::npos) << r.msg;
    EXPECT_TRUE(r.report.sound()) << r.report.summary();
    EXPECT_EQ(r.report.freeLoops.size(), c.rims) << r.report.summary();
    EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
  }
}

// Open CASCADE's round cup (wall radius 40, depth 30, radii 6, a 20 mm flange) written with
// its faces as they are: the flange a plane whose round hole is given by 40 chords, the
// bottom a disc of 40 chords, the fillets beside them finely sampled. Cut for the node
// table at the sizes a user gives, a flange cut ended 0.17 from the seam of the fillet
// meeting the hole tangentially (0.5, 0.6: the fillet's loops crossed, and it and its
// neighbour were given up); at 0.4 a cut ran almost along the hole and the bottom's first
// cut ended on a point of its polygon (gaps along both chords there: the strips' chords
// took half their sag). Each size, and the desktop's automatic range (cut at its largest
// size), meshes whole.
TEST(PellumCadCauses, RoundCupOfCoarseHolesCutForTheNodeTableMeshesWhole) {
  const struct {
    const char* cut;
    const char* range;
  } cases[] = {{"0.4", ""}, {"0.5", ""}, {"0.6", ""}, {"2.80652", "0.280652,2.80652,0.05"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("size ") + c.cut + " " + c.range);
    const testsupport::TempDir dir("cad-causes-occ-cup");
    sheetparts::setWriting(sheetparts::Writing::Faces);
    const double area = sheetparts::writeFlatBottomCup(dir / "part.igs");
    sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
    ASSERT_NEAR(area, 19930.15, 1.0);
    const Meshed r = meshPrepared(dir, c.cut, true, c.range);
    EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
    EXPECT_TRUE(r.report.sound()) << r.report.summary();
    EXPECT_EQ(r.report.freeLoops.size(), 1u) << r.report.summary();  // the flange's rim
    EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
  }
}

// Five plane surfaces of Open CASCADE's sample exhaust written as faces and cut for the node
// table at a two-hundredth of its diagonal (0.9527): its end plate cut in two by a slanting
// line ending on the plate's straight sides, the plate's lower neighbour in its plane going
// on 21.7 degrees off one side's line, and the wall along that side, cut too. The side's
// chord does not go on across the corner where the plate, its neighbour and the wall meet:
// taken on there, the side came out with a sag of nearly an element, and the plate's upper
// piece and the wall were given up for the gaps between them.
TEST(PellumCadCauses, StraightSideEndingWhereSurfacesMeetKeepsNoSag) {
  std::ifstream in(fs::path(DREVANTO_SOURCE_DIR) / "mesher/tests/data/exhaust_end_plate_corner.lin");
  ASSERT_TRUE(in);
  const std::string lin((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto out = pellum::testing::runPellumOnLin("cad-causes-exhaust-corner", lin, {"-u", "0.9527"});
  EXPECT_EQ(out.run.exitCode, 0) << out.run.describe() << out.msg;
  ASSERT_TRUE(out.read) << out.error;
  const auto r = pellum::testing::checkMesh(out.mesh);
  EXPECT_TRUE(r.sound()) << r.summary();
  // The surfaces' loops are plane polygons enclosing 8386.04 mm2.
  EXPECT_NEAR(r.area, 8386.04, 0.001 * 8386.04) << r.summary();
}

TEST(PellumCadCauses, SurfaceTooLargeForTheNodeTableNamesTheSizeThatFits) {
  const std::string lin =
      pellum::testing::planeLin(-1, 401, -1, 401, {pellum::testing::rectangle(0, 0, 400, 400)});
  const auto big = pellum::testing::runPellumOnLin("cad-causes-large", lin, {"-u", "2"});
  EXPECT_EQ(big.run.exitCode, 1) << big.run.describe() << big.msg;  // nothing meshed
  std::smatch fit;
  ASSERT_TRUE(std::regex_search(big.msg, fit, std::regex("SURFACE +1 TOO LARGE FOR THE NODE TABLE AT SIZE 2; SIZE ([0-9.]+) WOULD FIT")))
      << big.msg;
  const double size = std::stod(fit[1]);
  // Its area is 160000: one new node for each size squared, twice over.
  EXPECT_NEAR(size, std::sqrt(160000.0 / 5000), 0.1);
  const auto fitting = pellum::testing::runPellumOnLin("cad-causes-large", lin, {"-u", fit[1].str()});
  EXPECT_EQ(fitting.run.exitCode, 0) << fitting.run.describe() << fitting.msg;
  ASSERT_TRUE(fitting.read) << fitting.error;
  const auto r = pellum::testing::checkMesh(fitting.mesh);
  EXPECT_TRUE(r.sound()) << r.summary();
  EXPECT_NEAR(r.area, 160000, 1.0) << r.summary();
}

// A wavy strip 0.6 wide and 120 long, its outline a polyline of points 0.7 apart (a plane
// trimmed by a long S-shaped line): in a size range of 0.01 to 0.1 its outline of some 290
// needs more boundary nodes than one surface may have at the largest size already. The run
// names the largest size at which the boundary fits, and at that size the strip meshes whole.
TEST(PellumCadCauses, BoundaryTooLongForTheNodeListNamesTheSizeThatFits) {
  const double len = 120, half = 0.3, amp = 5, wave = 5;
  const int n = 200;
  pellum::testing::PlaneLine outline;
  for (int i = 0; i <= n; ++i) {
    const double x = len * i / n;
    outline.push_back({x, amp * std::sin(x / wave) - half, 0});
  }
  for (int i = n; i >= 0; --i) {
    const double x = len * i / n;
    outline.push_back({x, amp * std::sin(x / wave) + half, 0});
  }
  outline.push_back(outline.front());
  const std::string lin = pellum::testing::planeLin(-1, len + 1, -amp - 1, amp + 1, {outline});
  const auto fine = pellum::testing::runPellumOnLin("cad-causes-long-outline", lin, {"-v", "0.01,0.1,0.05"});
  EXPECT_EQ(fine.run.exitCode, 1) << fine.run.describe() << fine.msg;  // nothing meshed
  EXPECT_NE(fine.msg.find("NO. OF BDY NODES EXCEEDS THE LIMIT. SKIP SURFACE      1"), std::string::npos) << fine.msg;
  std::smatch fit;
  ASSERT_TRUE(std::regex_search(
      fine.msg, fit, std::regex("SURFACE +1 BOUNDARY TOO LONG FOR THE NODE LIST AT SIZE 0.1; SIZE ([0-9.]+) WOULD FIT")))
      << fine.msg;
  const auto fitting =
      pellum::testing::runPellumOnLin("cad-causes-long-outline", lin, {"-v", "0.01," + fit[1].str() + ",0.05"});
  expectMeshedWhole(fitting, 1, 2 * half * len);
}

// A block of a plant, 10 by 30 by 20 m, 30 m from the origin, bored through by a round
// hole of 4 m, cut for the node table: the bore is two half cylinders whose straight
// edges they share. Along those edges the second half's nodes stood 0.002 off the first
// half's boundary curve, rounding at 35000, tenfold the distance under which the
// common-edge step took them for nodes on the curve: they were taken for the far edge
// of a sliver, the second half made nodes of its own beside them and was given up for
// the gaps.
TEST(PellumCadCauses, BoredBlockOfTensOfMetresMeshesWhole) {
  const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(30000, 0, 0), 10000, 30000, 20000).Shape();
  const TopoDS_Shape bore =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(35000, -1000, 10000), gp_Dir(0, 1, 0)), 4000, 32000).Shape();
  const testsupport::TempDir dir("cad-causes-bored-block");
  sheetparts::setWriting(sheetparts::Writing::Brep);
  const double area = sheetparts::writeShape(BRepAlgoAPI_Cut(block, bore).Shape(), dir / "part.igs");
  sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
  const Meshed r = meshPrepared(dir, "341.5", true);
  EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
  EXPECT_TRUE(r.report.sound()) << r.report.summary();
  EXPECT_TRUE(r.report.freeLoops.empty()) << r.report.summary();
  EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
}

// The elements on each side of the mesh (its two nodes, lower first).
std::map<std::pair<int, int>, int> sideUses(const pellum::testing::MeshData& mesh) {
  std::map<std::pair<int, int>, int> uses;
  for (const auto& e : mesh.elems)
    for (std::size_t k = 0; k < e.size(); ++k) {
      const int a = e[k], b = e[(k + 1) % e.size()];
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
  return uses;
}

// Two solids of an assembly written as one file, a lid of 30 x 20 x 10 on a box of 20 x
// 20 x 20: the lid's bottom lies on the box's top, and three edges of it are borders of
// four faces.  The mesh check took the elements of four surfaces on those edges for a
// fault and gave up surfaces of both bodies.  Every face is meshed, with Open
// CASCADE's area, each body runs one way, and the only edges of more than two elements
// lie on those three edges.
TEST(PellumCadCauses, LidLyingOnABoxMeshesWhole) {
  TopoDS_Compound assembly;
  BRep_Builder builder;
  builder.MakeCompound(assembly);
  builder.Add(assembly, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 20, 20, 20).Shape());
  builder.Add(assembly, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 20), 30, 20, 10).Shape());
  for (const auto writing : {sheetparts::Writing::NurbsFaces, sheetparts::Writing::Brep}) {
    SCOPED_TRACE("written " + std::to_string(int(writing)));
    const testsupport::TempDir dir("cad-causes-lid");
    sheetparts::setWriting(writing);
    const double area = sheetparts::writeShape(assembly, dir / "part.igs");
    sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
    const Meshed r = meshPrepared(dir, "4");
    EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
    EXPECT_EQ(r.msg.find("NOT MESHED"), std::string::npos) << r.msg;
    EXPECT_TRUE(r.report.freeLoops.empty() && r.report.openFreeEdges == 0) << r.report.summary();
    EXPECT_TRUE(r.report.misoriented == 0 && r.report.degenerate == 0) << r.report.summary();
    EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
    pellum::testing::MeshData mesh;
    std::string error;
    ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
    int shared = 0;
    for (const auto& [side, count] : sideUses(mesh)) {
      if (count <= 2) continue;
      ++shared;
      const auto& a = mesh.xyz[side.first];
      const auto& b = mesh.xyz[side.second];
      const double x = 0.5 * (a[0] + b[0]), y = 0.5 * (a[1] + b[1]), z = 0.5 * (a[2] + b[2]);
      const bool onSharedEdge = std::fabs(z - 20) < 1e-3 && x < 20 + 1e-3 &&
                                (std::fabs(x) < 1e-3 || std::fabs(y) < 1e-3 || std::fabs(y - 20) < 1e-3);
      EXPECT_TRUE(onSharedEdge && count == 4) << count << " elements on the edge at " << x << " " << y << " " << z;
    }
    EXPECT_GE(shared, 15) << r.report.summary();
  }
}

// A rectangle from (x0, y0) to (x1, y1) at height z with its corners rounded by r, run
// counter-clockwise; its top side is split at x = split when that lies on it.
TopoDS_Wire roundedRectangle(double x0, double y0, double x1, double y1, double z, double r, double split = 0) {
  BRepBuilderAPI_MakeWire wire;
  auto line = [&](double xa, double ya, double xb, double yb) {
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(xa, ya, z), gp_Pnt(xb, yb, z)).Edge());
  };
  auto round = [&](double cx, double cy, double from) {
    const gp_Circ circle(gp_Ax2(gp_Pnt(cx, cy, z), gp::DZ()), r);
    const double to = from + M_PI / 2;
    wire.Add(BRepBuilderAPI_MakeEdge(circle, gp_Pnt(cx + r * std::cos(from), cy + r * std::sin(from), z),
                                     gp_Pnt(cx + r * std::cos(to), cy + r * std::sin(to), z))
                 .Edge());
  };
  line(x0 + r, y0, x1 - r, y0);
  round(x1 - r, y0 + r, -M_PI / 2);
  line(x1, y0 + r, x1, y1 - r);
  round(x1 - r, y1 - r, 0);
  if (split > x0 + r && split < x1 - r) {
    line(x1 - r, y1, split, y1);
    line(split, y1, x0 + r, y1);
  } else {
    line(x1 - r, y1, x0 + r, y1);
  }
  round(x0 + r, y1 - r, M_PI / 2);
  line(x0, y1 - r, x0, y0 + r);
  round(x0 + r, y0 + r, M_PI);
  return wire.Wire();
}

// A ring 2 wide round a 40 x 20 hole whose corners are rounded by r, from height z up by h.
TopoDS_Shape ringAroundRoundedHole(double z, double h, double r, double split = 0) {
  BRepBuilderAPI_MakeFace face(roundedRectangle(8, 8, 52, 32, z, 10));
  TopoDS_Wire hole = roundedRectangle(10, 10, 50, 30, z, r, split);
  hole.Reverse();
  face.Add(hole);
  return BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, 0, h)).Shape();
}

// The flange (a ring from 0 to 3 round a hole rounded by 8) with a tube's ring standing on
// it, written in both IGES flavours and meshed prepared at each size: every face meshed,
// closed, with Open CASCADE's area less `once` (a face both bodies give, written once and
// the other copy named, exit 3);
// the number of elements on each side goes to sideOk.
template <class SideOk>
void expectTubeOnFlangeWhole(const TopoDS_Shape& tube, const char* tag, std::initializer_list<const char*> sizes,
                             SideOk sideOk, double once = 0) {
  TopoDS_Compound assembly;
  BRep_Builder builder;
  builder.MakeCompound(assembly);
  builder.Add(assembly, ringAroundRoundedHole(0, 3, 8));
  builder.Add(assembly, tube);
  for (const auto writing : {sheetparts::Writing::NurbsFaces, sheetparts::Writing::Brep})
    for (const char* size : sizes) {
      SCOPED_TRACE("written " + std::to_string(int(writing)) + " at size " + size);
      const testsupport::TempDir dir(tag);
      sheetparts::setWriting(writing);
      const double area = sheetparts::writeShape(assembly, dir / "part.igs") - once;
      sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
      const Meshed r = meshPrepared(dir, size);
      // A face both bodies give is meshed once, the other copy named as a face left out.
      EXPECT_EQ(r.pellum.exitCode, once > 0 ? 3 : 0) << r.pellum.describe() << r.msg;
      for (std::size_t at = r.msg.find(" NOT MESHED: "); at != std::string::npos; at = r.msg.find(" NOT MESHED: ", at + 1))
        if (at < 8 || r.msg.compare(at - 8, 8, "SURFACES") != 0)  // not the count's line
          EXPECT_EQ(r.msg.compare(at + 13, 16, "LIES ON SURFACE "), 0) << r.msg;
      EXPECT_EQ(r.msg.find("SKIP SURFACE"), std::string::npos) << r.msg;
      EXPECT_TRUE(r.report.freeLoops.empty() && r.report.openFreeEdges == 0) << r.report.summary();
      EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
      pellum::testing::MeshData mesh;
      std::string error;
      ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
      for (const auto& [side, count] : sideUses(mesh))
        EXPECT_TRUE(sideOk(count)) << count << " elements on the side " << side.first << "-" << side.second;
    }
}

// A tube standing on its flange, two bodies whose rings lie on one another: the flange's
// hole has its corners rounded by 8, the tube's by 6.44, so that each straight side of
// the tube's foot runs on past the start of the flange's round and ends 0.15 off it
// (between a tenth and a fifth of the element size); one side is split where the
// flange's round starts.  The flange's top took that end onto its round by the wider
// tolerance after a node taken there, and the round's wall did not (or the other way
// round): three elements on a side, and surfaces of both bodies were given up.
TEST(PellumCadCauses, TubeFootRunningPastItsFlangesRoundedCornerMeshesWhole) {
  // Where the bodies meet, four surfaces hold each side; nowhere three.
  expectTubeOnFlangeWhole(ringAroundRoundedHole(3, 10, 8 - std::sqrt(8.15 * 8.15 - 64), 42),
                          "cad-causes-tube-foot", {"0.9", "1"}, [](int count) { return count <= 2 || count == 4; });
}

// The tube standing on its flange at sizes above the rings' width: one row of elements
// across each ring, both rows on the same nodes, so the two rings' elements lie on one
// another in pairs.  The quality step took each pair for a duplicate and deleted one
// ring's row (that ring 30 % short of its boundary), a triangle pair was swapped across
// the ring's inner edge onto the tube's wall, and the mesh check took the sides across
// the rings (two elements of each ring) for a fault: surfaces of both bodies were given
// up.  The two rings are one face given twice: every face is meshed, that one once (the
// solver takes no two elements on the same nodes), and each side is held by two
// elements, or by three where the bodies' walls meet at the ring.
TEST(PellumCadCauses, TubeOnItsFlangeWithRingsNarrowerThanAnElementMeshesWhole) {
  // The ring between the rounded rectangles 44 x 24 (corners 10) and 40 x 20 (corners 8).
  const double ring = (44 * 24 - (4 - M_PI) * 100) - (40 * 20 - (4 - M_PI) * 64);
  expectTubeOnFlangeWhole(ringAroundRoundedHole(3, 10, 8), "cad-causes-tube-flange", {"3", "4"},
                          [](int count) { return count == 2 || count == 3; }, ring);
}

// A tube standing on a block, two bodies: the tube's outline is rounded by 10, the block's
// top by 10.3, so that on each straight side the two rounds start 0.3 apart, within the
// matching tolerance at these sizes, on one line.  Of the two nodes there, both on the
// tube's round, one replaced the other on an edge by a difference of their distances from
// the curve within the rounding of the coordinates, though a point of the edge lay under
// each; the surfaces round the corner no longer agreed on its nodes, and surfaces of both
// bodies were given up.  Every face is meshed, with Open CASCADE's area.
TEST(PellumCadCauses, TubeOnABlockWhoseRoundsStartBesideItsOwnMeshesWhole) {
  BRepBuilderAPI_MakeFace ring(roundedRectangle(0, 0, 45, 30, 0, 10));
  TopoDS_Wire hole = roundedRectangle(2, 2, 43, 28, 0, 8);
  hole.Reverse();
  ring.Add(hole);
  TopoDS_Compound assembly;
  BRep_Builder builder;
  builder.MakeCompound(assembly);
  builder.Add(assembly, BRepPrimAPI_MakePrism(ring.Face(), gp_Vec(0, 0, 20)).Shape());
  const BRepBuilderAPI_MakeFace top(roundedRectangle(0, 0, 45, 30, -10, 10.3));
  builder.Add(assembly, BRepPrimAPI_MakePrism(top.Face(), gp_Vec(0, 0, 10)).Shape());
  for (const char* size : {"3.5", "4"}) {
    SCOPED_TRACE(std::string("size ") + size);
    const testsupport::TempDir dir("cad-causes-tube-block");
    sheetparts::setWriting(sheetparts::Writing::Brep);
    const double area = sheetparts::writeShape(assembly, dir / "part.igs");
    sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
    const Meshed r = meshPrepared(dir, size);
    EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
    EXPECT_EQ(r.msg.find("NOT MESHED"), std::string::npos) << r.msg;
    EXPECT_TRUE(r.report.freeLoops.empty() && r.report.openFreeEdges == 0) << r.report.summary();
    EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
  }
}


// A plate 20 by 10 of three surfaces in one plane: a strip 0.2 wide between two plates.
// At a size whose tolerance for common edges (a tenth of the size) is wider than the strip,
// both its sides take the same nodes of the plates, which meet across it: the strip is left
// out and named for that, not reported as filled anew, and the plates cover the plate's area
// without a gap.  At a size whose tolerance is narrower the strip keeps its sides.
TEST(PellumCadCauses, StripNarrowerThanTheEdgeToleranceIsNamedForItsJoinedSides) {
  using pellum::testing::PlaneLine;
  const PlaneLine left = pellum::testing::rectangle(0, 0, 10, 10);
  const PlaneLine strip = pellum::testing::rectangle(10, 0, 10.2, 10);
  const PlaneLine right = pellum::testing::rectangle(10.2, 0, 20, 10);
  const std::string lin = pellum::testing::planesLin(0, 20, 0, 10, {left, strip, right});
  const auto joined = pellum::testing::runPellumOnLin("cad-causes-narrow-strip", lin, {"-u", "3"});
  EXPECT_EQ(joined.run.exitCode, 3) << joined.run.describe() << joined.msg;
  EXPECT_NE(joined.msg.find("SURFACE     2: SIDES JOINED BY COMMON EDGES"), std::string::npos) << joined.msg;
  EXPECT_NE(joined.msg.find("SKIP SURFACE     2 NOT MESHED"), std::string::npos) << joined.msg;
  EXPECT_NE(joined.msg.find("SURFACES NOT MESHED:           1"), std::string::npos) << joined.msg;
  EXPECT_EQ(joined.msg.find("FILLED ANEW"), std::string::npos) << joined.msg;
  ASSERT_TRUE(joined.read) << joined.error;
  const auto r = pellum::testing::checkMesh(joined.mesh);
  EXPECT_TRUE(r.sound()) << r.summary();
  EXPECT_EQ(r.freeLoops.size(), 1u) << r.summary();
  EXPECT_NEAR(r.area, 200.0, 0.01 * 200.0) << r.summary();
  const auto kept = pellum::testing::runPellumOnLin("cad-causes-narrow-strip", lin, {"-u", "1"});
  EXPECT_EQ(kept.msg.find("SIDES JOINED"), std::string::npos) << kept.msg;
}


// A round bar 44 across and 20.6 long (a nut's outline), cut for the node table at 0.3268
// and meshed from a tenth of that: the ends' outlines are circles of 40 chords standing up
// to 0.068 off the round, twice as coarse as the wall's rims, and a cut across an end stops
// on a chord, 0.06 inside the wall's rim, while the wall's cuts stop on the rim, outside
// the end's chords.  Beside such a neighbour's point each surface halved the pieces of its
// rim down to the minimum size, following the point's offset as if the rim bent there; its
// nodes stood nearer to the point than the point stood off, the neighbour took two of them
// for one, and 13 of the 28 surfaces were given up for the gaps.
TEST(PellumCadCauses, BarEndsCutOnTheirCoarseChordsMeetTheWallInTheSizeRange) {
  const TopoDS_Shape bar = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(30, 30, 29.7), gp::DZ()), 22, 20.6).Shape();
  const testsupport::TempDir dir("cad-causes-bar-ends");
  sheetparts::setWriting(sheetparts::Writing::Brep);
  const double area = sheetparts::writeShape(bar, dir / "part.igs");
  sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
  const Meshed r = meshPrepared(dir, "0.3268", true, "0.03268,0.3268,0.05");
  EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
  EXPECT_TRUE(r.report.sound()) << r.report.summary();
  EXPECT_TRUE(r.report.freeLoops.empty()) << r.report.summary();
  EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
}

}  // namespace


// A body standing on a block, flush with its sides, both with their upright edges rounded,
// the body's by more than the block's: at each corner the body's outline leaves the block's
// top edge a little before the block's round does, and the two stand up to a tenth of the
// minimum size apart beyond, within the matching tolerance of the size range (written as a
// B-rep solid).  The body's wall swapped a node of the block's top it had taken for the
// body's bottom's node beside it, though the bottom held both: surfaces were left a node
// apart and given up.  Every face is meshed, with Open CASCADE's area.
TEST(PellumCadCauses, BodyOnABlockRoundedOtherwiseMeshesWholeInTheSizeRange) {
  TopoDS_Compound assembly;
  BRep_Builder builder;
  builder.MakeCompound(assembly);
  const BRepBuilderAPI_MakeFace block(roundedRectangle(0, 0, 45, 30, -10, 5));
  builder.Add(assembly, BRepPrimAPI_MakePrism(block.Face(), gp_Vec(0, 0, 10)).Shape());
  const BRepBuilderAPI_MakeFace body(roundedRectangle(0, 0, 45, 30, 0, 8.2));
  builder.Add(assembly, BRepPrimAPI_MakePrism(body.Face(), gp_Vec(0, 0, 10)).Shape());
  const testsupport::TempDir dir("cad-causes-body-on-block");
  sheetparts::setWriting(sheetparts::Writing::Brep);
  const double area = sheetparts::writeShape(assembly, dir / "part.igs");
  sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
  const Meshed r = meshPrepared(dir, "1", false, "0.1,1,0.05");
  EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
  EXPECT_EQ(r.msg.find("NOT MESHED"), std::string::npos) << r.msg;
  EXPECT_TRUE(r.report.freeLoops.empty() && r.report.openFreeEdges == 0) << r.report.summary();
  EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
}

// A Rhino part's profile runs a metre within one unit of v beside pieces of a few hundred
// millimetres over hundreds of units, its tangent running on across the knots where they
// meet; its loop crosses the fast piece on a slant.  The mesher's fronts folded across the
// pieces ("FILLED ANEW", then overlapping pairs, or nodes off the surface) at every size;
// pellum reads the pieces spaced by their length and meshes the face whole.
TEST(PellumCadCauses, ProfileWithAPieceAThousandTimesFasterMeshesWhole) {
  const spanprofile::Profile profile{1};
  const double area = profile.area();
  for (const char* size : {"30", "10", "5"}) {
    SCOPED_TRACE(std::string("size ") + size);
    const testsupport::TempDir dir("cad-causes-fast-piece");
    sheetparts::writeShape(profile.face(), dir / "part.igs");
    const Meshed r = meshPrepared(dir, size);
    EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
    EXPECT_TRUE(r.report.sound()) << r.report.summary();
    EXPECT_EQ(r.report.freeLoops.size(), 1u) << r.report.summary();
    EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
  }
}
