// Display rebuilds of the part mesh, the view extents, and the mesh
// operations that panels start.
#include "CDrevantoDoc.h"

#include "AffineTransform.h"
#include "DisplayMesh.h"
#include "DisplaySettings.h"
#include "OptimalTipping.h"
#include "DocMessages.h"
#include "KernelAdapters.h"
#include "PartModel.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVProcessEntity.h"
#include "ResultData.h"
#include "SelectionSet.h"
#include "SurfaceModel.h"

#include <algorithm>
#include <cmath>
#include <exception>

// Takes the box of the finite element part when it has nodes, otherwise that of the surface
// geometry, whose box array holds the three minima and then the three maxima. With neither, the
// former extents stay.
void CDrevantoDoc::ComputeViewExtents()
{
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    if (m_partModel && m_partModel->m_fePart && m_partModel->m_fePart->GetNodeCount() > 0) {
        const QZVPoint3D a = m_partModel->m_fePart->GetBoundingBoxMin(), b = m_partModel->m_fePart->GetBoundingBoxMax();
        lo[0] = a.GetX(), lo[1] = a.GetY(), lo[2] = a.GetZ();
        hi[0] = b.GetX(), hi[1] = b.GetY(), hi[2] = b.GetZ();
    } else if (const SurfaceModel* geometry = m_partModel ? m_partModel->m_geometry : nullptr;
               geometry && geometry->surfaceCount > 0) {
        for (int k = 0; k < 3; ++k) lo[k] = geometry->box[k], hi[k] = geometry->box[k + 3];
    } else {
        return;
    }
    // The depth range follows the largest absolute coordinate, not the size of the box. For x from
    // -10 to 40, y from 0 to 20 and z from -5 to 30 it is 40, so the depth runs from 100 to -100
    // while x and y keep their own limits.
    double largest = 0.0;
    for (int k = 0; k < 3; ++k) largest = std::max({largest, std::fabs(lo[k]), std::fabs(hi[k])});
    m_viewExtents = {lo[0], hi[0], lo[1], hi[1], 2.5 * largest, -2.5 * largest};
}

void CDrevantoDoc::UpdateFormingLimitResults()
{
    PartModel* model = m_partModel.get();
    if (!model || !model->m_results || !model->m_fePart) return;
    // The order matters: margins first, then the forming limit values, and the data range last so
    // that it covers the new values.
    model->ComputeSafetyMargins();
    model->m_results->ComputeFormingLimitValues(*model->m_fePart);
    model->m_results->ComputeDataRange(12);
}

// The part, springback or binder mesh made ready for the view, which refits.
void CDrevantoDoc::UpdateMeshDisplay()
{
    if (m_partModel && m_partModel->m_mesh) {
        m_displaySettings->geometryDisplay = 0;
        m_displaySettings->displayStyle = kStyleWireframe;
    }
    RefreshDisplayOf(m_partModel ? m_partModel->m_mesh : nullptr);
}
void CDrevantoDoc::UpdateSpringbackDisplay() { RefreshDisplayOf(m_partModel ? m_partModel->m_springbackMesh : nullptr); }
void CDrevantoDoc::UpdateBinderDisplay()
{
    // A binder made or read is shown, and the view refitted to take it in.
    if (m_partModel && m_partModel->m_binderMesh && m_displaySettings) m_displaySettings->binderShown = 1;
    RefreshDisplayOf(m_partModel ? m_partModel->m_binderMesh.get() : nullptr);
}

// Shared end of the three display updates. A null mesh is ignored, so the callers need no test,
// and the refit is requested only after the extents are up to date.
void CDrevantoDoc::RefreshDisplayOf(DisplayMesh* mesh)
{
    if (!mesh) return;
    mesh->ComputeElementCentres();
    ComputeViewExtents();
    m_viewRefitRequest = 1;
}

