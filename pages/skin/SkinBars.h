// The skinned bars of the main frame: the status bar with the tiled picture and flat
// grey-framed panes, the toolbars with flat buttons, hot frames and drop-down arrows,
// and the dock bars along the frame's edges.
#pragma once

#include "SkinBackground.h"
#include "UiDocView.h"
#include "UiToolBar.h"

class SkinStatusBar : public ui::StatusBar {
public:
    explicit SkinStatusBar(QWidget* parent = nullptr);
    // The framework's indicators; then minimum height 20 and no borders on any pane.
    bool SetIndicators(const int* ids, int count);
    int SetBackgroundBitmap(int bitmapId);

protected:
    void PaintBar(QPainter& painter) override;

private:
    SkinTile tile_;
};

class SkinToolBar : public ui::ToolBar {
public:
    explicit SkinToolBar(QWidget* parent = nullptr);
    int SetBackgroundBitmap(int bitmapId);
    // The framework's loading, then drop-down arrows are drawn.
    bool LoadToolBarWithDropDowns(int resourceId);
    // A control in a separator of its width at position (the end when negative or
    // beyond the buttons); true when inserted.
    bool InsertControl(int position, QWidget* control);

protected:
    void PaintButtons(QPainter& painter, const QRect& clip) override;
    void LayoutChanged(bool vertical) override;
    SkinTile tile_;
};

// The docking area along one edge of the frame: tiled, and the top one never lower than
// 32 pixels.
class SkinDockBar : public QWidget {
public:
    explicit SkinDockBar(int bitmapId, bool top = false, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    SkinTile tile_;
    bool top_;
};

// A toolbar whose drop-down buttons take the picture and command of an item chosen from
// a palette toolbar; the choice is posted to the frame as the choice message.
class SkinDropDownToolBar : public SkinToolBar {
public:
    explicit SkinDropDownToolBar(QWidget* parent = nullptr);
    void AddDropDown(int buttonIndex, int paletteResourceId, int paletteBitmapId, int choiceMessage,
                     ui::ImageList* normal, ui::ImageList* hot, ui::ImageList* disabled);
    void SetImageBackground(int imageIndex);
    // Makes an item of a drop-down button's palette its current one.
    void SelectItem(int buttonIndex, int itemIndex);
    // Called after a choice (the frame's handler of the choice message).
    std::function<void(int message, int command)> onChoice;
    // The palette toolbar resource of a drop-down button's command (0 when none).
    int PaletteOf(int command) const;
    // A click on the arrow of a drop-down button opens its palette; choosing an item puts
    // its picture and command on the button and reports the choice.
    bool OnDropDown(int index) override;

private:
    bool ApplyItem(int buttonIndex, int paletteId, int itemIndex);
    std::vector<std::pair<int, int>> dropDowns_;
    int paletteBitmap_ = 0;
    int choiceMessage_ = 0;
    ui::ImageList* normal_ = nullptr;
    ui::ImageList* hot_ = nullptr;
    ui::ImageList* disabled_ = nullptr;
};
