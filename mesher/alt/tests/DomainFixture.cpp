/*
 * Builds small triangulations in memory and checks them independently of the passes under test.
 * Vertices come first, then triangles that refer to them by index, and link() last, since it
 * derives the neighbour pointers from the finished triangle list. The fixture owns vertices and
 * triangles, and mesh only points into it. conformityFault reads the mesh alone, so it can be run
 * again after a pass has changed it.
 */
#include "DomainFixture.h"

#include <cmath>
#include <map>
#include <utility>

namespace pellum::alt::test {

DomainFixture::DomainFixture() {
  mesh.list = &list_;
  // The pointer handed out lies inside xyz_, so a later vertex() call may invalidate it; an
  // unknown node id throws.
  mesh.nodes = [this](int node) { return xyz_.at(static_cast<size_t>(node)).data(); };
}

DomainFixture::~DomainFixture() {
  for (TriaElem2d* t = list_.first; t != nullptr;) {
    TriaElem2d* next = t->next;
    delete t;
    t = next;
  }
  for (TriaVert2d* v : verts_) delete v;
}

// The id indexes both verts_ and xyz_, so the two must grow together.
int DomainFixture::vertex(float u, float v, float x, float y, float z) {
  const int id = static_cast<int>(verts_.size());
  verts_.push_back(create_tria_vert_2d(u, v, u, v, id, 0.0f));
  xyz_.push_back({x, y, z});
  return id;
}

TriaElem2d* DomainFixture::triangle(int a, int b, int c) {
  const TriaVert2d *A = verts_[a], *B = verts_[b], *C = verts_[c];
  // A positive cross product means counter-clockwise: (0, 0), (1, 0), (0, 1) gives 1, so b and c
  // change places. Vertex a stays first, and a flat triangle keeps its given order.
  if ((B->x - A->x) * (C->y - A->y) - (B->y - A->y) * (C->x - A->x) > 0) std::swap(b, c);
  TriaElem2d* t = create_tria_elem2d(verts_[a], verts_[b], verts_[c]);
  append_tria_elem2d(list_, t);
  return t;
}

void DomainFixture::link() {
  std::map<std::pair<TriaVert2d*, TriaVert2d*>, std::pair<TriaElem2d*, int>> sides;
  for (TriaElem2d* t = list_.first; t != nullptr; t = t->next)
    for (int j = 0; j < 3; ++j) sides[{t->v[j], t->v[(j + 1) % 3]}] = {t, j};
  for (TriaElem2d* t = list_.first; t != nullptr; t = t->next)
    for (int j = 0; j < 3; ++j) {
      // Two clockwise triangles walk their shared side in opposite directions, so the neighbour is
      // filed under the reversed pair. A side without a reverse is on the boundary and gets
      // nullptr.
      const auto it = sides.find({t->v[(j + 1) % 3], t->v[j]});
      t->nb[j] = it == sides.end() ? nullptr : it->second.first;
    }
}

void DomainFixture::grid(int nx, int ny, float h,
                         const std::function<std::array<float, 3>(float, float)>& f) {
  // Cell corners are counted from here, so a grid can follow vertices that already exist.
  const int base = static_cast<int>(verts_.size());
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const float u = h * static_cast<float>(i), w = h * static_cast<float>(j);
      const std::array<float, 3> p = f ? f(u, w) : std::array<float, 3>{u, w, 0.0f};
      vertex(u, w, p[0], p[1], p[2]);
    }
  const auto id = [&](int i, int j) { return base + j * (nx + 1) + i; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      triangle(id(i, j), id(i + 1, j + 1), id(i + 1, j));
      triangle(id(i, j), id(i, j + 1), id(i + 1, j + 1));
    }
  link();
}

TriaElem2d* DomainFixture::at(int k) const {
  TriaElem2d* t = list_.first;
  while (k-- > 0 && t != nullptr) t = t->next;
  return t;
}

// An interior side belongs to two triangles; the one earlier in the list is returned.
TriaElem2d* DomainFixture::withSide(int a, int b) const {
  for (TriaElem2d* t = list_.first; t != nullptr; t = t->next)
    for (int j = 0; j < 3; ++j)
      if ((t->v[j] == verts_[a] && t->v[(j + 1) % 3] == verts_[b]) ||
          (t->v[j] == verts_[b] && t->v[(j + 1) % 3] == verts_[a]))
        return t;
  return nullptr;
}

namespace {

double signedArea(const TriaElem2d* t) {
  const double ax = t->v[0]->x, ay = t->v[0]->y;
  return 0.5 * ((t->v[1]->x - ax) * (t->v[2]->y - ay) - (t->v[1]->y - ay) * (t->v[2]->x - ax));
}

}  // namespace

double DomainFixture::uvArea() const {
  double a = 0;
  // Clockwise triangles have negative signed area, so subtracting makes the total positive, and an
  // inverted triangle lowers it.
  for (TriaElem2d* t = list_.first; t != nullptr; t = t->next) a -= signedArea(t);
  return a;
}

std::string conformityFault(const DomainMesh& mesh) {
  std::map<std::pair<const TriaVert2d*, const TriaVert2d*>, int> sides;
  for (const TriaElem2d* t = mesh.list->first; t != nullptr; t = t->next) {
    // The small negative limit rejects flat triangles as well as counter-clockwise ones.
    if (signedArea(t) >= -1e-9) return "triangle not clockwise";
    for (int j = 0; j < 3; ++j) {
      const TriaVert2d *a = t->v[j], *b = t->v[(j + 1) % 3];
      if (++sides[{a, b}] > 1) return "side used twice in one direction";
      const TriaElem2d* n = t->nb[j];
      // A missing link may be a true boundary; that is settled below, once all sides are in the
      // map.
      if (n == nullptr) continue;
      bool back = false;
      // The link back must sit in the slot of the same side, walked from b to a; pointing at t
      // from another slot is a fault.
      for (int k = 0; k < 3; ++k)
        back = back || (n->nb[k] == t && n->v[k] == b && n->v[(k + 1) % 3] == a);
      if (!back) return "neighbour link not mutual";
    }
  }
  for (const auto& [side, count] : sides) {
    // A side whose reverse also exists is interior, so the triangle holding it must have a
    // neighbour there.
    const bool inner = sides.count({side.second, side.first}) != 0;
    (void)count;
    for (const TriaElem2d* t = mesh.list->first; inner && t != nullptr; t = t->next)
      for (int j = 0; j < 3; ++j)
        if (t->v[j] == side.first && t->v[(j + 1) % 3] == side.second && t->nb[j] == nullptr)
          return "interior side without neighbour";
  }
  for (const auto& [t, p] : mesh.partners) {
    if (mesh.partner(p) != t) return "partner link not mutual";
    bool adjacent = false;
    for (int j = 0; j < 3; ++j) adjacent = adjacent || t->nb[j] == p;
    if (!adjacent) return "partners not neighbours";
  }
  return {};
}

}  // namespace pellum::alt::test