int CDrevantoDoc::FindHoles()
{
    // The selection set's search answers 0 when it found holes.
    m_docFlags[kHolesFound] = FindHolesInMesh() == 0 ? 1 : 0;
    if (m_docFlags[kHolesFound])
        SetStatusText(ShellString(kMsgHolePrompt.id), 0);
    else
        ClearStatusText();
    // Answers 1 when holes were found, unlike the methods here that return 0 for success.
    // RepairMesh ignores the answer and uses the call for its flag and prompt.
    return m_docFlags[kHolesFound];
}

int CDrevantoDoc::RepairMesh()
{
    if (!m_partModel || !m_partModel->m_mesh) return 1;
    // Remembers how many losses were noted before, so that the report below starts with those of
    // this repair: with 3 already listed it begins at index 3.
    const std::size_t first = m_geometryLosses.size();
    try {
        std::vector<MeshPiece> dropped;
        // A nonzero answer is turned into an exception so that both kinds of failure end in the
        // same message and return value.
        if (m_partModel->RepairMesh(m_repairSettings, m_checkCounts, dropped) != 0) throw QZVExceptionInput("repair");
        NoteDroppedPieces(dropped);
        FindHoles();
        UpdateMeshDisplay();
        TakeNewMesh();
    } catch (const std::exception&) {
        ShowDocMessage(*this, kMsgRepairFailed);
        return 1;
    }
    ShowGeometryLosses(first, DocumentUi::kWarning);
    m_state[kMeshCheckedOnLoad] = 1;
    return 0;
}

// The thickness is written in every case: 0 without a material, and the small value itself when it
// lies below 0.0001. Callers must therefore look at the return value, which is 1 in both cases.
int CDrevantoDoc::GetMaterialThickness(float& thickness)
{
    const QZVMaterial* first = m_partModel ? m_partModel->GetMaterial(0) : nullptr;
    thickness = first ? static_cast<float>(first->m_thickness) : 0.0f;
    if (!first || thickness < 0.0001f) {
        ShowDocMessage(*this, kMsgNoMaterial);
        return 1;
    }
    return 0;
}

void CDrevantoDoc::ShowConditionPrompt()
{
    const int type = m_activeEntity ? m_activeEntity->GetType() : 0;
    const DocMessage* prompt = nullptr;
    if (type == QZV_ENTITY_DRAW_BEAD || type == QZV_ENTITY_PRESSURE_PAD) {
        if (m_pickMode == 0) prompt = &kMsgPickPoints;
        if (m_pickMode == 1) prompt = &kMsgPickDeletePoints;
        if (m_pickMode == 2) prompt = &kMsgPickMovePoint;
    } else if (type == QZV_ENTITY_CONSTRAINT || type == QZV_ENTITY_SPRINGBACK_CONSTRAINT) {
        if (m_pickMode == 0 || m_pickMode == 6 || m_pickMode == 7) prompt = &kMsgPickPoints;
        if (m_pickMode == 1) prompt = &kMsgPickDeletePoints;
    }
    // A kind or mode without a prompt sets an empty text, which removes the prompt of the previous
    // mode.
    SetStatusText(prompt ? ShellString(prompt->id) : std::string(), 0);
}

void CDrevantoDoc::OrientOptimal()
{
    if (!m_partModel || !m_partModel->m_mesh) return;
    AffineTransform frame;
    int flags[2] = {0, 0};
    int undercuts = 0;
    double undercutAngle = 0.0;
    try {
        // Only the frame is used afterwards; the flags and undercut values are taken because Solve
        // fills them. An exception leaves the part's orientation as it was.
        OptimalTipping(*m_partModel->m_mesh).Solve(frame, flags, undercuts, undercutAngle);
    } catch (const std::exception& e) {
        if (m_ui) m_ui->MessageBox(e.what(), DocumentUi::kError);
        return;
    }
    // The frame's third row is the draw direction in the part's coordinates.
    OrientToDirection(frame.Get(2, 0), frame.Get(2, 1), frame.Get(2, 2));
}
