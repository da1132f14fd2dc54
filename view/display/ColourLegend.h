#pragma once

#include "NamedColour.h"
#include "TextRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace gl {
class GlApi;
}

namespace viewdisplay {

// A legend of named colours at the right of the view (the welded blanks'
// "Material Color" legend): a column of bands from the top, each with its
// text to the left, and a title above; coordinates are normalised device
// coordinates.
class ColourLegend {
public:
    // Right 0.95, top 0.75, bottom -0.75; left 0.88 with a fixed width, else
    // 0.95 - 0.95 x width fraction; a gap of 0.05 between bands when asked.
    ColourLegend(bool smooth, bool fixedWidth, double widthFraction, bool gap, std::string title, bool centred);
    virtual ~ColourLegend() = default;

    void AddEntry(std::unique_ptr<NamedColour> entry) { entries_.push_back(std::move(entry)); }
    // The text of entry i; std::out_of_range outside the entries.
    const std::string& GetEntryText(int i) const;
    int EntryCount() const { return static_cast<int>(entries_.size()); }
    // The renderer of the title and the labels (left out without one).
    void SetTextRenderer(std::unique_ptr<TextRenderer> text) { text_ = std::move(text); }
    // Bands, and texts white, black when printing.
    void Draw(const gl::GlApi& gl, const bool* print) const;
    // The band height of the last drawing.
    float BandHeight() const { return bandHeight_; }
    // Title and labels padded on the left to 7 characters.
    static std::string Padded(const std::string& text);

    double left, right = 0.95, top = 0.75, bottom = -0.75;
    float gap;

private:
    std::vector<std::unique_ptr<NamedColour>> entries_;
    std::unique_ptr<TextRenderer> text_;
    std::string title_;
    bool smooth_;
    bool centred_;
    mutable float bandHeight_ = 0.0f;
};

}  // namespace viewdisplay
