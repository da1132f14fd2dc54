// Joining the row end to another loop of its group that the row crossed.
#include "RowHandover.h"

namespace pellum::front {

void FRONT_MERGE(SurfaceHost&, surf::FrontLists&, RowHandover&) {}

void FRONT_MERGE_ALT(SurfaceHost&, surf::FrontLists&, RowHandover&, int& failFlag)
{
    failFlag = 1;
}

}  // namespace pellum::front
