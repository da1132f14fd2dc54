/*
 * Reads one row at a time from the highest down, since GL counts rows from the bottom; row height
 * - 1 thus lands at offset 0 without a separate flip.
 */
#include "GlReadRows.h"

namespace gl {

std::vector<std::uint8_t> ReadRowsTopFirst(const GlApi& g, int width, int height)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> rgb(rowBytes * static_cast<std::size_t>(height), 0);
    g.PixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int row = height - 1; row >= 0; --row)
        g.ReadPixels(0, row, width, 1, GL_RGB, GL_UNSIGNED_BYTE,
                     rgb.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes);
    return rgb;
}

}  // namespace gl
