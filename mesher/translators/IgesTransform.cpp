/*
 * Composes transformation matrices into one rotation and translation and applies them to the
 * shared point buffers. READT124 follows the links from one matrix to the next, and XFORM_CHAIN
 * climbs the parent links and combines the matrices found there. Both leave their result in
 * s.XFCUR, which xformBuffer then reads, so no other matrix call may come in between. Damage along
 * the way is recorded in s.chainFault while a partial result is still stored, so callers have to
 * test the flag. A second kind of climb only asks whether an entity has an ancestor of given
 * types.
 */
#include "IgesTransform.h"

#include "IgesFields.h"
#include "LinOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace translators {

namespace {

// Matrices here are stored by columns: row i, column j is at A[j * 3 + i].
void setIdentity(float A[9], float a[3]) {
  const float I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(A, I, sizeof I);
  a[0] = a[1] = a[2] = 0;
}

bool seen(const std::vector<int>& visited, int rec) {
  return std::find(visited.begin(), visited.end(), rec) != visited.end();
}

// Also used when the climb reaches MAXCHAIN steps without a repeat. It logs and sets the fault but
// does not stop the caller's loop.
void reportParentCycle(IgesState& s, int irec) {
  s.log(Rec() << "CYCLIC PARENT POINTERS AT D RECORD " << irec);
  s.chainFault = true;
}

// A matrix of form 0 is a rotation, one of form 1 a rotation with a mirror:
// its columns are unit vectors at right angles. A file whose matrix is not
// (scaled, sheared, or mirrored against its form) is damaged, and readers
// differ on what it means; the matrix is applied as written and named once,
// with what it does to lengths.
constexpr double kRotationTolerance = 1e-4;

// Only reports; the matrix is not changed. The record number is remembered, so a matrix shared by
// many entities is named once.
void checkRotation(IgesState& s, int irec, int form, const float B[9], double det) {
  if (form != 0 && form != 1) return;
  if (std::find(s.matricesNotRotations.begin(), s.matricesNotRotations.end(), irec) != s.matricesNotRotations.end())
    return;
  double len[3], worst = 0, skew = 0;
  for (int j = 0; j < 3; ++j) {
    const float* c = B + 3 * j;
    len[j] = std::sqrt(static_cast<double>(c[0]) * c[0] + static_cast<double>(c[1]) * c[1] +
                       static_cast<double>(c[2]) * c[2]);
    worst = std::max(worst, std::fabs(len[j] - 1.0));
    for (int k = j + 1; k < 3; ++k) {
      const float* d = B + 3 * k;
      // The dot product of two columns, zero when they are at right angles.
      skew = std::max(skew, std::fabs(static_cast<double>(c[0]) * d[0] + static_cast<double>(c[1]) * d[1] +
                                      static_cast<double>(c[2]) * d[2]));
    }
  }
  const bool mirrored = det < 0;
  if (worst <= kRotationTolerance && skew <= kRotationTolerance && mirrored == (form == 1)) return;
  s.matricesNotRotations.push_back(irec);
  char text[120];
  std::snprintf(text, sizeof text, "TRANSFORMATION MATRIX AT D RECORD %d (FORM %d) IS NOT A ROTATION:", irec, form);
  std::string what = text;
  if (worst > kRotationTolerance) {
    const double lo = *std::min_element(len, len + 3), hi = *std::max_element(len, len + 3);
    // If the three lengths agree within the tolerance, the format with one number is chosen and
    // the extra argument is ignored. Columns all of length 2 print 2; lengths 1, 1 and 3 print 1
    // to 3.
    std::snprintf(text, sizeof text, hi - lo > kRotationTolerance ? " IT SCALES ITS AXES BY %.6g TO %.6g;"
                                                                   : " IT SCALES ITS AXES BY %.6g;", lo, hi);
    what += text;
  }
  if (skew > kRotationTolerance) what += " ITS AXES ARE NOT AT RIGHT ANGLES;";
  if (mirrored != (form == 1)) what += mirrored ? " IT MIRRORS;" : " IT DOES NOT MIRROR;";
  s.log(what + " WHAT IT PLACES IS PLACED AS WRITTEN");
}

}  // namespace

// Replaces (A, a) by "first A, then B": the matrix becomes B * A and the translation B * a + b.
// The order matters: a shift of (1, 0, 0) followed by a scale of 2 gives a translation of (2, 0,
// 0), while the reverse leaves (1, 0, 0). The result is built in C and d because A and a are still
// being read.
void XFORM_COMPOSE(float A[9], float a[3], const float B[9], const float b[3]) {
  float C[9], d[3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float sum = 0;
      for (int k = 0; k < 3; ++k) sum += B[k * 3 + i] * A[j * 3 + k];
      C[j * 3 + i] = sum;
    }
    float sum = b[i];
    for (int k = 0; k < 3; ++k) sum += B[k * 3 + i] * a[k];
    d[i] = sum;
  }
  std::memcpy(A, C, sizeof C);
  std::memcpy(a, d, sizeof d);
}

