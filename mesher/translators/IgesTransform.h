// Transformation chains of type 124 entities, ancestor walks over the link
// records and the placement of sampled points in model space.
#pragma once

#include "IgesState.h"

namespace translators {

// Makes the matrix entity irec, composed with the matrices it points to, the
// current transformation (the identity when irec names no readable record).
void READT124(IgesState& s, int irec);

// A := B A and a := B a + b: the transform (A, a) followed by (B, b).
void XFORM_COMPOSE(float A[9], float a[3], const float B[9], const float b[3]);

// Composes the matrices of the entity's ancestors into the current
// transformation; n receives their number. mode 1 stops at the parents whose
// routines apply their own matrices. While a subfigure instance is walked the
// walk ends at the definition and the instance's placement comes last.
void XFORM_CHAIN(IgesState& s, int irec, int mode, int& n);

// found = 1 when an ancestor reached through physically dependent parents has
// a type in list[0 .. nlist-1].
void ANCESTOR_IN(IgesState& s, int irec, const int* list, int nlist, int& found, int ityp);

// The same walk without messages (the reader's pass-1 disposition).
void HASANCESTOR(IgesState& s, int irec, const int* list, int nlist, int& found);

// Transforms PTBUF points is..ilast by the current transformation.
void xformBuffer(IgesState& s, int is, int ilast);

// Applies the entity's own matrix (when xform > 0) to PTBUF points is..ilast.
void applyOwnMatrix(IgesState& s, int xform, int is, int ilast);

// The placement of a definition's members by an instance into A, a: the
// definition's matrix defXf, the scale, the instance's matrix instXf, the
// translation org, then the placement outer (outerA, outera) of an instance
// that holds this one. False when a matrix cannot be read.
bool subfigPlacement(IgesState& s, int defXf, int instXf, float scale, const float org[3], const float outerA[9],
                     const float outera[3], float A[9], float a[3]);

// Holds the subfigure placement off while parameter-space curves are read
// (their points are (u, v), not model space); restores it afterwards.
class SubfigPause {
 public:
  SubfigPause(IgesState& s, bool pause) : s_(s), saved_(s.SUBFIG.ISUBFIG) {
    if (pause) s_.SUBFIG.ISUBFIG = 0;
  }
  ~SubfigPause() { s_.SUBFIG.ISUBFIG = saved_; }
  SubfigPause(const SubfigPause&) = delete;
  SubfigPause& operator=(const SubfigPause&) = delete;

 private:
  IgesState& s_;
  int saved_;
};

// The placement rule of the curve routines: the ancestors' chain (with the
// subfigure placement while an instance is walked).
void placePoints(IgesState& s, int idrec, int is, int ilast);

}  // namespace translators
