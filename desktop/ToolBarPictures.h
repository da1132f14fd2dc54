// The toolbar and drop-down pictures (bitmaps 149-172, 362-364, 376-378),
// drawn by code: one 24 x 24 image per button with a short label.
#pragma once

// Registers the pictures (once).
void RegisterToolBarPictures();
