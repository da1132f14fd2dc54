// Times the IGES translation against Open CASCADE's IGES reader (read and
// transfer) on the same files, one line per file with both times: a file of
// n x n bicubic B-spline patches (32 x 32 = 1024 faces by default) written as
// trimmed surfaces and as a B-rep shell, and the sheet-metal parts, an offset
// cylinder and a torus written with their analytic faces (faces mode) and as
// B-rep shells.
//   iges_bench [n] [folder]
#include "IgesTranslator.h"
#include "SheetParts.h"

#include <IGESControl_Reader.hxx>
#include <TopExp_Explorer.hxx>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void compare(const std::filesystem::path& dir, const std::filesystem::path& file) {
  const auto lin = dir / (file.stem().string() + ".lin");
  auto t0 = std::chrono::steady_clock::now();
  int IFAIL = 0, IERR = 0;
  translators::IgesEnv env;
  env.workDir = dir;
  env.conout = [](std::string_view) {};
  translators::IgesSummary summary;
  env.summary = &summary;
  translators::IGESTRAN(IFAIL, IERR, file, lin, env);
  const double ours = seconds(t0);

  t0 = std::chrono::steady_clock::now();
  IGESControl_Reader reader;
  reader.ReadFile(file.c_str());
  reader.TransferRoots();
  int faces = 0;
  for (TopExp_Explorer ex(reader.OneShape(), TopAbs_FACE); ex.More(); ex.Next()) ++faces;
  const double occt = seconds(t0);

  std::printf("%-22s %7.2f MB  translator %8.3f s %5d surfaces %3d left out (status %d)   Open CASCADE %8.3f s %5d faces\n",
              file.filename().c_str(), static_cast<double>(std::filesystem::file_size(file)) / 1e6, ours,
              summary.surfaces, summary.leftOut(), translators::igesStatus(IFAIL, IERR), occt, faces);
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 32;
  const std::filesystem::path dir =
      argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path() / "iges_bench";
  std::filesystem::create_directories(dir);
  using sheetparts::Writing;
  const struct {
    Writing mode;
    const char* prefix;
  } modes[] = {{Writing::NurbsFaces, "nurbs_"}, {Writing::Faces, "faces_"}, {Writing::Brep, "brep_"}};
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> write;
  } parts[] = {
      {"patches", [n](const std::filesystem::path& f) { sheetparts::writePatchGrid(f, n); }},
      {"cup", [](const std::filesystem::path& f) { sheetparts::writeFlatBottomCup(f); }},
      {"cone", [](const std::filesystem::path& f) { sheetparts::writeConicalCup(f); }},
      {"dome", [](const std::filesystem::path& f) { sheetparts::writeFlangedDome(f); }},
      {"uchannel", [](const std::filesystem::path& f) { sheetparts::writeUChannel(f); }},
      {"hat", [](const std::filesystem::path& f) { sheetparts::writeHatSection(f); }},
      {"panel", [](const std::filesystem::path& f) { sheetparts::writeFreeformPanel(f); }},
      {"offsetcyl", [](const std::filesystem::path& f) { sheetparts::writeOffsetCylinder(f, 5); }},
      {"torus", sheetparts::writeTorusPatch},
  };
  std::printf("IGES translation against Open CASCADE's reader (read and transfer), same files\n");
  for (const auto& m : modes) {
    sheetparts::setWriting(m.mode);
    for (const auto& p : parts) {
      // The free-form patches are one kind of face whatever the mode: only their
      // trimmed-surface and B-rep files.
      if (std::string(p.name) == "patches" && m.mode == Writing::Faces) continue;
      const auto file = dir / (std::string(m.prefix) + p.name + ".igs");
      p.write(file);
      compare(dir, file);
    }
  }
  return 0;
}
