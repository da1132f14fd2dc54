// Toolbars: buttons by command id with images from three image lists (normal, hot,
// disabled), separators that may hold an embedded control, check and drop-down buttons,
// enabling and check marks from the frame's update handlers at idle, and docking on any
// side of the frame. Painting goes through PaintButtons so that a skinned bar can draw
// itself.
#pragma once

#include "UiCmdTarget.h"
#include "UiTypes.h"

#include <QImage>
#include <QPointer>
#include <QToolBar>

#include <functional>
#include <vector>

namespace ui {

class ImageList {
public:
    explicit ImageList(QSize imageSize = QSize(16, 16)) : size_(imageSize) {}
    QSize ImageSize() const { return size_; }
    int Count() const { return static_cast<int>(images_.size()); }
    // Splits a strip into images of the list's size; pixels of the mask colour become
    // transparent (CLR_NONE: none). Returns the index of the first new image.
    int Add(const QImage& strip, COLORREF maskColor = CLR_NONE);
    QImage Image(int index) const;
    bool Replace(int index, const QImage& image);
    void Clear() { images_.clear(); }

private:
    QSize size_;
    std::vector<QImage> images_;
};

constexpr unsigned TBSTYLE_BUTTON = 0x0;
constexpr unsigned TBSTYLE_SEP = 0x1;
constexpr unsigned TBSTYLE_CHECK = 0x2;
constexpr unsigned TBSTYLE_DROPDOWN = 0x8;
constexpr unsigned TBSTATE_CHECKED = 0x1;
constexpr unsigned TBSTATE_PRESSED = 0x2;
constexpr unsigned TBSTATE_ENABLED = 0x4;
constexpr unsigned TBSTATE_HIDDEN = 0x8;
constexpr unsigned TBSTATE_INDETERMINATE = 0x10;
constexpr unsigned TBSTATE_WRAP = 0x20;

struct ToolButton {
    int command = 0;
    int image = -1;
    unsigned style = TBSTYLE_BUTTON;
    unsigned state = TBSTATE_ENABLED;
    int width = 8;                // separators
    QPointer<QWidget> control;    // embedded in a separator with a command id
};

// The texts of a command's button from its string-table entry "prompt\ntooltip": the
// status-bar prompt and the tooltip. An entry without a line break is both; a command
// without an entry has neither (both empty).
void CommandButtonTexts(int command, QString& prompt, QString& tip);

// A toolbar resource: the commands of its buttons in order (0 = separator).
void RegisterToolBarResource(int id, const std::vector<int>& commands);
bool FindToolBarResource(int id, std::vector<int>& commands);

class ToolBarStrip;

class ToolBar : public QToolBar {
public:
    explicit ToolBar(QWidget* parent = nullptr);
    ~ToolBar() override;

    // Buttons from a registered toolbar resource; false when the id is unknown. The
    // images are numbered in button order, separators skipped.
    bool LoadToolBar(int resourceId);
    void SetButtons(const std::vector<int>& commands);
    int GetCount() const { return static_cast<int>(buttons_.size()); }
    const ToolButton& Button(int index) const { return buttons_.at(index); }
    int CommandToIndex(int command) const;
    int GetItemID(int index) const;
    void SetButtonInfo(int index, int command, unsigned style, int image);
    void GetButtonInfo(int index, int& command, unsigned& style, int& image) const;
    unsigned GetButtonStyle(int index) const;
    void SetButtonStyle(int index, unsigned style);
    unsigned GetState(int index) const;
    void SetState(int index, unsigned state);
    void SetSeparatorControl(int index, QWidget* control);
    void InsertButton(int index, const ToolButton& button);
    // Rectangle of a button in the bar's button area.
    QRect GetItemRect(int index) const;
    int HitTest(QPoint point) const;
    int HotItem() const { return hot_; }
    // The tooltip and status-bar prompt of a button (empty for separators).
    QString ButtonToolTip(int index) const;
    QString ButtonPrompt(int index) const;
    void SetHotItem(int index);
    bool IsVertical() const { return orientation() == Qt::Vertical; }
    void SetSizes(QSize button, QSize image);
    QSize ButtonSize() const { return buttonSize_; }

    void SetImageList(ImageList* list) { normal_ = list; Refresh(); }
    void SetHotImageList(ImageList* list) { hot_List_ = list; Refresh(); }
    void SetDisabledImageList(ImageList* list) { disabled_ = list; Refresh(); }
    ImageList* GetImageList() const { return normal_; }
    ImageList* GetHotImageList() const { return hot_List_; }
    ImageList* GetDisabledImageList() const { return disabled_; }
    void SetDrawDropDownArrows(bool draw) { drawArrows_ = draw; Relayout(); }
    bool DrawsDropDownArrows() const { return drawArrows_; }

    // Idle: the update handlers of the buttons along target's routing.
    void UpdateButtons(CmdTarget* target, bool disableIfNoHandler = true);
    // Runs a button's command (the frame's command routing by default).
    virtual void RunCommand(int command);
    // A click on the arrow part of a drop-down button; false lets it count as a press.
    virtual bool OnDropDown(int index);

    QWidget* ButtonArea() const;
    void Refresh();
    void Relayout();

protected:
    // Draws the buttons; the default draws the flat look of the framework.
    virtual void PaintButtons(QPainter& painter, const QRect& clip);
    // The layout changed between horizontal and vertical.
    virtual void LayoutChanged(bool vertical);
    virtual void OnButtonPress(int index, QPoint point);
    virtual void OnButtonRelease(int index, QPoint point);
    bool IsPressing() const { return pressed_ >= 0; }
    int PressedIndex() const { return pressed_; }
    QPoint CursorPos() const;
    bool LeftButtonDown() const;

    std::vector<ToolButton> buttons_;

private:
    friend class ToolBarStrip;
    ToolBarStrip* strip_;
    ImageList* normal_ = nullptr;
    ImageList* hot_List_ = nullptr;
    ImageList* disabled_ = nullptr;
    QSize buttonSize_ = QSize(31, 30);
    bool drawArrows_ = false;
    int hot_ = -1;
    int pressed_ = -1;
    bool lastVertical_ = false;
    bool promptShown_ = false;  // the hot button's prompt stands in the frame's message pane
};

}  // namespace ui
