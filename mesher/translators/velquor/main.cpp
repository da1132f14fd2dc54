// VELQUOR, the geometry translator program: turns an IGES part ("-i") or a
// VDA-FS part ("-d") into the LIN geometry file "<stem>.lin" beside it. Prints its progress as
// "NN %" lines; exits with 0 only when the LIN file was written. A failed
// translation leaves an older LIN file untouched and none half-written.
#include "IgesTranslator.h"
#include "IgesUnits.h"
#include "VdaTranslator.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

void usage() {
  std::puts("usage: VELQUOR -i <file.igs>   translate an IGES part into <file>.lin");
  std::puts("       VELQUOR -d <file.vda>   translate a VDA-FS part into <file>.lin");
}

void progress(int percent) {
  std::printf("Translating: %d %%\n", percent);
  std::fflush(stdout);
}

// The stages of the translation, told by the translator's banners.
int stagePercent(std::string_view text) {
  struct Stage {
    const char* banner;
    int percent;
  };
  static const Stage stages[] = {
      {"READING IGES DIRECTORY SECTION", 10}, {"READING IGES PARAMETER SECTION", 25},
      {"PROCESSING DEPENDENT RECORDS", 40},   {"PROCESSING INDEPENDENT RECORDS", 70},
      {"SORTING LINES/SURFACES BY PART", 95},
      {"READING VDA FILE", 10}, {"SORTING VDA ENTITIES", 25}, {"PROCESSING INDEPENDENT ENTITIES", 40},
      {"PROCESSING SURFACE ENTITIES", 60}, {"PROCESSING FACE ENTITIES", 80},
  };
  for (const Stage& st : stages)
    if (text.find(st.banner) != std::string_view::npos) return st.percent;
  return -1;
}

const char* statusText(int status) {
  switch (status) {
    case 1: return "the IGES file is a binary file, which is not supported";
    case 2: return "the IGES file is a compressed ASCII file, which is not supported";
    case 3: return "a line of the IGES file has no section letter in column 73";
    case 4: return "the IGES file has more than 1000 data errors";
    case 5: return "no such IGES file";
    case 6: return "the LIN file or a work file cannot be created";
    default: return "the IGES file could not be read (see trans.msg)";
  }
}

const char* vdaStatusText(int status) {
  switch (status) {
    case 1: return "no part name is free for the VDA-FS part";
    case 2: return "the file is no valid VDA-FS file (see trans.msg)";
    case 5: return "no such VDA-FS file";
    case 6: return "the LIN file or trans.msg cannot be written";
    default: return "the VDA-FS file could not be translated (see trans.msg)";
  }
}

// Runs one translation with the progress lines and reports its outcome.
template <class Translate>
int translate(const std::filesystem::path& input, bool vda, const Translate& run) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path in = fs::absolute(input, ec);
  fs::path lin = in;
  lin.replace_extension(".lin");
  translators::VdaEnv env;
  env.workDir = in.parent_path();
  int last = 0;
  env.msgout = [&](std::string_view text) {
    const int p = stagePercent(text);
    if (p > last) {
      last = p;
      progress(p);
    }
  };
  env.conout = [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  };
  // The IGES file's unit, read from its global section as the desktop program's open
  // reads it: the translator writes the file's numbers as they stand and judges a loop's
  // gap in millimetres. A file that names no unit is taken in millimetres. (VDA-FS files
  // are drawn in millimetres.)
  if (!vda) {
    const double mm = iges_unit_millimetres(iges_read_units(in).code);
    if (mm > 0) env.mmPerUnit = mm;
  }
  translators::IgesSummary summary;
  env.summary = &summary;
  env.writeEmpty = false;  // a failed translation leaves an older LIN file as it was
  progress(5);
  const int status = run(in, lin, env);
  if (status != 0) {
    std::fprintf(stdout, "VELQUOR failed: %s: %s\n", input.c_str(), vda ? vdaStatusText(status) : statusText(status));
    return 1;
  }
  // Each entity left out by name, with why: the desktop program names them to the user.
  for (const std::string& name : summary.named) std::puts(name.c_str());
  if (summary.surfaces == 0 && summary.lines == 0) {
    if (summary.leftOut() > 0)
      std::printf("%d entit%s left out in all\n", summary.leftOut(), summary.leftOut() == 1 ? "y" : "ies");
    std::printf("VELQUOR failed: %s: no surface or curve could be translated (see trans.msg)\n", input.c_str());
    return 1;
  }
  for (const translators::SummaryLine& line : translators::summaryLines(summary)) std::puts(line.text.c_str());
  std::printf("%d entit%s left out in all\n", summary.leftOut(), summary.leftOut() == 1 ? "y" : "ies");
  std::printf("%d surface(s) and %d line(s) written\n", summary.surfaces, summary.lines);
  progress(100);
  std::printf("VELQUOR finished: %s\n", lin.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "-i") != 0 && std::strcmp(argv[1], "-d") != 0)) {
    usage();
    return 2;
  }
  if (std::strcmp(argv[1], "-d") == 0)
    return translate(argv[2], true, [](const auto& in, const auto& lin, const translators::VdaEnv& env) {
      int IFAIL = 0, IERR = 0;
      translators::VDATRAN(IFAIL, IERR, in, lin, env);
      return IERR != 0 ? IERR : (IFAIL != 0 ? 9 : 0);
    });
  return translate(argv[2], false, [](const auto& in, const auto& lin, const translators::VdaEnv& env) {
    int IFAIL = 0, IERR = 0;
    translators::IGESTRAN(IFAIL, IERR, in, lin, env);
    return translators::igesStatus(IFAIL, IERR);
  });
}
