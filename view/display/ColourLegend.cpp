/*
 * Draws a legend of coloured bands stacked downwards near the right side of the window, with a
 * title and labels to their left when a text drawer is set. The constructor fixes the left edge
 * and the gap, and Draw derives the band height from them and from the entries each time. All
 * drawing lies between BeginOverlay and EndOverlay, in coordinates where the window is 2 units
 * wide and high.
 */
#include "ColourLegend.h"

#include "GlApi.h"
#include "OverlayMatrices.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace viewdisplay {

ColourLegend::ColourLegend(bool smooth, bool fixedWidth, double widthFraction, bool withGap, std::string title,
                           bool centred)
    : left(fixedWidth ? 0.88 : 0.95 - 0.95 * widthFraction),
      gap(withGap ? 0.05f : 0.0f),
      title_(std::move(title)),
      smooth_(smooth),
      centred_(centred)
{
}

// The check comes before the cast, which would turn a negative index into a huge one.
const std::string& ColourLegend::GetEntryText(int i) const
{
    if (i < 0 || i >= EntryCount()) throw std::out_of_range("colour legend entry " + std::to_string(i));
    return entries_[static_cast<std::size_t>(i)]->Text();
}

// Blanks go in front, so short texts end at the same place in a fixed-pitch font: "MM" gets five.
std::string ColourLegend::Padded(const std::string& text)
{
    return text.size() >= 7 ? text : std::string(7 - text.size(), ' ') + text;
}

// A null print pointer counts as drawing on the screen.
void ColourLegend::Draw(const gl::GlApi& gl, const bool* print) const
{
    if (entries_.empty()) return;
    const gl::GlApi& g = gl;
    const float textGrey = print && *print ? 0.0f : 1.0f;
    // With a gap each band is half as high as it is wide, whatever the number of entries. Without
    // one the bands share the height from top to bottom; the empty check above keeps this from
    // dividing by zero.
    const double h = gap != 0.0f ? (right - left) * 0.5 : (top - bottom) / static_cast<double>(entries_.size());
    bandHeight_ = static_cast<float>(h);
    BeginOverlay(gl);
    gl.ShadeModel(smooth_ ? GL_SMOOTH : GL_FLAT);
    double y = top;
    for (const auto& entry : entries_) {
        const auto& c = entry->Rgb();
        gl.Color3ub(c[0], c[1], c[2]);
        g.Begin(GL_QUADS);
        g.Vertex2f(static_cast<float>(left), static_cast<float>(y));
        g.Vertex2f(static_cast<float>(right), static_cast<float>(y));
        g.Vertex2f(static_cast<float>(right), static_cast<float>(y - h));
        g.Vertex2f(static_cast<float>(left), static_cast<float>(y - h));
        g.End();
        y -= h + gap;
    }
    if (text_) {
        GLint viewport[4] = {0, 0, 0, 0};
        g.GetIntegerv(GL_VIEWPORT, viewport);
        // One pixel in overlay units, 0.0025 for a viewport 800 wide.
        const double pixelX = viewport[2] > 0 ? 2.0 / viewport[2] : 0.0;
        const double pixelY = viewport[3] > 0 ? 2.0 / viewport[3] : 0.0;
        const bool printing = print && *print;
        // On the screen each white text is drawn over a dark outline, a pixel
        // off in each diagonal: white alone, or with a grey shadow, is lost
        // over a light part or the white binder.
        auto textAt = [&](double x, double y, const std::string& text) {
            const std::string padded = Padded(text);
            if (!printing) {
                g.Color3f(40 / 255.0f, 40 / 255.0f, 40 / 255.0f);
                for (const auto& [dx, dy] : {std::pair{1, -1}, std::pair{-1, -1}, std::pair{1, 1}, std::pair{-1, 1}}) {
                    g.RasterPos3f(static_cast<float>(x + dx * pixelX), static_cast<float>(y + dy * pixelY), 0.0f);
                    text_->DrawText(padded.c_str());
                }
            }
            // The colour must be set before the raster position, because OpenGL stores the current
            // colour with that position and bitmaps use the stored one.
            g.Color3f(textGrey, textGrey, textGrey);
            g.RasterPos3f(static_cast<float>(x), static_cast<float>(y), 0.0f);
            text_->DrawText(padded.c_str());
        };
        const double width = right - left;
        if (!title_.empty()) textAt(right - 1.5 * width, top + 0.05, title_);
        const double x = right - 2.5 * width - 0.05;
        // A label too long for its place ends one cell short of the bands (a
        // material's name with its thickness), though not left of the window.
        const double cell = pixelX * text_->GetCellWidth();
        // Centred labels stand at the middle of their bands, from entry 0 on. Otherwise they mark
        // the edges between bands: the first is entry 1 at the top of its band, and entry 0 gets
        // no label.
        double labelY = centred_ ? top - h / 2.0 : top - h - gap;
        for (std::size_t i = centred_ ? 0 : 1; i < entries_.size(); ++i) {
            const double length = static_cast<double>(Padded(entries_[i]->Text()).size()) * cell;
            // With left at 0.88 and a cell of 0.0175, a label of 20 characters is 0.35 long and
            // starts no further right than 0.5125. The inner maximum keeps the start one cell
            // inside the window.
            textAt(std::min(x, std::max(left - cell - length, -1.0 + cell)), labelY, entries_[i]->Text());
            labelY -= h + gap;
        }
    }
    EndOverlay(gl);
}

}  // namespace viewdisplay
