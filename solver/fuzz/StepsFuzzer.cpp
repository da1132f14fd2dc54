// libFuzzer target: whole runs of the solver on small decks, through at most
// two steps of the frontal solver and the results output.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/Table.h"
#include "run/Driver.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path p = base / ("kolvex_steps_fuzz_" + std::to_string(getpid()));
    fs::create_directories(p);
    return p;
  }();
  kolvex::tableEntryLimit = 1L << 16;
  const fs::path deck = dir / "fuzz.zvi";
  {
    std::ofstream out(deck, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  kolvex::RunArguments args;
  args.deckPath = deck.string();
  args.baseName = "fuzz";
  args.resultPath = (dir / "fuzz.zvo").string();
  args.solverFolder = dir.string() + "/";
  args.version = "8.2 for TORSANE";
  args.ram = 1;
  kolvex::Solver s;
  s.con.create("/dev/null");
  s.stepLimit = 2;
  int merror = 1;
  kolvex::main(s, merror, args);
  return 0;
}
