// The advancing front's triangles written into the mesher's element table.
#pragma once

#include "alt/FrontRecords.h"
#include "alt/MeshTables.h"

namespace pellum::alt {

// Every triangle of the list as a three-node element of kind and part; error 1 (and
// the rest unwritten) when the element table is full.
void output_surf_elems(int kind, int part, SurfElem* list, int& error, const AddElmChk& addElmChk);

}  // namespace pellum::alt
