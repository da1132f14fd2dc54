// One-based model tables of the solver, stored by columns (the first index
// runs fastest). Every index is checked; an allocation reports failure instead
// of ending the run so that the caller can set its error code.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace kolvex {

// Largest number of entries one table may hold; a count from a deck beyond it
// is treated as a failed allocation. The fuzz target lowers it.
inline long tableEntryLimit = 1L << 28;

[[noreturn]] inline void tableIndexFault(long i, long j, long k, long l) {
  std::fprintf(stderr, "kolvex: table index (%ld, %ld, %ld, %ld) out of range\n", i, j, k, l);
  std::abort();
}

template <class T>
class Table {
 public:
  // Extents n1..n4; lb1 is the lower bound of the first index (0 or 1).
  bool allocate(long n1, long n2 = 1, long n3 = 1, long n4 = 1, long lb1 = 1) {
    release();
    if (n1 < 0 || n2 < 0 || n3 < 0 || n4 < 0) return false;
    long total = 1;
    for (long n : {n1, n2, n3, n4}) {
      if (n != 0 && total > tableEntryLimit / n) return false;
      total *= n;
    }
    if (total > tableEntryLimit) return false;
    try {
      data_.assign(static_cast<std::size_t>(total), T());
    } catch (const std::bad_alloc&) {
      return false;
    }
    lb1_ = lb1;
    n_[0] = n1;
    n_[1] = n2;
    n_[2] = n3;
    n_[3] = n4;
    allocated_ = true;
    return true;
  }
  void release() {
    std::vector<T>().swap(data_);
    n_[0] = n_[1] = n_[2] = n_[3] = 0;
    allocated_ = false;
  }
  void fill(T value) {
    for (T& v : data_) v = value;
  }
  bool allocated() const { return allocated_; }
  long extent(int d) const { return n_[d - 1]; }
  long size() const { return static_cast<long>(data_.size()); }
  T* data() { return data_.data(); }

  T& operator()(long i, long j = 1, long k = 1, long l = 1) { return data_[index(i, j, k, l)]; }
  const T& operator()(long i, long j = 1, long k = 1, long l = 1) const { return data_[index(i, j, k, l)]; }

 private:
  std::size_t index(long i, long j, long k, long l) const {
    long ii = i - lb1_;
    if (ii < 0 || ii >= n_[0] || j < 1 || j > n_[1] || k < 1 || k > n_[2] || l < 1 || l > n_[3]) {
      tableIndexFault(i, j, k, l);
    }
    return static_cast<std::size_t>(ii + n_[0] * ((j - 1) + n_[1] * ((k - 1) + n_[2] * (l - 1))));
  }
  std::vector<T> data_;
  long lb1_ = 1;
  long n_[4] = {0, 0, 0, 0};
  bool allocated_ = false;
};

}  // namespace kolvex
