// The slider whose channel area shows the window's background picture: the picture
// under the slider is copied once (at the first paint) and the channel and thumb are
// drawn over it; a later resize of the window does not renew the copy.
#pragma once

#include "UiControls.h"

#include <QImage>

class SkinSliderCtrl : public ui::SliderCtrl {
public:
    explicit SkinSliderCtrl(QWidget* parent = nullptr);
    bool HasBackgroundCopy() const { return !copy_.isNull(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage copy_;
};
