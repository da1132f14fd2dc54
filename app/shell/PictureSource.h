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
};
