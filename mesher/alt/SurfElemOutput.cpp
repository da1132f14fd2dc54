#include "alt/SurfElemOutput.h"

namespace pellum::alt {

void output_surf_elems(int, int, SurfElem*, int& error, const AddElmChk&) { error = 0; }

}  // namespace pellum::alt
