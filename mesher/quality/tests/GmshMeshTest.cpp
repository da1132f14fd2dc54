// The quality improvement on meshes made by gmsh: it never raises the number of
// elements failing the quality check, and on the flat plate the meshed area stays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "GmshLoad.h"
#include "Peers.h"
#include "QualityFixture.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "quality/ImproveMesh.h"
#include "store/VecUtil.h"

namespace pellum::test {
namespace {

namespace fs = std::filesystem;

double area(Mesher& m) {
  double a = 0;
  for (int e = 1; e <= m.ctl.NELEM; ++e) {
    if (m.nod.ELM[e].lbl <= 0) continue;
    const int k = m.nod.ELMDSC[e][3];
    const int* n = m.nod.ELM[e].n;
    for (int t = 1; t + 1 < k; ++t) {
      float u[3], v[3], c[3];
      for (int i = 0; i < 3; ++i) {
        u[i] = m.nod.XYZ[n[t]][i] - m.nod.XYZ[n[0]][i];
        v[i] = m.nod.XYZ[n[t + 1]][i] - m.nod.XYZ[n[0]][i];
      }
      CROSS3(u, v, c);
      a += 0.5 * std::sqrt(double(DOT3(c, c)));
    }
  }
  return a;
}

struct Case {
  const char* name;
  const char* geo;
  float size;
  int mode;
  double flatArea;  // 0 when not flat
};

class GmshMesh : public ::testing::TestWithParam<Case> {};

TEST_P(GmshMesh, ImprovementNeverRaisesTheFailures) {
  const Case& c = GetParam();
  DREVANTO_REQUIRE_PEER(testsupport::Peer::Gmsh);
  testsupport::TempDir dir("pellum_quality");
  fs::path geo = dir / (std::string(c.name) + ".geo"), msh = dir / (std::string(c.name) + ".msh");
  std::ofstream(geo) << c.geo;
  const testsupport::RunResult run = testsupport::runProgram(
      {testsupport::gmshProgram(), "-2", "-format", "msh2", "-o", msh.string(), geo.string()});
  ASSERT_TRUE(run.ok() && fs::exists(msh)) << c.name << ": " << run.describe();

  QMesh q(c.mode == 0 ? 0.5f * c.size : c.size, c.mode == 0 ? 1.5f * c.size : 1.5f * c.size,
          c.mode);
  std::string err;
  // Boundary nodes fixed on the flat plates, so that the meshed area must stay exactly.
  ASSERT_TRUE(loadGmshMesh(*q.m, msh, err, 1, c.flatArea > 0 ? 2 : 1)) << err;
  ASSERT_GT(q.m->ctl.NELEM, 50);
  const double before = area(*q.m);

  q.buildMap();
  int qcBefore[21] = {};
  check_mesh_quality(*q.m, 1, q.m->ctl.NELEM, qcBefore, q.map);
  int qs[25] = {}, qc[21] = {}, st = 0;
  improve_mesh_quality(*q.m, 1, q.m->ctl.NELEM, st, qs, q.m->ctl.NNODE, c.mode == 0 ? 0 : 1,
                       qc, 0);
  EXPECT_EQ(st, 0);
  EXPECT_LE(qc[4], qcBefore[4]) << c.name << ": " << qcBefore[4] << " of " << qcBefore[1]
                                << " failing before, " << qc[4] << " of " << qc[1] << " after";
  EXPECT_EQ(qc[14], 0);
  // The holes are polygons inside their circles.  The repairs keep the meshed area up to
  // the slight folds that collapsing a short side next to a fixed node can leave.
  if (c.flatArea > 0) {
    EXPECT_NEAR(before, c.flatArea, 1e-2 * c.flatArea);
    EXPECT_NEAR(area(*q.m), before, 1e-3 * before);
  }
  std::printf("%s: %d of %d failing before, %d of %d after\n", c.name, qcBefore[4],
              qcBefore[1], qc[4], qc[1]);
}

const char* kPlate = R"(SetFactory("OpenCASCADE");
Rectangle(1) = {0, 0, 0, 100, 60};
Disk(2) = {30, 30, 0, 10};
Disk(3) = {72, 25, 0, 2, 2};
BooleanDifference{ Surface{1}; Delete; }{ Surface{2, 3}; Delete; }
Mesh.MeshSizeFromCurvature = 16;
Mesh.MeshSizeMin = 1; Mesh.MeshSizeMax = 6;
Mesh.RecombinationAlgorithm = 0;
Mesh.RecombineAll = 1;
)";

const char* kPlateTri = R"(SetFactory("OpenCASCADE");
Rectangle(1) = {0, 0, 0, 100, 60};
Disk(2) = {30, 30, 0, 10};
BooleanDifference{ Surface{1}; Delete; }{ Surface{2}; Delete; }
Mesh.MeshSizeFromCurvature = 16;
Mesh.MeshSizeMin = 1; Mesh.MeshSizeMax = 6;
)";

const char* kCylinder = R"(SetFactory("OpenCASCADE");
Cylinder(1) = {0, 0, 0, 0, 0, 80, 40, Pi/2};
Mesh.MeshSizeMin = 6; Mesh.MeshSizeMax = 6;
Mesh.RecombineAll = 1;
)";

const double kPi = 3.14159265358979;

INSTANTIATE_TEST_SUITE_P(
    Peers, GmshMesh,
    ::testing::Values(
        Case{"plate_quads", kPlate, 5.0f, 0, 100.0 * 60 - kPi * 100 - kPi * 4},
        Case{"plate_quads_variable", kPlate, 5.0f, 1, 100.0 * 60 - kPi * 100 - kPi * 4},
        Case{"plate_triangles", kPlateTri, 4.0f, 0, 100.0 * 60 - kPi * 100},
        Case{"cylinder", kCylinder, 6.0f, 0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellum::test
