// The frontal solver against Eigen's sparse LDLT on random symmetric
// positive-definite element matrices, in core and paged through several
// partitions, and the worked examples of its passes.
#include <gtest/gtest.h>

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "frontal/Frontal.h"
#include "frontal/FrontUpdate.h"

namespace fs = std::filesystem;

namespace kolvex::test {

namespace {

// One private folder for the test program, removed when it ends.
const fs::path& rootFolder() {
  // A function-local static is built on the first call and destroyed at program exit, so the root
  // and all the folders below it exist only while the tests run.
  static const testsupport::TempDir root("kolvex_front");
  return root.path();
}

// An existing folder of the same name is handed back with its contents. Several cases share one
// name (both 40-wide paged cases use ldlt40_2400), so each run has to leave its folder empty for
// the next one's emptiness check to mean anything.
fs::path scratchFolder(const std::string& name) {
  fs::path p = rootFolder() / name;
  fs::create_directories(p);
  return p;
}


// A structured nx x ny mesh of four-node elements (or two triangles per cell).
struct Mesh {
  int npoin = 0, nelem = 0;
  // Kind 1 is a quadrilateral and kind 2 a triangle. Node numbers are 1-based and a triangle's
  // fourth entry is 0, which the loops over three nodes leave unread.
  std::vector<int> kind;
  std::vector<std::array<int, 4>> nodes;
};

Mesh structured(int nx, int ny, bool triangles) {
  Mesh m;
  m.npoin = (nx + 1) * (ny + 1);
  // Nodes are numbered from 1 along x first, then row by row; with nx = 3 the node at i = 1, j = 2
  // is 2 * 4 + 1 + 1 = 10.
  auto id = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
      // With triangles asked for, only the cells whose i + j is a multiple of 3 are split, so both
      // kinds of element meet in one front. The 8 x 6 mesh splits 16 of its 48 cells and has 64
      // elements.
      if (triangles && (i + j) % 3 == 0) {
        m.kind.push_back(2);
        m.nodes.push_back({a, b, c, 0});
        m.kind.push_back(2);
        m.nodes.push_back({a, c, d, 0});
      } else {
        m.kind.push_back(1);
        m.nodes.push_back({a, b, c, d});
      }
    }
  }
  m.nelem = static_cast<int>(m.kind.size());
  return m;
}

// Solver state of the mesh with the model arrays the frontal solver reads.
void setUp(Solver& s, const Mesh& m, const fs::path& folder) {
  s.npoin = m.npoin;
  s.nelem = m.nelem;
  s.ltype.allocate(m.nelem);
  s.lnods.allocate(9, m.nelem);
  s.nnodel.allocate(m.nelem);
  s.nfront.allocate(m.nelem);
  // Allocated but not filled here; the test that calls PREFR by itself has to copy the node lists
  // into it first.
  s.lnodt.allocate(m.nelem, 9);
  s.eload.allocate(18, m.nelem);
  s.eloadSaved.allocate(18, m.nelem);
  s.work.estif.allocate(18, 18);
  s.dplan.allocate(2, m.npoin);
  // Two flags per node, x at 2n - 1 and y at 2n, both counted from 1.
  s.ifpre.allocate(2 * m.npoin);
  for (int e = 1; e <= m.nelem; ++e) {
    s.ltype(e) = m.kind[e - 1];
    s.nnodel(e) = m.kind[e - 1] == 1 ? 4 : 3;
    for (int j = 1; j <= s.nnodel(e); ++j) s.lnods(j, e) = m.nodes[e - 1][j - 1];
    // The elements are taken in their natural order unless a test overwrites this list after the
    // call.
    s.nfront(e) = e;
  }
  // The scratch files get this prefix inside the test's folder, which is what lets a test look for
  // leftovers by checking that the folder is empty.
  s.scratchPrefix = (folder / "zz_test_").string();
  s.ram = 16384;
  // A run of one step, its own last; a test that takes a second step must raise nstep before the
  // first.
  s.nstep = 1;
  s.istep = 1;
}

struct Problem {
  std::vector<Eigen::MatrixXd> ke;
  std::vector<Eigen::VectorXd> fe;
  std::vector<std::pair<int, double>> fixed;  // global dof (node-interleaved, 0-based), value
};

// The seed fixes the matrices and loads, so a failing case comes out the same at every run.
Problem randomProblem(const Mesh& m, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Problem p;
  for (int e = 0; e < m.nelem; ++e) {
    const int nv = m.kind[e] == 1 ? 8 : 6;
    Eigen::MatrixXd a(nv, nv);
    for (int i = 0; i < nv; ++i) {
      for (int j = 0; j < nv; ++j) a(i, j) = u(gen);
    }
    // The product with its own transpose has no negative eigenvalue, and adding half the identity
    // lifts each to at least 0.5. The assembled system is therefore positive definite even when no
    // node is prescribed.
    p.ke.push_back(a.transpose() * a + 0.5 * Eigen::MatrixXd::Identity(nv, nv));
    Eigen::VectorXd f(nv);
    for (int i = 0; i < nv; ++i) f(i) = u(gen);
    p.fe.push_back(f);
  }
  return p;
}

