// The forward reduction of the right-hand side, run by the elimination as it
// produces each equation: element by element the load vectors enter a front of
// right-hand sides, and every eliminated equation reduces it at once, in the
// order and with the arithmetic of a separate pass over the stored equations.
// The back-substitution then reads the equations only backwards. It takes the
// right-hand side each equation saw (f.saved, in elimination order) and the
// front left behind (f.rhs).
#pragma once

#include <algorithm>
#include <vector>

#include "frontal/Frontal.h"

namespace kolvex {

class ForwardReduction {
 public:
  ForwardReduction(FrontState& f, long m)
      : f_(f), vec_(static_cast<std::size_t>(f.mevab), 0.0), pv_(static_cast<std::size_t>(f.mevab), 0.0),
        element_(static_cast<std::size_t>(std::max<long>(f.mxfron, m)) + 1, 0) {
    f.rhs.assign(static_cast<std::size_t>(std::max<long>(f.mxfron, m)) + 1, 0.0);
    f.saved.clear();
    f.saved.reserve(static_cast<std::size_t>(std::max(f.neqns, 0)));
  }

  // Element k (e, its destination record dest with v variables): its load
  // vector into the front, the element variable of each prescribed position
  // noted. False after a failed read.
  bool element(int k, int e, const int* dest, int v) {
    for (int b = 1; b <= v; ++b) {
      const int t = dest[b + 1];
      if (t == 0) continue;
      element_[static_cast<std::size_t>(position(t))] = t <= -10001 ? b : 0;
    }
    const int cflag = f_.constrFlag[static_cast<std::size_t>(k - 1)];
    const int pflag = f_.prescFlag[static_cast<std::size_t>(k - 1)];
    havePv_ = false;
    // Without a load vector of its own the element leaves the last one read in
    // place: a prescribed variable then takes its value from there.
    if (cflag != 0 || f_.loadFlag[static_cast<std::size_t>(k - 1)] < 1) {
      if (!f_.readRecord(cflag == -1 ? 7 : 3, e, vec_.data(), v)) return false;
      if (cflag == -1 && pflag == -1) {
        if (!f_.file[8].readReals(e, pv_.data(), v)) return false;
        havePv_ = true;
      }
      for (int b = 1; b <= v; ++b) {
        const int t = dest[b + 1];
        if (t == 0 || (cflag == 0 && t <= -10001)) continue;
        f_.rhs[static_cast<std::size_t>(position(t))] += vec_[static_cast<std::size_t>(b - 1)];
      }
    }
    return true;
  }

  // The equation of position q just eliminated: eqv[i - 1] is its entry i, for
  // i = 1..width. A prescribed variable reduces with its known value.
  void reduce(const double* eqv, int q, int width) {
    double* x = f_.rhs.data();
    f_.saved.push_back(x[q]);
    double value = x[q];
    const int b = element_[static_cast<std::size_t>(q)];
    if (b != 0) value = havePv_ ? pv_[static_cast<std::size_t>(b - 1)] : vec_[static_cast<std::size_t>(b - 1)];
    if (value != 0.0) {
      const double factor = b != 0 ? value : value / eqv[q - 1];
      // Entry q too: it is cleared below, and the loop runs without a test.
      double* __restrict xs = x + 1;
      for (int i = 0; i < width; ++i) xs[i] -= factor * eqv[i];
    }
    x[q] = 0.0;
  }

 private:
  static int position(int t) { return t <= -10001 ? -(t + 10000) : (t < 0 ? -t : t); }

  FrontState& f_;
  std::vector<double> vec_, pv_;
  std::vector<int> element_;  // per front position: the element variable prescribed there, or 0
  bool havePv_ = false;
};

}  // namespace kolvex
