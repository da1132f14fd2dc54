// The meshes drawn from their buffers in ViewCore: the part, the binder
// under it, and the mesh check's free edges, free nodes and surfaces over
// the part while the advanced mesh panel is shown.
#include "ViewCore.h"

#include "CDrevantoDoc.h"
#include "DisplayMesh.h"
#include "DisplayRecords.h"
#include "FreeEdgeDisplay.h"
#include "FreeNodeDisplay.h"
#include "PartModel.h"
#include "SurfaceGeometryDrawing.h"

namespace view {

namespace {

// The document's mesh-check switches (free nodes, free edges, shrink, surfaces).
constexpr std::size_t kShowFreeNodes = 0, kShowFreeEdges = 1, kShrink = 2, kShowSurfaces = 3;

// The rvalue parameter lets the caller pass a temporary of either derived type, whose own Draw
// then does the marking. A missing record draws nothing.
void DrawNodes(const gl::GlApi& gl, const NodeMarkerDisplay* record, viewdisplay::NodeListDisplay&& display)
{
    if (!record) return;
    display.nodes = record->nodes;
    display.colour = record->colour;
    display.Draw(gl);
}

}  // namespace

// The document's shrink switch counts only while the advanced mesh panel is shown; other panels
// draw whole elements.
bool ViewCore::ShrinkElements() const { return Panel() == kPanelAdvancedMesh && doc_.m_meshDisplay[kShrink] != 0; }

void ViewCore::DrawPartBuffers(const DisplayMesh& mesh, bool whitePrint)
{
    // If the buffers can't be built, the overlays are left out together with the mesh.
    if (!BufferMesh(part_, mesh)) return;
    if (whitePrint) part_.buffers.SetLineColour(0.0f, 0.0f, 0.0f);
    part_.buffers.Draw(gl_, mesh, Settings(), ShrinkElements());
    // The buffers outlive this drawing, so black lines left set would carry over to the next one
    // on the screen.
    if (whitePrint) part_.buffers.ResetLineColour();
    if (Panel() == kPanelAdvancedMesh && Model()) DrawMeshCheckOverlays(*Model());
}

void ViewCore::DrawBinderBuffers(bool whitePrint)
{
    const PartModel* model = Model();
    if (!model || !Settings().binderShown || !model->m_binderMesh) return;
    const DisplayMesh& mesh = *model->m_binderMesh;
    if (!BufferMesh(binder_, mesh)) return;
    if (whitePrint) binder_.buffers.SetLineColour(0.0f, 0.0f, 0.0f);
    binder_.buffers.Draw(gl_, mesh, Settings(), ShrinkElements());
    if (whitePrint) binder_.buffers.ResetLineColour();
}

void ViewCore::DrawMeshCheckOverlays(PartModel& model)
{
    if (doc_.m_meshDisplay[kShowFreeEdges]) DrawNodes(gl_, model.m_freeEdgeDisplay, viewdisplay::FreeEdgeDisplay());
    if (doc_.m_meshDisplay[kShowFreeNodes]) DrawNodes(gl_, model.m_freeNodeDisplay, viewdisplay::FreeNodeDisplay());
    if (doc_.m_meshDisplay[kShowSurfaces] && model.m_geometry) {
        // Writes to the shared display settings, and the switch stays on after the drawing.
        Settings().drawSurfaces = 1;
        viewdisplay::DrawSurfaceGeometry(gl_, *model.m_geometry, Settings());
    }
}

// Builds the buffers only when the mesh's address, node count or element count differs from the
// last build. A mesh whose nodes move in place with equal counts is taken as unchanged.
bool ViewCore::BufferMesh(BufferedMesh& buffered, const DisplayMesh& mesh)
{
    if (&mesh == buffered.mesh && mesh.GetNodeCount() == buffered.nodes && mesh.GetElementCount() == buffered.elements)
        return true;
    // Cleared before the build, so a failed one is not taken for a match and is tried again at the
    // next call.
    buffered.mesh = nullptr;
    // Build answers with a text that is empty on success.
    if (!buffered.buffers.Build(mesh).empty()) return false;
    buffered.mesh = &mesh;
    buffered.nodes = mesh.GetNodeCount();
    buffered.elements = mesh.GetElementCount();
    return true;
}

}  // namespace view
