// The skinned property sheet: the tiled background picture behind its tab control.
#pragma once

#include "SkinBackground.h"
#include "UiPropertySheet.h"

class CQZVSkinPropertySheet : public ui::PropertySheet, public SkinBackgroundSource {
public:
    // Caption string 0xE000 (the application title), no parent, first page 0.
    CQZVSkinPropertySheet();
    CQZVSkinPropertySheet(int captionId, QWidget* parent, int selectPage = 0);

    int SetBackgroundBitmap(int bitmapId);
    QImage BackgroundPicture() const override { return tile_.Picture(size()); }

protected:
    bool OnEraseBkgnd(QPainter& painter) override;

private:
    SkinTile tile_;
};
