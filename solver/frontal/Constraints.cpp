// Sliding nodes as multi-point constraints: the constraint table from the
// deck's sliding entries, and the elimination of the slave degrees of freedom
// element by element before the frontal elimination.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/RunFiles.h"
#include "frontal/Frontal.h"

namespace kolvex {

// Writes one table row per sliding node, tying one of its two displacements to the other: u_slave
// = a u_master + b. Slave and master are the same node with different degrees of freedom. On
// success merror is left as it was.
void slide_build(Solver& s, int& merror) {
  int cnt = 0;
  for (int i = 1; i <= s.npoin; ++i) {
    const int l = s.nslnod.allocated() ? s.nslnod(i) : 0;
    if (l == 0) continue;
    ++cnt;
    // Stops before a row beyond nslide is written. cnt is then nslide + 1, so the comparison after
    // the loop reports too many sliding nodes as well as too few.
    if (cnt > s.nslide) break;
    const double phi = s.presc(4, l) + 1.5707963, p = s.presc(3, l);
    const double sn = std::sin(phi), cs = std::cos(phi);
    double a, b;
    // Both branches solve sin(phi) u2 - cos(phi) u1 = p, dividing by the larger of sine and cosine
    // so that the size of a stays at or below 1. For presc(4) = 0, phi is a quarter turn: sn = 1,
    // a is about 0 and b = p, hence u2 = p.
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
    // The eight columns have the same order as the eight numbers PROMPC reads for a constraint.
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

namespace {

void stopPrompc(Solver& s, int& merror, const std::string& text) {
  s.sum.free(text);
  stop_console(s);
  merror = kErrConstraint;
}

}  // namespace

// Replaces the slave unknowns of an element by u_S = C u_R + C31 u_B + c0. R holds the other
// unknowns of the element, B those of master nodes outside it, called bridge nodes. Matrix and
// load are condensed with this relation and written, with a new node list, to files 5 to 8.
// Elements without a slave node get constrFlag 0 and no new records. On an error the function
// returns at once, so elements handled earlier have already been written.
void PROMPC(Solver& s, FrontState& f, int& merror) {
  merror = 0;
  const int nelem = f.nelem, ndofn = f.ndofn, nmpc = f.nmpc;
  struct Row {
    int node, dof, nst, mnode, mdof, mcode;
    double coef, cst;
  };
  std::vector<Row> rows;
  std::rewind(f.rows);
  for (int r = 0; r < nmpc; ++r) {
    double v[8];
    for (double& x : v) {
      if (std::fscanf(f.rows, "%lf", &x) != 1) {
        merror = kErrScratchIo;
        stopPrompc(s, merror, "ERROR IN PROMPC: THE CONSTRAINT LINES CANNOT BE READ");
        return;
      }
    }
    rows.push_back({real_to_int(v[0]), real_to_int(v[1]), real_to_int(v[2]), real_to_int(v[3]), real_to_int(v[4]),
                    real_to_int(v[5]), v[6], v[7]});
  }
  // Constraint rows grouped by slave node, since one node may have several slave degrees of
  // freedom. Rows whose node number is out of range are not entered.
  std::vector<std::vector<int>> rowsAt(static_cast<std::size_t>(s.npoin) + 1);
  for (int m = 0; m < nmpc; ++m) {
    const int node = rows[static_cast<std::size_t>(m)].node;
    if (node >= 1 && node <= s.npoin) rowsAt[static_cast<std::size_t>(node)].push_back(m);
  }

  // The last elimination position of every node: prescribed values are imposed there.
  std::vector<int> posOf(static_cast<std::size_t>(nelem) + 1, 0), lastPos(static_cast<std::size_t>(s.npoin) + 1, 0);
  for (int k = 1; k <= nelem; ++k) {
    const int e = s.nfront(k);
    posOf[static_cast<std::size_t>(e)] = k;
    for (int j = 1; j <= s.nnodel(e); ++j) {
      const int p = s.lnodt(e, j);
      if (p >= 1 && p <= s.npoin) lastPos[static_cast<std::size_t>(p)] = k;
    }
  }
  // True when element e is the last in elimination order to contain the node in slot j. This
  // relies on posOf and lastPos being complete, so the loop above must finish first.
  auto lastUse = [&](int e, int j) {
    const int p = s.lnodt(e, j);
    return f.prescFlag[static_cast<std::size_t>(e - 1)] != 0 && p >= 1 && p <= s.npoin &&
           lastPos[static_cast<std::size_t>(p)] == posOf[static_cast<std::size_t>(e)];
  };
  auto digit = [&](int code, int d) {
    int digits[8];
    int c = code;
    dof_digits(digits, c, ndofn);
    return digits[d - 1];
  };

  // A symmetric matrix of order m takes m (m + 1) / 2 entries as one triangle; m = 8 gives 36.
  const long packed = static_cast<long>(f.mevab) * (f.mevab + 1) / 2;
  std::vector<double> kp(static_cast<std::size_t>(packed)), fe(static_cast<std::size_t>(f.mevab));
  for (int e = 1; e <= nelem; ++e) {
    const int n = s.nnodel(e);
    f.constrFlag[static_cast<std::size_t>(e - 1)] = 0;
    std::vector<int> spos, srow, slaveSlots, freeSlots;
    for (int j = 1; j <= n; ++j) {
      const int p = s.lnodt(e, j);
      bool slave = false;
      if (p >= 1 && p <= s.npoin) {
        for (int m : rowsAt[static_cast<std::size_t>(p)]) {
          f.constrFlag[static_cast<std::size_t>(e - 1)] = -1;
          // Unknowns of an element are numbered degree of freedom first: with n = 4, slot 3 and
          // dof 2 give position 7.
          spos.push_back((rows[static_cast<std::size_t>(m)].dof - 1) * n + j);
          srow.push_back(m);
          slave = true;
        }
      }
      (slave ? slaveSlots : freeSlots).push_back(j);
    }
    if (f.constrFlag[static_cast<std::size_t>(e - 1)] == 0) continue;
    const bool presc = f.prescFlag[static_cast<std::size_t>(e - 1)] == -1;
    // Picks out an unknown whose value is prescribed and has to be imposed in this element. Such
    // unknowns get a negative position in u2 and map, so every use of those lists as an index
    // takes the absolute value.
    auto imposed = [&](int j, int d) { return presc && digit(f.code(e, j), d) == 2 && lastUse(e, j); };
    // The unknowns of slave nodes that are not slaves themselves; they are retained, after those
    // of the free slots.
    std::vector<int> u2;
    for (int j : slaveSlots) {
      for (int d = 1; d <= ndofn; ++d) {
        const int pos = j + (d - 1) * n;
        if (std::find(spos.begin(), spos.end(), pos) != spos.end()) continue;
        u2.push_back(imposed(j, d) ? -pos : pos);
      }
    }
    const int nfree = static_cast<int>(freeSlots.size()), nS = static_cast<int>(spos.size());
    const int nR = nfree * ndofn + static_cast<int>(u2.size());
    // Each row of C is 60 wide, so a larger nR would run into the next row. The test must come
    // before C is filled.
    if (nR > 60 || nS > 20) {
      return stopPrompc(s, merror, "ERROR IN PROMPC: THE DEFINITION OF C IS NOT LARGE ENOUGH, STOP!");
    }
    std::vector<int> node1, ncode1;
    std::vector<double> C(static_cast<std::size_t>(nS) * 60, 0.0), C31(static_cast<std::size_t>(nS) * 60, 0.0),
        c0(static_cast<std::size_t>(nS), 0.0);
    for (int si = 0; si < nS; ++si) {
      const Row& r = rows[static_cast<std::size_t>(srow[static_cast<std::size_t>(si)])];
      for (int term = 0; term < r.nst; ++term) {
        int jm = 0;
        for (int j = 1; j <= n && jm == 0; ++j) {
          if (s.lnodt(e, j) == r.mnode) jm = j;
        }
        if (jm != 0) {
          auto fit = std::find(freeSlots.begin(), freeSlots.end(), jm);
          if (fit != freeSlots.end()) {
            const int fno = static_cast<int>(fit - freeSlots.begin()) + 1;
            // Columns follow the order of map below: with three free slots, dof 2 of the first
            // free slot is column 3, counted from 0.
            C[static_cast<std::size_t>(si) * 60 + static_cast<std::size_t>((r.mdof - 1) * nfree + fno - 1)] = r.coef;
          } else {
            // The master sits at a slave node, as in rows made by slide_build, where both unknowns
            // belong to one node. It must be among the retained ones in u2; if it is a slave
            // itself, the substitution would not be closed and the run stops.
            const int pos = jm + (r.mdof - 1) * n;
            int found = -1;
            for (std::size_t i = 0; i < u2.size() && found < 0; ++i) {
              if (std::abs(u2[i]) == pos) found = static_cast<int>(i);
            }
            if (found < 0) {
              return stopPrompc(s, merror,
                                "ERROR IN PROMPC: THE MASTER VARIABLE CAN NOT BE FUND IN GROUP {U2},OR SLAVE VARIABLE "
                                "USED AS MATERE, STOP!");
            }
            C[static_cast<std::size_t>(si) * 60 + static_cast<std::size_t>(nfree * ndofn + found)] = r.coef;
          }
        } else {
          // A master node outside the element joins it as a bridge node. Constraints with the same
          // master share one entry, so their coefficients land in the same columns of C31.
          auto bit = std::find(node1.begin(), node1.end(), r.mnode);
          if (bit == node1.end()) {
            if (node1.size() >= 20) {
              return stopPrompc(s, merror,
                                "ERROR IN PROMPC: THE DEFINITION OF ARRY NODE1(20)AND NCODE1(20) IS NOT LARGE ENOUGH");
            }
            node1.push_back(r.mnode);
            ncode1.push_back(r.mcode);
            bit = node1.end() - 1;
          }
          const int b = static_cast<int>(bit - node1.begin()) + 1;
          // Bridge columns run node first, unlike those of C; the index table below must use the
          // same rule.
          C31[static_cast<std::size_t>(si) * 60 + static_cast<std::size_t>((b - 1) * ndofn + r.mdof - 1)] = r.coef;
        }
      }
      c0[static_cast<std::size_t>(si)] = r.cst;
    }
    const int nB = static_cast<int>(node1.size()) * ndofn;
    if (nB > 60) return stopPrompc(s, merror, "ERROR IN PROMPC: THE DEFINITION OF C31(20,60) IS NOT LARGE ENOUGH, STOP!");

    // Node record: bridge nodes, free slots, slave-node slots.
    const int nnew = static_cast<int>(node1.size()) + n;
    // The transformed element can have more nodes than any so far, so the recorded maximum grows
    // with it.
    f.mnode = std::max(f.mnode, nnew);
    std::vector<int> rec(static_cast<std::size_t>(2 * nnew + 4), 0);
    rec[0] = 1;
    rec[1] = nnew;
    rec[2] = 1;
    rec[3] = 1;
    std::vector<int> newNodes, newCodes, newSlot;  // slot 0 for a bridge node
    // Nodes, codes and slots are appended in step, in the order bridge, free, slave. One bridge
    // node and a four-node element give nnew = 5 and a record of 4 + 5 + 5 = 14 integers.
    for (std::size_t b = 0; b < node1.size(); ++b) {
      newNodes.push_back(node1[b]);
      newCodes.push_back(ncode1[b]);
      newSlot.push_back(0);
    }
    for (int j : freeSlots) {
      newNodes.push_back(s.lnodt(e, j));
      newCodes.push_back(f.code(e, j));
      newSlot.push_back(j);
    }
    for (int j : slaveSlots) {
      newNodes.push_back(s.lnodt(e, j));
      newCodes.push_back(f.code(e, j));
      newSlot.push_back(j);
    }
    for (int i = 0; i < nnew; ++i) {
      rec[static_cast<std::size_t>(4 + i)] = newNodes[static_cast<std::size_t>(i)];
      rec[static_cast<std::size_t>(4 + nnew + i)] = newCodes[static_cast<std::size_t>(i)];
    }

    const int nv = n * ndofn;
    bool ok = f.readRecord(2, e, kp.data(), packed);
    // An element without a load record must start from zero, or it would inherit the load of the
    // previous element.
    std::fill(fe.begin(), fe.end(), 0.0);
    if (f.loadFlag[static_cast<std::size_t>(e - 1)] == -1) ok = ok && f.readRecord(3, e, fe.data(), nv);
    // Reads the packed lower triangle, stored by rows, with 1-based positions in either order.
    // K(2, 3) uses hi = 3 and lo = 2, which is index 3 + 2 - 1 = 4.
    auto K = [&](int p, int q) {
      const int hi = std::max(p, q), lo = std::min(p, q);
      return kp[static_cast<std::size_t>(static_cast<long>(hi) * (hi - 1) / 2 + lo - 1)];
    };
    // Position in the element of each retained unknown. The order has to equal the column order of
    // C, or coefficients would meet the wrong stiffness rows.
    std::vector<int> map;
    for (int d = 1; d <= ndofn; ++d) {
      for (int j : freeSlots) map.push_back(imposed(j, d) ? -(j + (d - 1) * n) : j + (d - 1) * n);
    }
    // Free slots are ordered degree of freedom first: index f + (d - 1) nfree.
    for (int v : u2) map.push_back(v);
    auto at = [](std::vector<double>& a, int r, int c, int ld) -> double& {
      return a[static_cast<std::size_t>(r) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(c)];
    };
    std::vector<double> krr(static_cast<std::size_t>(nR * nR)), krs(static_cast<std::size_t>(nR * nS)),
        kss(static_cast<std::size_t>(nS * nS));
    for (int r = 0; r < nR; ++r) {
      for (int q = 0; q < nR; ++q) at(krr, r, q, nR) = K(std::abs(map[static_cast<std::size_t>(r)]), std::abs(map[static_cast<std::size_t>(q)]));
      for (int q = 0; q < nS; ++q) at(krs, r, q, nS) = K(std::abs(map[static_cast<std::size_t>(r)]), spos[static_cast<std::size_t>(q)]);
    }
    for (int a = 0; a < nS; ++a) {
      for (int b = 0; b < nS; ++b) at(kss, a, b, nS) = K(spos[static_cast<std::size_t>(a)], spos[static_cast<std::size_t>(b)]);
    }
    // For an imposed unknown the load slot holds the prescribed value, not a force. It moves to pv
    // and the slot is cleared before fr is gathered, so that the value does not enter the
    // condensed load.
    std::vector<double> pv(static_cast<std::size_t>(nR), 0.0), fr(static_cast<std::size_t>(nR)), fs(static_cast<std::size_t>(nS));
    for (int r = 0; r < nR; ++r) {
      const int m = map[static_cast<std::size_t>(r)];
      if (m < 0) {
        pv[static_cast<std::size_t>(r)] = fe[static_cast<std::size_t>(-m - 1)];
        fe[static_cast<std::size_t>(-m - 1)] = 0.0;
      }
    }
    for (int r = 0; r < nR; ++r) fr[static_cast<std::size_t>(r)] = fe[static_cast<std::size_t>(std::abs(map[static_cast<std::size_t>(r)]) - 1)];
    for (int a = 0; a < nS; ++a) fs[static_cast<std::size_t>(a)] = fe[static_cast<std::size_t>(spos[static_cast<std::size_t>(a)] - 1)];

    // K*_RR = K_RR + C^T K_SR + K_RS C + C^T K_SS C, K*_RB, K*_BB; products over the used parts.
    auto c = [&](int si, int r) { return C[static_cast<std::size_t>(si) * 60 + static_cast<std::size_t>(r)]; };
    auto c31 = [&](int si, int b) { return C31[static_cast<std::size_t>(si) * 60 + static_cast<std::size_t>(b)]; };
    // K_SS C and K_SS C31 are formed once and reused in the three blocks below. Sizes use at least
    // one bridge column so that the arrays are not empty without bridge nodes.
    std::vector<double> ksc(static_cast<std::size_t>(nS * nR), 0.0), ksb(static_cast<std::size_t>(nS * std::max(nB, 1)), 0.0);
    for (int a = 0; a < nS; ++a) {
      for (int r = 0; r < nR; ++r) {
        double sum = 0.0;
        for (int b = 0; b < nS; ++b) sum += at(kss, a, b, nS) * c(b, r);
        at(ksc, a, r, nR) = sum;  // (K_SS C)(a, r)
      }
      for (int q = 0; q < nB; ++q) {
        double sum = 0.0;
        for (int b = 0; b < nS; ++b) sum += at(kss, a, b, nS) * c31(b, q);
        at(ksb, a, q, nB) = sum;  // (K_SS C31)(a, q)
      }
    }
    // Bridge unknowns have no stiffness of their own in this element. What they get comes through
    // the slaves: K*_RB = K_RS C31 + C^T K_SS C31 and K*_BB = C31^T K_SS C31.
    std::vector<double> krrs(static_cast<std::size_t>(nR * nR)), krb(static_cast<std::size_t>(nR * std::max(nB, 1))),
        kbb(static_cast<std::size_t>(std::max(nB, 1) * std::max(nB, 1)));
    for (int r = 0; r < nR; ++r) {
      for (int q = 0; q < nR; ++q) {
        double sum = at(krr, r, q, nR);
        // With one unknown of each kind, K_RR = 4, K_RS = 1, K_SS = 2 and C = 0.5, the sum is 4 +
        // 0.5 + 0.5 + 0.5 = 5.5.
        for (int a = 0; a < nS; ++a) sum += c(a, r) * at(krs, q, a, nS) + at(krs, r, a, nS) * c(a, q) + c(a, r) * at(ksc, a, q, nR);
        at(krrs, r, q, nR) = sum;
      }
      for (int q = 0; q < nB; ++q) {
        double sum = 0.0;
        for (int a = 0; a < nS; ++a) sum += at(krs, r, a, nS) * c31(a, q) + c(a, r) * at(ksb, a, q, nB);
        at(krb, r, q, nB) = sum;
      }
    }
    for (int p = 0; p < nB; ++p) {
      for (int q = 0; q < nB; ++q) {
        double sum = 0.0;
        for (int a = 0; a < nS; ++a) sum += c31(a, p) * at(ksb, a, q, nB);
        at(kbb, p, q, nB) = sum;
      }
    }
    // The constant part shifts the load: g = F_S - K_SS c0, F*_B = C31^T g and F*_R = F_R + C^T g
    // - K_RS c0. With the numbers above, F_S = 3, F_R = 10 and c0 = 0.1 give g = 2.8 and F*_R = 10
    // + 1.4 - 0.1 = 11.3.
    std::vector<double> g(static_cast<std::size_t>(nS)), fb(static_cast<std::size_t>(std::max(nB, 1)), 0.0), frs(static_cast<std::size_t>(nR));
    for (int a = 0; a < nS; ++a) {
      double sum = fs[static_cast<std::size_t>(a)];
      for (int b = 0; b < nS; ++b) sum -= at(kss, a, b, nS) * c0[static_cast<std::size_t>(b)];
      g[static_cast<std::size_t>(a)] = sum;
    }
    for (int q = 0; q < nB; ++q) {
      for (int a = 0; a < nS; ++a) fb[static_cast<std::size_t>(q)] += c31(a, q) * g[static_cast<std::size_t>(a)];
    }
    for (int r = 0; r < nR; ++r) {
      double sum = fr[static_cast<std::size_t>(r)];
      for (int a = 0; a < nS; ++a) sum += c(a, r) * g[static_cast<std::size_t>(a)] - at(krs, r, a, nS) * c0[static_cast<std::size_t>(a)];
      frs[static_cast<std::size_t>(r)] = sum;
    }

    // Index of each degree of freedom of the transformed element (0-based: bridge, retained, slave).
    const int nstar = ndofn * nnew;
    // kind tells which block an unknown belongs to (0 bridge, 1 retained, 2 slave) and index its
    // place there. The transformed element is again numbered degree of freedom first, now over
    // nnew nodes, while the blocks keep their own orders.
    std::vector<int> index(static_cast<std::size_t>(nstar), 0), kind(static_cast<std::size_t>(nstar), 0);
    for (int i = 0; i < nnew; ++i) {
      const int j = newSlot[static_cast<std::size_t>(i)];
      for (int d = 1; d <= ndofn; ++d) {
        const std::size_t p = static_cast<std::size_t>(i + (d - 1) * nnew);
        if (j == 0) {
          kind[p] = 0;
          index[p] = i * ndofn + d - 1;
          continue;
        }
        auto fit = std::find(freeSlots.begin(), freeSlots.end(), j);
        if (fit != freeSlots.end()) {
          kind[p] = 1;
          index[p] = static_cast<int>(fit - freeSlots.begin()) + (d - 1) * nfree;
          continue;
        }
        const int pos = j + (d - 1) * n;
        int found = -1;
        for (std::size_t q = 0; q < u2.size() && found < 0; ++q) {
          if (std::abs(u2[q]) == pos) found = static_cast<int>(q);
        }
        if (found >= 0) {
          kind[p] = 1;
          index[p] = nfree * ndofn + found;
          continue;
        }
        // Whatever is neither bridge nor retained has to be a slave. Its index stays 0 and is not
        // used.
        auto sit = std::find(spos.begin(), spos.end(), pos);
        if (sit == spos.end()) return stopPrompc(s, merror, "ERROR IN PROMPC: CAN NOT BUILD BRIDGE, STOP!");
        kind[p] = 2;
      }
    }
    // Slave unknowns keep their place in the element but get zero rows and columns. The mixed
    // block is stored as R by B, so a bridge row with a retained column reads it transposed.
    auto kstar = [&](std::size_t p, std::size_t q) -> double {
      if (kind[p] == 2 || kind[q] == 2) return 0.0;
      if (kind[p] == 0 && kind[q] == 0) return at(kbb, index[p], index[q], nB);
      if (kind[p] == 0) return at(krb, index[q], index[p], nB);
      if (kind[q] == 0) return at(krb, index[p], index[q], nB);
      return at(krrs, index[p], index[q], nR);
    };
    std::vector<double> out6, out7(static_cast<std::size_t>(nstar), 0.0), out8(static_cast<std::size_t>(nstar), 0.0);
    for (std::size_t p = 0; p < static_cast<std::size_t>(nstar); ++p) {
      // Rows up to the diagonal, the same packed form as the matrix that was read.
      for (std::size_t q = 0; q <= p; ++q) out6.push_back(kstar(p, q));
      if (kind[p] == 0) out7[p] = fb[static_cast<std::size_t>(index[p])];
      if (kind[p] == 1) {
        out7[p] = frs[static_cast<std::size_t>(index[p])];
        if (map[static_cast<std::size_t>(index[p])] < 0) out8[p] = pv[static_cast<std::size_t>(index[p])];
      }
    }
    ok = ok && f.file[5].writeInts(e, rec.data(), 2 * nnew + 4) &&
         f.file[6].writeReals(e, out6.data(), static_cast<long>(out6.size())) && f.file[7].writeReals(e, out7.data(), nstar);
    // Prescribed values are written just for elements flagged for them; in out8 the unknowns that
    // are not imposed here stay zero.
    if (presc) ok = ok && f.file[8].writeReals(e, out8.data(), nstar);
    if (!ok) {
      merror = kErrScratchIo;
      return stopPrompc(s, merror, "ERROR IN PROMPC: A SCRATCH FILE CANNOT BE READ OR WRITTEN, STOP!");
    }
  }
}

}  // namespace kolvex
