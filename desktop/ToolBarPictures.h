// The toolbar and drop-down pictures (bitmaps 149-172, 362-364, 376-378): one
// 24 x 24 PNG file per command in desktop/toolbar/, compiled into the program as
// Qt resources under ":/toolbar/". A bar's strips hold the pictures of its
// buttons in button order (separators skipped), on the grey (198, 198, 198) that
// the frame turns into the button face.
#pragma once

#include <QImage>

// Registers the strips (once). They are drawn on first use from the toolbar
// resources registered by then.
void RegisterToolBarPictures();

// The picture of a command's button as its file holds it (with transparency);
// a null image for a command without a picture.
QImage ToolBarPicture(int command);
