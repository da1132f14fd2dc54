// The skinned form view of the task-pane panels: a background image drawn by one of
// thirteen placements (tiled by default), a pattern brush for static controls, and an
// optional drag-anywhere mode. Derived panels hand the finished picture to their
// transparent buttons in OnDrawBackground.
#pragma once

#include "SkinBackground.h"
#include "UiDocView.h"

class SkinFormView : public ui::FormView, public SkinBackgroundSource {
public:
    explicit SkinFormView(int templateId = 1, QWidget* parent = nullptr);

    // 0 on success (repainted); 1 when the image's size cannot be read (image dropped).
    int SetBackgroundBitmap(int bitmapId);
    int SetBackgroundImage(const QImage& image);
    // Placement 0..12; 2 for a value above 12 (nothing changes).
    int SetBackgroundMode(int placement, bool repaint);
    int EnableDragAnywhere(int flag);
    // Client size = image size, placement centred.
    int FitToImage(bool repaint);

    void OnInitialUpdate() override;
    // Called with the finished background picture after every erase.
    virtual void OnDrawBackground(const QImage& picture);

    QImage BackgroundPicture() const override;
    int Placement() const { return placement_; }
    bool HasBackgroundImage() const { return !image_.isNull(); }
    bool HasBrush() const { return !brushTile_.isNull(); }
    int DragAnywhere() const { return dragAnywhere_; }

protected:
    bool OnEraseBkgnd(QPainter& painter) override;
    void OnLButtonDown(QPoint point) override;

private:
    QImage brushTile_;
    int dragAnywhere_ = 0;
    QImage image_;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    int placement_ = 0;
};
