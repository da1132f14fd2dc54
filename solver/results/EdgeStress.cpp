// Status lines of part area, blank size and energy, and the stresses along
// the free edge of the developed blank.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/RunFiles.h"
#include "element/Material.h"
#include "element/Orientation.h"
#include "element/Shape.h"
#include "element/WorkRecord.h"
#include "results/Results.h"

namespace kolvex {

namespace {

// For unit normals this is the cosine of about 29.5 degrees, the turn from which edgestress treats
// a node as a corner.
constexpr double kCorner = 0.8700000047683716;
constexpr double kTinySection = 9.999999974752427e-07;

// Sides count from 1, while the fside vector starts at 0. A link outside the table gives 0, which
// the callers take as no neighbour.
int neighbourOf(const Solver& s, int i, int k) {
  const FreeSide& f = s.fside[static_cast<std::size_t>(i - 1)];
  const int j = k == 1 ? f.prev : f.next;
  return j >= 1 && j <= static_cast<int>(s.fside.size()) ? j : 0;
}

// Compares the normals where the two sides meet: the side before meets this one with its second
// end, the side after with its first. An open end gives 1.0 and so passes the corner test.
double sidedot(const Solver& s, int i, int k) {
  const int j = neighbourOf(s, i, k);
  if (j == 0) return 1.0;
  const FreeSide& a = s.fside[static_cast<std::size_t>(i - 1)];
  const FreeSide& b = s.fside[static_cast<std::size_t>(j - 1)];
  const double* na = a.snorm[k - 1];
  const double* nb = b.snorm[k == 1 ? 1 : 0];
  return na[0] * nb[0] + na[1] * nb[1];
}

void sidestress(const Solver& s, const std::vector<double>& edgef, int i, int k, double out[4]) {
  const FreeSide& f = s.fside[static_cast<std::size_t>(i - 1)];
  const int j = neighbourOf(s, i, k);
  const double other = j == 0 ? f.section : s.fside[static_cast<std::size_t>(j - 1)].section;
  const double a = 0.5 * (f.section + other);
  // A section near zero is not divided by; it becomes the factor itself, so the stress stays
  // finite. Sections of 0.04 and 0.06 give a mean of 0.05 and a factor of 20.
  const double factor = a > kTinySection ? 1.0 / a : a;
  const int node = k == 1 ? f.nfrom : f.nto;
  const int b = node >= 1 && node <= s.npoin ? s.bndflag(node) : 0;
  const double fx = b >= 1 ? edgef[static_cast<std::size_t>(b - 1) * 2] : 0.0;
  const double fy = b >= 1 ? edgef[static_cast<std::size_t>(b - 1) * 2 + 1] : 0.0;
  const double sx = factor * fx, sy = factor * fy;
  const double nx = f.snorm[k - 1][0], ny = f.snorm[k - 1][1];
  out[0] = sx;
  out[1] = sy;
  // Parts along the normal and the tangent (-ny, nx): normal (0, 1) with sx 100 and sy 50 gives sn
  // 50 and st -100.
  out[2] = nx * sx + ny * sy;
  out[3] = nx * sy - ny * sx;
}

}  // namespace

void arearep(Solver& s, RunFile& out, ResultFields& fields, double ap, double ab, double w) {
  const bool console = s.ctl[13] == 0;
  fields.item(nullptr, 0);
  const struct {
    int code;
    const char* text;
    double value;
    const char* quantity;
  } lines[3] = {{1800, "The calculated part surface area is ", ap, "part surface area"},
                {1801, "The blank size is                   ", ab, "blank size"},
                {1809, "The total energy is                 ", w, "total energy"}};
  for (const auto& l : lines) {
    // A value that fails its field gets no status line; the raised failure count later makes
    // stepResults end the output.
    const int before = fields.failures();
    const std::string value = fields.wideF(l.value, 11, 4, l.quantity);
    if (fields.failures() == before) status_line(s, 0, l.code, l.text + value, console);
  }
  edgestress(s, out, fields);
}

// Needs the step's strains already stored in s.prior. Nodal forces are summed first, then divided
// by the mean section of the sides that meet at the node. The element work overwrites s.work.
void edgestress(Solver& s, RunFile& out, ResultFields& fields) {
  out.line(std::string("**********element node1 node2  edge sx    edge sy   ") +
           " edge sn      edge st      edge s   equ-stress " + "  (to get the results in  MPa  multiply by  0.0069)");
  const int nbnd = s.nbnd;
  std::vector<double> edgef(static_cast<std::size_t>(nbnd > 0 ? nbnd : 0) * 2, 0.0);

  // The in-plane force of every element on each of its boundary nodes.
  std::vector<int> around;
  for (int b = 1; b <= nbnd; ++b) {
    const int p = s.bndlist(b);
    around.clear();
    // The first entry of a nodel row is the number of elements that follow. Without the table
    // every element is tried, and those without the node drop out at the slot test.
    if (s.nodel.allocated()) {
      for (int k = 1; k <= s.nodel(p, 1) && k + 1 <= s.nodel.extent(2); ++k) around.push_back(s.nodel(p, k + 1));
    } else {
      for (int e = 1; e <= s.nelem; ++e) around.push_back(e);
    }
    for (int e : around) {
      const ElementType& t = element_type(s.ltype(e));
      int slot = 0;
      for (int j = 1; j <= t.nnode && slot == 0; ++j) {
        if (std::abs(s.lnods(j, e)) == p) slot = j;
      }
      if (slot == 0) continue;
      elmgather(s, s.work.elm, e);
      const int n = t.nnode;
      double force[18] = {};
      for (int i = 1; i <= t.ngaum; ++i) {
        const int imat = s.nwelded != 0 ? twbval(s, e, i, 0) : s.lsign(e);
        const double t0 = s.props(imat, 12) == 0.0 ? 1.0 : s.props(imat, 12);
        double eps[3], sig[3];
        // Stored strains have the opposite sign to forming strains; elmresult turns them round too
        // when it prints percentages.
        for (int c = 0; c < 3; ++c) eps[c] = -(s.prior(c + 1, 1, i, e) + s.prior(c + 1, 2, i, e));
        pointstress(s, imat, eps, sig);
        shapfn(s.work.ea.deriv, t.gp[i - 1][1], t.gp[i - 1][0], n, s.work.ea.shape);
        int ierr = 0;
        jacobm(s, s.work, s.work.elm.xflat, e, ierr, 2, n);
        bmatrix(s.work, n);
        const double dv = s.work.ea.djacb * t.gp[i - 1][2] * t0;
        for (int col = 0; col < 2 * n; ++col) {
          const double* bm = s.work.ea.bmat[col];
          force[col] += (bm[0] * sig[0] + bm[1] * sig[1] + bm[2] * sig[2]) * dv;
        }
      }
      // Force columns alternate x and y by node, so slot 3 reads columns 4 and 5.
      edgef[static_cast<std::size_t>(b - 1) * 2] += force[2 * slot - 2];
      edgef[static_cast<std::size_t>(b - 1) * 2 + 1] += force[2 * slot - 1];
    }
  }

  // Cross-sections and normals of the free sides.
  for (FreeSide& f : s.fside) {
    const double dx = s.cflat(1, f.nto) - s.cflat(1, f.nfrom), dy = s.cflat(2, f.nto) - s.cflat(2, f.nfrom);
    const int imat = s.nwelded != 0 ? twbval(s, f.iel, std::max(1, f.igp[0]), 0) : s.lsign(f.iel);
    f.section = std::sqrt(dx * dx + dy * dy) * s.props(imat, 12);
  }
  // Sections and normals must be ready for all sides before the loop below, since a side also
  // reads its neighbour's.
  sidenorm(s);
  const int nside = static_cast<int>(s.fside.size());
  for (int i = 1; i <= nside; ++i) {
    const FreeSide& f = s.fside[static_cast<std::size_t>(i - 1)];
    for (int line = 1; line <= 2; ++line) {
      const double d = sidedot(s, i, line);
      // At a corner the line takes the stress of the side's other end: a right angle at end 1
      // gives d = 0, so end 2 is used.
      const int end = d > kCorner ? line : 3 - line;
      double v[4];
      sidestress(s, edgef, i, end, v);
      static const char* const kStress[4] = {"edge stress sx", "edge stress sy", "edge stress sn", "edge stress st"};
      fields.item("element", f.iel);
      std::string l = fmtX(7) + fields.I(f.iel, 8, "number") + fmtX(1) + fields.I(f.nfrom, 6, "first edge node") +
                      fields.I(f.nto, 6, "second edge node");
      for (int c = 0; c < 4; ++c) l += fields.D(v[c], 11, 3, kStress[c]);
      l += fmtE(0.0, 11, 3, 'D') + fmtE(0.0, 11, 3, 'D');
      out.line(l);
    }
  }
}

}  // namespace kolvex
