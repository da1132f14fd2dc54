/*
 * Moves a dialog by the difference of view and frame size, so a 300 by 200 frame in a 1000 by 700
 * view goes to (700, 500).
 */
#include "CornerPlacement.h"

#include <QWidget>

void PlaceAtViewCorner(QWidget& dialog, QSize viewClient)
{
    const QSize frame = dialog.frameGeometry().size();
    dialog.move(viewClient.width() - frame.width(), viewClient.height() - frame.height());
}
