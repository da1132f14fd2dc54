// The scratch folder of a translator fuzz target's process, removed when the
// fuzzer exits: the translations keep "trans.msg" and their work files there.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace translators {

struct FuzzScratch {
  std::filesystem::path dir;
  explicit FuzzScratch(const char* tag)
      : dir(std::filesystem::temp_directory_path() / (tag + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~FuzzScratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace translators
