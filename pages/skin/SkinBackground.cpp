/*
 * Loads bitmap tiles, repeats them over an area and lets a child widget copy the piece of its
 * parent's picture that lies beneath it. SkinTile keeps the loaded bitmap and renders it over a
 * whole client area on request; CaptureParentBackground then cuts the child's rectangle out of
 * such a picture, so the pattern runs on across the control's edges. A null image stands for "no
 * picture" all along this path.
 */
#include "SkinBackground.h"

#include "UiResources.h"

#include <QLineEdit>
#include <QPainter>
#include <QWidget>

bool LoadSkinTile(int bitmapId, QImage& tile)
{
    tile = ui::LoadBitmapResource(bitmapId);
    return !tile.isNull();
}

void TileBackground(QPainter& painter, const QImage& tile, const QSize& area)
{
    // A null tile has width and height 0, so the loops below would never advance.
    if (tile.isNull())
        return;
    for (int y = 0; y < area.height(); y += tile.height())
        for (int x = 0; x < area.width(); x += tile.width())
            painter.drawImage(x, y, tile);
}

void DrawPlacedImage(QPainter& p, const QImage& image, int placement, const QSize& area)
{
    const int W = area.width(), H = area.height(), w = image.width(), h = image.height();
    if (w <= 0 || h <= 0)
        return;
    switch (placement) {
    case 0: TileBackground(p, image, area); break;
    // A picture larger than the area gets a negative origin and shows its middle: 140 wide in 100
    // starts at -20.
    case 1: p.drawImage((W - w) / 2, (H - h) / 2, image); break;
    case 2: p.drawImage(QRect(0, 0, W, H), image); break;
    case 3: for (int x = 0; x < W; x += w) p.drawImage(x, 0, image); break;
    case 4: for (int x = 0; x < W; x += w) p.drawImage(x, H - h, image); break;
    case 5: for (int y = 0; y < H; y += h) p.drawImage(0, y, image); break;
    case 6: for (int y = 0; y < H; y += h) p.drawImage(W - w, y, image); break;
    case 7: p.drawImage(0, 0, image); break;
    case 8: p.drawImage(W - w, 0, image); break;
    case 9: p.drawImage((W - w) / 2, 0, image); break;
    case 10: p.drawImage(0, H - h, image); break;
    case 11: p.drawImage(W - w, H - h, image); break;
    case 12: p.drawImage((W - w) / 2, H - h, image); break;
    default: break;
    }
}

QImage CaptureParentBackground(const QWidget* child)
{
    if (!child || !child->parentWidget())
        return QImage();
    // Looks at the direct parent and no further up the widget tree.
    auto source = dynamic_cast<const SkinBackgroundSource*>(child->parentWidget());
    if (!source)
        return QImage();
    const QImage picture = source->BackgroundPicture();
    if (picture.isNull())
        return QImage();
    QImage part(child->size(), QImage::Format_ARGB32);
    part.fill(Qt::transparent);
    QPainter p(&part);
    // The child's geometry is in parent coordinates, the same ones the picture uses, so it serves
    // unchanged as the source rectangle.
    p.drawImage(QPoint(0, 0), picture, child->geometry());
    return part;
}

int SkinTile::Set(int bitmapId, bool makeBrush)
{
    // The old tile goes first, so a failed load leaves an empty tile of size 0 and not the
    // previous picture.
    bitmap = QImage();
    hasBrush = false;
    width = height = 0;
    if (bitmapId == 0)
        return 1;
    if (!LoadSkinTile(bitmapId, bitmap))
        return 0;
    width = bitmap.width();
    height = bitmap.height();
    hasBrush = makeBrush;
    return 1;
}

QImage SkinTile::Picture(const QSize& area) const
{
    if (!Loaded() || area.isEmpty())
        return QImage();
    QImage picture(area, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    TileBackground(p, bitmap, area);
    return picture;
}

void ShowPictureBehindStatics(QWidget* window)
{
    if (!window)
        return;
    for (QObject* child : window->children()) {
        auto edit = qobject_cast<QLineEdit*>(child);
        if (!edit)
            continue;
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Disabled, QPalette::Base, Qt::transparent);
        // Editable fields keep their solid base while enabled. The read-only state is sampled at
        // the time of this call.
        if (edit->isReadOnly()) {
            palette.setColor(QPalette::Active, QPalette::Base, Qt::transparent);
            palette.setColor(QPalette::Inactive, QPalette::Base, Qt::transparent);
        }
        edit->setPalette(palette);
    }
}
