// Composite curves (102): the member list, and the members sampled one after
// the other into PTBUF and chained end to end.
#include "IgesComposite.h"
#include "IgesCurves.h"
#include "IgesRecords.h"
#include "IgesSurfaces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace translators {

namespace {

constexpr float JOINT = 0.001f;  // a member's start on the chain's end

// The curves one composite curve may read, its members' members included. A
// composite reads each curve of the file once or a few times; nested
// composites that list one another over and over read without end while
// members of one point each, on one spot, keep the chain short.
int compositeReadLimit(const IgesState& s) { return s.nDirEntries + MAXCOMPOSITEMEMBERS; }

bool givenUp(const IgesState& s, int de) {
  return std::find(s.compositesGivenUp.begin(), s.compositesGivenUp.end(), de) != s.compositesGivenUp.end();
}

float gap(const IgesState& s, int i, int j) {
  const float dx = s.PX[static_cast<size_t>(i)] - s.PX[static_cast<size_t>(j)];
  const float dy = s.PY[static_cast<size_t>(i)] - s.PY[static_cast<size_t>(j)];
  const float dz = s.PZ[static_cast<size_t>(i)] - s.PZ[static_cast<size_t>(j)];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void moveDown(IgesState& s, int from, int to) {
  for (int i = from; i <= to; ++i) {
    s.PX[static_cast<size_t>(i - 1)] = s.PX[static_cast<size_t>(i)];
    s.PY[static_cast<size_t>(i - 1)] = s.PY[static_cast<size_t>(i)];
    s.PZ[static_cast<size_t>(i - 1)] = s.PZ[static_cast<size_t>(i)];
  }
}

enum class Member { Done, Stop, Unread };

// Member de sampled at slot R (m points); status as PROC102 hands it on.
Member sampleMember(IgesState& s, int compositePrec, int de, int R, int& m, int& status, int& density, int pass,
                    int depth) {
  m = 0;
  status = 0;
  Found f;
  if (lookup(s, de, f, true) != 0) return Member::Stop;
  ++s.NREC;
  PROGRESS_REC(s, pass, s.NREC, compositePrec);
  int prec = f.idx.prec, istat = 0, ieof = 0, lc = 0;
  IgesLine line = f.line;
  const int xform = f.de.xform;
  switch (f.idx.type) {
    case 126: {
      CUR126(s, line, de, xform, pass, prec, istat, ieof, m, R, lc, 50, density);
      if (istat != 0 || ieof != 0 || m < 1) {
        status = istat != 0 ? istat : 1;
        return Member::Stop;
      }
      return Member::Done;
    }
    case 110: {
      float p[6];
      LINE110(s, prec, line, p[0], p[1], p[2], p[3], p[4], p[5], xform, de, pass, istat, ieof, lc);
      if (istat != 0 || ieof != 0) {
        status = istat != 0 ? istat : 1;
        return Member::Stop;
      }
      if (R + 2 > MAXPTBUF) {
        s.log(Rec() << "NUM OF PT ON THE CURVE > MAX ON P RECORD" << compositePrec);
        status = 2;
        return Member::Stop;
      }
      // Start, midpoint and end.
      for (int i = 0; i < 3; ++i) {
        const size_t at = static_cast<size_t>(R + i);
        s.PX[at] = i == 2 ? p[3] : p[0] + 0.5f * static_cast<float>(i) * (p[3] - p[0]);
        s.PY[at] = i == 2 ? p[4] : p[1] + 0.5f * static_cast<float>(i) * (p[4] - p[1]);
        s.PZ[at] = i == 2 ? p[5] : p[2] + 0.5f * static_cast<float>(i) * (p[5] - p[2]);
      }
      m = 3;
      return Member::Done;
    }
    case 106: {
      int ip = 0;
      READT106(s, prec, line, pass, xform, de, f.de.form, ip, m, istat, ieof, R, lc);
      if (istat != 0 || ieof != 0 || m < 1) {
        status = istat != 0 ? istat : 1;
        m = 0;
        return Member::Stop;
      }
      return Member::Done;
    }
    case 112: {
      int ctype = 0, cont = 0, ndim = 0, n = 0;
      std::vector<float> bp;
      READT112(s, prec, ctype, cont, ndim, n, bp, pass, line, istat, ieof, lc);
      if (istat != 0 || ieof != 0) {
        status = istat != 0 ? istat : 1;
        return Member::Stop;
      }
      int ilast = 0;
      CUR112(s, n, bp, R, ilast, 1, de, xform, f.idx.prec, istat, pass, 300, 0);
      if (istat != 0 || ilast < R) {
        status = istat != 0 ? istat : 1;
        return Member::Stop;
      }
      m = ilast - R + 1;
      return Member::Done;
    }
    case 100:
    case 104: {
      int nf = 0, t = 0;
      READPFLD(s, prec, nf, t, lc, line, istat, ieof, pass);
      if (istat != 0 || ieof != 0 || nf < (f.idx.type == 100 ? 7 : 11)) {
        status = istat;
        return Member::Stop;
      }
      int end = 0;
      if (f.idx.type == 100) CIRCLE100(s, f.idx.prec, de, xform, istat, R, end, 1, pass);
      else conic104(s, f.idx.prec, de, xform, istat, R, end, 1, pass);
      if (istat != 0 || end < R) {
        status = istat != 0 ? istat : 1;
        return Member::Stop;
      }
      m = end - R + 1;
      return Member::Done;
    }
    case 102: {
      // A composite member is chained on its own and joins as one member.
      std::vector<int> members;
      if (depth + 1 >= MAXCOMPOSITEDEPTH) {
        s.log(Rec() << "COMPOSITE CURVE OF D RECORD " << de << " NESTED MORE THAN " << MAXCOMPOSITEDEPTH << " DEEP");
        return Member::Stop;
      }
      if (!READT102(s, f, de, members)) return Member::Stop;
      bool unread = false;
      status = PROC102(s, f.idx.prec, de, members, R, m, density, pass, depth + 1, &unread);
      return m > 0 ? Member::Done : (unread ? Member::Unread : Member::Stop);
    }
    default:
      s.log(Rec() << "THE MEMBER OF TYPE 102 IS TYPE " << f.idx.type);
      s.log(Rec() << "ON P RECORD " << compositePrec);
      return Member::Unread;
  }
}

}  // namespace

bool READT102(IgesState& s, const Found& f, int de, std::vector<int>& members) {
  members.clear();
  std::vector<int> fl(static_cast<size_t>(MAXIFIELDS + 1), 0);
  int prec = f.idx.prec, nf = 0, lc = 0, istat = 0, ieof = 0;
  IgesLine line = f.line;
  READIPFLD(s, fl.data(), prec, nf, lc, line, istat, ieof, 3, 0);
  const int n = nf >= 2 ? fl[2] : 0;
  bool ok = istat == 0 && ieof == 0 && n >= 1 && n <= MAXCOMPOSITEMEMBERS && n + 2 <= nf;
  for (int k = 1; ok && k <= n; ++k) {
    members.push_back(fl[static_cast<size_t>(k + 2)]);
    ok = members.back() >= 1;
  }
  if (!ok) {
    members.clear();
    s.log(Rec() << "READING ERROR ON P RECORD" << f.idx.prec);
    s.log(Rec() << "IDREC =" << de << "ITYPE = " << 102);
    s.log(Rec() << "STRIN : " << std::string_view(f.line.data(), f.line.size()));
  }
  return ok;
}

int PROC102(IgesState& s, int prec, int de, const std::vector<int>& members, int IS, int& count, int& density,
            int pass, int depth, bool* unread) {
  count = 0;
  if (unread != nullptr) *unread = false;
  if (density != 2 && density != 3) density = 1;
  if (pass == 2) {
    int d = de;
    READDIR(s, d, prec);
  }
  auto stop = [&](int status) {
    s.log(Rec() << " READING ERROR ON P RECORD " << prec << "TYPE 102");
    count = 0;
    return status;
  };
  if (IS < 1 || IS > MAXPTBUF) return stop(2);
  // The reads of this composite and of all it holds, counted from the
  // outermost one; a composite given up once is not read again.
  const int limit = compositeReadLimit(s);
  if (depth == 0) {
    s.compositeReads = 0;
    s.chainGaps.clear();
  }
  if (givenUp(s, de)) s.compositeReads = limit;
  auto giveUp = [&] {
    if (!givenUp(s, de)) s.compositesGivenUp.push_back(de);
    if (depth == 0) {
      char text[200];
      std::snprintf(text, sizeof text,
                    "COMPOSITE CURVE OF D RECORD %d GIVEN UP: ITS MEMBERS AND THEIR MEMBERS CALL FOR MORE THAN %d "
                    "CURVE READS (THE FILE HOLDS %d ENTITIES)",
                    de, limit, s.nDirEntries);
      s.log(text);
    }
    count = 0;
    return 2;
  };
  int R = IS;
  for (size_t k = 0; k < members.size(); ++k) {
    int m = 0, status = 0;
    if (++s.compositeReads > limit) return giveUp();
    const Member got = sampleMember(s, prec, members[k], R, m, status, density, pass, depth);
    if (s.compositeReads > limit) return giveUp();
    if (got == Member::Unread) {
      count = 0;
      if (unread != nullptr) *unread = true;
      return 0;
    }
    if (got == Member::Stop) return stop(status);
    if (R > IS && m > 0) {
      const int p = R - 1, j = R, e = R + m - 1;
      const float d = gap(s, p, j);
      if (d < JOINT) {
        // The member's first point repeats the chain's end.
        moveDown(s, R + 1, e);
        shiftGaps(s.chainGaps, R, e, -1);
        --m;
      } else {
        // Turned where another pairing of ends is clearly closer; the two
        // touching points both stay.
        const float d1 = gap(s, p, e), d2 = gap(s, IS, j), d3 = gap(s, IS, e);
        const bool endToEnd = d1 < d2 && d1 < d3 && d1 < d - JOINT;
        const bool startToStart = d2 < d3 && d2 < d1 && d2 < d - JOINT;
        const bool startToEnd = d3 < d2 && d3 < d1 && d3 < d - JOINT;
        const bool turnMember = endToEnd || startToEnd, turnChain = startToStart || startToEnd;
        if (turnChain) {
          reverseSlots(s, IS, p);
          mirrorGaps(s.chainGaps, IS, p);
        }
        if (turnMember) {
          reverseSlots(s, j, e);
          mirrorGaps(s.chainGaps, j, e);
        }
        // Where the ends still do not meet, the chain steps across the gap.
        if (gap(s, p, j) >= JOINT) s.chainGaps.push_back({p, j});
      }
    }
    R += m;
  }
  count = R - IS;
  for (int i = IS; i < R; ++i) s.PPAR[static_cast<size_t>(i)] = static_cast<float>(i - IS);
  return 0;
}

}  // namespace translators
