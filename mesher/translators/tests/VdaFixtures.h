// Hand-written VDA-FS parts of the translator tests, and a double-precision
// evaluation of what they describe.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace vdatest {

// Numbers as VDA-FS text: enough digits to give the double back.
inline std::string num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.15g", v);
  std::string s = b;
  if (s.find_first_of(".eE") == std::string::npos) s += ".";
  return s;
}

// One patch: orders and the power coefficients c[x][i + j ms] of s^i t^j.
struct Patch {
  int ms = 0, mt = 0;
  std::vector<double> c[3];
  std::array<double, 3> at(double s, double t) const {
    std::array<double, 3> r{};
    for (int x = 0; x < 3; ++x)
      for (int j = 0, k = 0; j < mt; ++j)
        for (int i = 0; i < ms; ++i, ++k) r[x] += c[x][k] * std::pow(s, i) * std::pow(t, j);
    return r;
  }
};

struct Surf {
  std::vector<double> bs, bt;   // break points
  std::vector<Patch> patches;   // s fastest
};

// A statement written over several records, a few values to a record.
inline std::string statement(const std::string& name, const std::string& word, const std::vector<std::string>& params) {
  std::string head = name;
  head.resize(8, ' ');
  std::string out = head + " = " + word + " / ", line;
  for (size_t i = 0; i < params.size(); ++i) {
    line += params[i] + (i + 1 < params.size() ? "," : "");
    if (line.size() > 40 || i + 1 == params.size()) {
      out += line + "\n";
      line = " ";
    }
  }
  return out;
}

inline std::string surfText(const std::string& name, const Surf& s) {
  std::vector<std::string> p{std::to_string(s.bs.size() - 1), std::to_string(s.bt.size() - 1)};
  for (double b : s.bs) p.push_back(num(b));
  for (double b : s.bt) p.push_back(num(b));
  for (const Patch& q : s.patches) {
    p.push_back(std::to_string(q.ms));
    p.push_back(std::to_string(q.mt));
    for (const auto& set : q.c)
      for (double v : set) p.push_back(num(v));
  }
  return statement(name, "SURF", p);
}

// A CONS of one straight segment in the parameters from (u0, v0) to (u1, v1).
inline std::string consLine(const std::string& name, const std::string& surf, double u0, double v0, double u1,
                            double v1) {
  return statement(name, "CONS", {surf, "CV" + name, "0.", "1.", "1", "0.", "1.", "2", num(u0), num(u1 - u0),
                                  num(v0), num(v1 - v0)});
}

// A curved sheet of two patches in s (break points 0, 1, 2) and one in t:
// x = 100 u, y = 50 v, z = 10 u^2 over u in [0, 2], v in [0, 1], given as
// local patch polynomials.
inline Surf curvedSheet() {
  Surf s;
  s.bs = {0, 1, 2};
  s.bt = {0, 1};
  Patch a;
  a.ms = 3;
  a.mt = 2;
  a.c[0] = {0, 100, 0, 0, 0, 0};
  a.c[1] = {0, 0, 0, 50, 0, 0};
  a.c[2] = {0, 0, 10, 0, 0, 0};
  Patch b = a;
  b.c[0] = {100, 100, 0, 0, 0, 0};
  b.c[2] = {10, 20, 10, 0, 0, 0};
  s.patches = {a, b};
  return s;
}

// The sheet trimmed by one face of four CONS around its whole parameter range.
inline std::string trimmedSheet() {
  return surfText("S1", curvedSheet()) + consLine("C1", "S1", 0, 0, 2, 0) + consLine("C2", "S1", 2, 0, 2, 1) +
         consLine("C3", "S1", 2, 1, 0, 1) + consLine("C4", "S1", 0, 1, 0, 0) +
         statement("F1", "FACE", {"S1", "1", "4", "C1", "0.", "1.", "C2", "0.", "1.", "C3", "0.", "1.", "C4", "0.", "1."});
}

}  // namespace vdatest

namespace vdatest {

// The sheet with a rectangular hole [0.8, 1.2] x [0.4, 0.6] in its parameters:
// one face of two loops.
inline std::string sheetWithHole() {
  return surfText("S1", curvedSheet()) + consLine("C1", "S1", 0, 0, 2, 0) + consLine("C2", "S1", 2, 0, 2, 1) +
         consLine("C3", "S1", 2, 1, 0, 1) + consLine("C4", "S1", 0, 1, 0, 0) +
         consLine("H1", "S1", 0.8, 0.4, 0.8, 0.6) + consLine("H2", "S1", 0.8, 0.6, 1.2, 0.6) +
         consLine("H3", "S1", 1.2, 0.6, 1.2, 0.4) + consLine("H4", "S1", 1.2, 0.4, 0.8, 0.4) +
         statement("F1", "FACE", {"S1", "2", "4", "C1", "0.", "1.", "C2", "0.", "1.", "C3", "0.", "1.", "C4", "0.",
                                  "1.", "4", "H1", "0.", "1.", "H2", "0.", "1.", "H3", "0.", "1.", "H4", "0.", "1."});
}

// Area of the part of a patch whose local parameters lie in [s0, s1] x [t0, t1].
inline double patchArea(const Patch& p, double s0, double s1, double t0, double t1, int n = 200) {
  double area = 0;
  const double hs = (s1 - s0) / n, ht = (t1 - t0) / n, e = 1e-6;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double s = s0 + (i + 0.5) * hs, t = t0 + (j + 0.5) * ht;
      const auto a = p.at(s + e, t), b = p.at(s - e, t), c = p.at(s, t + e), d = p.at(s, t - e);
      double ru[3], rv[3];
      for (int k = 0; k < 3; ++k) {
        ru[k] = (a[k] - b[k]) / (2 * e);
        rv[k] = (c[k] - d[k]) / (2 * e);
      }
      const double cx = ru[1] * rv[2] - ru[2] * rv[1], cy = ru[2] * rv[0] - ru[0] * rv[2],
                   cz = ru[0] * rv[1] - ru[1] * rv[0];
      area += std::sqrt(cx * cx + cy * cy + cz * cz) * hs * ht;
    }
  return area;
}

}  // namespace vdatest
