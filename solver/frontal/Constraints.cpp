// Sliding nodes as multi-point constraints: the constraint table from the
// deck's sliding entries, and the elimination of the slave degrees of freedom
// element by element before the frontal elimination.
#include <cmath>

#include "frontal/Frontal.h"
#include "run/RunFiles.h"

namespace kolvex {

void slide_build(Solver& s, int& merror) {
  int cnt = 0;
  for (int i = 1; i <= s.npoin; ++i) {
    const int l = s.nslnod.allocated() ? s.nslnod(i) : 0;
    if (l == 0) continue;
    ++cnt;
    if (cnt > s.nslide) break;
    const double phi = s.presc(4, l) + 1.5707963, p = s.presc(3, l);
    const double sn = std::sin(phi), cs = std::cos(phi);
    double a, b;
    if (std::fabs(sn) > 0.7071067811865476) {
      s.slide(cnt, 2) = 1;
      s.slide(cnt, 5) = 2;
      a = cs / sn;
      b = p / sn;
    } else {
      s.slide(cnt, 2) = 2;
      s.slide(cnt, 5) = 1;
      a = sn / cs;
      b = -p / cs;
    }
    s.slide(cnt, 1) = i;
    s.slide(cnt, 3) = 1;
    s.slide(cnt, 4) = i;
    s.slide(cnt, 6) = a;
    s.slide(cnt, 7) = 0;
    s.slide(cnt, 8) = b;
  }
  if (cnt != s.nslide) {
    merror = 1235;
    s.sum.empty();
    s.sum.line(" ERROR IN READING MPC");
    s.sum.line(" MERROR =" + freeI(merror));
    s.sum.empty();
    s.con.free("KOLVEX WAS STOPPED: PLEASE CHECK THE SUMMARY FILE");
  }
}

}  // namespace kolvex

namespace kolvex {

void PROMPC(Solver& s, FrontState& /*f*/, int& merror) {
  merror = kErrConstraint;
  s.sum.free("ERROR IN PROMPC: SLIDING CONSTRAINTS ARE NOT AVAILABLE");
  stop_console(s);
}

}  // namespace kolvex
