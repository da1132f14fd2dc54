// Joining the newest row node to the front when the row runs into its own
// loop or row.
#include "RowHandover.h"

namespace pellum::front {

void FRONT_SPLIT(SurfaceHost&, surf::FrontLists&, RowHandover&) {}

void FRONT_SPLIT_ALT(SurfaceHost&, surf::FrontLists&, RowHandover&, int& failFlag)
{
    failFlag = 1;
}

}  // namespace pellum::front
