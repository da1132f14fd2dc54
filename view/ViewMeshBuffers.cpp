// The meshes drawn from their buffers in ViewCore: the part and the binder
// under it.
#include "ViewCore.h"

#include "CDrevantoDoc.h"
#include "DisplayMesh.h"
#include "PartModel.h"

namespace view {

void ViewCore::DrawPartBuffers(const DisplayMesh& mesh, bool whitePrint)
{
    if (!BufferMesh(part_, mesh)) return;
    if (whitePrint) part_.buffers.SetLineColour(0.0f, 0.0f, 0.0f);
    part_.buffers.Draw(gl_, mesh, Settings(), false);
    if (whitePrint) part_.buffers.ResetLineColour();
}

void ViewCore::DrawBinderBuffers(bool whitePrint)
{
    const PartModel* model = Model();
    if (!model || !Settings().binderShown || !model->m_binderMesh) return;
    const DisplayMesh& mesh = *model->m_binderMesh;
    if (!BufferMesh(binder_, mesh)) return;
    if (whitePrint) binder_.buffers.SetLineColour(0.0f, 0.0f, 0.0f);
    binder_.buffers.Draw(gl_, mesh, Settings(), false);
    if (whitePrint) binder_.buffers.ResetLineColour();
}

bool ViewCore::BufferMesh(BufferedMesh& buffered, const DisplayMesh& mesh)
{
    if (&mesh == buffered.mesh && mesh.GetNodeCount() == buffered.nodes && mesh.GetElementCount() == buffered.elements)
        return true;
    buffered.mesh = nullptr;
    if (!buffered.buffers.Build(mesh).empty()) return false;
    buffered.mesh = &mesh;
    buffered.nodes = mesh.GetNodeCount();
    buffered.elements = mesh.GetElementCount();
    return true;
}

}  // namespace view
