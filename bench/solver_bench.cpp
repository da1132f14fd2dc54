// The forming solver on generated part meshes of about 1k, 5k, 20k and 50k
// elements: time per run and per element, and the frontal solve of one step
// against Eigen's sparse LDLT on the same assembled system.
#include <unistd.h>

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MeshDeck.h"
#include "element/ElementLoop.h"
#include "frontal/Frontal.h"
#include "run/Driver.h"
#include "run/Entry.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A part of the size asked: a cylindrical wall of nu x nv quadrilaterals.
kolvex::test::DeckMesh part(int nu, int nv) {
  kolvex::test::DeckMesh m;
  const double r = 4.0, phi = 2.4, w = 6.0;
  for (int j = 0; j <= nv; ++j) {
    for (int i = 0; i <= nu; ++i) {
      const double a = -0.5 * phi + phi * i / nu;
      m.nodes.push_back({r * std::sin(a), w * j / nv, r * std::cos(a)});
    }
  }
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      const int a = j * (nu + 1) + i + 1;
      m.elements.push_back({a, a + 1, a + nu + 2, a + nu + 1});
    }
  }
  return m;
}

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
  kolvex::main(s, merror, args);
  return merror;
}

}  // namespace

int main() {
  const fs::path folder = fs::temp_directory_path() / ("kolvex_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::printf("%-8s %-8s %12s %14s %14s %14s %10s\n", "elements", "front", "run s", "per element us",
              "frontal s", "Eigen LDLT s", "ratio");
  const int sizes[][2] = {{40, 25}, {100, 50}, {200, 100}, {320, 157}};
  for (const auto& sz : sizes) {
    const kolvex::test::DeckMesh mesh = part(sz[0], sz[1]);
    const int nelem = static_cast<int>(mesh.elements.size());
    {
      std::ofstream(folder / "part.zvi") << kolvex::test::mesh_deck(mesh);
    }
    // A whole run: deck, steps, result files.
    kolvex::Solver run;
    const auto t0 = Clock::now();
    const int merror = runDeck(folder, "part", run, false);
    const auto t1 = Clock::now();
    if (merror != 0) {
      std::printf("run of %d elements failed with %d\n", nelem, merror);
      continue;
    }

    // One step's system: the element matrices of the first step, recorded once.
    kolvex::Solver s;
    if (runDeck(folder, "part", s, true) != 0) continue;
    s.istep = 1;
    s.nstep = 1;
    s.scratchPrefix = (folder / "zz_sys_").string();
    std::vector<std::vector<double>> ke(static_cast<std::size_t>(nelem)), fe(static_cast<std::size_t>(nelem));
    for (int e = 1; e <= nelem; ++e) {
      int err = 0;
      kolvex::elmloop(s, e, err);
      auto& k = ke[static_cast<std::size_t>(e - 1)];
      auto& f = fe[static_cast<std::size_t>(e - 1)];
      for (int a = 1; a <= 8; ++a) {
        f.push_back(s.eload(a, e));
        for (int b = 1; b <= 8; ++b) k.push_back(s.estif(a, b));
      }
    }
    kolvex::FrontState front;
    front.former = [&](kolvex::Solver& so, int e, int& err) {
      err = 0;
      const auto& k = ke[static_cast<std::size_t>(e - 1)];
      for (int a = 1; a <= 8; ++a) {
        so.eload(a, e) = fe[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(a - 1)];
        for (int b = 1; b <= 8; ++b) so.estif(a, b) = k[static_cast<std::size_t>((a - 1) * 8 + b - 1)];
      }
    };
    int ferr = 0;
    const auto t2 = Clock::now();
    kolvex::interf_step(s, front, ferr);
    const auto t3 = Clock::now();

    const int n = 2 * s.npoin;
    const auto t4 = Clock::now();
    std::vector<Eigen::Triplet<double>> trip;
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
    Eigen::SparseMatrix<double> k(n, n);
    k.setFromTriplets(trip.begin(), trip.end());
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt(k);
    const Eigen::VectorXd x = ldlt.solve(rhs);
    const auto t5 = Clock::now();
    double diff = 0.0, norm = 0.0;
    for (int p = 1; p <= s.npoin; ++p) {
      for (int d = 1; d <= 2; ++d) {
        diff += std::pow(s.dplan(d, p) - x(2 * (p - 1) + d - 1), 2);
        norm += std::pow(x(2 * (p - 1) + d - 1), 2);
      }
    }
    const double run_s = seconds(t0, t1), front_s = seconds(t2, t3), eigen_s = seconds(t4, t5);
    std::printf("%-8d %-8d %12.3f %14.1f %14.3f %14.3f %10.2f   (steps %d, frontal error %d, rel. diff %.1e)\n",
                nelem, front.maxfr, run_s, 1e6 * run_s / nelem, front_s, eigen_s, front_s / eigen_s, run.nstep,
                ferr, std::sqrt(diff / norm));
    std::fflush(stdout);
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
