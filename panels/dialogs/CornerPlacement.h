// Places a dialog by the view's client size near its lower right corner.
#pragma once

#include <QSize>

class QWidget;

// Moves the dialog to (w - cw, h - ch) for the view client size (w, h) and the dialog's
// window size (cw, ch), keeping its size.
void PlaceAtViewCorner(QWidget& dialog, QSize viewClient);
