// The results output after every step: element results, areas, energy, edge
// stresses, punch force and the sections of the result file.
#pragma once

#include <string>
#include <vector>

#include "base/Solver.h"
#include "results/ResultFields.h"

namespace kolvex {

// The results of the step (the result file, or a Step file between steps).
void outfrm(Solver& s, int& merror);
// The result file's head alone, with the run's failure status.
void write_result_header(Solver& s, int status);
// Sections 1 to 12 of the result file (to the element header) on unit out.
void write_result_sections(Solver& s, RunFile& out, int status, ResultFields& fields);
// Direction of the element's first flat edge.
double refangle(const ElmWork& rec);
// The element line of one integration point, added to out with its line end,
// on the stress-strain curve given (material_curve of imat); returns the
// thickness and the plastic work density; acc holds the mean-strain
// accumulators of a quadrilateral.
void elmresult(const Solver& s, int curve, std::string* out, ResultFields& fields, int ielem, int imat,
               const double eps[3], double t0, double aref, int igaus, int ngaus, double acc[3], double& t,
               double& wdens);
void storestrain(Solver& s, const double eps[3], int ielem, int igaus);

// Status lines of area, blank size and energy, then the edge stresses.
// A line with a field that failed is left out.
void arearep(Solver& s, RunFile& out, ResultFields& fields, double ap, double ab, double w);
void edgestress(Solver& s, RunFile& out, ResultFields& fields);

// Nodal normals and frames of the part (3 and 6 reals per node); 0 or a
// failure, with why the frames cannot be formed in words for the user.
int works(Solver& s, std::vector<double>& pnorm, std::vector<double>& pframe, std::string& why);
// The punch force from the thickness of every point (thkip, 9 per element); 0
// or a failure, with why the force cannot be computed.
int outpu_of_punch_force(Solver& s, const std::vector<double>& thkip, const std::vector<double>& pnorm,
                         const std::vector<double>& pframe, double& punch, std::string& why);
// The energy section of the result file and the summary's result lines; a
// summary line with a field that failed is left out. A punch force that could
// not be computed (notComputed holds why) is 0.000 in the result file, and the
// summary's punch-force line says so and why.
void energyrep(Solver& s, RunFile& out, ResultFields& fields, double ap, double ab, double w, int istep,
               double& punch, const std::string& notComputed = std::string());
// The start of the summary line of a punch force that could not be computed.
inline constexpr const char* kPunchForceNotComputed = "--->Estimated Punch Force: not computed: ";
// The summary line above the result lines of a run that solved no step.
inline constexpr const char* kNoStepSolved =
    "No step was solved (the deck asks for none): the blank below is the start of the development, "
    "not a developed blank.";

}  // namespace kolvex
