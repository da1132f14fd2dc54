// The seven fonts of a print job, made for the printer's resolution, and the
// text measures the page layout takes from them (GDI's text cell: y is the
// top of the text, the text height is ascent plus descent).
#pragma once

#include <QFont>
#include <QString>

#include <array>

class QPaintDevice;
class QPainter;

namespace view {

class PrintFonts {
public:
    static constexpr int kCount = 7;

    // F0 16 pt bold italic, F1 12 pt italic, F2 12 pt bold italic, F3 12 pt,
    // F4 8 pt, F5 8 pt italic, F6 8 pt bold italic.
    void Create(QPaintDevice* device);
    void Delete() { created_ = false; }
    bool Created() const { return created_; }

    const QFont& Font(int i) const { return fonts_[static_cast<std::size_t>(i)]; }
    int TextHeight(int i) const;
    // The text height x 1.25, truncated.
    int LineHeight(int i) const { return TextHeight(i) * 5 / 4; }
    int AverageCharWidth(int i) const;
    int Width(int i, const QString& text) const;
    // Text with its cell's top left corner at (x, y), in the current pen colour.
    void TextOut(QPainter& painter, int i, int x, int y, const QString& text) const;

private:
    std::array<QFont, kCount> fonts_;
    QPaintDevice* device_ = nullptr;
    bool created_ = false;
};

}  // namespace view
