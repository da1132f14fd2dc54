#pragma once

#include <array>
#include <string>

namespace viewdisplay {

// A legend entry: a text with its colour (white by default).
class NamedColour {
public:
    NamedColour() = default;
    NamedColour(std::string text, const unsigned char rgb[3]) : text_(std::move(text)), rgb_{rgb[0], rgb[1], rgb[2]} {}
    virtual ~NamedColour() = default;

    const std::string& Text() const { return text_; }
    const std::array<unsigned char, 3>& Rgb() const { return rgb_; }

private:
    std::string text_;
    std::array<unsigned char, 3> rgb_{255, 255, 255};
};

}  // namespace viewdisplay
