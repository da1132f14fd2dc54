// Judges a mesh file by the mesher's own final quality check: reads a gmsh mesh (format
// 2.2) or NASTRAN bulk data ("velt.dat") into the mesher's tables and prints, as one
// line of key=value pairs, the element and quad counts, the smallest corner angle, the
// worst aspect ratio and the number of elements failing the check at the uniform size.
//
//   mesher_quality_probe <mesh file> <element size>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "GmshLoad.h"
#include "meshcheck.h"
#include "quality/ElmShape.h"
#include "quality/ImproveMesh.h"
#include "quality/NodeElmMap.h"
#include "base/MesherState.h"
#include "run/RunMesher.h"
#include "store/NodeStore.h"

namespace {

bool loadNastran(pellum::Mesher& m, const std::string& file, std::string& error) {
  pellum::testing::MeshData d;
  if (!pellum::testing::readNastran(file, d, error)) return false;
  if (static_cast<long>(d.xyz.size()) > m.ctl.maxNode ||
      static_cast<long>(d.elems.size()) > m.ctl.maxElem) {
    error = "mesh larger than the mesher's tables";
    return false;
  }
  for (std::size_t i = 1; i < d.xyz.size(); ++i) {
    float p[3] = {float(d.xyz[i][0]), float(d.xyz[i][1]), float(d.xyz[i][2])};
    int id = 0, st = 0;
    pellum::ADD_NODE0(m, p, id, st);
  }
  for (const auto& e : d.elems) {
    if (e.size() < 3 || e.size() > 4) continue;
    int st = 0;
    pellum::ADD_ELM_CHK(m, e.data(), 4, 1, static_cast<int>(e.size()), 0, st);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mesher_quality_probe <mesh.msh|velt.dat> <element size>\n");
    return 2;
  }
  const std::string file = argv[1];
  const float size = std::strtof(argv[2], nullptr);
  auto m = std::make_unique<pellum::Mesher>();
  pellum::INIT_MESHER(*m);
  m->con = nullptr;
  // The quality criteria of a run with a uniform size ("-u size").
  m->ctl.MODE = 0;
  m->ctl.ESIZE = size;
  m->ctl.ESIZEMAX = 1.5f * size;
  m->ctl.SIZEMIN = 0.2f * size;
  pellum::SET_QCRIT(*m);
  std::string error;
  const bool msh = file.size() > 4 && file.compare(file.size() - 4, 4, ".msh") == 0;
  if (!(msh ? pellum::loadGmshMesh(*m, file, error) : loadNastran(*m, file, error))) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    return 1;
  }
  double minAngle = 180.0, worstAspect = 0.0, area = 0.0;
  int quads = 0;
  const int ne = m->ctl.NELEM;
  for (int e = 1; e <= ne; ++e) {
    int n = 0, part = 0;
    if (!pellum::shellElm(*m, e, n, part)) continue;
    const int* nd = m->nod.ELM[e].n;
    float cosv[4], len[4];
    if (n == 4) {
      ++quads;
      pellum::QuadShape s;
      pellum::check_quad_shape(*m, nd, s);
      std::copy_n(s.cosv, 4, cosv);
      std::copy_n(s.len, 4, len);
    } else {
      pellum::TriShape s;
      pellum::check_tri_shape(*m, nd, s);
      std::copy_n(s.cosv, 3, cosv);
      std::copy_n(s.len, 3, len);
    }
    // Area: the triangles (0, 1, 2) and, for a quad, (0, 2, 3).
    for (int t = 0; t + 2 < n; ++t) {
      const float* a = m->nod.XYZ[nd[0]].data();
      const float* b = m->nod.XYZ[nd[t + 1]].data();
      const float* c = m->nod.XYZ[nd[t + 2]].data();
      const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
      const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
      const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
      area += 0.5 * std::sqrt(x * x + y * y + z * z);
    }
    float lo = *std::min_element(len, len + n), hi = *std::max_element(len, len + n);
    for (int i = 0; i < n; ++i)
      minAngle = std::min(minAngle, std::acos(std::clamp(double(cosv[i]), -1.0, 1.0)) * 180 / M_PI);
    worstAspect = std::max(worstAspect, lo > 0 ? double(hi) / lo : 1e30);
  }
  auto map = std::make_unique<pellum::NodeElmMap>();
  int st = 0;
  pellum::build_node_elm_map(*m, 1, ne, *map, st);
  int qc[21] = {};
  pellum::check_mesh_quality(*m, 1, ne, qc, *map);
  std::printf("elements=%d quads=%d minangle=%.2f maxaspect=%.2f failed=%d area=%.3f\n",
              qc[1], quads, ne > 0 ? minAngle : 0.0, worstAspect, qc[4], area);
  return 0;
}
