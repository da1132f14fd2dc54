/*
 * Builds a small mesh by hand in a real mesher state and catches its messages in memory; elm does
 * not touch the map, so buildMap has to follow the last element.
 */
#include "QualityFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "run/RunMesher.h"
#include "store/NodeStore.h"

namespace pellum::test {

QMesh::QMesh(float sizeMin, float sizeMax, int mode) : m(std::make_unique<Mesher>()) {
  INIT_MESHER(*m);
  m->ctl.MODE = mode;
  m->ctl.SIZEMIN = sizeMin;
  m->ctl.ESIZEMAX = sizeMax;
  m->ctl.ESIZE = sizeMax;
  SET_QCRIT(*m);
  m->msgFile = open_memstream(&mbuf, &msize);
  m->con = nullptr;
}

QMesh::~QMesh() {
  // Closing comes before the free, because the stream still writes to mbuf until then, and the
  // buffer is left to the caller.
  if (m->msgFile) std::fclose(m->msgFile);
  m->msgFile = nullptr;
  std::free(mbuf);
}

std::string QMesh::messages() {
  std::fflush(m->msgFile);
  return std::string(mbuf, msize);
}

int QMesh::node(float x, float y, float z, int attr) {
  float p[3] = {x, y, z};
  int id = 0, st = 0;
  ADD_NODE0(*m, p, id, st);
  m->nod.NODATTR[id] = attr;
  return id;
}

int QMesh::elm(const std::vector<int>& nodes, int part) {
  int st = 0;
  ADD_ELM_CHK(*m, nodes.data(), 4, part, static_cast<int>(nodes.size()), 0, st);
  return m->ctl.NELEM;
}

std::vector<int> QMesh::nodes(int e) const {
  // The count comes from the element's descriptor, so a quad that a merge collapsed to a triangle
  // gives three nodes.
  int k = ELM7_NNOD(m->nod.ELMDSC[e]);
  return std::vector<int>(m->nod.ELM[e].n, m->nod.ELM[e].n + k);
}

bool QMesh::live(int e) const { return m->nod.ELM[e].lbl > 0; }

int QMesh::liveCount() const {
  int c = 0;
  // Deleted elements keep their number, so NELEM alone would count them too.
  for (int e = 1; e <= m->ctl.NELEM; ++e) c += live(e);
  return c;
}

void QMesh::buildMap() {
  int st = 0;
  build_node_elm_map(*m, 1, m->ctl.NELEM, map, st);
}

bool sameNodes(std::vector<int> a, std::vector<int> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

}  // namespace pellum::test
