// Element records of a scratch file read a block of consecutive records at a
// time and kept for the reads that follow: the elimination takes its elements
// in an order that stays near itself (rows of elements taken side by side), so
// that one transfer serves many elements instead of one each.
#pragma once

#include <algorithm>
#include <vector>

#include "RecordFile.h"

namespace kolvex {

class RecordBlocks {
 public:
  // Records 1 .. records of the file, each of its record length in doubles.
  RecordBlocks(kestor::RecordFile& file, long records)
      : file_(file), records_(records), values_(file.recordBytes() / static_cast<long>(sizeof(double))),
        data_(static_cast<std::size_t>(kKept * kBlock * std::max(values_, 0L))) {}

  // The first n values of record r, as the file's readReals would give them.
  bool read(long r, double* list, long n) {
    if (r < 1 || r > records_ || n < 0 || n > values_ ||
        file_.recordBytes() != values_ * static_cast<long>(sizeof(double))) {
      return file_.readReals(r, list, n);
    }
    const long block = (r - 1) / kBlock;
    int slot = 0;
    while (slot < kKept && first_[slot] != block) ++slot;
    if (slot == kKept) {
      // The block used longest ago makes room.
      slot = static_cast<int>(std::min_element(used_, used_ + kKept) - used_);
      const long r0 = block * kBlock + 1, count = std::min(kBlock, records_ - r0 + 1);
      first_[slot] = -1;
      if (!file_.readRun(r0, count, at(slot))) return false;
      first_[slot] = block;
    }
    used_[slot] = ++clock_;
    const double* from = at(slot) + ((r - 1) % kBlock) * values_;
    std::copy(from, from + n, list);
    return true;
  }

 private:
  static constexpr long kBlock = 32;  // records a transfer
  static constexpr int kKept = 8;     // blocks kept
  double* at(int slot) { return data_.data() + static_cast<std::size_t>(slot) * kBlock * values_; }

  kestor::RecordFile& file_;
  long records_, values_;
  std::vector<double> data_;
  long first_[kKept] = {-1, -1, -1, -1, -1, -1, -1, -1};  // block held in each slot (-1: none)
  long used_[kKept] = {};
  long clock_ = 0;
};

}  // namespace kolvex
