// The group frame that the program paints itself over the tiled background.
#pragma once

#include "UiControls.h"

#include <QWidget>

class SkinGroupBox : public QWidget, public ui::Control {
public:
    explicit SkinGroupBox(QWidget* parent = nullptr);
    void PreSubclassWindow() override;
    // Where the text starts and the top line runs (for tests and derived painting).
    int TextLeft() const;
    int TopLine() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRect FrameRect() const;
    QString Text() const;
};
