// The framing of a picture whose right edge holds the colour bar with its
// texts: the part, as far as the camera shows it, is kept clear of that strip.
#pragma once

#include "ViewCamera.h"

namespace view {

// The camera box (eye coordinates) of a picture of width x height pixels
// under which the part's extents lie left of the strip of `strip` pixels at
// the right edge, `margin` pixels away from it and from the other edges. The
// box shown is kept when the part already lies clear; else it is moved
// sideways when that is enough, else the shown part of the part is made
// smaller, to the free area's size, and centred in it. Near and far stay.
OrthoBox FrameClearOfStrip(const OrthoBox& shown, const OrthoBox& part, int width, int height, int strip,
                           int margin = 8);

}  // namespace view