void READT124(IgesState& s, int irec) {
  float A[9], a[3];
  setIdentity(A, a);
  std::vector<int> visited;
  const int start = irec;
  while (true) {
    // The length limit bounds the walk even without a repeat, and is reported with the same
    // message.
    if (seen(visited, irec) || static_cast<int>(visited.size()) >= MAXCHAIN) {
      s.log(Rec() << "CYCLIC TRANSFORMATION CHAIN AT D RECORD " << start);
      s.chainFault = true;
      break;
    }
    visited.push_back(irec);
    DataRec rec{};
    if (!s.sc3.read(irec, &rec) || rec.valid != 1) {
      // A pointer to an entity that holds no matrix: the points cannot be
      // placed, and the entity is given up.
      if (irec > 0) {
        s.log(Rec() << "TRANSFORMATION MATRIX MISSING AT D RECORD " << irec);
        s.chainFault = true;
      }
      break;
    }
    // The record holds the matrix by rows: R11 R12 R13 T1 R21 ...
    float B[9], b[3];
    for (int i = 0; i < 3; ++i) {
      // Turns rows of four into columns of three: R12, at m[1], goes to B[3], and T1, at m[3], to
      // b[0].
      for (int j = 0; j < 3; ++j) B[j * 3 + i] = rec.m[i * 4 + j];
      b[i] = rec.m[i * 4 + 3];
    }
    // A singular matrix would fold the entity's points onto a plane or a line.
    const double det = static_cast<double>(B[0]) * (static_cast<double>(B[4]) * B[8] - static_cast<double>(B[7]) * B[5]) -
                       static_cast<double>(B[3]) * (static_cast<double>(B[1]) * B[8] - static_cast<double>(B[7]) * B[2]) +
                       static_cast<double>(B[6]) * (static_cast<double>(B[1]) * B[5] - static_cast<double>(B[4]) * B[2]);
    // The negated test refuses NaN as well. The limit is absolute, so a uniform scale of 0.005,
    // with a determinant of 1.25e-7, is refused too.
    if (!(std::fabs(det) > 1e-6)) {
      s.log(Rec() << "SINGULAR TRANSFORMATION MATRIX AT D RECORD " << irec);
      s.chainFault = true;
      break;
    }
    checkRotation(s, irec, rec.form, B, det);
    // The matrix named first acts first, and those reached through next act on its result.
    XFORM_COMPOSE(A, a, B, b);
    if (rec.next < 1) break;
    irec = rec.next;
  }
  std::memcpy(s.XFCUR.XFROT, A, sizeof A);
  std::memcpy(s.XFCUR.XFTRN, a, sizeof a);
}

// Gathers the pxform pointers from irec upward, then composes them nearest first. n returns how
// many placements went in, so 0 means the points can be left alone. With mode 1 the climb ends
// below a parent of one of stopTypes, before that link's matrix is taken.
void XFORM_CHAIN(IgesState& s, int irec, int mode, int& n) {
  static const int stopTypes[] = {143, 118, 408, 308, 140, 122, 120, 144};
  std::vector<int> pointers;
  std::vector<int> visited;
  int cur = irec;
  // This return comes before the subfigure step, so such points get no instance placement either.
  if (irec < 1) {
    // No entity (a surface placed already): nothing to compose.
    n = 0;
    setIdentity(s.XFCUR.XFROT, s.XFCUR.XFTRN);
    return;
  }
  while (true) {
    if (seen(visited, cur) || static_cast<int>(visited.size()) >= MAXCHAIN) {
      reportParentCycle(s, irec);
      break;
    }
    visited.push_back(cur);
    LinkRec link{};
    if (!s.sc7.read(cur, &link)) break;
    // A curve that a loop (508) owns directly is one of its parameter-space
    // curves: (u, v) values, which no matrix of the topology above places.
    if (cur == irec && link.ptype == 508) {
      IdxRec idx{};
      if (s.sc5.read(irec, &idx) && idx.type != 502 && idx.type != 504) break;
    }
    // The instance's placement holds the definition's matrix and everything above it.
    if (s.SUBFIG.ISUBFIG == 1 && (link.ptype == 308 || link.ptype == 408)) break;
    if (mode == 1 && std::find(std::begin(stopTypes), std::end(stopTypes), link.ptype) != std::end(stopTypes))
      break;
    // Taken before psub is tested, so the link that ends the climb still contributes its matrix.
    if (link.pxform > 0) pointers.push_back(link.pxform);
    if (link.psub != 1) break;
    cur = link.pidrec;
  }
  n = static_cast<int>(pointers.size());
  float A[9], a[3];
  setIdentity(A, a);
  for (size_t i = 0; i < pointers.size(); ++i) {
    // Overwrites s.XFCUR on each turn, which is why the running product is kept in A and a.
    READT124(s, pointers[i]);
    if (i == 0) {
      std::memcpy(A, s.XFCUR.XFROT, sizeof A);
      std::memcpy(a, s.XFCUR.XFTRN, sizeof a);
    } else {
      XFORM_COMPOSE(A, a, s.XFCUR.XFROT, s.XFCUR.XFTRN);
    }
  }
  // The instance placement acts last, outside everything gathered. Counting it in n makes
  // placePoints apply it even when no other matrix was found.
  if (s.SUBFIG.ISUBFIG == 1) {
    XFORM_COMPOSE(A, a, s.SUBFIG.A, s.SUBFIG.a);
    ++n;
  }
  std::memcpy(s.XFCUR.XFROT, A, sizeof A);
  std::memcpy(s.XFCUR.XFTRN, a, sizeof a);
}

