// Stand-in of the sliding-constraint table: a deck with sliding nodes ends with its message.
#include "run/Stages.h"

namespace kolvex {

void build_sliding_table(Solver& s, int& merror) { stage_missing(s, merror, "Sliding constraints"); }

}  // namespace kolvex
