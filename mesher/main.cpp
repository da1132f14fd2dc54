// pellum: meshes the trimmed B-spline surfaces of a LIN geometry file into shell
// elements and writes them as NASTRAN bulk data ("velt.dat"); translates IGES input
// into LIN geometry first.
#include <filesystem>
#include <string>
#include <vector>

#include "run/Hooks.h"
#include "run/Messages.h"
#include "run/RunMesher.h"

#ifdef PELLUM_HAVE_SURFACE_MESHER
#include "MesherHost.h"
#endif
#ifdef PELLUM_HAVE_TRANSLATORS
#include "IgesTranslator.h"
#endif
#ifdef PELLUM_HAVE_QUALITY
#include "quality/ImproveMesh.h"
#endif

namespace {

#ifdef PELLUM_HAVE_TRANSLATORS
int translateIges(pellum::Mesher& m, const std::string& input) {
  translators::IgesEnv env;
  env.workDir = std::filesystem::current_path();
  env.msgout = [&m](std::string_view t) { pellum::MSGOUT(m, t); };
  int ifail = 0, ierr = 0;
  translators::IGESTRAN(ifail, ierr, input, "velt.lin", env);
  return translators::igesStatus(ifail, ierr);
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef PELLUM_HAVE_SURFACE_MESHER
  pellum::setSurfaceMesher(&pellum::meshSurfaceOn, &pellum::smoothRangeOn);
#endif
#ifdef PELLUM_HAVE_TRANSLATORS
  pellum::setIgesTranslator(&translateIges);
#endif
#ifdef PELLUM_HAVE_QUALITY
  pellum::setQualityImprover(&pellum::improveMeshQualityOn);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  return pellum::pellumMain(args);
}
