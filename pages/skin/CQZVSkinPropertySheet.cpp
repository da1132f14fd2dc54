/*
 * Paints a property sheet's background with a tiled bitmap once one is loaded, and leaves the
 * erasing to the framework until then.
 */
#include "CQZVSkinPropertySheet.h"

#include <QPainter>

CQZVSkinPropertySheet::CQZVSkinPropertySheet() : ui::PropertySheet(ui::AFX_IDS_APP_TITLE, nullptr, 0) {}

CQZVSkinPropertySheet::CQZVSkinPropertySheet(int captionId, QWidget* parent, int selectPage)
    : ui::PropertySheet(captionId, parent, selectPage)
{
}

int CQZVSkinPropertySheet::SetBackgroundBitmap(int bitmapId)
{
    // No brush is asked for, because the erase handler tiles from the bitmap itself.
    const int result = tile_.Set(bitmapId, false);
    update();
    return result;
}

bool CQZVSkinPropertySheet::OnEraseBkgnd(QPainter& painter)
{
    if (!tile_.Loaded())
        return ui::PropertySheet::OnEraseBkgnd(painter);
    TileBackground(painter, tile_.bitmap, size());
    return true;
}
