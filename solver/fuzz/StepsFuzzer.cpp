// libFuzzer target: whole runs of the solver on small decks, through at most
// two steps of the frontal solver and the results output.
#include "FuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = kolvex::fuzz::scratchFolder("kolvex_steps_fuzz");
  kolvex::tableEntryLimit = 1L << 16;
  kolvex::fuzz::runDeck(dir, data, size, [](kolvex::Solver& s, kolvex::RunArguments& args) {
    args.ram = 1;
    s.stepLimit = 2;
  });
  return 0;
}
