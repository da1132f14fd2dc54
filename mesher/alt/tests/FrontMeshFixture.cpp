/*
 * Builds and checks small triangle meshes held in raw linked records. Nodes come first, then
 * triangles between their ids, and link() last, since it can only pair triangles already in the
 * list. A node id indexes byId directly and xyz in steps of three, so both grow together in
 * node(). The checks walk the element list afresh at each call and so see swaps and moves made
 * since.
 */
#include "FrontMeshFixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace pellum::alt::test {

FrontMesh::~FrontMesh() {
  free_surf_elem_list(list);
  free_front_node_table(table.data(), fill);
}

int FrontMesh::node(const std::array<float, 3>& p, float u, float v, int loop, const float* normal) {
  // byId starts with a null entry, so the first node gets id 1 and its coordinates land at xyz[3]
  // to xyz[5].
  const int id = static_cast<int>(byId.size());
  ElemNode* n = create_new_elem_node(u, v, id, loop, fill);
  if (normal != nullptr) {
    std::copy_n(normal, 3, n->normal);
    n->geometry = 1;
  }
  int error = 0;
  record_elem_node_data(table.data(), fill, n, error);
  byId.push_back(n);
  xyz.insert(xyz.end(), p.begin(), p.end());
  return id;
}

SurfElem* FrontMesh::tri(int a, int b, int c) {
  SurfElem* e = create_new_surf_elem(byId[a], byId[b], byId[c]);
  push_surf_elem(list, e);
  return e;
}

void FrontMesh::link() {
  std::map<std::pair<int, int>, std::pair<SurfElem*, int>> edges;
  // Sides are keyed by direction: triangle (1, 2, 3) files 1-2 and its neighbour (2, 1, 4) files
  // 2-1, so the reversed key finds the triangle across. This needs one winding throughout, as a
  // second triangle with the same directed side would overwrite the first.
  for (SurfElem* e = list; e != nullptr; e = e->next)
    for (int i = 0; i < 3; ++i) edges[{e->node[i]->node, e->node[(i + 1) % 3]->node}] = {e, i};
  for (auto& [key, side] : edges) {
    const auto back = edges.find({key.second, key.first});
    side.first->neighbour[side.second] = back == edges.end() ? nullptr : back->second.first;
  }
}

NodeCoordinates FrontMesh::coordinates() const {
  return [this](int id) -> const float* {
    // Id 0 and ids past the last node give null. The pointer goes into the vector itself, so it
    // holds only until node() grows it.
    return id >= 1 && 3 * id < static_cast<int>(xyz.size()) ? &xyz[3 * id] : nullptr;
  };
}

MoveNode FrontMesh::mover() {
  return [this](int id, const float* p) {
    std::copy_n(p, 3, &xyz[3 * id]);
    ++moves;
  };
}

std::string FrontMesh::brokenLinks() const {
  std::ostringstream out;
  for (const SurfElem* e = list; e != nullptr; e = e->next)
    for (int i = 0; i < 3; ++i) {
      const SurfElem* N = e->neighbour[i];
      if (N == nullptr) continue;
      const int a = e->node[i]->node, b = e->node[(i + 1) % 3]->node;
      bool answered = false;
      for (int k = 0; k < 3; ++k)
        answered |= N->neighbour[k] == e && N->node[k]->node == b && N->node[(k + 1) % 3]->node == a;
      if (!answered) out << "edge " << a << "-" << b << " not answered; ";
    }
  return out.str();
}

std::set<std::array<int, 3>> FrontMesh::triangles() const {
  std::set<std::array<int, 3>> all;
  for (const SurfElem* e = list; e != nullptr; e = e->next) {
    std::array<int, 3> t = {e->node[0]->node, e->node[1]->node, e->node[2]->node};
    // Rotation keeps the winding: (5, 2, 7) becomes (2, 7, 5), while its mirror (5, 7, 2) becomes
    // (2, 5, 7).
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    all.insert(t);
  }
  return all;
}

int FrontMesh::count() const {
  int n = 0;
  for (const SurfElem* e = list; e != nullptr; e = e->next) ++n;
  return n;
}

testing::MeshData FrontMesh::data() const {
  testing::MeshData d;
  d.xyz.resize(byId.size());
  d.uv.resize(byId.size());
  for (std::size_t i = 1; i < byId.size(); ++i) {
    d.xyz[i] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    d.uv[i] = {byId[i]->u, byId[i]->v};
  }
  for (const SurfElem* e = list; e != nullptr; e = e->next)
    d.elems.push_back({e->node[0]->node, e->node[1]->node, e->node[2]->node});
  return d;
}

double FrontMesh::uvArea() const {
  double sum = 0;
  for (const SurfElem* e = list; e != nullptr; e = e->next) {
    const ElemNode *a = e->node[0], *b = e->node[1], *c = e->node[2];
    // The cross product is taken as (c - a) x (b - a), so the clockwise (0, 0), (0, 1), (1, 0)
    // gives +0.5.
    sum += 0.5 * ((double(c->u) - a->u) * (double(b->v) - a->v) - (double(b->u) - a->u) * (double(c->v) - a->v));
  }
  return sum;
}

std::vector<int> FrontMesh::trianglesAt() const {
  std::vector<int> k(byId.size(), 0);
  for (const SurfElem* e = list; e != nullptr; e = e->next)
    for (const ElemNode* n : e->node) ++k[n->node];
  return k;
}

std::vector<std::vector<int>> equilateralPatch(FrontMesh& m, int n, int mcount, float h,
                                               const std::function<Placement(float x, float y)>& place) {
  std::vector<std::vector<int>> id(n + 1, std::vector<int>(mcount + 1));
  const float s = h * std::sqrt(3.0f) / 2;
  for (int j = 0; j <= mcount; ++j)
    for (int i = 0; i <= n; ++i) {
      const Placement p = place(i * h + j * h / 2, j * s);
      const int loop = i == 0 || j == 0 || i == n || j == mcount ? 1 : 0;
      id[i][j] = m.node(p.p, p.u, p.v, loop, p.normal.data());
    }
  for (int j = 0; j < mcount; ++j)
    for (int i = 0; i < n; ++i) {
      m.tri(id[i][j], id[i][j + 1], id[i + 1][j]);
      m.tri(id[i + 1][j], id[i][j + 1], id[i + 1][j + 1]);
    }
  m.link();
  return id;
}

testing::MeshReport checkFront(const FrontMesh& m,
                               const std::function<double(const std::array<double, 3>&)>& surfDist) {
  return testing::checkMesh(m.data(), surfDist);
}

}  // namespace pellum::alt::test
