// The tab control: a row (or rows) of tabs over a page area, with item rectangles,
// a fixed tab size, an image list and the display area that pages occupy. With the
// styles TCS_VERTICAL | TCS_RIGHT the tabs stand in a column (or columns) along the
// right edge and read top to bottom; any other style puts them on top. Painting goes
// through DrawItem so that a skinned control can draw the tabs itself.
#pragma once

#include "UiControls.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

namespace ui {

class TabCtrl : public QWidget, public Control {
public:
    explicit TabCtrl(QWidget* parent = nullptr);

    int InsertItem(int index, const QString& text, int image = -1);
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    QString GetItemText(int index) const;
    bool SetItemText(int index, const QString& text);
    int GetItemImage(int index) const;
    int GetCurSel() const { return current_; }
    // Selects without notification; returns the previous selection.
    int SetCurSel(int index);
    QRect GetItemRect(int index) const;
    // Fixed tab size (used with TCS_FIXEDWIDTH); returns the previous size.
    QSize SetItemSize(QSize size);
    void SetImageList(const std::vector<QImage>& images) { images_ = images; update(); }
    const std::vector<QImage>& GetImageList() const { return images_; }
    // The page area inside the given window rectangle (larger = false), or the window
    // rectangle around a page area (larger = true).
    QRect AdjustRect(bool larger, const QRect& rect) const;
    QRect DisplayRect() const { return AdjustRect(false, rect()); }
    int HitTest(QPoint point) const;
    // Rows of tabs (columns when they stand along the right edge).
    int RowCount() const;
    bool TabsOnRight() const;

    // Set by the owner: a refused change (false) keeps the selection.
    std::function<bool()> onSelChanging;
    std::function<void()> onSelChange;

    // Selects a tab as a click does (with both notifications).
    void SelectByUser(int index);
    void TakeOverFrom(QWidget* old) override;

protected:
    // Draws one tab into its rectangle; the default draws the classic look.
    virtual void DrawItem(QPainter& painter, int index, const QRect& rect, bool selected);
    // Draws the control; the default draws the page frame and every tab.
    virtual void PaintControl(QPainter& painter);
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    // Thickness of one row of tabs (width of a column on the right).
    int RowHeight() const;
    // The item rectangle grown by towardPage on the side facing the page area, by
    // awayFromPage on the opposite side and by along on both ends.
    QRect ShapedItemRect(int index, int towardPage, int awayFromPage, int along) const;
    // The control's rectangle less the tab band, starting gap pixels outside the display area.
    QRect PageFrame(int gap) const;
    // Turns the painter so that a tab reads upright in the returned rectangle (the tab's
    // rectangle in that frame); the caller saves and restores the painter around it.
    QRect ReadingFrame(QPainter& painter, const QRect& rect) const;

private:
    struct Item {
        QString text;
        int image = -1;
    };
    void Layout() const;
    std::vector<Item> items_;
    std::vector<QImage> images_;
    int current_ = -1;
    QSize itemSize_;
    mutable std::vector<QRect> rects_;
    mutable int rows_ = 1;
    mutable bool dirty_ = true;
    mutable QSize laidOutSize_;
    mutable unsigned laidOutStyle_ = 0;
};

}  // namespace ui
