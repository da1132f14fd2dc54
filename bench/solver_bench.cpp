// The forming solver on generated cups (square and cylindrical) of about 1k,
// 5k, 20k, 50k and 100k elements: time of the whole run, of each of its stages
// (as the program's summary gives them at a debug level) and the run's peak
// memory; then the frontal solve of one step against Eigen's sparse LDLT and,
// where SuiteSparse is installed, CHOLMOD's Cholesky factorisation, on the same
// assembled system. Time it on two cores: taskset -c 0,1 (the solver's threads
// follow the cores it is given, or KOLVEX_THREADS); the load average it prints
// says how busy the machine was.
//
//   solver_bench [largest elements]        the tables (default up to 100000); the
//                                          runs are those of the program bin/kolvex
//   solver_bench --deck square|round N out  writes the deck of one cup
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if defined(SOLVER_BENCH_CHOLMOD)
#include <cholmod.h>
#endif

#include "CupMesh.h"
#include "MeshDeck.h"
#include "element/ElementLoop.h"
#include "frontal/Frontal.h"
#include "run/Driver.h"
#include "run/Entry.h"
#include "base/StageClock.h"
#include "base/WorkTeam.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The solver's console lines go to /dev/null while it runs.
class QuietConsole {
 public:
  QuietConsole() : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~QuietConsole() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;

 private:
  int saved_;
};

int runDeck(const fs::path& folder, const std::string& name, kolvex::Solver& s, bool stopBeforeSteps) {
  const fs::path deck = folder / (name + ".zvi");
  kolvex::RunArguments args;
  args.deckPath = deck.string();
  args.baseName = kolvex::path_base_name(deck.string());
  args.resultPath = (folder / (name + ".zvo")).string();
  args.solverFolder = folder.string() + "/";
  args.version = "bench";
  s.stopBeforeSteps = stopBeforeSteps;
  int merror = 1;
  QuietConsole quiet;
  kolvex::main(s, merror, args);
  return merror;
}

struct RunFigures {
  int merror = -1;
  double seconds = 0.0;
  long peakKb = 0;
  double stage[kolvex::kStages] = {};  // seconds by stage, from the summary
};

// The seconds by stage that the summary ends with at a debug level.
void readStages(const fs::path& summary, RunFigures& r) {
  std::ifstream in(summary);
  std::string line;
  while (std::getline(in, line) && line != " Seconds by stage:") {
  }
  for (int k = 0; k < kolvex::kStages && std::getline(in, line); ++k) {
    if (line.size() > 23) r.stage[k] = std::atof(line.c_str() + 23);
  }
}

// A whole run of the solver program (deck, steps, result files), for its own
// time and peak memory.
RunFigures wholeRun(const fs::path& kolvex, const fs::path& folder, const std::string& name) {
  RunFigures r;
  const std::string deck = (folder / (name + ".zvi")).string(), scratch = folder.string() + "/";
  const char* argv[] = {kolvex.c_str(), "-pzvi", deck.c_str(), "-sd", scratch.c_str(), nullptr};
  // At debug level 1 the summary ends with the seconds of each stage.
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "QZVDEBUG=", 9) != 0) envText.emplace_back(*e);
  }
  envText.emplace_back("QZVDEBUG=1");
  std::vector<char*> env;
  for (std::string& e : envText) env.push_back(e.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto t0 = Clock::now();
  pid_t child = 0;
  const int failed = posix_spawn(&child, kolvex.c_str(), &actions, nullptr, const_cast<char* const*>(argv), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return r;
  // The program's own high-water mark, read while it runs (the figure the
  // system keeps for a child counts the spawning process's pages too).
  const std::string statusFile = "/proc/" + std::to_string(child) + "/status";
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    std::ifstream in(statusFile);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("VmHWM:", 0) == 0) r.peakKb = std::max(r.peakKb, std::atol(line.c_str() + 6));
    }
    usleep(5000);
  }
  r.seconds = seconds(t0, Clock::now());
  r.merror = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  readStages(folder / (name + ".sum"), r);
  return r;
}

struct SolveFigures {
  int merror = -1, front = 0;
  double frontal = 0.0, elimination = 0.0, eigen = 0.0, diff = 0.0;
  double cholmod = -1.0, cholmodFactor = -1.0, cholmodDiff = 0.0;  // below 0: not measured
};

