// A headless GL context on OSMesa with its own RGBA buffer (8 bits a channel,
// 16 depth bits), for drawing tests and benchmarks without a display.
#pragma once

#include "GlApi.h"
#include "GlSurface.h"

#include <string>
#include <vector>

namespace gl {

class OsMesaSurface : public GlSurface {
public:
    OsMesaSurface(int width, int height);
    ~OsMesaSurface() override;
    OsMesaSurface(const OsMesaSurface&) = delete;
    OsMesaSurface& operator=(const OsMesaSurface&) = delete;

    // False (with Error()) when no context could be made.
    bool Valid() const { return context_ != nullptr && api_.Loaded(); }
    const std::string& Error() const { return error_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    const GlApi& Api() const override { return api_; }
    bool MakeCurrent() override;
    // Draws into the surface's own buffer, resized to the picture's size.
    bool BeginPicture(int width, int height) override;
    void EndPicture() override {}

private:
    void* context_ = nullptr;
    int width_;
    int height_;
    std::vector<unsigned char> buffer_;
    GlApi api_;
    std::string error_;
};

}  // namespace gl
