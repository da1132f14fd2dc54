// Scratch records of the frontal solver: page transfers of 512 doubles over
// record files, and the split of a decimal code into its degree-of-freedom
// digits. The files themselves are kestor's record files (records of machine
// byte order; a part never written reads as 0), named and removed by FrontState.
#pragma once

#include "RecordFile.h"

namespace kolvex {

constexpr int kPage = 512;

// mode 1 reads, 2 writes the records r0 .. r0 + m - 1 from / to buffer pages.
bool transfer_pages(kestor::RecordFile& file, int mode, long r0, long m, double* buffer);

// The ndofn digits of a code, first degree of freedom from the highest place;
// the code keeps what the digits did not take.
void dof_digits(int digits[], int& code, int ndofn);
// Six digits from the place 100000 down.
void six_digits(int digits[6], int& code);

}  // namespace kolvex
