// libFuzzer target over the IGES translation: the input is taken as an IGES
// file and translated with its work files in a private scratch folder.
#include "IgesTranslator.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The scratch folder of this process, removed when the fuzzer exits.
struct Scratch {
  std::filesystem::path dir;
  Scratch() : dir(std::filesystem::temp_directory_path() / ("iges-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Scratch scratch;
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
