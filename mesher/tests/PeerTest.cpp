// Checks against peer programs: B-spline evaluation against Open CASCADE, and the
// bulk-data file read back by gmsh and meshio.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TopoDS_Face.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "MesherFixture.h"
#include "Peers.h"
#include "RunProgram.h"
#include "meshcheck.h"
#include "geom/BSpline.h"
#include "base/MesherState.h"
#include "store/Nastran.h"
#include "store/NodeStore.h"

using namespace pellum;
using namespace pellum::test;

// Weights all negative give the same surface (numerator and denominator of the
// rational surface change sign together): read so, it is Open CASCADE's surface of the
// positive weights, and its mesh has that surface's area.
TEST(Peer, RationalCylinderAgreesWithOpenCascade) {
  for (const double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    const double R = 50, L = 80;
    CapturedMesher cm;
    Mesher& m = *cm.m;
    LinSurface cylinder = quarterCylinder(1, R, L, false);
    for (double& w : cylinder.weights) w *= sign;
    const std::string lin = "VELT DATA\nPART P1\n" + linSurface(cylinder);
    readLinText(m, lin);
    ASSERT_EQ(m.srf.NSURF, 1);
    LOAD_SURF(m, 1);

    // The same surface in Open CASCADE: degree 2 in u (the quarter circle), 1 in v.
    const double w = std::sqrt(0.5);
    TColgp_Array2OfPnt poles(1, 3, 1, 2);
    TColStd_Array2OfReal weights(1, 3, 1, 2);
    const double xy[3][2] = {{R, 0}, {R, R}, {0, R}};
    const double wu[3] = {1, w, 1};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 2; ++j) {
        poles.SetValue(i, j, gp_Pnt(xy[i - 1][0], xy[i - 1][1], j == 1 ? 0 : L));
        weights.SetValue(i, j, wu[i - 1]);
      }
    TColStd_Array1OfReal uk(1, 2), vk(1, 2);
    TColStd_Array1OfInteger um(1, 2), vm(1, 2);
    uk(1) = 0, uk(2) = 1, vk(1) = 0, vk(2) = 1;
    um(1) = 3, um(2) = 3, vm(1) = 2, vm(2) = 2;
    Geom_BSplineSurface occ(poles, weights, uk, vk, um, vm, 2, 1);

    double worst = 0;
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 20; ++j) {
        double u = i / 20.0, v = j / 20.0;
        float p[3];
        EVAL_SURF(m, 1, 1, static_cast<float>(u), static_cast<float>(v), p);
        gp_Pnt q;
        occ.D0(u, v, q);
        worst = std::max(worst, std::hypot(p[0] - q.X(), p[1] - q.Y(), p[2] - q.Z()));
      }
    EXPECT_LT(worst, 1e-3);
    // Runs along the iso lines give the same points.
    float run[3 * 21];
    EVAL_SURF(m, 1, 21, 0, 0.5f, run);
    for (int i = 0; i <= 20; ++i) {
      gp_Pnt q;
      occ.D0(i / 20.0, 0.5, q);
      EXPECT_NEAR(run[3 * i], q.X(), 1e-3);
      EXPECT_NEAR(run[3 * i + 1], q.Y(), 1e-3);
    }
    // The mesh pellum makes of it against Open CASCADE's area of the whole surface.
    GProp_GProps props;
    BRepGProp::SurfaceProperties(BRepBuilderAPI_MakeFace(new Geom_BSplineSurface(occ), 1e-7).Face(), props);
    ScratchDir dir("negative_weights");
    writeFile(dir / "cylinder.lin", lin);
    std::string out;
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const int rc = runPellum({"-q", "-l", (dir / "cylinder.lin").string(), "-u", "4"}, out);
    std::filesystem::current_path(cwd);
    ASSERT_EQ(rc, 0) << out;
    pellum::testing::MeshData mesh;
    std::string error;
    ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
    EXPECT_NEAR(pellum::testing::checkMesh(mesh).area, props.Mass(), 2e-3 * props.Mass());
  }
}

