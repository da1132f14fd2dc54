// Orientation commands of the document (draw direction, angles, the
// position as read) and the picks of the springback positioning.
#include "CDrevantoDoc.h"

#include "AffineTransform.h"
#include "DirectionTipping.h"
#include "DisplayMesh.h"
#include "DocumentUi.h"
#include "SceneRenderer.h"
#include "PartModel.h"
#include "PartModelRotation.h"
#include "PartRotation.h"
#include "QZVFEModel.h"
#include "QZVMappedPointTable.h"
#include "QZVNode.h"
#include "QZVProcessEntityList.h"
#include "QZVSymmetry.h"
#include "SurfaceModel.h"
#include "SymmetryDirectionTipping.h"
#include "UndercutElements.h"
#include "Vec.h"

#include <cmath>
#include <exception>
#include <string>

namespace {

// Turns the part model as a whole and keeps a copy of the state before the turn. The three
// orientation commands need a mesh, run inside RunRotation and call BackupMesh before they change
// anything; an active symmetry then limits, stops or is switched off by the turn. The rotation
// goes to the model through PartModelRotation, after which the part is refreshed from the mesh and
// the views are redrawn. Springback picks take a separate path: a stored mode decides what the
// node nearest to the picked point is used for.
constexpr int kSymmetry = 14;

// The symmetry entity that constrains the orientation: null, with found
// false, when the model has no active and valid one.
QZVSymmetry* ActiveSymmetry(PartModel& model, bool& found)
{
    QZVProcessEntityList* list = model.GetEntities();
    found = list->HasActiveValid(kSymmetry);
    if (!found)
        return nullptr;
    // The first active and valid entity of the type decides. If it does not cast to QZVSymmetry
    // the result is null while found stays true, so callers must test the pointer as well as the
    // flag.
    for (QZVProcessEntity* e : list->GetEntities())
        if (e && e->GetType() == kSymmetry && e->IsActive() && e->IsValid())
            return dynamic_cast<QZVSymmetry*>(e);
    return nullptr;
}

}  // namespace

// Keeps one level of backup: the previous one is dropped before the mesh, orientation matrix,
// entities and condition lines are stored. It must run before the change, or the copy would hold
// the turned mesh.
void CDrevantoDoc::BackupMesh()
{
    if (!m_partModel)
        return;
    // A change of the mesh follows (holes closed, an offset, a turn): the deck holds the mesh.
    MarkDeckEdited();
    DeleteMeshBackup();
    if (m_partModel->m_mesh)
        m_meshBackup = std::make_unique<DisplayMesh>(*m_partModel->m_mesh);
    m_meshBackupOrientation = m_partModel->m_orientationMatrix;
    m_partModel->DeleteEntityBackup();
    m_partModel->BackupEntities();
    m_partModel->BackupConditionLines();
}

// Drops the geometry backup along with the mesh backup, so after BackupMesh no older geometry copy
// is left beside the new mesh copy.
void CDrevantoDoc::DeleteMeshBackup()
{
    m_meshBackup.reset();
    m_geometryBackup.reset();
}

// Needs a model with a mesh, which the calling commands have tested. The elements are oriented
// first because the part is then updated from the mesh.
void CDrevantoDoc::FinishRotation()
{
    m_partModel->m_mesh->OrientConsistently();
    m_partModel->UpdatePartFromMesh();
    // The whole-mesh renderer is rebuilt from the moved mesh at the next display.
    m_renderer.reset();
    m_viewRefitRequest = 1;
    m_viewResetRequest = 1;
    UpdateAllViews(0);
}

