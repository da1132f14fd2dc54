// Stand-in of the result-file header written after a failed file opening.
#include "run/Stages.h"

namespace kolvex {

void write_result_header(Solver& /*s*/, int /*status*/) {}

}  // namespace kolvex
