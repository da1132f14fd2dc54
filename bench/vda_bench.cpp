// Times the VDA-FS translation of generated files of n bicubic SURF
// statements, each trimmed by a FACE of 4 CONS, for n = 1,000 and 5,000 (or
// the counts given), and prints both: the name look-ups of CONS and FACE
// statements keep the time linear in the file's size.
//   vda_bench [n ...] [--dir folder]
#include "VdaTranslator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One 10 x 10 bicubic patch per surface, side by side in x, gently curved.
void writeFile(const std::filesystem::path& file, int n) {
  std::ofstream out(file);
  out << "$$ generated: " << n << " trimmed surfaces\n";
  char b[256];
  for (int k = 1; k <= n; ++k) {
    const double x0 = 10.0 * (k % 100), y0 = 10.0 * (k / 100);
    std::snprintf(b, sizeof b, "S%07d = SURF / 1, 1, 0., 1., 0., 1., 4, 4,\n", k);
    out << b;
    // x = x0 + 10 s, y = y0 + 10 t, z = s^3 - t^2.
    std::snprintf(b, sizeof b, " %.1f, 10., 0., 0., 0., 0., 0., 0., 0., 0., 0., 0., 0., 0., 0., 0.,\n", x0);
    out << b;
    std::snprintf(b, sizeof b, " %.1f, 0., 0., 0., 10., 0., 0., 0., 0., 0., 0., 0., 0., 0., 0., 0.,\n", y0);
    out << b;
    out << " 0., 0., 0., 1., 0., 0., 0., 0., -1., 0., 0., 0., 0., 0., 0., 0.\n";
    const double c[4][4] = {{0.1, 0.1, 0.8, 0}, {0.9, 0.1, 0, 0.8}, {0.9, 0.9, -0.8, 0}, {0.1, 0.9, 0, -0.8}};
    for (int e = 0; e < 4; ++e) {
      std::snprintf(b, sizeof b, "C%06d%d = CONS / S%07d, K, 0., 1., 1, 0., 1., 2, %.1f, %.1f, %.1f, %.1f\n", k, e, k,
                    c[e][0], c[e][2], c[e][1], c[e][3]);
      out << b;
    }
    std::snprintf(b, sizeof b, "F%07d = FACE / S%07d, 1, 4, C%06d0, 0., 1., C%06d1, 0., 1.,\n", k, k, k, k);
    out << b;
    std::snprintf(b, sizeof b, "   C%06d2, 0., 1., C%06d3, 0., 1.\n", k, k);
    out << b;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "vda_bench";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) dir = argv[++i];
    else counts.push_back(std::atoi(argv[i]));
  }
  if (counts.empty()) counts = {1000, 5000};
  std::filesystem::create_directories(dir);
  for (int n : counts) {
    const auto file = dir / ("part" + std::to_string(n) + ".vda");
    writeFile(file, n);
    translators::IgesSummary summary;
    translators::VdaEnv env;
    env.workDir = dir;
    env.summary = &summary;
    int IFAIL = 0, IERR = 0;
    const auto t0 = std::chrono::steady_clock::now();
    translators::VDATRAN(IFAIL, IERR, file, dir / ("part" + std::to_string(n) + ".lin"), env);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("VDA-FS translation  %6d SURF, %6d CONS  %8.3f s  %6d surfaces written  status %d\n", n, 4 * n, s,
                summary.surfaces, IERR != 0 ? IERR : IFAIL);
  }
  return 0;
}
