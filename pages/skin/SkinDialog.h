// The skinned modal dialog: the tiled background picture under transparent static
// texts, and the numeric-text check the dialogs share.
#pragma once

#include "SkinBackground.h"
#include "UiDialog.h"

class SkinDialog : public ui::Dialog, public SkinBackgroundSource {
public:
    explicit SkinDialog(int templateId = 0, QWidget* parent = nullptr);

    // 1 done (or no tile for id 0), 0 when the tile cannot be loaded.
    int SetBackgroundBitmap(int bitmapId);
    // Empty text: false, nothing changes. Only digits, '.' and '-': the value of the text
    // (rounded to single precision) and true. Otherwise the control shows previousText
    // again and false.
    bool CheckNumericText(const QString& text, const QString& previousText, float& value, int controlId);

    QImage BackgroundPicture() const override { return tile_.Picture(size()); }
    const SkinTile& Tile() const { return tile_; }

protected:
    bool OnEraseBkgnd(QPainter& painter) override;

private:
    SkinTile tile_;
};

// The character test and conversion of CheckNumericText, without a window.
bool ParseNumericText(const QString& text, float& value, bool allowMinus = true);
