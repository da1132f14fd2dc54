// The tiled background picture of the skinned windows: loading a tile by resource id,
// tiling it over an area, placing a picture by one of the thirteen placements, and the
// interface through which controls copy the picture under themselves.
#pragma once

#include <QImage>

class QPainter;
class QWidget;

// Loads a bitmap resource as a tile; false (and a null tile) when it is not there.
bool LoadSkinTile(int bitmapId, QImage& tile);
// Copies the tile unscaled at (x, y) for every multiple of its size below the area;
// the last row and column are cut.
void TileBackground(QPainter& painter, const QImage& tile, const QSize& area);
// Draws a picture into an area of size W by H by placement 0..12 (0 tiles it).
void DrawPlacedImage(QPainter& painter, const QImage& image, int placement, const QSize& area);

// A window whose finished background picture its controls may copy.
class SkinBackgroundSource {
public:
    virtual ~SkinBackgroundSource() = default;
    // The background picture of the whole client area; null when there is none.
    virtual QImage BackgroundPicture() const = 0;
};

// The part of the parent's background picture under a child widget (null when the
// parent has no picture).
QImage CaptureParentBackground(const QWidget* child);

// Read-only and disabled edit fields of a skinned window show the picture behind their
// text, as its static texts do.
void ShowPictureBehindStatics(QWidget* window);

// Standard resources of the skinned look.
constexpr int IDB_SKIN_TILE = 253;

// The tile of a dialog, page, sheet, tab control or bar: the bitmap, its pattern brush
// and its size.
struct SkinTile {
    QImage bitmap;
    bool hasBrush = false;
    int width = 0;
    int height = 0;

    // Lets go of the current tile; id 0 leaves none and gives 1; a tile that cannot be
    // loaded gives 0; else the tile (and with makeBrush its brush) is kept and 1 returned.
    int Set(int bitmapId, bool makeBrush);
    bool Loaded() const { return !bitmap.isNull(); }
    // The tiled picture of an area.
    QImage Picture(const QSize& area) const;
};
