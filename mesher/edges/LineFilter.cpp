#include "edges/LineFilter.h"

namespace pellum {
void FILTERLNS2(Mesher&, float*, float*, float*, float*, int*, int, float&, int) {}
}  // namespace pellum
