// The pixels of the current colour buffer as RGB rows, top row first.
#pragma once

#include "GlApi.h"

#include <cstdint>
#include <vector>

namespace gl {

std::vector<std::uint8_t> ReadRowsTopFirst(const GlApi& g, int width, int height);

}  // namespace gl
