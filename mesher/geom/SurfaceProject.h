// The point of a surface nearest a point in space.
#pragma once

#include <vector>

namespace pellum {

struct Mesher;

// Nearest points on the surfaces of the table, one surface current at a time: a grid
// of the surface's points over its box, kept while the surface stays current; Newton
// steps on the distance from the grid's nearest few local minima.
class SurfaceProjector {
 public:
  explicit SurfaceProjector(Mesher& m) : m_(m) {}
  // Into q the point of surface ns nearest p, and its distance (and its (u, v) into uv
  // when given); ns becomes the current surface (LOAD_SURF).  False when ns is no
  // surface of the table.
  bool nearest(int ns, const float* p, float* q, float& dist, float* uv = nullptr);
  // As nearest, but first by Newton steps from the (u, v) given in uv (a neighbour's, as a
  // mesh is walked): where they end within `enough` of p, the grid is not searched.  The
  // (u, v) found goes back into uv.
  bool nearestFrom(int ns, const float* p, float enough, float* q, float& dist, float* uv);

 private:
  void load(int ns);
  float newton(int ns, const float* p, float& u, float& v, float* q);

  Mesher& m_;
  int loaded_ = 0;
  int nu_ = 0, nv_ = 0;
  std::vector<float> x_, y_, z_, uvals_, vvals_;
};

}  // namespace pellum
