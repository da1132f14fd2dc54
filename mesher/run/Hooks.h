// Entries of the program's parts that the driver calls: the per-surface mesher with its
// node smoothing, the quality improvement and the IGES translator.  They are the
// program's own unless a test installs another; installing nullptr restores the own.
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
// Translates the VDA-FS file `input` into "velt.lin" in the current folder; the status
// of the translation (0 done; 1 no part name free, 2 invalid file, other values failed).
using VdaTranslatorFn = int (*)(Mesher& m, const std::string& input);

// Quality improvement of the elements first..last of the run (fills QSTATS and QCHECK).
using QualityFn = void (*)(Mesher& m, int first, int last, int variableSize, int progress);

void setSurfaceMesher(SurfaceMesherFn mesher, SmootherFn smoother);
void setQualityImprover(QualityFn improver);
QualityFn qualityImprover();
void setIgesTranslator(IgesTranslatorFn translator);
SurfaceMesherFn surfaceMesher();
SmootherFn smoother();
IgesTranslatorFn igesTranslator();
void setVdaTranslator(VdaTranslatorFn translator);
VdaTranslatorFn vdaTranslator();

}  // namespace pellum