namespace {

// Climbs until a parent type is in list. found stays 0 on every other way out, including a failed
// read. A cycle is logged and sets s.chainFault even when messages is false.
void ancestorWalk(IgesState& s, int irec, const int* list, int nlist, int& found, int ityp, bool messages) {
  found = 0;
  std::vector<int> visited;
  int cur = irec;
  int lastType = 0, lastParent = 0, lastSwitch = 0;
  while (true) {
    if (seen(visited, cur) || static_cast<int>(visited.size()) >= MAXCHAIN) {
      reportParentCycle(s, irec);
      return;
    }
    visited.push_back(cur);
    LinkRec link{};
    if (!s.sc7.read(cur, &link)) return;
    if (link.pidrec < 1 || link.ptype < 1) {
      if (messages) s.log(Rec() << "no parent points to indep record d " << irec << " type " << ityp);
      return;
    }
    // Tested before psub, so the parent at which the climb ends can still match.
    if (FINDTYPE(link.ptype, list, nlist)) {
      found = 1;
      return;
    }
    lastType = link.ptype;
    lastParent = link.pidrec;
    lastSwitch = link.psub;
    cur = link.pidrec;
    // Goes on for psub 1 and 3, whereas XFORM_CHAIN goes on for 1 alone.
    if (link.psub != 1 && link.psub != 3) break;
  }
  if (messages && lastType == 142)
    s.log(Rec() << "no type 144 points to 142 record " << lastParent << " ndep1 = " << lastSwitch);
}

}  // namespace

void ANCESTOR_IN(IgesState& s, int irec, const int* list, int nlist, int& found, int ityp) {
  ancestorWalk(s, irec, list, nlist, found, ityp, true);
}

void HASANCESTOR(IgesState& s, int irec, const int* list, int nlist, int& found) {
  ancestorWalk(s, irec, list, nlist, found, 0, false);
}

// Works in place on slots is to ilast, both included, with whatever s.XFCUR holds at the time.
void xformBuffer(IgesState& s, int is, int ilast) {
  for (int i = is; i <= ilast; ++i)
    XFORM_PT(s.PX[i], s.PY[i], s.PZ[i], s.XFCUR.XFROT, s.XFCUR.XFTRN, s.PX[i], s.PY[i], s.PZ[i]);
}

void applyOwnMatrix(IgesState& s, int xform, int is, int ilast) {
  if (xform <= 0) return;
  READT124(s, xform);
  xformBuffer(s, is, ilast);
}

// Composes from the inside out: definition matrix, scale, instance matrix, shift by org, outer
// placement. With no matrices, scale 2 and org (10, 0, 0), x = 1 becomes 12 before the outer
// placement. A and a are reset first, so they must not be the same arrays as outerA and outera.
bool subfigPlacement(IgesState& s, int defXf, int instXf, float scale, const float org[3], const float outerA[9],
                     const float outera[3], float A[9], float a[3]) {
  setIdentity(A, a);
  const bool fault = s.chainFault;
  // The flag is cleared for this call and restored at the end, so the result tells of this
  // placement alone and an earlier fault is not lost.
  s.chainFault = false;
  if (defXf > 0) {
    READT124(s, defXf);
    XFORM_COMPOSE(A, a, s.XFCUR.XFROT, s.XFCUR.XFTRN);
  }
  const float S[9] = {scale, 0, 0, 0, scale, 0, 0, 0, scale}, zero[3] = {0, 0, 0};
  XFORM_COMPOSE(A, a, S, zero);
  if (instXf > 0) {
    READT124(s, instXf);
    XFORM_COMPOSE(A, a, s.XFCUR.XFROT, s.XFCUR.XFTRN);
  }
  const float I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  XFORM_COMPOSE(A, a, I, org);
  XFORM_COMPOSE(A, a, outerA, outera);
  const bool ok = !s.chainFault;
  s.chainFault = fault;
  return ok;
}

// Mode 1 leaves out the matrices at and above the parent types where XFORM_CHAIN stops.
void placePoints(IgesState& s, int idrec, int is, int ilast) {
  int n = 0;
  XFORM_CHAIN(s, idrec, 1, n);
  if (n > 0) xformBuffer(s, is, ilast);
}

}  // namespace translators
