// libFuzzer target over the VDA-FS translation: the input is taken as a
// VDA-FS file and translated with "trans.msg" in a private scratch folder.
// Small tables let the capacity checks be reached.
#include "FuzzScratch.h"
#include "VdaTranslator.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const translators::FuzzScratch scratch("vda-fuzz-");
  std::vector<std::string> lines;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  translators::VdaEnv env;
  env.workDir = scratch.dir;
  env.conout = [](std::string_view) {};
  env.tempSize = 20000;
  env.limits.parts = 3;
  env.limits.lines = 50;
  env.limits.points = 2000;
  env.limits.surfaces = 20;
  env.limits.controlPoints = 5000;
  env.limits.realParams = 5000;
  env.limits.boundaryPoints = 5000;
  env.limits.boundaryLines = 40;
  translators::LinStore store;
  store.limits = env.limits;
  int ifail = 0, ierr = 0;
  translators::VDAREAD(ifail, ierr, lines, store, scratch.dir / "out.lin", env);
  return 0;
}