// Runs one rotation command; an exception is reported and drops the backups.
template <class Command>
static void RunRotation(CDrevantoDoc& doc, Command command)
{
    // Declared outside the try so that both handlers fill the same text and share the report and
    // clean-up below; a command that succeeds returns before reaching them.
    std::string error;
    try {
        command();
        return;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (int code) {
        error = "Fehler " + std::to_string(code);
    }
    if (doc.GetUi())
        doc.GetUi()->MessageBox(error, DocumentUi::kError);
    doc.DeleteMeshBackup();
    if (doc.m_partModel)
        doc.m_partModel->DeleteEntityBackup();
}

void CDrevantoDoc::OrientToDirection(double x, double y, double z)
{
    if (!m_partModel || !m_partModel->m_mesh)
        return;
    RunRotation(*this, [&] {
        const double length = std::sqrt(x * x + y * y + z * z);
        // Scaled to unit length, so (0, 0, 5) becomes (0, 0, 1). A zero vector is passed on as it
        // is, to avoid dividing by zero.
        const Vec direction = length != 0.0 ? Vec(x / length, y / length, z / length) : Vec(x, y, z);
        BackupMesh();
        bool found = false;
        const QZVSymmetry* symmetry = ActiveSymmetry(*m_partModel, found);
        AffineTransform frame;
        int flags[2] = {0, 0};
        int undercuts = 0;
        double undercutAngle = 0.0;
        if (found) {
            // A null symmetry counts as kind 0 and ends the command without a turn, like any kind
            // other than 1 and 2.
            const int kind = symmetry ? symmetry->GetSymmetryPlane() : 0;
            if (kind != 1 && kind != 2)
                return;
            // Plane through the origin given by its normal: kind 1 is y = 0 with normal (0, 1, 0),
            // kind 2 is x = 0 with normal (1, 0, 0).
            PlaneEquation plane(kind == 2 ? 1.0 : 0.0, kind == 1 ? 1.0 : 0.0, 0.0, 0.0);
            SymmetryDirectionTipping(*m_partModel->m_mesh, direction, plane).Solve(frame, flags, undercuts,
                                                                                  undercutAngle);
        } else {
            DirectionTipping(*m_partModel->m_mesh, direction).Solve(frame, flags, undercuts, undercutAngle);
        }
        double rotation[9];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                rotation[3 * r + c] = frame.Get(r, c);
        PartModelRotation part(*m_partModel);
        RotatePartModel(part, rotation);
        FinishRotation();
        // The frame's third row is the draw direction; a zero row turned nothing.
        // The undercut is counted on the turned mesh, as the orientation panel
        // counts it, so that both name one number.
        const double dx = frame.Get(2, 0), dy = frame.Get(2, 1), dz = frame.Get(2, 2);
        // The squared length is 1 for a unit row and 0 for a zero row, so 0.5 separates the two
        // despite rounding. With a zero row the stored draw direction stays as it was.
        if (dx * dx + dy * dy + dz * dz > 0.5)
            m_drawDirection = {true, dx, dy, dz, CountUndercutElements(*m_partModel->m_mesh)};
    });
}

void CDrevantoDoc::RotateByAngles(double a, double b, double c)
{
    if (!m_partModel || !m_partModel->m_mesh)
        return;
    RunRotation(*this, [&] {
        constexpr double kRadians = 0.017453292519943295;
        // The angles arrive in degrees; the limit below is compared in radians.
        a *= kRadians;
        b *= kRadians;
        c *= kRadians;
        BackupMesh();
        bool found = false;
        const QZVSymmetry* symmetry = ActiveSymmetry(*m_partModel, found);
        if (found) {
            const int kind = symmetry ? symmetry->GetSymmetryPlane() : 0;
            if (kind != 1 && kind != 2)
                return;
            // A rotation may not leave the symmetry plane: y = 0 keeps the turn
            // about y, x = 0 the turn about x.
            if (kind == 1)
                a = c = 0.0;
            else
                b = c = 0.0;
        }
        // Tested after the symmetry has removed angles: with kind 1, a = 10 and b = 0 leave a sum
        // of 0 and nothing is turned.
        if (std::abs(a) + std::abs(b) + std::abs(c) < 0.00001)
            return;
        const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                     sc = std::sin(c);
        // Stored row by row, with a, b and c the angles about x, y and z. For a = b = 0 and c = 90
        // degrees the rows are (0, 1, 0), (-1, 0, 0), (0, 0, 1).
        double rotation[9] = {cb * cc, cb * sc, -sb,
                              sa * sb * cc - ca * sc, sa * sb * sc + ca * cc, sa * cb,
                              ca * sb * cc + sa * sc, ca * sb * sc - sa * cc, ca * cb};
        PartModelRotation part(*m_partModel);
        RotatePartModel(part, rotation);
        FinishRotation();
    });
}

void CDrevantoDoc::ResetOrientation()
{
    if (!m_partModel || !m_partModel->m_mesh)
        return;
    RunRotation(*this, [&] {
        BackupMesh();
        bool found = false;
        QZVSymmetry* symmetry = ActiveSymmetry(*m_partModel, found);
        if (found) {
            if (!symmetry)
                return;
            // The symmetry is switched off rather than limiting the way back, as it does for the
            // other two commands.
            symmetry->SetActive(false);
        }
        PartModelRotation part(*m_partModel);
        part.UndoTransform();
        m_partModel->m_mesh->OrientConsistently();
        m_partModel->UpdatePartFromMesh();
        // The mapped points are brought up to date from the part, so this follows
        // UpdatePartFromMesh; empty table entries are skipped.
        for (QZVMappedPointTable* table : m_partModel->m_mappedPoints)
            if (table)
                UpdateMappedPoints(m_partModel->m_fePart, table);
        m_renderer.reset();
        m_viewRefitRequest = 1;
        m_viewResetRequest = 1;
        UpdateAllViews(0);
    });
}

// The mode is stored unchecked; PickSpringbackPoint ignores values other than 0, 1 and 2.
void CDrevantoDoc::SetSpringbackPickMode(int mode)
{
    if (m_ui)
        m_ui->CancelViewMode();
    m_springbackPickMode = mode;
}

void CDrevantoDoc::PickSpringbackPoint(int x, int y)
{
    if (!m_partModel || !m_partModel->m_fePart)
        return;
    DeleteMeshBackup();
    // The springback mesh takes precedence for picking when there is one.
    DisplayMesh* mesh = m_partModel->m_springbackMesh ? m_partModel->m_springbackMesh : m_partModel->m_mesh;
    if (!mesh)
        return;
    mesh->ProjectToScreen(m_viewState);
    double point[3];
    if (mesh->PickSurfacePoint(x, y, m_viewState, point) <= 0)
        return;
    // The pick snaps to a node of the part, so the modes below work with node positions and not
    // with the raw surface point.
    const QZVNode* node = m_partModel->m_fePart->FindNearestNode(QZVPoint3D(point[0], point[1], point[2]));
    if (!node)
        return;
    const QZVPoint3D& p = node->GetPosition();
    switch (m_springbackPickMode) {
    case 0: {
        auto added = std::make_unique<QZVPoint3D>(p);
        // Ownership passes on a return of 0; otherwise the unique_ptr still frees the point.
        if (m_partModel->AddAlignmentPoint(added.get()) == 0)
            added.release();  // the model owns an added point
        break;
    }
    case 1:
        m_partModel->RemoveAlignmentPointAt(p.GetX(), p.GetY(), p.GetZ());
        break;
    case 2:
        m_partModel->m_rotationCentre = p;
        break;
    default:
        break;
    }
}
