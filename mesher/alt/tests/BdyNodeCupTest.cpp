// Boundary nodes of the bundled square cup: its trimmed rational B-spline faces taken
// through the IGES translator and the mesher's LIN reader, handed to the boundary-node
// generation as the mesher holds them.  Neighbouring faces hold the same nodes along
// their common edges, no two node ids sit at one place, and the spacing follows the size.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "BdyNodeTable.h"
#include "MesherFixture.h"
#include "RunProgram.h"
#include "alt/BdyNodeGeneration.h"
#include "altrun/AltBindings.h"

using namespace pellum::alt;
using namespace pellum::alt::test;
namespace fs = std::filesystem;

namespace {

float distance3(const float* a, const float* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

float segmentDistance(const float* p, const float* a, const float* b) {
  float d[3], w[3], len2 = 0, t = 0;
  for (int k = 0; k < 3; ++k) d[k] = b[k] - a[k], w[k] = p[k] - a[k], len2 += d[k] * d[k], t += w[k] * d[k];
  t = len2 > 0 ? std::clamp(t / len2, 0.0f, 1.0f) : 0.0f;
  float e = 0;
  for (int k = 0; k < 3; ++k) e += (w[k] - t * d[k]) * (w[k] - t * d[k]);
  return std::sqrt(e);
}

}  // namespace

TEST(BdyNodeCup, NeighbouringFacesShareTheirNodes) {
  const testsupport::TempDir dir("alt_bdy_cup");
  fs::copy_file(DREVANTO_SOURCE_DIR "/examples/square_cup.igs", dir / "square_cup.igs");
  testsupport::RunOptions in;
  in.workDir = dir.path();
  const auto velquor = testsupport::runProgram({testsupport::programPath("VELQUOR"), "-i", "square_cup.igs"}, in);
  ASSERT_TRUE(velquor.ok()) << velquor.describe();
  pellum::test::CapturedMesher cm;
  pellum::test::readLinText(*cm.m, pellum::test::readFile(dir / "square_cup.lin"));
  pellum::Mesher& mesher = *cm.m;
  ASSERT_GT(mesher.srf.NSURF, 4);
  std::vector<BoundarySurface> faces;
  for (int ns = 1; ns <= mesher.srf.NSURF; ++ns) faces.push_back(pellum::altBoundarySurface(mesher, ns));

  for (const float es : {4.0f, 8.0f}) {
    SCOPED_TRACE(es);
    BdyNodeTable nodes(200000);
    BdyNodeModel model;
    model.surface = [&](int n) { return n >= 1 && n <= static_cast<int>(faces.size()) ? &faces[static_cast<std::size_t>(n) - 1] : nullptr; };
    model.nodes = nodes.services();
    model.nodeXyz = nodes.xyz.data();
    model.nodeCount = [&] { return nodes.count; };
    std::vector<int> surfaces;
    std::vector<std::array<float, 6>> boxes;
    float box[6] = {1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
    for (const BoundarySurface& f : faces) {
      std::array<float, 6> b = {1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
      for (std::size_t i = 0; i < f.net.xyz.size() / 3; ++i) {
        const float* p = &f.net.xyz[3 * i];
        for (std::size_t k = 0; k < 3; ++k) b[2 * k] = std::min(b[2 * k], p[k]), b[2 * k + 1] = std::max(b[2 * k + 1], p[k]);
      }
      for (std::size_t k = 0; k < 6; k += 2) box[k] = std::min(box[k], b[k]), box[k + 1] = std::max(box[k + 1], b[k + 1]);
      boxes.push_back(b);
      surfaces.push_back(f.number);
    }
    BdyNodTables out;
    int error = -1;
    generate_bdy_nodes(out, surfaces, boxes, box, es, 0, error, model);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(surfaces.size(), faces.size());

    // The loops of each face, and the faces each node id belongs to.
    std::vector<std::vector<std::vector<int>>> loops(surfaces.size());
    std::map<int, std::set<int>> facesOf;
    for (std::size_t pos = 0; pos < surfaces.size(); ++pos) {
      const int firstLine = pos == 0 ? 0 : out.surfaceLastLine[pos - 1] + 1;
      for (int l = firstLine; l <= out.surfaceLastLine[pos]; ++l) {
        const int a = l == 0 ? 0 : out.lineLastNode[static_cast<std::size_t>(l) - 1];
        loops[pos].emplace_back(out.nodeIds.begin() + a, out.nodeIds.begin() + out.lineLastNode[static_cast<std::size_t>(l)]);
        EXPECT_EQ(loops[pos].back().front(), loops[pos].back().back()) << "face " << surfaces[pos] << " loop " << l;
        for (int id : loops[pos].back()) facesOf[id].insert(static_cast<int>(pos));
      }
      // (u, v) of each node is its place on the face.
      const int firstNode = firstLine == 0 ? 0 : out.lineLastNode[static_cast<std::size_t>(firstLine) - 1];
      for (int i = firstNode; i < out.lineLastNode[static_cast<std::size_t>(out.surfaceLastLine[pos])]; ++i) {
        float p[3];
        ASSERT_TRUE(surface_point(faces[static_cast<std::size_t>(surfaces[pos]) - 1], out.u[static_cast<std::size_t>(i)], out.v[static_cast<std::size_t>(i)], p));
        EXPECT_LT(distance3(p, nodes.at(out.nodeIds[static_cast<std::size_t>(i)])), 0.02f * es) << "face " << surfaces[pos];
      }
    }
    // One node set per common edge: a node of one face lying on another face's boundary
    // is that face's node too, and no two ids share a place.
    int shared = 0;
    for (std::size_t a = 0; a < surfaces.size(); ++a)
      for (std::size_t b = 0; b < surfaces.size(); ++b) {
        if (a == b) continue;
        for (const auto& la : loops[a])
          for (int id : la) {
            const float* p = nodes.at(id);
            float d = 1e9f;
            for (const auto& lb : loops[b])
              for (std::size_t k = 1; k < lb.size(); ++k) d = std::min(d, segmentDistance(p, nodes.at(lb[k - 1]), nodes.at(lb[k])));
            if (d < 0.01f * es) {
              EXPECT_TRUE(facesOf[id].count(static_cast<int>(b))) << "node " << id << " of face " << surfaces[a]
                                                                  << " lies on face " << surfaces[b] << "'s boundary";
              ++shared;
            }
          }
      }
    EXPECT_GT(shared, 0);
    std::vector<int> ids;
    for (const auto& [id, f] : facesOf) ids.push_back(id);
    for (std::size_t i = 0; i < ids.size(); ++i)
      for (std::size_t j = i + 1; j < ids.size(); ++j)
        EXPECT_GT(distance3(nodes.at(ids[i]), nodes.at(ids[j])), 0.01f * es) << ids[i] << " and " << ids[j];
    // Spacing: no piece longer than 1.5 sizes, most pieces near the size.
    int pieces = 0, nearSize = 0;
    for (const auto& face : loops)
      for (const auto& loop : face)
        for (std::size_t k = 1; k < loop.size(); ++k) {
          const float d = distance3(nodes.at(loop[k - 1]), nodes.at(loop[k]));
          EXPECT_LT(d, 1.5f * es);
          ++pieces;
          if (d > 0.6f * es) ++nearSize;
        }
    EXPECT_GT(nearSize, pieces * 7 / 10) << nearSize << " of " << pieces;
  }
}
