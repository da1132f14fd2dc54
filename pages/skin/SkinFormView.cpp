/*
 * Keeps one background image with a placement number and composes them into a picture of the
 * view's size at each erase. The setters store state and request a repaint; BackgroundPicture
 * builds the picture afresh, and OnEraseBkgnd paints it and passes the same picture to
 * OnDrawBackground. OnInitialUpdate resets image, placement and drag flag, so they have to be set
 * after it.
 */
#include "SkinFormView.h"

#include "UiResources.h"

#include <QPainter>
#include <QWindow>

SkinFormView::SkinFormView(int templateId, QWidget* parent) : ui::FormView(templateId, parent) {}

int SkinFormView::SetBackgroundBitmap(int bitmapId)
{
    // Held apart from image_: OnInitialUpdate clears image_ but not this, so HasBrush can be true
    // while there is no background image.
    brushTile_ = ui::LoadBitmapResource(bitmapId);
    if (!brushTile_.isNull())
        ShowPictureBehindStatics(this);
    return SetBackgroundImage(ui::LoadBitmapResource(bitmapId));
}

int SkinFormView::SetBackgroundImage(const QImage& image)
{
    image_ = image;
    imageWidth_ = imageHeight_ = 0;
    if (!image_.isNull()) {
        imageWidth_ = image_.width();
        imageHeight_ = image_.height();
    }
    update();
    if (!image.isNull() && (imageWidth_ <= 0 || imageHeight_ <= 0)) {
        image_ = QImage();
        return 1;
    }
    return image.isNull() ? 1 : 0;
}

int SkinFormView::SetBackgroundMode(int placement, bool repaint)
{
    if (placement < 0 || placement > 12)
        return 2;
    placement_ = placement;
    if (repaint)
        update();
    return 0;
}

int SkinFormView::EnableDragAnywhere(int flag)
{
    dragAnywhere_ = flag;
    return 0;
}

int SkinFormView::FitToImage(bool repaint)
{
    // The client area takes the image's size; the window keeps its top-left corner.
    if (!image_.isNull())
        resize(QSize(imageWidth_, imageHeight_));
    // Set even without an image, so that one set later is drawn with this placement.
    placement_ = 1;
    if (repaint)
        update();
    return 0;
}

void SkinFormView::OnInitialUpdate()
{
    ui::FormView::OnInitialUpdate();
    // Forget the image without deleting it; derived panels set theirs after this.
    image_ = QImage();
    imageWidth_ = imageHeight_ = 0;
    placement_ = 0;
    dragAnywhere_ = 0;
}

void SkinFormView::OnDrawBackground(const QImage&) {}

QImage SkinFormView::BackgroundPicture() const
{
    if (image_.isNull() || size().isEmpty())
        return QImage();
    QImage picture(size(), QImage::Format_ARGB32);
    // This colour shows wherever the placed image does not reach.
    picture.fill(QColor(212, 208, 200));
    QPainter p(&picture);
    DrawPlacedImage(p, image_, placement_, size());
    return picture;
}

bool SkinFormView::OnEraseBkgnd(QPainter& painter)
{
    const bool erased = ui::FormView::OnEraseBkgnd(painter);
    if (image_.isNull())
        return erased;
    const QImage picture = BackgroundPicture();
    painter.drawImage(0, 0, picture);
    OnDrawBackground(picture);
    return erased;
}

void SkinFormView::OnLButtonDown(QPoint)
{
    // Only the flag value 1 enables dragging. The top-level widget has no window handle before its
    // native window exists, hence the test.
    if (dragAnywhere_ == 1 && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}
