// The document's view looking from the top at the part, its x-y extent filling
// a 600 x 600 window: a click at window (600 u, 600 w) lands at the shares u, w
// of the extent, as the condition panels' picks are scripted.
#pragma once

#include "CDrevantoDoc.h"
#include "PartModel.h"
#include "QZVFEModel.h"
#include "QZVNode.h"

#include <algorithm>

inline void LookFromTopOverPart(CDrevantoDoc& doc)
{
    const QZVFEModel& part = *doc.m_partModel->GetFePart();
    double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
    for (const QZVNode* n : part.GetNodes()) {
        lo[0] = std::min(lo[0], n->GetX()), hi[0] = std::max(hi[0], n->GetX());
        lo[1] = std::min(lo[1], n->GetY()), hi[1] = std::max(hi[1], n->GetY());
    }
    ViewState& v = doc.m_viewState;
    const double sx = 2.0 / (hi[0] - lo[0]), sy = 2.0 / (hi[1] - lo[1]);
    const double ortho[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, -0.1, 0, -1 - sx * lo[0], -1 - sy * lo[1], 0, 1};
    std::copy(ortho, ortho + 16, v.projection);
    std::fill(v.modelview, v.modelview + 16, 0.0);
    for (int k = 0; k < 4; ++k) v.modelview[5 * k] = 1.0;
    v.viewport[0] = v.viewport[1] = 0;
    v.viewport[2] = v.viewport[3] = 600;
}
