// Entries of the program's parts that live in libraries of their own: the per-surface
// mesher with its node smoothing, and the IGES translator.  The program installs them at
// start-up; without them the mesh driver reports every surface as not meshed and the
// IGES branch reads the "velt.lin" that is there.
#pragma once

#include <string>

namespace pellum {

struct Mesher;

using SurfaceMesherFn = void (*)(Mesher& m, int ns, int* ids, int* loopEnd, int nloops,
                                 float* u, float* v, const float* sizes, int sizeSwitch,
                                 int part, int& word15, int edgeFlag, int& status);
using SmootherFn = void (*)(Mesher& m, int ns, int firstNode, int firstElem, int flag);
// Translates the IGES file `input` into "velt.lin" in the current folder; the status of
// the translation (0 done; 1 and 2 compressed ASCII, 3 letter code missing, 4 too many
// errors, other values failed).
using IgesTranslatorFn = int (*)(Mesher& m, const std::string& input);

// Quality improvement of the elements first..last of the run (fills QSTATS and QCHECK).
using QualityFn = void (*)(Mesher& m, int first, int last, int variableSize, int progress);

void setSurfaceMesher(SurfaceMesherFn mesher, SmootherFn smoother);
void setQualityImprover(QualityFn improver);
QualityFn qualityImprover();
void setIgesTranslator(IgesTranslatorFn translator);
SurfaceMesherFn surfaceMesher();
SmootherFn smoother();
IgesTranslatorFn igesTranslator();

}  // namespace pellum
