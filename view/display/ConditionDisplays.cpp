// Drawing of the condition entities' displays: blank holder, draw bead,
// pressure pad, constraints and symmetry.
#include "BlankHolderDisplay.h"
#include "BoundaryFunctions.h"
#include "ConstraintDisplay.h"
#include "GlApi.h"
#include "DrawBeadDisplay.h"
#include "Polyline.h"
#include "PressurePadDisplay.h"
#include "QZVBlankHolder.h"
#include "QZVConstraint.h"
#include "QZVElement.h"
#include "QZVElementPointValues.h"
#include "QZVFEModel.h"
#include "QZVNodalConstraint.h"
#include "QZVNode.h"
#include "QZVPressurePad.h"
#include "QZVSymmetry.h"
#include "SpringbackConstraintDisplay.h"
#include "SymmetryDisplay.h"

#include <cmath>

namespace viewdisplay {

namespace {

// The braces of a GL batch stay with the caller: this sends one vertex and needs an open Begin.
void Vertex(const gl::GlApi& g, const QZVPoint3D& p) { g.Vertex3d(p.GetX(), p.GetY(), p.GetZ()); }

// The constraint picture: a line from every constrained node along its
// offset, and a point at the node.
void DrawConstraintVectors(const gl::GlApi& gl, const QZVConstraint& c, QZVFEModel* part, bool displacementsOnly)
{
    const int mode = c.GetMode();
    // With displacementsOnly, a mode other than 0 leaves here, before any GL state is changed.
    if (displacementsOnly && mode != 0) return;
    const gl::GlApi& g = gl;
    g.Enable(GL_DEPTH_TEST);
    gl.Color3ub(150, 200, 225);
    g.LineWidth(1.0f);
    g.PointSize(3.0f);
    for (const QZVNodalConstraint* record : c.GetConstraints()) {
        const QZVNode* node = record ? record->GetNode() : nullptr;
        if (!node) continue;
        QZVPoint3D offset;
        // An axis that is switched off adds 0: displacements 5, 2 and 3 with the second one off
        // give the offset (5, 0, 3).
        if (mode == 0) {
            offset = QZVPoint3D(c.IsDisplacementOn(0) ? c.GetDisplacement(0) : 0.0,
                                c.IsDisplacementOn(1) ? c.GetDisplacement(1) : 0.0,
                                c.IsDisplacementOn(2) ? c.GetDisplacement(2) : 0.0);
        } else if (mode == 8) {
            // m_direction is an angle in radians in the xy plane: direction 0 and magnitude 10
            // give (10, 0, 0).
            offset = QZVPoint3D(std::cos(c.m_direction) * c.m_magnitude, std::sin(c.m_direction) * c.m_magnitude, 0.0);
        } else if (mode == 4 || mode == 12) {
            // The offset needs the part's boundary normal; without a part, or without a normal for
            // this node, the node is skipped together with its point.
            const QZVPoint3D* normal = part ? part->GetBoundaryNormal(node) : nullptr;
            if (!normal) continue;
            offset = *normal * c.GetDisplayLength();
        } else {
            continue;
        }
        // Lines and points go into separate batches, as glBegin fixes the primitive type until
        // glEnd.
        g.Begin(GL_LINES);
        Vertex(g, *node);
        Vertex(g, *node + offset);
        g.End();
        g.Begin(GL_POINTS);
        Vertex(g, *node);
        g.End();
    }
    g.Disable(GL_DEPTH_TEST);
}

}  // namespace

// Draws the line with its markers and then, for a holder with force and a given part, a stippled
// fringe: from the boundary node nearest to each line point a stroke along the node's normal, with
// successive tips joined.
void BlankHolderDisplay::Draw(const gl::GlApi& gl, QZVFEModel* part, const bool*, const bool* dark) const
{
    if (!line_ || line_->GetPointCount() == 0) return;
    DrawLineAndMarkers(gl, 0.0, &kAllSegments);
    const auto* holder = dynamic_cast<const QZVBlankHolder*>(entity_);
    if (!holder || holder->GetForce() <= 0.00001 || !part) return;
    const gl::GlApi& g = gl;
    const double pixel = PixelSize(gl);
    // The factor grows with the force and is scaled by the pixel size: 0 per cent gives 10 pixels,
    // 50 per cent gives 60.
    const double length = (holder->GetForcePercent() + 10.0) * pixel;
    const bool highlighted = (line_->GetDisplayState() & 2) != 0;
    // A null dark pointer counts as not dark.
    if (dark && *dark)
        highlighted ? g.Color3f(0.596f, 0.596f, 0.0f) : g.Color3f(0.392f, 0.392f, 0.0f);
    else
        highlighted ? g.Color3f(0.925f, 0.925f, 0.0f) : g.Color3f(1.0f, 1.0f, 0.765f);
    g.LineWidth(1.25f);
    gl.LineStipple(1, 0xCCCC);
    g.Enable(GL_LINE_STIPPLE);
    bool first = true;
    QZVPoint3D previousTip;
    for (int i = 0; i < line_->GetPointCount(); ++i) {
        const QZVNode* anchor = FindNearestBoundaryNode(part, *line_->GetPoint(i));
        if (!anchor) continue;
        const QZVPoint3D* normal = part->GetBoundaryNormal(anchor);
        // Without a normal the tip falls on the node itself: the stroke has no length, but the tip
        // is still joined to its neighbours.
        const QZVPoint3D tip = normal ? *anchor + *normal * length : QZVPoint3D(*anchor);
        // The marker sets the polygon mode and opens its own batch, so it must come before Begin;
        // it takes the current colour.
        DrawPointMarker(gl, anchor->GetX(), anchor->GetY(), anchor->GetZ(), pixel);
        g.Begin(GL_LINES);
        Vertex(g, *anchor);
        Vertex(g, tip);
        // Line points without a boundary node are passed over, so the join goes back to the last
        // tip found. The last tip is not joined to the first, even when the line is closed.
        if (!first) {
            Vertex(g, previousTip);
            Vertex(g, tip);
        }
        g.End();
        previousTip = tip;
        first = false;
    }
    // Width and stipple are context state; left as they are, they would carry over into whatever
    // is drawn next.
    g.LineWidth(1.0f);
    g.Disable(GL_LINE_STIPPLE);
}

void DrawBeadDisplay::Draw(const gl::GlApi& gl, QZVFEModel*, const bool*, const bool*) const
{
    DrawLineAndMarkers(gl, 0.0, &kAllSegments);
}

void PressurePadDisplay::Draw(const gl::GlApi& gl, QZVFEModel*, const bool*, const bool*) const
{
    DrawLineAndMarkers(gl, 0.0, &kAllSegments);
    const auto* pad = dynamic_cast<const QZVPressurePad*>(entity_);
    if (!pad || !pad->IsValid()) return;
    const gl::GlApi& g = gl;
    // Half the highest pressure, 30349, gives 7.5 pixels; the lower limit of one pixel keeps a
    // stroke at very low pressure.
    const double pixel = PixelSize(gl);
    // 15 pixels at the highest pad pressure (60698).
    const double length = std::max(15.0 * pixel * pad->GetPressure() * 0.000016475007413753334, pixel);
    g.Enable(GL_DEPTH_TEST);
    gl.Color3ub(150, 200, 225);
    g.LineWidth(1.5f);
    g.PointSize(1.5f);
    for (const QZVElementPointValues* record : pad->GetElementValues()) {
        QZVElement* element = record ? record->GetElement() : nullptr;
        if (!element) continue;
        // A normal of nearly zero length is taken as not computed yet, so it is computed here
        // before it is read.
        if (element->GetNormal().Length() <= 0.00001) element->ComputeNormal();
        const QZVPoint3D normal = element->GetNormal();
        // The smaller count keeps the index valid both in the record and in the element.
        const int points = std::min(record->GetIntegrationPointCount(), element->GetIntegrationPointCount());
        for (int i = 0; i < points; ++i) {
            // A point is drawn where the record holds exactly 1; other values leave it out.
            if (record->GetValue(i) != 1) continue;
            const QZVPoint3D at = element->GetIntegrationPoint(i);
            g.Begin(GL_LINES);
            Vertex(g, at);
            Vertex(g, at + normal * length);
            g.End();
            g.Begin(GL_POINTS);
            Vertex(g, at);
            g.End();
        }
    }
    g.Disable(GL_DEPTH_TEST);
}

void ConstraintDisplay::Draw(const gl::GlApi& gl, QZVFEModel* part, const bool*, const bool*) const
{
    DrawLineAndMarkers(gl, 0.0, &kAllSegments);
    const auto* constraint = dynamic_cast<const QZVConstraint*>(entity_);
    if (constraint && constraint->IsValid()) DrawConstraintVectors(gl, *constraint, part, false);
}

// Same as the constraint display except for the last argument: constraints of a mode other than 0
// show just their line and markers.
void SpringbackConstraintDisplay::DrawWithDisplacements(const gl::GlApi& gl, QZVFEModel* part, const bool*) const
{
    DrawLineAndMarkers(gl, 0.0, &kAllSegments);
    const auto* constraint = dynamic_cast<const QZVConstraint*>(entity_);
    if (constraint && constraint->IsValid()) DrawConstraintVectors(gl, *constraint, part, true);
}

// Draws no connecting line, just markers at the user vertices whose marker bit 1 is set.
void SymmetryDisplay::Draw(const gl::GlApi& gl, QZVFEModel*, const bool*, const bool*) const
{
    if (!line_) return;
    // DrawPointMarker reaches 2 x size to each side, so 1.5 pixels here give squares 6 pixels
    // wide.
    const double size = 1.5 * PixelSize(gl);
    if (size <= 0.00001) return;
    SetColour(gl, vertexColour);
    for (int i = 0; i < line_->GetPointCount(); ++i) {
        const PolylinePoint& p = *line_->GetPoint(i);
        if (p.IsVertex() && (p.marker & 1)) DrawPointMarker(gl, p.GetX(), p.GetY(), p.GetZ(), size);
    }
}

}  // namespace viewdisplay