// Prescribes both directions on the nodes of the first column and x alone on
// every seventh node.
void prescribe(Solver& s, Problem& p, const Mesh& m, int nx) {
  std::vector<std::pair<int, std::array<double, 2>>> entries;
  std::vector<std::array<int, 2>> flags;
  for (int n = 1; n <= m.npoin; ++n) {
    // Nodes of the first column are 1, nx + 2, 2nx + 3 and so on. A node that is also a seventh
    // node counts as first column and gets both directions.
    const bool left = (n - 1) % (nx + 1) == 0;
    const bool seventh = n % 7 == 3;
    if (!left && !seventh) continue;
    // The values grow with the node number, so a value put at the wrong node or direction shows.
    // With nx = 12, node 14 gets 0.14 in x and -0.28 in y, while node 3 gets 0.03 in x alone.
    entries.push_back({n, {0.01 * n, left ? -0.02 * n : 0.0}});
    flags.push_back({1, left ? 1 : 0});
  }
  s.nvfix = static_cast<int>(entries.size());
  s.nofix.allocate(s.nvfix);
  s.presc.allocate(5, s.nvfix);
  for (int i = 1; i <= s.nvfix; ++i) {
    const int n = entries[i - 1].first;
    s.nofix(i) = n;
    s.presc(1, i) = entries[i - 1].second[0];
    s.presc(2, i) = entries[i - 1].second[1];
    s.ifpre(2 * n - 1) = flags[i - 1][0];
    s.ifpre(2 * n) = flags[i - 1][1];
    for (int d = 0; d < 2; ++d) {
      // The solver's flags count from 1 and the reference's unknowns from 0: x of node 3 is flag 5
      // and unknown 4. Both are filled here so that the solver and the reference solve the same
      // problem.
      if (flags[i - 1][d] == 1) p.fixed.push_back({2 * (n - 1) + d, entries[i - 1].second[d]});
    }
  }
}

// The reference: assembled system with the prescribed values eliminated.
Eigen::VectorXd reference(const Mesh& m, const Problem& p) {
  const int n = 2 * m.npoin;
  std::vector<Eigen::Triplet<double>> t;
  Eigen::VectorXd f = Eigen::VectorXd::Zero(n);
  for (int e = 0; e < m.nelem; ++e) {
    const int nn = m.kind[e] == 1 ? 4 : 3;
    for (int a = 0; a < 2 * nn; ++a) {
      // Local unknown a belongs to node a / 2 in direction a % 2, so a = 5 is y of the element's
      // third node. Elements sharing a node yield repeated triplets, which setFromTriplets adds
      // up.
      const int ga = 2 * (m.nodes[e][a / 2] - 1) + a % 2;
      f(ga) += p.fe[e](a);
      for (int b = 0; b < 2 * nn; ++b) t.emplace_back(ga, 2 * (m.nodes[e][b / 2] - 1) + b % 2, p.ke[e](a, b));
    }
  }
  Eigen::SparseMatrix<double> k(n, n);
  k.setFromTriplets(t.begin(), t.end());
  std::vector<int> map(n, 0);
  Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
  for (const auto& [dof, value] : p.fixed) {
    map[dof] = -1;
    x(dof) = value;
  }
  int nf = 0;
  // The prescribed unknowns were marked -1 above; the others are numbered in order. With unknown 1
  // of four prescribed, the map reads 0, -1, 1, 2 and nf ends at 3.
  for (int i = 0; i < n; ++i) map[i] = map[i] < 0 ? -1 : nf++;
  // At this point x holds the prescribed values and zeros elsewhere, so the product moves their
  // known terms to the right-hand side. It has to be formed before the solved values are put into
  // x.
  const Eigen::VectorXd r = f - k * x;
  std::vector<Eigen::Triplet<double>> tf;
  for (int c = 0; c < k.outerSize(); ++c) {
    for (Eigen::SparseMatrix<double>::InnerIterator it(k, c); it; ++it) {
      if (map[it.row()] >= 0 && map[it.col()] >= 0) tf.emplace_back(map[it.row()], map[it.col()], it.value());
    }
  }
  Eigen::SparseMatrix<double> kf(nf, nf);
  kf.setFromTriplets(tf.begin(), tf.end());
  Eigen::VectorXd rf(nf);
  for (int i = 0; i < n; ++i) {
    if (map[i] >= 0) rf(map[i]) = r(i);
  }
  Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt(kf);
  // A non-fatal check, because the fatal ASSERT forms cannot be used in a function that returns a
  // value.
  EXPECT_EQ(ldlt.info(), Eigen::Success);
  const Eigen::VectorXd xf = ldlt.solve(rf);
  for (int i = 0; i < n; ++i) {
    if (map[i] >= 0) x(i) = xf(map[i]);
  }
  return x;
}

