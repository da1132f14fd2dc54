// The update of the front by a block of eliminations, for a front held whole in
// memory: the upper triangle packed by columns, column c (from 1) starting at
// index c(c - 1)/2 and holding rows 1 to c. Each entry receives the pivots'
// terms in elimination order, as one pivot after the other would give them,
// but the front is read and written once per block instead of once per pivot.
#pragma once

#include <atomic>
#include <vector>

namespace kolvex {

constexpr int kMaxBlockPivots = 128;

struct PivotBlock {
  int count = 0;
  const double* row[kMaxBlockPivots];     // equation i, row[i][a - 1] = entry a, 0 at its pivot
  const double* scaled[kMaxBlockPivots];  // the same divided by its pivot
  int width[kMaxBlockPivots];             // its front width L
};

// Columns c0 .. c1 of the front. The entries are taken in register blocks of
// twelve rows by four columns, so that each row value read serves four columns.
void front_update(double* front, int c0, int c1, const PivotBlock& block);

// The update of columns 1 .. reach by one block, prepared once and then taken
// by every thread that calls work() at the same time: the block's packing in
// ranges of terms, then chunks of columns. Each column is updated as
// front_update does it, whichever thread takes it. The block must stay as it
// is until the sweep is done.
class FrontSweep {
 public:
  void prepare(const PivotBlock& block, int reach);
  void work(double* front);

 private:
  static constexpr int kChunkGroups = 4;  // groups of four columns in a chunk
  static constexpr int kPackTerms = 8;    // terms packed at a time
  const PivotBlock* block_ = nullptr;
  std::vector<double> panel_, factors_;
  int terms_ = 0, reach_ = 0, groups_ = 0, chunks_ = 0, packs_ = 0;
  std::atomic<int> next_{0}, nextPack_{0}, packed_{0};
};

// The row of pivot q (entries 1 .. width, at w[0 ..]) as the front holds it
// less the terms of the block's pivots, in their order: the row that the
// elimination of one pivot after the other would have left.
void pending_terms(double* w, int q, int width, const PivotBlock& block);

// Row q of the packed front beyond its diagonal: entries of columns q + 1 .. width
// into w[q .. width - 1], and those of columns q + 1 .. clear set to zero.
void take_front_row(double* front, int q, int width, int clear, double* w);

// scaled[x] = row[x] / d for x = 0 .. n - 1 (each quotient rounded once, as
// one at a time).
void scale_row(double* scaled, const double* row, int n, double d);

}  // namespace kolvex
