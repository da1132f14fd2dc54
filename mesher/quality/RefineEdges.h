// Long-edge refinement: sides that are too long against the element's shortest side or
// the maximum size get a mid-side node, marks spread to the neighbours on the same side,
// and every marked element is replaced by a fixed pattern of smaller elements.
#pragma once

namespace pellum {

struct Mesher;
struct NodeElmMap;

// pair: found (elements refined), fixed (elements replaced).
void refine_long_edges(Mesher& m, int first, int last, int& created, int& status,
                       NodeElmMap& map, int pair[2]);

}  // namespace pellum