// Runs one frontal step with the given element matrices; returns the nodal result.
Eigen::VectorXd frontal(Solver& s, const Problem& p, long forcedBuffer, FrontState& f, int& merror) {
  // Each element's matrix and load are supplied through a callback, so the solver runs on the
  // random problem instead of on a real element formulation. The callback keeps a reference to p
  // and stays in f after the return, so p must live as long as f may step with it.
  f.forcedBuffer = forcedBuffer;
  f.former = [&p](Solver& so, ElementWork& ew, int e, int& err) {
    err = 0;
    // A triangle fills 6 x 6 and a quadrilateral 8 x 8 of the matrix; clearing it first keeps out
    // whatever an element formed earlier left there.
    ew.estif.fill(0.0);
    const Eigen::MatrixXd& k = p.ke[e - 1];
    for (int a = 0; a < k.rows(); ++a) {
      // The load goes into the solver's table by element, the stiffness into the work area passed
      // in; both count from 1.
      so.eload(a + 1, e) = p.fe[e - 1](a);
      for (int b = 0; b < k.cols(); ++b) ew.estif(a + 1, b + 1) = k(a, b);
    }
  };
  interf_step(s, f, merror);
  // Puts the result in the order of the reference, x and y of each node side by side from 0.
  Eigen::VectorXd x(2 * s.npoin);
  for (int n = 1; n <= s.npoin; ++n) {
    x(2 * n - 2) = s.dplan(1, n);
    x(2 * n - 1) = s.dplan(2, n);
  }
  return x;
}

double relError(const Eigen::VectorXd& a, const Eigen::VectorXd& b) { return (a - b).norm() / b.norm(); }

}  // namespace

TEST(FrontalSolver, AgreesWithSparseLdltInCoreAndPaged) {
  struct Case {
    int nx, ny;
    bool triangles, scramble;
    long buffer;  // 0: from -ram
    // A value of 1 is checked as exactly one partition, anything larger as a lower bound.
    int minPartitions;
    bool streamInMemory;
  };
  const Case cases[] = {{12, 9, false, false, 0, 1, true},
                        {10, 14, true, true, 0, 1, true},
                        {40, 12, true, false, 2400, 4, false},
                        {30, 8, false, true, 2400, 2, false},
                        {40, 30, false, false, 2400, 3, false},  // more equations than the reduction keeps in core
                        // A wide front in core: many batches of pivots, large enough to share between cores,
                        // with the equation stream in memory and, in a short buffer, paged to file 10.
                        {160, 12, true, false, 0, 1, true},
                        {160, 30, false, false, 60000, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nx) + "x" + std::to_string(c.ny) + " buffer " + std::to_string(c.buffer));
    const fs::path folder = scratchFolder("ldlt" + std::to_string(c.nx) + "_" + std::to_string(c.buffer));
    Solver s;
    const Mesh m = structured(c.nx, c.ny, c.triangles);
    setUp(s, m, folder);
    if (c.scramble) {
      std::mt19937 gen(7);
      std::vector<int> order(m.nelem);
      // The shuffle below works on full groups of four, so up to three elements at the end keep
      // their places.
      for (int e = 0; e < m.nelem; ++e) order[e] = e + 1;
      // Neighbouring elements stay near each other: shuffle within short runs.
      for (int k = 0; k + 4 <= m.nelem; k += 4) std::shuffle(order.begin() + k, order.begin() + k + 4, gen);
      for (int k = 1; k <= m.nelem; ++k) s.nfront(k) = order[k - 1];
    }
    s.mxfron = 4 * (std::min(c.nx, c.ny) + 12);
    // The natural order runs along x, so the front spans a row of 161 nodes, or 322 unknowns. The
    // rule above would allow 4 * (12 + 12) = 96 for the 160 x 12 mesh; this one gives 362.
    if (c.nx > 100) s.mxfron = 2 * (c.nx + 1) + 40;  // natural order: a front of one row of nodes
    Problem p = randomProblem(m, 11u + static_cast<unsigned>(c.nx));
    prescribe(s, p, m, c.nx);
    FrontState f;
    int merror = 0;
    const Eigen::VectorXd x = frontal(s, p, c.buffer, f, merror);
    // Fatal, since the comparisons below mean nothing without a solution.
    ASSERT_EQ(merror, 0);
    EXPECT_LT(relError(x, reference(m, p)), 1e-10);
    EXPECT_GE(f.npart, c.minPartitions);
    if (c.minPartitions == 1) {
      EXPECT_EQ(f.npart, 1);
    }
    EXPECT_EQ(f.streamPageWrites == 0, c.streamInMemory);
    if (c.minPartitions > 1) {
      EXPECT_GT(f.partitionWrites, 0);
    } else {
      EXPECT_EQ(f.partitionWrites, 0);  // a front in core never touches its paging file
    }
    // Prescribed values land exactly.
    for (const auto& [dof, value] : p.fixed) {
      EXPECT_DOUBLE_EQ(x(dof), value);
    }
    EXPECT_TRUE(fs::is_empty(folder)) << "scratch files left behind";
  }
}

