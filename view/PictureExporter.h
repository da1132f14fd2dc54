// Picture export of the 3-D view: the model drawn once more on white with dark
// lines into the surface's picture target at the view's size, read back row by
// row (top row first) and written as JPEG (quality 95) or TIFF (8-bit RGB, one
// row per strip). It is the document's picture source for the HTML report.
#pragma once

#include "PictureSource.h"

#include <cstdint>
#include <string>
#include <vector>

class CDrevantoDoc;

namespace gl {
class GlSurface;
}

namespace view {

class ViewCore;

class PictureExporter : public PictureSource {
public:
    PictureExporter(CDrevantoDoc& doc, ViewCore& view, gl::GlSurface& surface);

    // Writes the picture; a name with ".jpg" is JPEG, else one with ".tif" is
    // TIFF, else ".tif" is appended. False with the reason in Error(); a file
    // that cannot be opened is also shown as message 62801.
    // clearOfColourBar: the part framed clear of the colour bar's texts.
    bool Export(std::string fileName, bool clearOfColourBar = false);
    bool WritePicture(const std::filesystem::path& path, Format format) override;
    bool WriteReportPicture(const std::filesystem::path& path) override;
    const std::string& Error() const { return error_; }
    // The name the last export wrote.
    const std::string& WrittenName() const { return written_; }

private:
    bool Render(int width, int height, bool clearOfColourBar, std::vector<std::uint8_t>& rgb);

    CDrevantoDoc& doc_;
    ViewCore& view_;
    gl::GlSurface& surface_;
    std::string error_;
    std::string written_;
};

}  // namespace view
