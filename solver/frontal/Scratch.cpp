/*
 * Moves whole pages between a buffer and a record file, and peels a decimal code into digits from
 * the highest place down.
 */
#include "frontal/Scratch.h"

namespace kolvex {

bool transfer_pages(kestor::RecordFile& file, int mode, long r0, long m, double* buffer) {
  if (m <= 0) return true;
  if (file.recordBytes() != kPage * static_cast<long>(sizeof(double))) return false;
  return mode == 1 ? file.readRun(r0, m, buffer) : file.writeRun(r0, m, buffer);
}

namespace {

void split(int digits[], int& code, int count) {
  int place = 1;
  for (int i = 1; i < count; ++i) place *= 10;
  for (int i = 0; i < count; ++i, place /= 10) {
    digits[i] = 0;
    // At most two subtractions per place: with two digits, 21 gives 2, 1 and leaves 0, while 35
    // gives 2, 2 and leaves 13.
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