// The blocked update of the front and the pending pivots' terms of a pivot row
// are the one-pivot-after-the-other elimination: each entry takes the pivots'
// terms in their order, each a fused multiply-add where the machine has one
// (bit for bit), else within round-off; two threads sharing a sweep give the same.
TEST(FrontalSolver, BlockedUpdateIsOnePivotAfterTheOther) {
#if defined(__x86_64__)
  const bool fused = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  const bool fused = false;
#endif
  std::mt19937 random(5);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (const int n : {1, 5, 13, 37, 100, 257}) {
    for (const int count : {1, 3, 48, kMaxBlockPivots}) {
      // Each pivot owns two runs of n + 1 values, its row and then its scaled row. All start at
      // zero, so a position beyond a pivot's width reads as 0, which the pivot row check further
      // down relies on.
      const std::size_t stride = static_cast<std::size_t>(n) + 1;
      std::vector<double> rows(2 * stride * static_cast<std::size_t>(count), 0.0);
      PivotBlock block;
      block.count = count;
      for (int p = 0; p < count; ++p) {
        double* r = rows.data() + 2 * stride * static_cast<std::size_t>(p);
        // The widths fall short of n by 0 to 8, less for a small n, and stay at least 1: for n =
        // 100 they lie between 92 and 100. The update must stop at each pivot's own width.
        const int width = n - static_cast<int>(random() % static_cast<unsigned>(std::min(n, 9)));
        for (int a = 0; a < width; ++a) {
          // About one entry in five is zero in the row and the scaled row alike, so that a path
          // that skips zeros is exercised too.
          const bool zero = random() % 5 == 0;
          r[a] = zero ? 0.0 : value(random);
          r[stride + static_cast<std::size_t>(a)] = zero ? 0.0 : value(random);
        }
        block.row[p] = r;
        block.scaled[p] = r + stride;
        block.width[p] = width;
      }
      std::vector<double> front(static_cast<std::size_t>(n) * (n + 1) / 2);
      for (double& v : front) v = value(random);
      std::vector<double> expected = front, whole = front, split = front;
      for (int c = 1; c <= n; ++c) {
        for (int a = 1; a <= c; ++a) {
          // The front is an upper triangle packed by columns: column c starts after c(c - 1)/2
          // values. Row 2 of column 3 is at 3 + 2 - 1 = 4, the fifth value.
          double& v = expected[static_cast<std::size_t>(c) * (c - 1) / 2 + static_cast<std::size_t>(a) - 1];
          for (int p = 0; p < count; ++p) {
            if (c > block.width[p] || a > block.width[p]) continue;
            const double f = block.scaled[p][c - 1], r = block.row[p][a - 1];
            // A fused multiply-add rounds once and the separate operations twice, so the expected
            // value has to use the same form as the machine's path for a bitwise comparison to
            // hold.
            v = fused ? std::fma(-f, r, v) : v - f * r;
          }
        }
      }
      front_update(whole.data(), 1, n, block);
      // Two threads taking chunks of columns of one sweep.
      FrontSweep sweep;
      // The sweep is prepared once, before the second thread starts. Both threads then work on the
      // same array, and a column taken twice or left out would show against the single-threaded
      // result.
      sweep.prepare(block, n);
      std::thread other([&] { sweep.work(split.data()); });
      sweep.work(split.data());
      // The join has to come before the comparison, which reads entries the other thread wrote.
      other.join();
      for (std::size_t i = 0; i < front.size(); ++i) {
        // The split and the whole update must agree bit for bit even without fused arithmetic;
        // only the comparison with the plain elimination is loosened then.
        ASSERT_EQ(whole[i], split[i]) << "n " << n << " pivots " << count << " entry " << i;
        if (fused) {
          ASSERT_EQ(whole[i], expected[i]) << "n " << n << " pivots " << count << " entry " << i;
        } else {
          ASSERT_NEAR(whole[i], expected[i], 1e-12 * count) << "n " << n << " pivots " << count << " entry " << i;
        }
      }

      // A pivot row: entries below the pivot q take the rows' terms, those beyond it the scaled rows'.
      const int q = 1 + static_cast<int>(random() % static_cast<unsigned>(n));
      std::vector<double> w(static_cast<std::size_t>(n)), want;
      for (double& v : w) v = value(random);
      want = w;
      for (int p = 0; p < count; ++p) {
        // A pivot whose width does not reach q reads a stored zero here and is skipped.
        const double g = block.row[p][q - 1];
        if (g == 0.0) continue;
        for (int x = 0; x < n; ++x) {
          // As x counts from 0, x < q takes in the pivot entry itself: for q = 3, entries 0 to 2
          // use the rows and entry 3 onwards the scaled rows. Both branches form the product that
          // the packed triangle uses for that entry, scaled value of the larger index times row
          // value of the smaller.
          const double f = x < q ? block.scaled[p][q - 1] : g;
          const double r = x < q ? block.row[p][x] : block.scaled[p][x];
          want[static_cast<std::size_t>(x)] =
              fused ? std::fma(-f, r, want[static_cast<std::size_t>(x)]) : want[static_cast<std::size_t>(x)] - f * r;
        }
      }
      pending_terms(w.data(), q, n, block);
      for (int x = 0; x < n; ++x) {
        if (fused) {
          ASSERT_EQ(w[static_cast<std::size_t>(x)], want[static_cast<std::size_t>(x)]) << "pivot " << q << " entry " << x;
        } else {
          ASSERT_NEAR(w[static_cast<std::size_t>(x)], want[static_cast<std::size_t>(x)], 1e-12 * count);
        }
      }
    }
  }
}

