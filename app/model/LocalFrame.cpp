/*
 * Resets the frame and moves its axes to and from nine numbers. GetAxes and SetAxes share one row
 * layout, with m[3] to m[5] as the y axis, so either one's array suits the other.
 */
#include "LocalFrame.h"

LocalFrame::~LocalFrame() = default;

void LocalFrame::SetIdentity()
{
    SetOrigin(QZVPoint3D(0, 0, 0));
    SetXAxis(QZVPoint3D(1, 0, 0));
    SetYAxis(QZVPoint3D(0, 1, 0));
    SetZAxis(QZVPoint3D(0, 0, 1));
    m_reference = QZVPoint3D(0, 0, 0);
}

void LocalFrame::GetAxes(double m[9]) const
{
    const QZVPoint3D* axes[3] = {&GetXAxis(), &GetYAxis(), &GetZAxis()};
    for (int r = 0; r < 3; ++r) {
        m[3 * r] = axes[r]->GetX();
        m[3 * r + 1] = axes[r]->GetY();
        m[3 * r + 2] = axes[r]->GetZ();
    }
}

void LocalFrame::SetAxes(const double m[9])
{
    SetXAxis(QZVPoint3D(m[0], m[1], m[2]));
    SetYAxis(QZVPoint3D(m[3], m[4], m[5]));
    SetZAxis(QZVPoint3D(m[6], m[7], m[8]));
}
