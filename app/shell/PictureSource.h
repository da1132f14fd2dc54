#pragma once

#include <filesystem>

// The 3-D view's picture of the current display, written to a file; the view
// fills this when it exists.
class PictureSource {
public:
    enum Format { kTiff = 0, kJpeg = 1 };

    virtual ~PictureSource() = default;
    // True when the picture was written.
    virtual bool WritePicture(const std::filesystem::path& path, Format format) = 0;
    // The report's picture (JPEG): the same display, but where the part would
    // lie under the colour bar's texts it is framed clear of them.
    virtual bool WriteReportPicture(const std::filesystem::path& path) { return WritePicture(path, kJpeg); }
};
