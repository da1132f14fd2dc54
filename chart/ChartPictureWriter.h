// Picture export of the chart: renders it once more with print colours into the
// surface's picture target, reads the rows back and writes them as a TIFF or JPEG
// file (24-bit RGB, top row first).
#pragma once

#include "ChartPainter.h"

#include "GlSurface.h"
#include "PictureFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qzvgraph {

// The picture file names' rule, as the chart's callers know it.
using picture::PictureFormat;
using picture::PictureFormatFor;

// The name chosen in the save dialog with the extension of the chosen filter
// (1 TIFF, 2 JPEG) when it has none.
std::string PictureFileName(const std::string& chosen, int filterIndex);

class ChartPictureWriter {
public:
    ChartPictureWriter(gl::GlSurface& surface, int width, int height, const ChartPainter& painter,
                       const ChartFrame& printFrame, double distance);

    enum class Result { Written, CannotOpen, Failed };
    // Renders and writes the picture; the path gets ".tif" when it names no format.
    Result Write(std::string path);
    const std::string& Error() const { return error_; }

private:
    // The picture's rows, top row first.
    bool Render(std::vector<std::uint8_t>& rgb);

    gl::GlSurface& surface_;
    int width_;
    int height_;
    const ChartPainter& painter_;
    const ChartFrame& frame_;
    double distance_;
    std::string error_;
};

}  // namespace qzvgraph
