#include "ColourLegend.h"

#include "GlApi.h"
#include "OverlayMatrices.h"

#include <stdexcept>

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

const std::string& ColourLegend::GetEntryText(int i) const
{
    if (i < 0 || i >= EntryCount()) throw std::out_of_range("colour legend entry " + std::to_string(i));
    return entries_[static_cast<std::size_t>(i)]->Text();
}

std::string ColourLegend::Padded(const std::string& text)
{
    return text.size() >= 7 ? text : std::string(7 - text.size(), ' ') + text;
}

void ColourLegend::Draw(const gl::GlApi& gl, const bool* print) const
{
    if (entries_.empty()) return;
    const gl::GlApi& g = gl;
    const float textGrey = print && *print ? 0.0f : 1.0f;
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
        g.Color3f(textGrey, textGrey, textGrey);
        auto textAt = [&](double x, double y, const std::string& text) {
            g.RasterPos3f(static_cast<float>(x), static_cast<float>(y), 0.0f);
            text_->DrawText(Padded(text).c_str());
        };
        const double width = right - left;
        if (!title_.empty()) textAt(right - 1.5 * width, top + 0.05, title_);
        const double x = right - 2.5 * width - 0.05;
        double labelY = centred_ ? top - h / 2.0 : top - h - gap;
        for (std::size_t i = centred_ ? 0 : 1; i < entries_.size(); ++i) {
            textAt(x, labelY, entries_[i]->Text());
            labelY -= h + gap;
        }
    }
    EndOverlay(gl);
}

}  // namespace viewdisplay
