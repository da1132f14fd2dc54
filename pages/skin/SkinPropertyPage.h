// The skinned property page: the tiled background picture under its controls.
#pragma once

#include "SkinBackground.h"
#include "UiPropertySheet.h"

class SkinPropertyPage : public ui::PropertyPage, public SkinBackgroundSource {
public:
    explicit SkinPropertyPage(int templateId = 1, int captionId = 0);

    int SetBackgroundBitmap(int bitmapId);
    QImage BackgroundPicture() const override { return tile_.Picture(size()); }

protected:
    bool OnEraseBkgnd(QPainter& painter) override;

private:
    SkinTile tile_;
};
