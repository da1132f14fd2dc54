// Scratch records of the frontal solver: direct-access files of fixed-length
// records numbered from 1, page transfers of 512 doubles, and the split of a
// decimal code into its degree-of-freedom digits.
#pragma once

#include <string>

namespace kolvex {

constexpr int kPage = 512;

class DirectFile {
 public:
  DirectFile() = default;
  DirectFile(const DirectFile&) = delete;
  DirectFile& operator=(const DirectFile&) = delete;
  ~DirectFile() { close(); }

  // Creates (or empties) the file with records of recordBytes bytes.
  bool create(const std::string& path, long recordBytes);
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  long recordBytes() const { return reclen_; }
  void close();
  // Closes the file and removes it.
  void remove();

  // The first n values of record r; the part of a record never written reads as 0.
  bool readReals(long r, double* list, long n);
  bool writeReals(long r, const double* list, long n);
  bool readInts(long r, int* list, long n);
  bool writeInts(long r, const int* list, long n);
  // mode 1 reads, 2 writes the records r0 .. r0 + m - 1 from / to buffer pages.
  bool pages(int mode, long r0, long m, double* buffer);

 private:
  bool io(bool write, long r, void* data, long bytes);
  int fd_ = -1;
  long reclen_ = 0;
  std::string path_;
};

// The ndofn digits of a code, first degree of freedom from the highest place;
// the code keeps what the digits did not take.
void dof_digits(int digits[], int& code, int ndofn);
// Six digits from the place 100000 down.
void six_digits(int digits[6], int& code);

}  // namespace kolvex
