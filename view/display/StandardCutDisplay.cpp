/*
 * Holds its own copy of a cut polygon's corners, draws them as a closed loop and widens a view box
 * by them. The holder is read only during construction.
 */
#include "StandardCutDisplay.h"

#include "GlApi.h"
#include "QZVPoint2D.h"
#include "StandardCutHolder.h"

#include <algorithm>
#include <memory>

namespace viewdisplay {

StandardCutDisplay::StandardCutDisplay(const StandardCutHolder& cut, double z)
{
    for (int i = 0; i < cut.GetVertexCount(); ++i) {
        // The pointer frees each vertex at the end of its pass; a null one adds no corner.
        const std::unique_ptr<QZVPoint2D> v(cut.GetVertex(i));
        if (v) corners_.push_back({v->GetX(), v->GetY(), z});
    }
}

void StandardCutDisplay::Draw(const gl::GlApi& gl) const
{
    const gl::GlApi& g = gl;
    g.PointSize(1.0f);
    g.Color3fv(colour_.data());
    g.Begin(GL_LINE_LOOP);
    for (const auto& c : corners_) g.Vertex3d(c[0], c[1], c[2]);
    g.End();
}

// The box only grows, so the caller must start it from real or inverted limits; without corners it
// stays unchanged.
void StandardCutDisplay::ExtendBounds(double box[4], const double m[16]) const
{
    for (const auto& c : corners_) {
        const double x = static_cast<float>(m[0] * c[0] + m[4] * c[1] + m[8] * c[2] + m[12]);
        const double y = m[1] * c[0] + m[5] * c[1] + m[9] * c[2] + m[13];
        box[0] = std::min(box[0], x);
        box[1] = std::max(box[1], x);
        box[2] = std::min(box[2], y);
        box[3] = std::max(box[3], y);
    }
}

}  // namespace viewdisplay
