/*
 * Draws a list of nodes in one colour. Both Draw methods only choose the primitive, a closed loop
 * or points, and DrawNodes sends the vertices, leaving out null entries.
 */
#include "NodeListDisplay.h"

#include "GlApi.h"
#include "FreeEdgeDisplay.h"
#include "FreeNodeDisplay.h"
#include "QZVNode.h"

namespace viewdisplay {

void NodeListDisplay::DrawNodes(const gl::GlApi& gl, unsigned mode) const
{
    const gl::GlApi& g = gl;
    gl.Color3ub(colour[0], colour[1], colour[2]);
    g.Begin(mode);
    for (const QZVNode* node : nodes)
        if (node) g.Vertex3d(node->GetX(), node->GetY(), node->GetZ());
    g.End();
}

void FreeEdgeDisplay::Draw(const gl::GlApi& gl) const { DrawNodes(gl, GL_LINE_LOOP); }

void FreeNodeDisplay::Draw(const gl::GlApi& gl) const { DrawNodes(gl, GL_POINTS); }

}  // namespace viewdisplay
