// The measures of the printed page, in printer pixels, set when a page is printed.
#pragma once

namespace view {

struct PrintPage {
    int width = 0, height = 0;   // HORZRES, VERTRES
    int leftMargin = 0;          // LOGPIXELSX - PHYSICALOFFSETX: one inch from the paper edge
    int topMargin = 0;           // PHYSICALOFFSETY
    int charWidth = 0;           // average character width of F1
    int pictureWidth = 0, pictureHeight = 0;  // the picture placed on the page (0 on page 2)
    int pictureLeft = 0, pictureTop = 0;      // its top left corner
    bool landscape = false;
};

}  // namespace view
