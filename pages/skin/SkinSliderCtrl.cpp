/*
 * Paints a slider over a picture taken from its parent, leaving groove, handle and ticks to the
 * style.
 */
#include "SkinSliderCtrl.h"

#include "SkinBackground.h"

#include <QPainter>
#include <QStyleOptionSlider>

SkinSliderCtrl::SkinSliderCtrl(QWidget* parent) : ui::SliderCtrl(parent)
{
    setAutoFillBackground(false);
}

void SkinSliderCtrl::paintEvent(QPaintEvent*)
{
    // A capture that comes back null is tried again at the next paint, because only a non-null
    // copy ends the attempts.
    if (copy_.isNull())
        copy_ = CaptureParentBackground(this);
    QPainter p(this);
    if (!copy_.isNull())
        p.drawImage(0, 0, copy_);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &p, this);
}
