// The skinned tab control of every sheet: painted entirely by the program over the
// tiled background picture, the selected tab raised and drawn last.
#pragma once

#include "SkinBackground.h"
#include "UiTabCtrl.h"
#include "UiTypes.h"

#include <QByteArray>

class SkinTabCtrl : public ui::TabCtrl {
public:
    SkinTabCtrl();

    int SetBackgroundBitmap(int bitmapId);
    void PreSubclassWindow() override;
    // The message that a left button press sends the control first ("Update").
    virtual void OnCopyData(int dataWord, const QByteArray& data);
    int CopyDataCount() const { return copyDataCount_; }

    // Colours of the painted look (from the button-face colour).
    static ui::COLORREF FrameLight();
    static ui::COLORREF FrameDark();

protected:
    void PaintControl(QPainter& painter) override;
    void DrawItem(QPainter& painter, int index, const QRect& rect, bool selected) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void DrawEdges(QPainter& painter, const QRect& rect, bool selected);
    SkinTile tile_;
    int copyDataCount_ = 0;
};
