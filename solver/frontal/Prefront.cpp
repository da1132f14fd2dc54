// The prefront pass: for every element in elimination order the front
// position of each of its variables and the variables that leave the front
// after it, written as the element's destination record (scratch file 9).
#include <algorithm>
#include <cstdlib>

#include "base/RunFiles.h"
#include "frontal/Frontal.h"

namespace kolvex {

// Turns the elements' node lists into front positions by going through the elements twice in
// elimination order. The first round lays nodes and restraint codes end to end, and an index of
// where a node occurs is built from that. The second marks last occurrences by a change of sign,
// gives variables positions in the occupancy table and frees those that leave. The widest front,
// the equation count and the destination copy stay in f, where RESOL decodes the same positions. A
// full node list or a front wider than mxfron ends the pass with merror set.
void PREFR(Solver& s, FrontState& f, int& merror) {
  merror = 0;
  const int nelem = f.nelem, ndofn = f.ndofn, mnode = f.mnode, mxfron = f.mxfron;
  const long c = static_cast<long>(mnode + 1) * nelem;
  std::vector<int> occupancy(static_cast<std::size_t>(mxfron) + 1, 0);
  std::vector<int> nodeList(static_cast<std::size_t>(c) + 1, 0), codeList(static_cast<std::size_t>(c) + 1, 0);
  const int nodeRecLen = 2 * mnode + 4;
  std::vector<int> rec(static_cast<std::size_t>(nodeRecLen) + 4, 0);

  // Node sequence in elimination order.
  long sp = 0;
  for (int k = 1; k <= nelem; ++k) {
    const int e = s.nfront(k);
    int n = 0;
    const int* nodes = nullptr;
    const int* codes = nullptr;
    int ownNodes[40], ownCodes[40];
    if (f.constrFlag[static_cast<std::size_t>(k - 1)] == 0) {
      n = s.nnodel(e);
      for (int i = 1; i <= n; ++i) {
        ownNodes[i - 1] = s.lnodt(e, i);
        ownCodes[i - 1] = f.code(e, i);
      }
    } else {
      if (!f.file[5].readInts(e, rec.data(), nodeRecLen)) {
        merror = kErrScratchIo;
        return;
      }
      // The record holds the node count at index 1, the nodes from index 4 and their codes right
      // after the n nodes; the clamp keeps n within the 40 local slots.
      n = std::clamp(rec[1], 0, 40);
      for (int i = 1; i <= n; ++i) {
        ownNodes[i - 1] = rec[static_cast<std::size_t>(3 + i)];
        ownCodes[i - 1] = rec[static_cast<std::size_t>(3 + n + i)];
      }
    }
    nodes = ownNodes;
    codes = ownCodes;
    for (int i = 1; i <= n; ++i) {
      ++sp;
      // Nodes fill the list upwards while the node counts fill it downwards from c, so a node must
      // stay below the count slot of element k. With mnode 9 and two elements c is 20, and the
      // counts go to 20 and 19.
      if (sp >= c - k + 1) {
        merror = kErrPrefrontList;
        s.sum.empty();
        s.sum.line(" ERROR IN SUB PREFR - 1 - check front or ifw");
        s.sum.empty();
        s.sum.free(std::to_string(c) + " " + std::to_string(sp) + " " + std::to_string(k) + " " + std::to_string(e) +
                   " " + std::to_string(mnode));
        s.sum.line(" *** ERROR IN PREFRONT");
        s.sum.line(" BUFFER SPACE (" + fmtI(c, 5) + " ) EXHAUSTED @ ELEM." + fmtI(e, 5));
        stop_console(s);
        return;
      }
      // A node with code 0 has no variable in the front; stored as node 0 it is passed over by the
      // index and by the assignment of positions.
      nodeList[static_cast<std::size_t>(sp)] = codes[i - 1] == 0 ? 0 : nodes[i - 1];
      codeList[static_cast<std::size_t>(sp)] = codes[i - 1];
    }
    nodeList[static_cast<std::size_t>(c - k + 1)] = n;
  }
  const long send = sp;
  // Where each node occurs in the sequence, in sequence order (the scans below
  // visit exactly these positions).
  std::vector<long> first(static_cast<std::size_t>(s.npoin) + 2, 0), where(static_cast<std::size_t>(send) + 1, 0);
  // Counts go one slot too far on purpose: after the running sum, node m occupies where[first[m]]
  // up to but not including where[first[m + 1]]. For the sequence 1, 2, 2, 3 the starts of nodes 1
  // to 3 are 0, 1 and 3.
  for (long q = 1; q <= send; ++q) {
    const int node = nodeList[static_cast<std::size_t>(q)];
    if (node >= 1 && node <= s.npoin) ++first[static_cast<std::size_t>(node) + 1];
  }
  for (int node = 1; node <= s.npoin + 1 && node < static_cast<int>(first.size()); ++node) {
    first[static_cast<std::size_t>(node)] += first[static_cast<std::size_t>(node) - 1];
  }
  {
    // The cursors advance in a copy, because the second round still needs the starts in first.
    std::vector<long> fill(first.begin(), first.end());
    for (long q = 1; q <= send; ++q) {
      const int node = nodeList[static_cast<std::size_t>(q)];
      if (node >= 1 && node <= s.npoin) where[static_cast<std::size_t>(fill[static_cast<std::size_t>(node)]++)] = q;
    }
  }

  f.maxfr = 0;
  f.neqns = 0;
  f.destStride = f.mevab + 2;
  f.destinations.assign(static_cast<std::size_t>(nelem) * static_cast<std::size_t>(f.destStride), 0);
  int w = 0;
  sp = 0;
  std::vector<int> record(static_cast<std::size_t>(ndofn * 40 + 2), 0);
  for (int k = 1; k <= nelem; ++k) {
    const int e = s.nfront(k);
    const int n = nodeList[static_cast<std::size_t>(c - k + 1)];
    // The equations eliminated before this element; RESOL walks its equation counter back to this
    // number to know which equations belong to the element.
    record[0] = f.neqns;
    if (k == nelem) f.neqLast = f.neqns;
    long lastPos[40];
    int xcode[40], marked[40], order[40];
    for (int i = 1; i <= n; ++i) {
      ++sp;
      const int x = codeList[static_cast<std::size_t>(sp)];
      const int m = nodeList[static_cast<std::size_t>(sp)];
      long last = 0;
      // A positive code means the node has not been met yet. Its codes are then negated from here
      // on, so later occurrences skip this block, keep last at 0 and count as already in the
      // front.
      if (m > 0 && x >= 0) {
        bool reported = false;
        const long from = m <= s.npoin ? first[static_cast<std::size_t>(m)] : 0;
        const long to = m <= s.npoin ? first[static_cast<std::size_t>(m) + 1] : 0;
        for (long at = from; at < to; ++at) {
          const long q = where[static_cast<std::size_t>(at)];
          if (q < sp) continue;
          last = q;
          if (codeList[static_cast<std::size_t>(q)] != x && !reported) {
            reported = true;
            s.sum.empty();
            s.sum.line(" ERROR IN SUB PREFR - 2 - ");
            s.sum.empty();
            s.sum.line(" *** ERROR IN PREFRONT");
            s.sum.line(" INCONSISTENT RESTRAINT CODE (" + fmtI(x, 5) + " ) @ ELEM." + fmtI(e, 5) + " NODE" + fmtI(i, 5));
          }
          codeList[static_cast<std::size_t>(q)] = -codeList[static_cast<std::size_t>(q)];
        }
        // The negative node number marks the last occurrence, where the node's variables leave. A
        // node that occurs once is marked here before marked[] is read below.
        nodeList[static_cast<std::size_t>(last)] = -nodeList[static_cast<std::size_t>(last)];
      }
      lastPos[i - 1] = last;
      xcode[i - 1] = x;
      marked[i - 1] = nodeList[static_cast<std::size_t>(sp)];
    }
    // Nodes already in the front first, then the one that stays longest.
    int cnt = 0;
    for (int i = 0; i < n; ++i) {
      if (lastPos[i] == 0) order[cnt++] = i;
    }
    const int firstGroup = cnt;
    for (int i = 0; i < n; ++i) {
      if (lastPos[i] != 0) order[cnt++] = i;
    }
    // New nodes that stay longest take the lowest free positions, since the width shrinks only
    // from the top: one long-lived variable high up would hold the whole front wide.
    std::stable_sort(order + firstGroup, order + cnt, [&](int a, int b) { return lastPos[a] > lastPos[b]; });

    for (int v = 2; v < 2 + n * ndofn; ++v) record[static_cast<std::size_t>(v)] = 0;
    int t = 0;
    for (int o = 0; o < n; ++o) {
      const int i = order[o];
      // The search restarts at position 1 for a node already in the front and for the first new
      // one. Further new nodes go on from t, as the positions up to there are known to be taken.
      if (o <= firstGroup) t = 0;
      const int mm = marked[i];
      if (mm == 0) continue;
      const bool lastHere = mm < 0;
      const int node = std::abs(mm);
      const int x = xcode[i];
      // A new node looks for free positions, a known one for those holding its number. Both scan
      // upwards in order of d, so the same variable finds the same position in every element with
      // the same code.
      const int sought = x > 0 ? 0 : node;
      int digits[8], code = std::abs(x);
      dof_digits(digits, code, ndofn);
      for (int d = 1; d <= ndofn; ++d) {
        if (digits[d - 1] == 0) continue;
        do {
          ++t;
          if (t > w) w = t;
          if (w > mxfron) {
            merror = kErrPrefrontWidth;
            s.sum.empty();
            s.sum.line(" ERROR IN SUB PREFR - 3 - check front or ifw");
            s.sum.empty();
            s.sum.line(" *** ERROR IN PREFRONT");
            s.sum.line(fmtX(1) + " FRONT WIDTH" + fmtI(w, 5) + " >" + fmtI(mxfron, 5));
            stop_console(s);
            return;
          }
        } while (occupancy[static_cast<std::size_t>(t)] != sought);
        occupancy[static_cast<std::size_t>(t)] = node;
        int dest = t;
        // The sign says that the variable leaves, and the offset of 10000 that its digit is 2:
        // position 7 becomes -7 or -10007. The two ranges stay apart only for positions up to
        // 10000.
        if (lastHere) dest = digits[d - 1] == 2 ? -(t + 10000) : -t;
        // Stored by the node's place in the element, not by the sorted order, all nodes for d = 1
        // first: with n = 9, i = 2 and d = 2 the index is 13.
        record[static_cast<std::size_t>(2 + i + n * (d - 1))] = dest;
      }
    }
    // Taken before the leaving variables are freed, because the front must hold the complete
    // element first.
    f.maxfr = std::max(f.maxfr, w);
    record[1] = n * ndofn;
    // Positions are freed only after the whole element is placed, so that no variable of it can
    // take the place of another that leaves with it.
    for (int v = 2; v < 2 + n * ndofn; ++v) {
      int dest = record[static_cast<std::size_t>(v)];
      if (dest >= 0) continue;
      const int p = dest <= -10001 ? -dest - 10000 : -dest;
      occupancy[static_cast<std::size_t>(p)] = 0;
      ++f.neqns;
    }
    while (w > 0 && occupancy[static_cast<std::size_t>(w)] == 0) --w;
    // A record longer than a record of file 9 cannot be kept.
    if (2 + n * ndofn > f.destStride) {
      merror = kErrScratchIo;
      return;
    }
    std::copy(record.begin(), record.begin() + 2 + n * ndofn,
              f.destinations.begin() + static_cast<long>(e - 1) * f.destStride);
  }
  // File 9 in one transfer: a record holds the destStride integers of the copy.
  const bool fits = f.file[9].recordBytes() == static_cast<long>(sizeof(int)) * f.destStride;
  if (!fits || !f.file[9].writeRun(1, nelem, f.destinations.data())) merror = kErrScratchIo;
}

}  // namespace kolvex
