// A child window that shows a picture file with scroll bars (the About box
// places one in its frame). What it shows is kept in a grey memory picture of
// the window's size, which painting copies to the window.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QScrollBar;

namespace view {

class CBitmapWnd : public QWidget {
public:
    // Scroll codes as the framework hands them over.
    enum ScrollCode { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
                      SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8 };

    CBitmapWnd();

    // Places the window in parent at rect; false when the memory picture
    // cannot be allocated.
    bool Create(const QRect& rect, QWidget* parent);
    // Loads the file at its own size and shows it; a file that cannot be read
    // leaves the window grey with "File not found.".
    void LoadBitmapFile(const QString& path);
    // Shows the picture (a null picture: "File not found.").
    void SetBitmap(const QImage& bitmap);
    // A scroll of the window's own bar (horizontal or vertical).
    void OnScroll(bool horizontal, int code, int position = 0);

    QPoint Offset() const { return {offsetX_, offsetY_}; }
    QRect ClientRect() const { return client_; }
    const QImage& Memory() const { return memory_; }
    QScrollBar* HorizontalBar() const { return horizontal_; }
    QScrollBar* VerticalBar() const { return vertical_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Redraw();

    QRect client_;
    int scrollBarWidth_ = 0;
    int offsetX_ = 0, offsetY_ = 0;
    QImage bitmap_;
    QImage memory_;
    QScrollBar* horizontal_ = nullptr;
    QScrollBar* vertical_ = nullptr;
};

}  // namespace view
