// libFuzzer target: the solver's deck reading, from the control line through
// the model checks, the loads, the user curves and the friction block.
#include "FuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = kolvex::fuzz::scratchFolder("kolvex_fuzz");
  kolvex::tableEntryLimit = 1L << 18;
  kolvex::fuzz::runDeck(dir, data, size, [](kolvex::Solver& s, kolvex::RunArguments&) {
    s.stopBeforeSteps = true;
  });
  return 0;
}
