// The element records of a scratch file held in memory instead: records of a
// fixed number of doubles for elements 1 to n, read and written as the file's
// would be (the first values of a record, or whole records in a run).
#pragma once

#include <algorithm>
#include <vector>

namespace kolvex {

class HeldRecords {
 public:
  // Room for count records of values doubles each, all zero.
  void hold(long count, long values) {
    data_.assign(static_cast<std::size_t>(count * values), 0.0);
    count_ = count;
    values_ = values;
  }
  void release() {
    std::vector<double>().swap(data_);
    count_ = values_ = 0;
  }
  bool held() const { return values_ > 0; }

  bool read(long r, double* list, long n) const {
    if (!takes(r, 1) || n > values_) return false;
    const double* at = data_.data() + (r - 1) * values_;
    std::copy(at, at + std::max(n, 0L), list);
    return true;
  }
  bool write(long r, const double* list, long n) {
    if (!takes(r, 1) || n > values_) return false;
    std::copy(list, list + std::max(n, 0L), data_.data() + (r - 1) * values_);
    return true;
  }
  bool writeRun(long r0, long count, const double* list) {
    if (count == 0) return true;
    if (count < 0 || !takes(r0, count)) return false;
    std::copy(list, list + count * values_, data_.data() + (r0 - 1) * values_);
    return true;
  }

 private:
  bool takes(long r0, long count) const { return r0 >= 1 && r0 - 1 + count <= count_; }

  std::vector<double> data_;
  long count_ = 0, values_ = 0;
};

}  // namespace kolvex
