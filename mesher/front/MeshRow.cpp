#include "MeshRow.h"

namespace pellum::front {

void MESH_ROW(SurfaceHost&, surf::FrontLists& f, RowPoints&, RowSide&, float, int&, int& status) {
    f.rowResult = 0;
    status = 1;
}

}  // namespace pellum::front
