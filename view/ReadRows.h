// The pixels of the current colour buffer as RGB rows, top row first.
#pragma once

#include "GlApi.h"

#include <cstdint>
#include <vector>

namespace view {

std::vector<std::uint8_t> ReadRowsTopFirst(const gl::GlApi& g, int width, int height);

}  // namespace view
