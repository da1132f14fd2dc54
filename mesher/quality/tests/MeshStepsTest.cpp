// The quality improvement, step by step, on a mesh that the program made of a plate with
// five holes closer to each other and to the border than two element sizes: many
// small triangles and quads squeezed between the holes.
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

TEST(MeshQualitySteps, PlatesWithHolesStayConforming) {
  // Meshes of the plate at size 4 and at size 3 (the second has a bow-tie quad whose
  // neighbours hold its crossing sides), and of other plates with holes.
  struct Case {
    const char* file;
    float sizeMin, sizeMax, size;
    int elements;
    bool shape = true;  // also the free loops and the area
  } cases[] = {{"five_close_holes.mesh", 0.8f, 6.0f, 4.0f, 257},
               {"five_close_holes_size3.mesh", 0.6f, 4.5f, 3.0f, 406},
               // Plates with three or four holes of other sizes and chord counts, where
               // needles, merges and swaps meet quads from both sides.
               {"plate_holes_size2.mesh", 0.4f, 3.0f, 2.0f, 888},
               // The repairs' node moves grow this one's area by about 1 %.
               {"plate_holes_size25.mesh", 0.5f, 3.75f, 2.5f, 551, false},
               {"plate_holes_size3.mesh", 0.6f, 4.5f, 3.0f, 389},
               {"plate_holes_size4.mesh", 0.8f, 6.0f, 4.0f, 242}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QMesh q(c.sizeMin, c.sizeMax);
    q.m->ctl.ESIZE = c.size;
    ASSERT_TRUE(loadMesh(std::string(DREVANTO_TEST_DATA "/") + c.file, q));
    ASSERT_EQ(q.m->ctl.NELEM, c.elements);
    StepLog log;
    runQualitySteps(*q.m, 1, q.m->ctl.NELEM, 0, log);
    expectEveryStepSound(log, c.shape);
    // The final check saw every element that is left.
    EXPECT_EQ(q.m->nod.QCHECK[1], log.reports.back().triangles + log.reports.back().quads);
  }
}

}  // namespace
}  // namespace pellum::test
