// Whether a report's picture keeps its part clear of the colour bar's labels,
// read off the pictures themselves: the HTML report's JPEG and the printed
// page rendered from its PDF. A part's contour colours are vivid; the labels,
// their shadows and the paper are black, white or grey.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace legendclearance {

inline bool Coloured(const QColor& c) { return c.hsvSaturation() > 100 && c.value() > 60; }

// The coloured pixels inside the area.
inline int ColouredPixels(const QImage& image, const QRect& area)
{
    const QRect inside = area.intersected(image.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) count += Coloured(image.pixelColor(x, y));
    return count;
}

// The label area of the colour bar drawn into a picture: the rows of the bar
// (the coloured column 15 pixels from the right edge), from the leftmost black
// pixel of a label in those rows up to the bar, 25 pixels from the edge. Empty
// when the picture holds no bar.
inline QRect PictureLabelArea(const QImage& picture)
{
    const int barX = picture.width() - 15, barLeft = picture.width() - 25;
    int top = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        if (Coloured(picture.pixelColor(barX, y))) {
            if (top < 0) top = y;
            bottom = y;
        }
    if (top < 0) return {};
    int left = barLeft;
    for (int y = top; y <= bottom; ++y)
        for (int x = picture.width() / 2; x < left; ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.value() < 100 && c.hsvSaturation() < 80) {  // black text, not a dark contour colour
                left = x;
                break;
            }
        }
    if (left >= barLeft) return {};
    return QRect(QPoint(left, top), QPoint(barLeft - 1, bottom));
}

// The boxes, in points, of the words of a page given by `pdftotext -bbox`
// that are numbers and begin right of the given x: the value labels set
// beside the picture on its right edge.
inline std::vector<QRectF> NumberBoxesRightOf(const std::string& bboxHtml, double fromX)
{
    std::vector<QRectF> boxes;
    static const std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(-?[0-9]+\.[0-9]+)</word>)re");
    for (auto it = std::sregex_iterator(bboxHtml.begin(), bboxHtml.end(), word); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const double x0 = std::atof(m[1].str().c_str()), y0 = std::atof(m[2].str().c_str());
        const double x1 = std::atof(m[3].str().c_str()), y1 = std::atof(m[4].str().c_str());
        if (x0 > fromX) boxes.emplace_back(QPointF(x0, y0), QPointF(x1, y1));
    }
    return boxes;
}

}  // namespace legendclearance
