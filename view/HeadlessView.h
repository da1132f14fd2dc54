// The 3-D view without a window: a ViewCore on an OSMesa surface of a fixed
// size, for tests, benchmarks and pictures without a display.
#pragma once

#include "OsMesaSurface.h"
#include "PictureExporter.h"
#include "ViewCore.h"

#include <cstdint>
#include <string>
#include <vector>

class CDrevantoDoc;

namespace view {

class HeadlessView {
public:
    HeadlessView(CDrevantoDoc& doc, int width, int height);
    HeadlessView(const HeadlessView&) = delete;
    HeadlessView& operator=(const HeadlessView&) = delete;

    // False (with Error()) when no context could be made.
    bool Valid() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    ViewCore& Core() { return core_; }
    PictureExporter& Pictures() { return pictures_; }
    // One frame, as the window paints it.
    void Paint();
    // The frame's pixels, RGB rows top row first.
    std::vector<std::uint8_t> Pixels();

private:
    gl::OsMesaSurface surface_;
    ViewCore core_;
    PictureExporter pictures_;
    std::string error_;
};

}  // namespace view
