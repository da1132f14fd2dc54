/*
 * Keeps the replaceable entries as file-scope function pointers, shared by the whole process and
 * not held per Mesher, so an installed one serves later runs too. They start at the built-in
 * routines and the setters turn null into those, so callers need no null check. The built-in
 * translators both prepare their environment through bind and fold two error codes into one
 * status.
 */
#include "run/Hooks.h"

#include <filesystem>

#include "IgesTranslator.h"
#include "VdaTranslator.h"
#include "base/Messages.h"
#include "quality/ImproveMesh.h"
#include "run/MesherHost.h"

namespace pellum {

namespace {

// The translators keep their work files in the current folder and write through MSGOUT.
void bind(Mesher& m, translators::IgesEnv& env) {
  env.workDir = std::filesystem::current_path();
  // Captures m by reference, so env must not outlive the Mesher; both callers keep it local to one
  // translation.
  env.msgout = [&m](std::string_view t) { MSGOUT(m, t); };
}

int translateIges(Mesher& m, const std::string& input) {
  translators::IgesEnv env;
  bind(m, env);
  int ifail = 0, ierr = 0;
  translators::IGESTRAN(ifail, ierr, input, "velt.lin", env);
  return translators::igesStatus(ifail, ierr);
}

int translateVda(Mesher& m, const std::string& input) {
  translators::VdaEnv env;
  bind(m, env);
  int ifail = 0, ierr = 0;
  translators::VDATRAN(ifail, ierr, input, "velt.lin", env);
  // A nonzero ierr wins; ifail alone gives 9, outside the named codes: ifail 3 with ierr 0 returns
  // 9, with ierr 2 returns 2.
  return ierr != 0 ? ierr : (ifail != 0 ? 9 : 0);
}

SurfaceMesherFn gSurfaceMesher = &meshSurfaceOn;
SmootherFn gSmoother = &smoothRangeOn;
IgesTranslatorFn gIges = &translateIges;
QualityFn gQuality = &improveMeshQualityOn;
VdaTranslatorFn gVda = &translateVda;

}  // namespace

// Sets both entries at once: a null smoother also drops one installed earlier.
void setSurfaceMesher(SurfaceMesherFn mesher, SmootherFn smoother) {
  gSurfaceMesher = mesher ? mesher : &meshSurfaceOn;
  gSmoother = smoother ? smoother : &smoothRangeOn;
}
void setIgesTranslator(IgesTranslatorFn translator) {
  gIges = translator ? translator : &translateIges;
}
void setQualityImprover(QualityFn improver) {
  gQuality = improver ? improver : &improveMeshQualityOn;
}
QualityFn qualityImprover() { return gQuality; }
SurfaceMesherFn surfaceMesher() { return gSurfaceMesher; }
SmootherFn smoother() { return gSmoother; }
IgesTranslatorFn igesTranslator() { return gIges; }
void setVdaTranslator(VdaTranslatorFn translator) { gVda = translator ? translator : &translateVda; }
VdaTranslatorFn vdaTranslator() { return gVda; }

}  // namespace pellum
