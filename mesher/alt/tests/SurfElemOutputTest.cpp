// The front's triangles written into an element table of limited room: every triangle
// once in list order with its corner order, then the full table reported.
#include <gtest/gtest.h>

#include "FrontMeshFixture.h"
#include "alt/SurfElemOutput.h"

using namespace pellum::alt;
using namespace pellum::alt::test;

namespace {

struct ElementTable {
  int room;
  std::vector<std::vector<int>> rows;  // nodes, then kind, part, nnod
  AddElmChk add() {
    return [this](const int* nodes, int kind, int part, int nnod, int& status) {
      status = static_cast<int>(rows.size()) >= room ? 1 : 0;
      if (status == 0) rows.push_back({nodes[0], nodes[1], nodes[2], nodes[3], kind, part, nnod});
    };
  }
};

}  // namespace

TEST(SurfElemOutput, EveryTriangleOnceThenTheFullTable) {
  FrontMesh m;
  const auto id = equilateralPatch(m, 3, 2, 1.0f, [](float x, float y) {
    return Placement{{x, y, 0}, x, y, {0, 0, 1}};
  });
  (void)id;
  std::vector<std::vector<int>> expected;
  for (const SurfElem* e = m.list; e != nullptr; e = e->next)
    expected.push_back({e->node[0]->node, e->node[1]->node, e->node[2]->node, e->node[2]->node, 4, 9, 3});
  ASSERT_EQ(expected.size(), 12u);
  for (const int room : {100, 12, 5, 0}) {
    SCOPED_TRACE(room);
    ElementTable table{room, {}};
    int error = 7;
    testing::internal::CaptureStdout();
    output_surf_elems(4, 9, m.list, error, table.add());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::size_t written = std::min<std::size_t>(room, expected.size());
    EXPECT_EQ(table.rows, std::vector<std::vector<int>>(expected.begin(), expected.begin() + written));
    const bool full = room < 12;
    EXPECT_EQ(error, full ? 1 : 0);
    EXPECT_EQ(out, full ? "Number of elems exceeds NASIZE\n" : "");
  }
  // The element list and the written rows agree with the checker's view of the mesh.
  ElementTable table{100, {}};
  int error = 0;
  output_surf_elems(4, 9, m.list, error, table.add());
  pellum::testing::MeshData d = m.data();
  d.elems.clear();
  for (const auto& r : table.rows) d.elems.push_back({r[0], r[1], r[2]});
  const auto report = pellum::testing::checkMesh(d);
  EXPECT_TRUE(report.sound()) << report.summary();
  EXPECT_EQ(report.triangles, 12);
  EXPECT_NEAR(report.area, 3 * 2 * std::sqrt(3.0) / 2, 1e-5);
}

TEST(SurfElemOutput, EmptyListWritesNothing) {
  ElementTable table{5, {}};
  int error = 7;
  output_surf_elems(4, 1, nullptr, error, table.add());
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(table.rows.empty());
}
