// Compares the translator's LIN output of an IGES file with Open CASCADE's
// reading of it: iges_compare <file.igs> [work folder]. Exit 0 when they agree.
#include "IgesCompare.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: iges_compare <file.igs> [work folder]\n");
    return 2;
  }
  const std::filesystem::path work = argc == 3 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
  const auto r = igescompare::compare(argv[1], work);
  std::fputs(igescompare::describe(r).c_str(), stdout);
  return r.ok ? 0 : 1;
}