namespace {

// Counts of nodes and elements that a peer reads from a bulk-data file, as "n e":
// the script gets the file as its argument.
std::string peerCounts(const std::string& script, const std::filesystem::path& file) {
  const testsupport::RunResult r = testsupport::runProgram({testsupport::kPython, "-c", script, file.string()});
  EXPECT_TRUE(r.ok()) << r.describe();
  std::string out = r.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace

TEST(Peer, BulkDataReadByGmshAndMeshio) {
  DREVANTO_REQUIRE_PEER(testsupport::Peer::PythonGmsh);
  DREVANTO_REQUIRE_PEER(testsupport::Peer::PythonMeshio);
  ScratchDir dir("nastran");
  CapturedMesher cm;
  Mesher& m = *cm.m;
  m.lin.NPART = 2;
  std::copy_n("P1      ", 8, m.lin.PARTNM[1].data());
  std::copy_n("MESH    ", 8, m.lin.PARTNM[2].data());
  m.lin.PARTMESH[1] = 1, m.lin.PARTMESH[2] = 1;
  m.lin.PARTSEQ[1] = 1, m.lin.PARTSEQ[2] = 2;
  m.lin.PARTX[2] = 4;
  m.srf.NSURF = 1;
  m.srf.SURF[1][11] = 7;
  // A 6 x 4 grid of nodes, one of them far out (written as GRID*).
  int id[6][4];
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) {
      float p[3] = {10.0f * i, 10.0f * j, i == 5 && j == 3 ? 12345.5f : 0.0f};
      int st = 0;
      ADD_NODE_CHK(m, p, id[i][j], st);
    }
  int quads = 0, trias = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) {
      if (i == 4 && j == 2) {
        int t1[3] = {id[i][j], id[i + 1][j], id[i + 1][j + 1]};
        int t2[3] = {id[i][j], id[i + 1][j + 1], id[i][j + 1]};
        ADD_ELM(m, t1, 4, 2, 3, 0);
        ADD_ELM(m, t2, 4, 2, 3, 0);
        trias += 2;
      } else if (i == 0 && j == 0) {
        // A quad with a repeated node is written as a triangle.
        int q[4] = {id[0][0], id[1][0], id[1][1], id[1][1]};
        ADD_ELM(m, q, 4, 2, 4, 0);
        ++trias;
      } else {
        int q[4] = {id[i][j], id[i + 1][j], id[i + 1][j + 1], id[i][j + 1]};
        ADD_ELM(m, q, 4, 2, 4, 0);
        ++quads;
      }
      m.nod.ELM[m.ctl.NELEM].srf = 1;
    }
  WRITE_NASTRAN(m, dir.path().string());
  ASSERT_TRUE(m.meshWritten);
  std::string dat = readFile(dir / "velt.dat");
  EXPECT_EQ(dat.rfind("$NASTRAN INPUT FILE BY TESSELOR/ZMB\nBEGIN BULK\n", 0), 0u);
  EXPECT_NE(dat.find("PSHELL         2       2   2.000       2   1.000       2   0.833   0.000MESH    \n"),
            std::string::npos)
      << dat;
  EXPECT_EQ(dat.find("P1      \n"), std::string::npos);  // no PSHELL for a part with PARTX 0
  EXPECT_NE(dat.find("GRID*                 24                 5.000000000E+01 3.000000000E+01*G000001\n"
                     "*G000001 1.234550000E+04\n"),
            std::string::npos)
      << dat;
  EXPECT_NE(dat.find("CTRIA3         1       7       1       5       6\n"), std::string::npos);
  EXPECT_NE(dat.find("GRID           1           0.000   0.000   0.000\n"), std::string::npos);
  EXPECT_EQ(dat.substr(dat.size() - 8), "ENDDATA\n");

  std::filesystem::copy_file(dir / "velt.dat", dir / "velt.bdf");
  const std::string expect = std::to_string(24) + " " + std::to_string(quads + trias);
  std::string gm = peerCounts(
      "import gmsh,sys\n"
      "gmsh.initialize(); gmsh.option.setNumber(\"General.Terminal\",0)\n"
      "gmsh.open(sys.argv[1])\n"
      "n=len(gmsh.model.mesh.getNodes()[0])\n"
      "t,tags,_=gmsh.model.mesh.getElements(2)\n"
      "print(n, sum(len(x) for x in tags))\n",
      dir / "velt.bdf");
  EXPECT_EQ(gm, expect);
  std::string mi = peerCounts(
      "import meshio,sys\n"
      "m=meshio.read(sys.argv[1], file_format=\"nastran\")\n"
      "print(len(m.points), sum(len(c.data) for c in m.cells))\n",
      dir / "velt.dat");
  EXPECT_EQ(mi, expect);
}