TEST(FrontalSolver, LaterStepsReuseTheDestinationRecords) {
  const fs::path folder = scratchFolder("steps");
  Solver s;
  const Mesh m = structured(8, 6, true);
  setUp(s, m, folder);
  s.mxfron = 60;
  // Two steps are announced from the start, so the first must leave file 9 for the second; the
  // check after it looks for that file.
  s.nstep = 2;
  Problem p = randomProblem(m, 3u);
  prescribe(s, p, m, 8);
  FrontState f;
  int merror = 0;
  const Eigen::VectorXd first = frontal(s, p, 0, f, merror);
  ASSERT_EQ(merror, 0);
  EXPECT_TRUE(fs::exists(f.names[9]));
  // The second step: new matrices, the same destination records.
  Problem q = randomProblem(m, 4u);
  // The solver's tables of prescribed values are unchanged, so the reference for the second
  // problem needs the first one's values.
  q.fixed = p.fixed;
  s.istep = 2;
  // The same f is passed on, as it carries what the first step set up, the file names among it.
  const Eigen::VectorXd second = frontal(s, q, 0, f, merror);
  ASSERT_EQ(merror, 0);
  EXPECT_LT(relError(second, reference(m, q)), 1e-10);
  EXPECT_LT(relError(first, reference(m, p)), 1e-10);
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(FrontalSolver, SingularModelStopsWithZeroPivot) {
  const fs::path folder = scratchFolder("singular");
  Solver s;
  const Mesh m = structured(3, 3, false);
  setUp(s, m, folder);
  s.mxfron = 40;
  Problem p = randomProblem(m, 5u);
  // With every matrix zero the first pivot is already zero. The run must report it and still
  // remove its scratch files.
  for (auto& k : p.ke) k.setZero();
  FrontState f;
  int merror = 0;
  frontal(s, p, 0, f, merror);
  EXPECT_EQ(merror, kErrZeroPivot);
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(FrontalSolver, EveryNegativePivotIsNamed) {
  // A negative definite system: every free variable's pivot is negative, in core
  // and with the front paged through partitions.
  struct Case {
    int nx, ny;
    long buffer;
  };
  for (const Case c : {Case{3, 3, 0}, Case{30, 8, 2400}}) {
    SCOPED_TRACE(std::to_string(c.nx) + "x" + std::to_string(c.ny));
    const fs::path folder = scratchFolder("negative" + std::to_string(c.nx));
    Solver s;
    const Mesh m = structured(c.nx, c.ny, false);
    setUp(s, m, folder);
    s.mxfron = 4 * (std::min(c.nx, c.ny) + 12);
    // The pivots are reported in the summary, so it is opened here and closed again before the
    // lines are counted.
    ASSERT_EQ(s.sum.create((folder / "negative.sum").string()), 0);
    Problem p = randomProblem(m, 3u);
    for (auto& k : p.ke) k = -k;
    FrontState f;
    int merror = 0;
    frontal(s, p, c.buffer, f, merror);
    EXPECT_EQ(merror, kErrNegativePivot);
    if (c.buffer != 0) {
      EXPECT_GE(f.npart, 2);
    }
    ASSERT_TRUE(s.sum.close());
    std::ifstream in(folder / "negative.sum");
    std::string line;
    int named = 0;
    while (std::getline(in, line)) named += line.rfind(" NEGATIVE PIVOT (", 0) == 0 ? 1 : 0;
    // No unknown is prescribed, so each one gives a line: 32 for the 3 x 3 mesh with 16 nodes, 558
    // for the 30 x 8 mesh with 279. Elimination must therefore go on past the first negative
    // pivot.
    EXPECT_EQ(named, 2 * m.npoin);
    fs::remove(folder / "negative.sum");
  }
}

TEST(FrontalSolver, TwoTrianglePrefrontRecords) {
  const fs::path folder = scratchFolder("prefront");
  Solver s;
  Mesh m;
  m.npoin = 4;
  m.nelem = 2;
  m.kind = {2, 2};
  m.nodes = {std::array<int, 4>{1, 2, 3, 0}, std::array<int, 4>{2, 4, 3, 0}};
  setUp(s, m, folder);
  for (int e = 1; e <= 2; ++e) {
    // PREFR is called without the step around it, so the test fills the node lists and the fields
    // of f itself.
    for (int j = 1; j <= 9; ++j) s.lnodt(e, j) = s.lnods(j, e);
  }
  FrontState f;
  f.nelem = 2;
  f.mxfron = 10;
  f.codes.assign(18, 11);
  f.constrFlag.assign(2, 0);
  f.names[9] = (folder / "dest").string();
  ASSERT_TRUE(f.file[9].open(f.names[9], 4 * 18 + 8));
  int merror = 0;
  PREFR(s, f, merror);
  ASSERT_EQ(merror, 0);
  int rec[8];
  ASSERT_TRUE(f.file[9].readInts(1, rec, 8));
  // From the third value on come the places in the front, x of the three nodes and then y; a minus
  // sign marks the unknown's last appearance. Node 1 is in this element only and leaves from
  // places 5 and 6, while node 2 keeps 3 and 4 and node 3 keeps 1 and 2.
  EXPECT_EQ(std::vector<int>(rec, rec + 8), (std::vector<int>{0, 6, -5, 3, 1, -6, 4, 2}));
  ASSERT_TRUE(f.file[9].readInts(2, rec, 8));
  // Node 4 takes the places 5 and 6 that node 1 gave up, and as this is the last element all six
  // unknowns leave.
  EXPECT_EQ(std::vector<int>(rec, rec + 8), (std::vector<int>{2, 6, -3, -5, -1, -4, -6, -2}));
  EXPECT_EQ(f.maxfr, 6);
  EXPECT_EQ(f.neqns, 8);

  // A node with code 21 eliminates x as prescribed, y as free.
  f.codes.assign(18, 11);
  // Node 3 is the third node of both elements, so its code is changed in both. Its x then comes
  // out as -10001 instead of -1, the prescribed mark of 10000 added to the place, and its y stays
  // -2.
  f.code(2, 3) = 21;
  f.code(1, 3) = 21;
  PREFR(s, f, merror);
  ASSERT_TRUE(f.file[9].readInts(2, rec, 8));
  EXPECT_EQ(rec[4], -10001);
  EXPECT_EQ(rec[7], -2);
  f.closeAll();
}

TEST(FrontalSolver, BufferSizesAndPartitions) {
  // The result is 128 times the 16384 given. In the next line that product is far too small, and
  // the length rests on its floor of 300000.
  EXPECT_EQ(front_buffer_length(18, 100, 16384), 2097152);
  EXPECT_EQ(front_buffer_length(18, 10, 1), 300000);
  // The 171 is the packed triangle of 18 unknowns, 18 * 19 / 2. For a front of 1200 the sum is
  // taken five times, 3615855; for 1501 it is taken once, 1130424.
  const long n1200 = (171 + 1200L * 1201 / 2 + 2400) * 5;
  EXPECT_EQ(front_buffer_length(18, 1200, 1), std::max(n1200, 300000L));
  const long n1501 = 171 + 1501L * 1502 / 2 + 3002;
  EXPECT_EQ(front_buffer_length(18, 1501, 1), n1501);
  std::vector<int> b;
  ASSERT_TRUE(front_partitions(512, 6, b));
  EXPECT_EQ(b, (std::vector<int>{0, 6}));
  ASSERT_TRUE(front_partitions(512, 60, b));
  // A partition takes whole columns of the packed triangle: 31 columns need 31 * 32 / 2 = 496
  // values and fit in 512, 32 would need 528.
  EXPECT_EQ(b[1], 31);
  EXPECT_EQ(b.back(), 60);
  EXPECT_GE(b.size(), 4u);
  // A column of more than 512 entries cannot fit in a partition at all, so the split fails.
  EXPECT_FALSE(front_partitions(512, 5000, b));
}

TEST(FrontalSolver, CodeDigits) {
  struct Case {
    int code, ndofn;
    std::vector<int> digits;
  };
  const Case cases[] = {{21, 2, {2, 1}}, {10, 2, {1, 0}}, {0, 2, {0, 0}}, {120000, 6, {1, 2, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    // Starting from 9 tells a digit written as 0 from one not written.
    int d[6] = {9, 9, 9, 9, 9, 9};
    int code = c.code;
    if (c.ndofn == 6) {
      six_digits(d, code);
    } else {
      dof_digits(d, code, c.ndofn);
    }
    EXPECT_EQ(std::vector<int>(d, d + c.ndofn), c.digits) << c.code;
    // The code is passed by reference and used up as its digits are taken off.
    EXPECT_EQ(code, 0);
  }
}

TEST(SlidingConstraints, TableFromTheSlidingEntries) {
  struct Case {
    double theta, p;
    int slave, master;
    double a, b;
  };
  // In the last case the direction cos(0.5) ux + sin(0.5) uy = 0.1 is solved for ux: a = -tan(0.5)
  // = -0.546302 and b = 0.1 / cos(0.5) = 0.113949.
  const Case cases[] = {{0.0, 0.1, 1, 2, 2.68e-8, 0.1},
                        {1.5707963, 0.1, 2, 1, -5.36e-8, 0.1},
                        {0.5, 0.1, 1, 2, -0.546302, 0.113949}};
  for (const Case& c : cases) {
    Solver s;
    s.npoin = 3;
    s.nslide = 1;
    s.nslnod.allocate(3);
    // Node 2 points to row 1 of the sliding table, and the row must name node 2 in turn.
    s.nslnod(2) = 1;
    s.presc.allocate(5, 1);
    s.presc(3, 1) = c.p;
    s.presc(4, 1) = c.theta;
    s.slide.allocate(1, 8);
    int merror = 0;
    slide_build(s, merror);
    ASSERT_EQ(merror, 0);
    EXPECT_EQ(s.slide(1, 1), 2);
    EXPECT_EQ(s.slide(1, 2), c.slave);
    EXPECT_EQ(s.slide(1, 5), c.master);
    // The tolerance is relative for a sizeable a and has a floor of 1e-9 for the values near zero.
    EXPECT_NEAR(s.slide(1, 6), c.a, std::max(1e-9, 1e-5 * std::fabs(c.a)));
    EXPECT_NEAR(s.slide(1, 8), c.b, 1e-6);
  }
}

TEST(SlidingConstraints, APrescribedSlidingNodeBecomesFullyPrescribed) {
  struct Case {
    int slave;
    double a;
    bool changed, warned;
    double presc2;
  };
  // With x prescribed at 0.2 and b = 0.1, y follows from the row. As slave it is 0.5 * 0.2 + 0.1 =
  // 0.2; as master it is (0.2 - 0.1) / 0.005 = 20, with a warning. With a = 0.000001 the division
  // is not made and y stays free.
  const Case cases[] = {{2, 0.5, true, false, 0.2}, {1, 0.005, true, true, 20.0}, {1, 0.000001, false, false, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("slave " + std::to_string(c.slave) + " a " + std::to_string(c.a));
    const fs::path folder = scratchFolder("slidefix");
    Solver s;
    const Mesh m = structured(2, 2, false);
    setUp(s, m, folder);
    s.mxfron = 40;
    s.sum.create((folder / "summary").string());
    Problem p = randomProblem(m, 9u);
    s.nvfix = 1;
    s.nofix.allocate(1);
    s.presc.allocate(5, 1);
    s.nofix(1) = 1;
    s.presc(1, 1) = 0.2;
    s.ifpre(1) = 1;
    s.nslide = 1;
    s.slide.allocate(1, 8);
    // The row reads u(slave) = a u(master) + b at node 1: slave direction in column 2, master
    // direction in column 5, a in column 6 and b in column 8. The directions are 1 and 2, so 3 -
    // slave is the other one.
    const double row[8] = {1, double(c.slave), 1, 1, double(3 - c.slave), c.a, 0, 0.1};
    for (int k = 0; k < 8; ++k) s.slide(1, k + 1) = row[k];
    FrontState f;
    int merror = 0;
    frontal(s, p, 0, f, merror);
    ASSERT_EQ(merror, 0);
    EXPECT_NEAR(s.presc(2, 1), c.presc2, 1e-12);
    EXPECT_EQ(s.ifpre(2), c.changed ? 1 : 0);
    s.sum.close();
    const std::string text = [&] {
      std::ifstream in(folder / "summary");
      std::stringstream ss;
      ss << in.rdbuf();
      return ss.str();
    }();
    EXPECT_EQ(text.find("TO SATISFY THE SLIDING AND PRESCRIBED BC AT NODE     1") != std::string::npos, c.warned);
    // The summary is the test's own file; it goes first so that the emptiness check sees only what
    // the solver left.
    fs::remove(folder / "summary");
    EXPECT_TRUE(fs::is_empty(folder));
  }
}

TEST(SlidingConstraints, ConstrainedSystemAgreesWithSparseLdlt) {
  for (long buffer : {0L, 2400L}) {
    SCOPED_TRACE("buffer " + std::to_string(buffer));
    const fs::path folder = scratchFolder("mpc" + std::to_string(buffer));
    Solver s;
    const int nx = 14, ny = 10;
    const Mesh m = structured(nx, ny, true);
    setUp(s, m, folder);
    s.mxfron = 4 * (ny + 12);
    Problem p = randomProblem(m, 21u);
    prescribe(s, p, m, nx);
    // Sliding rows on nodes that are not prescribed: u(slave) = a u(master) + b.
    std::vector<std::array<double, 8>> rows;
    std::vector<char> isFixed(2 * m.npoin, 0);
    for (const auto& fx : p.fixed) isFixed[fx.first] = 1;
    for (int n = 2; n <= m.npoin; n += 5) {
      // A node with either direction prescribed is passed over, so each master is a free unknown.
      // Slave and master share a node and a node has one row, so no master is itself a slave.
      if (isFixed[2 * (n - 1)] || isFixed[2 * (n - 1) + 1]) continue;
      // Even nodes have x as slave, odd ones y. Node 12 gets a = 0.3 - 0.01 * 5 = 0.25, that is ux
      // = 0.25 uy + 0.05.
      const int slave = n % 2 == 0 ? 1 : 2;
      rows.push_back({double(n), double(slave), 1, double(n), double(3 - slave), 0.3 - 0.01 * (n % 7), 0, 0.05});
    }
    s.nslide = static_cast<int>(rows.size());
    s.slide.allocate(s.nslide, 8);
    for (int r = 1; r <= s.nslide; ++r) {
      for (int k = 1; k <= 8; ++k) s.slide(r, k) = rows[r - 1][k - 1];
    }
    FrontState f;
    int merror = 0;
    const Eigen::VectorXd x = frontal(s, p, buffer, f, merror);
    ASSERT_EQ(merror, 0);

    // Reference: u = T v + c over the dofs that are neither prescribed nor slaves.
    const int n = 2 * m.npoin;
    std::vector<int> col(n, -1);
    std::vector<char> slaveOf(n, 0);
    for (const auto& r : rows) slaveOf[2 * (int(r[0]) - 1) + int(r[1]) - 1] = 1;
    int nv = 0;
    for (int i = 0; i < n; ++i) {
      if (!isFixed[i] && !slaveOf[i]) col[i] = nv++;
    }
    std::vector<Eigen::Triplet<double>> tt;
    Eigen::VectorXd c = Eigen::VectorXd::Zero(n);
    for (int i = 0; i < n; ++i) {
      if (col[i] >= 0) tt.emplace_back(i, col[i], 1.0);
    }
    for (const auto& fx : p.fixed) c(fx.first) = fx.second;
    for (const auto& r : rows) {
      const int sdof = 2 * (int(r[0]) - 1) + int(r[1]) - 1, mdof = 2 * (int(r[3]) - 1) + int(r[4]) - 1;
      // The master has a column of its own, as neither prescribed unknowns nor slaves serve as
      // masters, so the index here is not -1.
      tt.emplace_back(sdof, col[mdof], r[5]);
      c(sdof) = r[7];
    }
    Eigen::SparseMatrix<double> tm(n, nv), k(n, n);
    tm.setFromTriplets(tt.begin(), tt.end());
    std::vector<Eigen::Triplet<double>> kt;
    Eigen::VectorXd fv = Eigen::VectorXd::Zero(n);
    for (int e = 0; e < m.nelem; ++e) {
      const int nn = m.kind[e] == 1 ? 4 : 3;
      for (int a = 0; a < 2 * nn; ++a) {
        const int ga = 2 * (m.nodes[e][a / 2] - 1) + a % 2;
        fv(ga) += p.fe[e](a);
        for (int b = 0; b < 2 * nn; ++b) kt.emplace_back(ga, 2 * (m.nodes[e][b / 2] - 1) + b % 2, p.ke[e](a, b));
      }
    }
    k.setFromTriplets(kt.begin(), kt.end());
    // Putting u = T v + c into the system and multiplying by the transpose of T keeps it
    // symmetric, as LDLT needs. The known part c goes to the right-hand side.
    Eigen::SparseMatrix<double> kr = tm.transpose() * k * tm;
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt(kr);
    const Eigen::VectorXd v = ldlt.solve(tm.transpose() * (fv - k * c));
    const Eigen::VectorXd ref = tm * v + c;
    EXPECT_LT(relError(x, ref), 1e-10);
    EXPECT_TRUE(fs::is_empty(folder));
  }
}

TEST(FrontalSolver, ReductionBufferSplit) {
  long sp = 0, wp = 0, need = 0;
  // The 300000 values hold 585 whole pages of 512, and 299520 is exactly 585 * 512. One value more
  // needs a 586th page, and the 585 are then shared out as 292 and 293.
  resol_buffer_split(18, 6, 1, 299520, 300000, sp, wp, need);  // a = 585: every saved value fits
  EXPECT_EQ(need, 0);
  EXPECT_EQ(sp, 585);
  resol_buffer_split(18, 6, 1, 299521, 300000, sp, wp, need);
  EXPECT_EQ(need, 0);
  EXPECT_EQ(sp, 292);
  EXPECT_EQ(wp, 293);
  // 2000 values make only three whole pages, so the length needed comes back instead of 0: four
  // pages, 2048, plus 78.
  resol_buffer_split(18, 60, 1, 1000, 2000, sp, wp, need);  // three pages cannot hold four
  EXPECT_EQ(need, 2048 + 78);
}

TEST(FrontalSolver, ZeroPivotThreshold) {
  // A pivot of 1.0e-20 is still accepted and one just below it refused. Matrix and load carry the
  // same factor d, so the solution is 1 whatever its size.
  for (double d : {1.0e-20, 9.9e-21}) {
    const fs::path folder = scratchFolder("pivot");
    Solver s;
    Mesh m;
    m.npoin = 3;
    m.nelem = 1;
    m.kind = {2};
    m.nodes = {std::array<int, 4>{1, 2, 3, 0}};
    setUp(s, m, folder);
    s.mxfron = 10;
    Problem p;
    p.ke.push_back(d * Eigen::MatrixXd::Identity(6, 6));
    p.fe.push_back(Eigen::VectorXd::Constant(6, d));
    FrontState f;
    int merror = 0;
    const Eigen::VectorXd x = frontal(s, p, 0, f, merror);
    if (d == 1.0e-20) {
      EXPECT_EQ(merror, 0);
      EXPECT_NEAR(x(0), 1.0, 1e-12);
    } else {
      EXPECT_EQ(merror, kErrZeroPivot);
    }
  }
}

TEST(FrontalSolver, TwoTriangleEquationStream) {
  const fs::path folder = scratchFolder("stream");
  Solver s;
  Mesh m;
  m.npoin = 4;
  m.nelem = 2;
  m.kind = {2, 2};
  m.nodes = {std::array<int, 4>{1, 2, 3, 0}, std::array<int, 4>{2, 4, 3, 0}};
  setUp(s, m, folder);
  s.mxfron = 10;
  Problem p = randomProblem(m, 1u);
  FrontState f;
  int merror = 0;
  const Eigen::VectorXd x = frontal(s, p, 0, f, merror);
  ASSERT_EQ(merror, 0);
  // Element 1 stores widths 6 and 5, element 2 widths 6, 5, 4, 3, 2, 1 (each plus 2).
  EXPECT_EQ(f.eqWords, (8 + 7) + (8 + 7 + 6 + 5 + 4 + 3));
  // Node 1's two equations leave with the first element and the other six with the second. That
  // makes 15 + 33 = 48 words, which fit on one page.
  EXPECT_EQ(f.npgeq, 1);
  EXPECT_LT(relError(x, reference(m, p)), 1e-12);
}

}  // namespace kolvex::test
