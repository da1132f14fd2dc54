// Repairs of a crossing of the row's closing edge.
#include "RowHandover.h"

namespace pellum::front {

int ROW_END_SPLIT(SurfaceHost&, surf::FrontLists&, RowEnd&) { return 1; }

int ROW_END_MERGE(SurfaceHost&, surf::FrontLists&, RowEnd&) { return 1; }

}  // namespace pellum::front