// The system of the first step: element matrices recorded once, then solved by
// the frontal solver and by Eigen's SimplicialLDLT.
SolveFigures oneStep(const fs::path& folder, const std::string& name) {
  SolveFigures out;
  kolvex::Solver s;
  if (runDeck(folder, name, s, true) != 0) return out;
  const int nelem = s.nelem;
  s.istep = 1;
  s.nstep = 1;
  s.scratchPrefix = (folder / "zz_sys_").string();
  std::vector<std::vector<double>> ke(static_cast<std::size_t>(nelem)), fe(static_cast<std::size_t>(nelem));
  for (int e = 1; e <= nelem; ++e) {
    int err = 0;
    kolvex::elmloop(s, s.work, e, err);
    auto& k = ke[static_cast<std::size_t>(e - 1)];
    auto& f = fe[static_cast<std::size_t>(e - 1)];
    for (int a = 1; a <= 8; ++a) {
      f.push_back(s.eload(a, e));
      for (int b = 1; b <= 8; ++b) k.push_back(s.work.estif(a, b));
    }
  }
  kolvex::FrontState front;
  front.former = [&](kolvex::Solver& so, kolvex::ElementWork& ew, int e, int& err) {
    err = 0;
    const auto& k = ke[static_cast<std::size_t>(e - 1)];
    for (int a = 1; a <= 8; ++a) {
      so.eload(a, e) = fe[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(a - 1)];
      for (int b = 1; b <= 8; ++b) ew.estif(a, b) = k[static_cast<std::size_t>((a - 1) * 8 + b - 1)];
    }
  };
  s.stages = kolvex::StageClock();
  const auto t0 = Clock::now();
  {
    QuietConsole quiet;
    kolvex::interf_step(s, front, out.merror);
  }
  const auto t1 = Clock::now();
  out.elimination = s.stages.seconds(kolvex::Stage::Elimination);

  const int n = 2 * s.npoin;
  std::vector<Eigen::Triplet<double>> trip;
  trip.reserve(static_cast<std::size_t>(nelem) * 64);
  Eigen::VectorXd rhs = Eigen::VectorXd::Zero(n);
  for (int e = 1; e <= nelem; ++e) {
    for (int a = 0; a < 8; ++a) {
      const int ga = 2 * (s.lnods(a / 2 + 1, e) - 1) + a % 2;
      rhs(ga) += fe[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(a)];
      for (int b = 0; b < 8; ++b) {
        trip.emplace_back(ga, 2 * (s.lnods(b / 2 + 1, e) - 1) + b % 2,
                          ke[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(a * 8 + b)]);
      }
    }
  }
  const auto t2 = Clock::now();
  Eigen::SparseMatrix<double> k(n, n);
  k.setFromTriplets(trip.begin(), trip.end());
  Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt(k);
  const Eigen::VectorXd x = ldlt.solve(rhs);
  const auto t3 = Clock::now();
  double diff = 0.0, norm = 0.0;
  for (int p = 1; p <= s.npoin; ++p) {
    for (int d = 1; d <= 2; ++d) {
      diff += std::pow(s.dplan(d, p) - x(2 * (p - 1) + d - 1), 2);
      norm += std::pow(x(2 * (p - 1) + d - 1), 2);
    }
  }
  out.front = front.maxfr;
  out.frontal = seconds(t0, t1);
  out.eigen = seconds(t2, t3);
  out.diff = std::sqrt(diff / norm);
#if defined(SOLVER_BENCH_CHOLMOD)
  // CHOLMOD on the upper triangle of the same matrix (its own fill-reducing
  // ordering, supernodal where it chooses), from the analysis to the solution.
  k.makeCompressed();
  cholmod_common common;
  cholmod_start(&common);
  cholmod_sparse a{};
  a.nrow = a.ncol = static_cast<std::size_t>(n);
  a.nzmax = static_cast<std::size_t>(k.nonZeros());
  a.p = k.outerIndexPtr();
  a.i = k.innerIndexPtr();
  a.x = k.valuePtr();
  a.stype = 1;
  a.itype = CHOLMOD_INT;
  a.xtype = CHOLMOD_REAL;
  a.dtype = CHOLMOD_DOUBLE;
  a.sorted = 1;
  a.packed = 1;
  cholmod_dense* b = cholmod_zeros(static_cast<std::size_t>(n), 1, CHOLMOD_REAL, &common);
  for (int i = 0; i < n; ++i) static_cast<double*>(b->x)[i] = rhs(i);
  const auto c0 = Clock::now();
  cholmod_factor* factor = cholmod_analyze(&a, &common);
  cholmod_factorize(&a, factor, &common);
  const auto c1 = Clock::now();
  cholmod_dense* xc = cholmod_solve(CHOLMOD_A, factor, b, &common);
  const auto c2 = Clock::now();
  if (xc != nullptr && common.status == CHOLMOD_OK) {
    out.cholmodFactor = seconds(c0, c1);
    out.cholmod = seconds(c0, c2);
    double d = 0.0;
    for (int i = 0; i < n; ++i) d += std::pow(static_cast<double*>(xc->x)[i] - x(i), 2);
    out.cholmodDiff = std::sqrt(d / norm);
  }
  cholmod_free_dense(&xc, &common);
  cholmod_free_dense(&b, &common);
  cholmod_free_factor(&factor, &common);
  cholmod_finish(&common);
#endif
  return out;
}

