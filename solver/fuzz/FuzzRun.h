// One solver run on a fuzzer's input: the bytes become the deck "fuzz.zvi" in a
// scratch folder of the process (memory-backed when the system has one), and
// the run's files go beside it.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/Table.h"
#include "run/Driver.h"

namespace kolvex::fuzz {

inline std::filesystem::path scratchFolder(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path p = base / (name + "_" + std::to_string(getpid()));
  fs::create_directories(p);
  return p;
}

// Writes the deck, fills the run's arguments and runs the solver; `prepare`
// sets what the target limits (table sizes, stages, working memory).
template <class Prepare>
void runDeck(const std::filesystem::path& dir, const uint8_t* data, size_t size, Prepare prepare) {
  const std::filesystem::path deck = dir / "fuzz.zvi";
  {
    std::ofstream out(deck, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  RunArguments args;
  args.deckPath = deck.string();
  args.baseName = "fuzz";
  args.resultPath = (dir / "fuzz.zvo").string();
  args.solverFolder = dir.string() + "/";
  args.version = "8.2 for TORSANE";
  Solver s;
  s.con.attachNothing();  // no console output while fuzzing
  prepare(s, args);
  int merror = 1;
  kolvex::main(s, merror, args);
}

}  // namespace kolvex::fuzz
