// Element order of the frontal solution on strips and plates.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "element/Renumber.h"

using namespace kolvex;

namespace {

// Nodes and elements count from 1: conn(q, e) is the q-th node of element e, and nnod(e) says how
// many of its rows are filled.
struct Mesh {
  Table<int> conn, nnod;
  int nelem = 0, npoin = 0;
};

// nx x ny quadrilaterals, elements listed in the given order.
Mesh grid(int nx, int ny, bool scramble) {
  Mesh m;
  m.nelem = nx * ny;
  m.npoin = (nx + 1) * (ny + 1);
  m.conn.allocate(9, m.nelem);
  m.nnod.allocate(m.nelem);
  std::vector<int> order(static_cast<std::size_t>(m.nelem));
  std::iota(order.begin(), order.end(), 0);
  // The fixed seed repeats the same shuffle on each run, so a failure can be reproduced.
  if (scramble) std::shuffle(order.begin(), order.end(), std::mt19937(3));
  for (int k = 0; k < m.nelem; ++k) {
    const int e = order[static_cast<std::size_t>(k)], i = e % nx, j = e / nx;
    // The cell's lowest-numbered corner, its nodes then going round the cell: with nx = 3, e = 4
    // gives i = 0, j = 1, a = 5 and the nodes 5, 6, 10, 9.
    const int a = j * (nx + 1) + i + 1;
    const int nodes[4] = {a, a + 1, a + nx + 2, a + nx + 1};
    m.nnod(k + 1) = 4;
    for (int q = 0; q < 4; ++q) m.conn(q + 1, k + 1) = nodes[q];
  }
  return m;
}

TEST(Renumber, NeverWidensTheFrontOfALongStrip) {
  for (bool scramble : {false, true}) {
    Mesh m = grid(200, 1, scramble);
    Table<int> nfront;
    nfront.allocate(m.nelem);
    int fold = 0, fnew = 0, ierr = 0;
    renumber(m.conn, m.nnod, m.nelem, m.npoin, nfront, fold, fnew, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(fnew, 4) << scramble;  // two nodes enter, two leave
    EXPECT_LE(fnew, fold);
    if (scramble) {
      EXPECT_GT(fold, 4);
    }
    std::vector<int> seq(static_cast<std::size_t>(m.nelem));
    for (int i = 1; i <= m.nelem; ++i) seq[static_cast<std::size_t>(i) - 1] = nfront(i);
    // Measures the front again from the returned order, so it must come before the sort below,
    // which destroys that order.
    EXPECT_EQ(frontmax(m.conn, m.nnod, m.nelem, seq), fnew);
    std::sort(seq.begin(), seq.end());
    // Once sorted, the order equals 1 to nelem only if no element is missing or listed twice.
    for (int i = 1; i <= m.nelem; ++i) EXPECT_EQ(seq[static_cast<std::size_t>(i) - 1], i);
  }
}

TEST(Renumber, ScrambledPlateGetsANarrowFront) {
  Mesh m = grid(20, 8, true);
  Table<int> nfront;
  nfront.allocate(m.nelem);
  int fold = 0, fnew = 0, ierr = 0;
  renumber(m.conn, m.nnod, m.nelem, m.npoin, nfront, fold, fnew, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_LE(fnew, 2 * 9);  // a wave across the short side of nine nodes
  EXPECT_LT(fnew, fold);
}

TEST(Renumber, UnconnectedPiecesAreEachNumbered) {
  Mesh a = grid(3, 1, false);
  // Two strips of three elements sharing no node.
  Mesh m;
  m.nelem = 6;
  m.npoin = 16;
  m.conn.allocate(9, 6);
  m.nnod.allocate(6);
  for (int e = 1; e <= 3; ++e) {
    m.nnod(e) = m.nnod(e + 3) = 4;
    for (int q = 1; q <= 4; ++q) {
      m.conn(q, e) = a.conn(q, e);
      // A 3 x 1 strip has 4 x 2 = 8 nodes, so the shift turns 1, 2, 6, 5 into 9, 10, 14, 13 and
      // the strips share none.
      m.conn(q, e + 3) = a.conn(q, e) + 8;
    }
  }
  Table<int> nfront;
  nfront.allocate(6);
  int fold = 0, fnew = 0, ierr = 0;
  renumber(m.conn, m.nnod, m.nelem, m.npoin, nfront, fold, fnew, ierr);
  EXPECT_EQ(ierr, 0);
  // The front of a single strip: the second adds nothing if the first is finished before it
  // starts.
  EXPECT_EQ(fnew, 4);
}

TEST(Renumber, QuicksortKeepsAPermutation) {
  std::vector<int> seq = {1, 2, 3, 4, 5, 6, 7};
  const std::vector<double> key = {5, 1, 5, 0, 2, 2, 9};
  // Keys are looked up by element number less one; 5 and 2 occur twice, and either order of such
  // ties passes, as in 4, 2, 5, 6, 1, 3, 7.
  elemsort(7, seq, key);
  for (std::size_t i = 1; i < seq.size(); ++i) {
    EXPECT_LE(key[static_cast<std::size_t>(seq[i - 1]) - 1], key[static_cast<std::size_t>(seq[i]) - 1]);
  }
}

}  // namespace
