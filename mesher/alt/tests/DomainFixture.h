// Small domain triangulations built by hand for the pairing and swap passes: vertices
// with (u, v) and node coordinates, clockwise triangles linked across shared sides, and
// an independent check that a triangulation stays conforming and un-inverted.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "alt/DomainMesh.h"

namespace pellum::alt::test {

class DomainFixture {
 public:
  DomainFixture();
  ~DomainFixture();
  DomainFixture(const DomainFixture&) = delete;
  DomainFixture& operator=(const DomainFixture&) = delete;

  // A vertex at (u, v) whose node lies at xyz; gives the vertex index (= node id).
  int vertex(float u, float v, float x, float y, float z);
  int vertex(float u, float v) { return vertex(u, v, u, v, 0.0f); }
  // Triangle of vertex indices, turned clockwise in (u, v) when given the other way.
  TriaElem2d* triangle(int a, int b, int c);
  // Sets the neighbour links from the shared sides; call after the last triangle.
  void link();
  // (nx + 1) x (ny + 1) vertices at spacing h, node coordinates from f(u, v); every cell
  // split along its rising diagonal.  Vertex (i, j) has index j * (nx + 1) + i.
  void grid(int nx, int ny, float h,
            const std::function<std::array<float, 3>(float, float)>& f = nullptr);

  TriaVert2d* v(int i) const { return verts_[i]; }
  TriaElem2d* at(int k) const;
  // The triangle holding vertices a and b, or nullptr.
  TriaElem2d* withSide(int a, int b) const;
  bool hasSide(int a, int b) const { return withSide(a, b) != nullptr; }
  double uvArea() const;

  DomainMesh mesh;

 private:
  std::vector<std::array<float, 3>> xyz_;
  std::vector<TriaVert2d*> verts_;
  TriaList2d list_;
};

// Empty when every triangle is clockwise in (u, v) with positive area, every neighbour
// link is mutual across the same side, every interior side is shared by exactly two
// triangles in opposite directions and partner links are mutual neighbours; else the
// first fault found.
std::string conformityFault(const DomainMesh& mesh);

}  // namespace pellum::alt::test
