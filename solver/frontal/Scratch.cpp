#include "frontal/Scratch.h"

namespace kolvex {

bool transfer_pages(kestor::RecordFile& file, int mode, long r0, long m, double* buffer) {
  for (long j = 0; j < m; ++j) {
    const bool ok = mode == 1 ? file.readReals(r0 + j, buffer + kPage * j, kPage)
                              : file.writeReals(r0 + j, buffer + kPage * j, kPage);
    if (!ok) return false;
  }
  return true;
}

namespace {

void split(int digits[], int& code, int count) {
  int place = 1;
  for (int i = 1; i < count; ++i) place *= 10;
  for (int i = 0; i < count; ++i, place /= 10) {
    digits[i] = 0;
    if (code >= place) {
      code -= place;
      digits[i] = 1;
      if (code >= place) {
        code -= place;
        digits[i] = 2;
      }
    }
  }
}

}  // namespace

void dof_digits(int digits[], int& code, int ndofn) { split(digits, code, ndofn); }
void six_digits(int digits[6], int& code) { split(digits, code, 6); }

}  // namespace kolvex