// The machine's load average (1, 5 and 15 minutes), for the figures' record.
std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void writeDeck(const fs::path& path, bool round, int nelem) {
  std::ofstream(path) << kolvex::test::mesh_deck(kolvex::test::cup_mesh(kolvex::test::cup_of_size(nelem, round)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--deck") == 0) {
    writeDeck(argv[4], std::strcmp(argv[2], "round") == 0, std::atoi(argv[3]));
    return 0;
  }
  const int largest = argc == 2 ? std::atoi(argv[1]) : 100000;
  // The solver program beside the benchmark in the build: bin/kolvex.
  const fs::path kolvex = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "kolvex";
  const fs::path folder = fs::temp_directory_path() / ("kolvex_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::printf("Threads: %d; load average at the start: %s\n\n", kolvex::solver_threads(), loadAverage().c_str());
  std::printf("Whole runs of bin/kolvex (seconds; stages as the summary gives them)\n");
  std::printf("%-7s %8s %6s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "cup", "elements", "front", "run", "us/elem",
              "input", "elements", "elim.", "back-sub", "results", "output", "peak MB");
  struct Row {
    bool round;
    int nelem;
    RunFigures run;
    SolveFigures step;
  };
  std::vector<Row> rows;
  for (const bool round : {false, true}) {
    for (const int target : {1000, 5000, 20000, 50000, 100000}) {
      if (target > largest) continue;
      const kolvex::test::DeckMesh mesh = kolvex::test::cup_mesh(kolvex::test::cup_of_size(target, round));
      const int nelem = static_cast<int>(mesh.elements.size());
      std::ofstream(folder / "part.zvi") << kolvex::test::mesh_deck(mesh);
      Row row{round, nelem, wholeRun(kolvex, folder, "part"), oneStep(folder, "part")};
      const RunFigures& run = row.run;
      std::printf("%-7s %8d %6d %8.3f %8.1f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.1f%s\n", round ? "round" : "square",
                  nelem, row.step.front, run.seconds, 1e6 * run.seconds / nelem, run.stage[0], run.stage[1],
                  run.stage[2], run.stage[3], run.stage[4], run.stage[5], run.peakKb / 1024.0,
                  run.merror != 0 ? "  (failed)" : "");
      std::fflush(stdout);
      rows.push_back(row);
    }
  }
  // The elimination is the frontal solver's own work on the step (the element
  // matrices come from memory); the peers' times run from their ordering to
  // the solution (CHOLMOD's factorisation: analysis and numeric factorisation).
  std::printf("\nOne step's system: the frontal elimination against the peers (seconds)\n");
  std::printf("%-7s %8s %6s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "cup", "elements", "front", "frontal", "elim.",
              "Eigen", "CHOLMOD", "factor.", "el/Eigen", "el/CHOL", "diff E.", "diff C.");
  for (const Row& row : rows) {
    const SolveFigures& step = row.step;
    if (step.cholmod >= 0.0) {
      std::printf("%-7s %8d %6d %9.3f %9.3f %9.3f %9.3f %9.3f %9.2f %9.2f %9.1e %9.1e%s\n", row.round ? "round" : "square",
                  row.nelem, step.front, step.frontal, step.elimination, step.eigen, step.cholmod, step.cholmodFactor,
                  step.elimination / step.eigen, step.elimination / step.cholmodFactor, step.diff, step.cholmodDiff,
                  step.merror != 0 ? "  (failed)" : "");
    } else {
      std::printf("%-7s %8d %6d %9.3f %9.3f %9.3f %9s %9s %9.2f %9s %9.1e %9s%s\n", row.round ? "round" : "square",
                  row.nelem, step.front, step.frontal, step.elimination, step.eigen, "-", "-",
                  step.elimination / step.eigen, "-", step.diff, "-", step.merror != 0 ? "  (failed)" : "");
    }
  }
  std::printf("\nLoad average at the end: %s\n", loadAverage().c_str());
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
