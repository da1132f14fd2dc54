// Times the IGES translation of a file of n x n bicubic B-spline patches
// (32 x 32 = 1024 trimmed surfaces by default) against Open CASCADE's IGES
// reader (read and transfer) of the same file, and prints both.
//   iges_bench [n] [folder]
#include "IgesTranslator.h"
#include "SheetParts.h"

#include <IGESControl_Reader.hxx>
#include <TopExp_Explorer.hxx>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 32;
  const std::filesystem::path dir =
      argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path() / "iges_bench";
  std::filesystem::create_directories(dir);
  const auto file = dir / "patches.igs";
  sheetparts::writePatchGrid(file, n);
  std::printf("file %s: %d B-spline surfaces, %.1f MB\n", file.c_str(), n * n,
              static_cast<double>(std::filesystem::file_size(file)) / 1e6);

  auto t0 = std::chrono::steady_clock::now();
  int IFAIL = 0, IERR = 0;
  translators::IgesEnv env;
  env.workDir = dir;
  env.conout = [](std::string_view) {};
  translators::IGESTRAN(IFAIL, IERR, file, dir / "patches.lin", env);
  const double ours = seconds(t0);
  int surfaces = 0;
  if (std::FILE* f = std::fopen((dir / "patches.lin").c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr)
      if (line[0] == 'S' && line[1] == 'U' && line[2] == 'R' && line[3] == 'F') ++surfaces;
    std::fclose(f);
  }

  t0 = std::chrono::steady_clock::now();
  IGESControl_Reader reader;
  reader.ReadFile(file.c_str());
  reader.TransferRoots();
  int faces = 0;
  for (TopExp_Explorer ex(reader.OneShape(), TopAbs_FACE); ex.More(); ex.Next()) ++faces;
  const double occt = seconds(t0);

  std::printf("translator (IGES to LIN)           %8.3f s  %5d surfaces  status %d\n", ours, surfaces,
              translators::igesStatus(IFAIL, IERR));
  std::printf("Open CASCADE IGESControl_Reader    %8.3f s  %5d faces\n", occt, faces);
  return 0;
}
