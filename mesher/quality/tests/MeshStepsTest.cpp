// The quality improvement, step by step, on a mesh that the program made of a plate with
// five holes closer to each other and to the border than two element sizes (size 4): many
// small triangles and quads squeezed between the holes, the nodes of the border fixed.
// No step may turn the conforming mesh into one that is not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "QualityFixture.h"
#include "QualitySteps.h"

namespace pellum::test {
namespace {

// Reads "qcrit", "sizes", "n id x y z attr" and "e part word2 nodes..." lines.
bool loadMesh(const std::string& file, QMesh& q) {
  std::ifstream in(file);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "qcrit") {
      for (int i = 1; i <= 10; ++i) s >> q.m->nod.QCRIT[i];
    } else if (tag == "n") {
      int id = 0, attr = 0;
      float x = 0, y = 0, z = 0;
      s >> id >> x >> y >> z >> attr;
      if (q.node(x, y, z, attr) != id) return false;
    } else if (tag == "e") {
      int part = 0, word2 = 0;
      std::vector<int> nodes;
      s >> part >> word2;
      for (int n; s >> n;) nodes.push_back(n);
      const int e = q.elm(nodes, part);
      q.m->nod.ELM[e].srf = word2;
    }
  }
  return true;
}

TEST(MeshQualitySteps, FiveCloseHolesStayConforming) {
  QMesh q(0.8f, 6.0f);
  q.m->ctl.ESIZE = 4.0f;
  ASSERT_TRUE(loadMesh(DREVANTO_TEST_DATA "/five_close_holes.mesh", q));
  ASSERT_EQ(q.m->ctl.NELEM, 257);
  StepLog log;
  runQualitySteps(*q.m, 1, q.m->ctl.NELEM, 0, log);
  expectEveryStepSound(log);
  // Every element is still checked, and the repairs left the plate's area.
  EXPECT_EQ(q.m->nod.QCHECK[1], log.reports.back().triangles + log.reports.back().quads);
}

}  // namespace
}  // namespace pellum::test
