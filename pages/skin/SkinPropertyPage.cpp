/*
 * Fills a property page with a repeated picture. The page repaints after each attempt to set one,
 * and erasing falls back to the base class while none is loaded.
 */
#include "SkinPropertyPage.h"

#include <QPainter>

SkinPropertyPage::SkinPropertyPage(int templateId, int captionId) : ui::PropertyPage(templateId, captionId) {}

int SkinPropertyPage::SetBackgroundBitmap(int bitmapId)
{
    const int result = tile_.Set(bitmapId, true);
    if (tile_.Loaded())
        ShowPictureBehindStatics(this);
    update();
    return result;
}

bool SkinPropertyPage::OnEraseBkgnd(QPainter& painter)
{
    if (!tile_.Loaded())
        return ui::PropertyPage::OnEraseBkgnd(painter);
    TileBackground(painter, tile_.bitmap, size());
    return true;
}
