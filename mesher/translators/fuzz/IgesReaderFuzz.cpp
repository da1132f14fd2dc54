// libFuzzer target over the IGES translation: the input is taken as an IGES
// file and translated with its work files in a private scratch folder.
#include "FuzzScratch.h"
#include "IgesTranslator.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const translators::FuzzScratch scratch("iges-fuzz-");
  const std::filesystem::path& dir = scratch.dir;
  const auto input = dir / "in.igs";
  std::FILE* f = std::fopen(input.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  translators::IgesEnv env;
  env.workDir = dir;
  env.conout = [](std::string_view) {};
  int ifail = 0, ierr = 0;
  translators::IGESTRAN(ifail, ierr, input, dir / "out.lin", env);
  return 0;
}
