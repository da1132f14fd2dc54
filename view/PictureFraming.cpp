/*
 * Works out a camera box that keeps the visible part clear of a strip at the picture's right edge.
 * It tries the mildest change first: keep the box, then slide it, then enlarge it. Sizes without a
 * usable free area return the box unchanged.
 */
#include "PictureFraming.h"

#include <algorithm>

namespace view {

OrthoBox FrameClearOfStrip(const OrthoBox& shown, const OrthoBox& part, int width, int height, int strip, int margin)
{
    const double boxWidth = shown.right - shown.left, boxHeight = shown.top - shown.bottom;
    if (width <= 0 || height <= 0 || strip <= 0 || boxWidth <= 0.0 || boxHeight <= 0.0) return shown;
    // Only what the camera shows of the part is framed: a part zoomed into
    // keeps its detail.
    const double left = std::max(part.left, shown.left), right = std::min(part.right, shown.right);
    const double bottom = std::max(part.bottom, shown.bottom), top = std::min(part.top, shown.top);
    if (left > right || bottom > top) return shown;
    const double unitX = boxWidth / width, unitY = boxHeight / height;  // eye lengths per pixel
    const double freeWidth = width - strip - 2.0 * margin, freeHeight = height - 2.0 * margin;
    if (freeWidth <= 0.0 || freeHeight <= 0.0) return shown;
    // With width 800, strip 200, margin 8 and one unit per pixel from 0, this is 592; a part
    // ending at 650 needs a shift of 58.
    const double freeRight = shown.left + (width - strip - margin) * unitX;
    if (right <= freeRight) return shown;

    OrthoBox framed = shown;
    const double shift = right - freeRight;
    // Moving the box right moves the part left in the picture, so its left edge must still clear
    // the margin.
    if (left - shift >= shown.left + margin * unitX) {
        framed.left += shift;
        framed.right += shift;
        return framed;
    }
    // One factor for both axes keeps the proportions, and the floor of 1.0 means the part is never
    // magnified.
    const double scale = std::max({(right - left) / (unitX * freeWidth), (top - bottom) / (unitY * freeHeight), 1.0});
    const double newUnitX = unitX * scale, newUnitY = unitY * scale;
    const double centreX = (left + right) / 2.0, centreY = (bottom + top) / 2.0;
    // Puts the part's centre in the middle of the free area, at pixel 8 + 584 / 2 = 300 in that
    // example.
    framed.left = centreX - (margin + freeWidth / 2.0) * newUnitX;
    framed.right = framed.left + width * newUnitX;
    framed.bottom = centreY - height / 2.0 * newUnitY;
    framed.top = framed.bottom + height * newUnitY;
    return framed;
}

}  // namespace view
