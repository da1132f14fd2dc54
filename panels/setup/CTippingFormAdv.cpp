/*
 * Adds a symmetry plane to the orientation panel: nodes picked in the view define it, and applying
 * it turns the part until the fitted plane normal matches that of the chosen target plane. The
 * buttons set a pick mode and hand the symmetry entity to the document, which reports later picks
 * through TakeEntityChanged. OnIdleUpdateCmdUI polls that report and brings the buttons up to
 * date. Most handlers get the entity from ActiveSymmetry and take null as "no symmetry active".
 * The turn itself ends in the base panel's FinishOrientationChange.
 */
#include "CTippingFormAdv.h"

#include "BoundaryPolylines.h"
#include "CDrevantoDoc.h"
#include "DisplayMesh.h"
#include "PartModel.h"
#include "PartModelRotation.h"
#include "PartRotation.h"
#include "Polyline.h"
#include "QZVProcessEntityList.h"
#include "QZVSymmetry.h"
#include "RigidTransforms.h"
#include "SetupResources.h"
#include "SymmetryPlane.h"

#include "UiDataExchange.h"
#include "UiMessageBox.h"
#include "UiTypes.h"

using namespace setup;

namespace {

constexpr int kSymmetryType = 14;
// Indices into both kSymmetryIds and m_symmetryButtons, so the two orders must agree. kAdd,
// kDelete and kDeleteAll have to stay consecutive, as OnInitialUpdate reaches them as kAdd + i.
enum { kCheck, kApply, kAdd, kDelete, kDeleteAll };
constexpr int kSymmetryIds[5] = {1372, 1292, 2125, 2127, 2131};

}  // namespace

CTippingFormAdv::CTippingFormAdv() : CTippingForm(187)
{
    OnCommand(1372, [this] { OnSymmetryCheck(); });
    OnCommand(1292, [this] { OnApplySymmetry(); });
    OnCommand(2125, [this] { OnAddSymmetryPoints(); });
    OnCommand(2127, [this] { OnDeleteSymmetryPoints(); });
    OnCommand(2131, [this] { OnDeleteAllSymmetryPoints(); });
}

void CTippingFormAdv::DoDataExchange(ui::DataExchange& dx)
{
    CTippingForm::DoDataExchange(dx);
    for (int i = 0; i < 5; ++i)
        ui::DDX_Control(dx, kSymmetryIds[i], m_symmetryButtons[static_cast<std::size_t>(i)]);
    // The base exchange stops at the first bad field. This second pass finds that text restored
    // and goes on to the fields behind it: after a bad angle, it is here that 1303, 1285 and 1287
    // are parsed.
    ValidateInputs();
}

// Null without a document, model or entity list, while the symmetry type is inactive, or when the
// entity is of another class. The pointer belongs to the model and is fetched anew for each use.
QZVSymmetry* CTippingFormAdv::ActiveSymmetry() const
{
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    if (!model || !model->m_entities || !model->m_entities->IsActive(kSymmetryType))
        return nullptr;
    return dynamic_cast<QZVSymmetry*>(model->GetSymmetryEntity());
}

void CTippingFormAdv::OnInitialUpdate()
{
    CTippingForm::OnInitialUpdate();
    m_symmetryButtons[kCheck].SetupIconPairFrameless(272, 273);
    m_symmetryButtons[kCheck].SetChecked(ActiveSymmetry() != nullptr);
    const int icons[3] = {250, 251, 252};
    const int tips[3] = {IDS_ADD_POINT, IDS_DELETE_POINT, IDS_DELETE_ALL_POINTS};
    for (int i = 0; i < 3; ++i) {
        SkinButton& b = m_symmetryButtons[static_cast<std::size_t>(kAdd + i)];
        b.LoadIcons(icons[i], icons[i]);
        b.ShiftColor(0, 30);
        b.SetTooltip(tips[i]);
        b.SetTransparent();
    }
    m_symmetryButtons[kApply].SetupBitmap(255);
    EnableSymmetryControls(true);
}

void CTippingFormAdv::OnDrawBackground(const QImage& picture)
{
    for (SkinButton& b : m_symmetryButtons)
        if (b.parentWidget())
            b.CaptureBackground(&picture);
}

// Adding points needs only an active symmetry, whereas deleting and applying need a valid one.
// Passing false gives a null symmetry and so switches all four off.
void CTippingFormAdv::EnableSymmetryControls(bool enable)
{
    const QZVSymmetry* symmetry = enable ? ActiveSymmetry() : nullptr;
    const bool valid = symmetry && symmetry->IsValid();
    EnableDlgItem(2125, symmetry != nullptr);
    EnableDlgItem(2127, valid);
    EnableDlgItem(2131, valid);
    EnableDlgItem(1292, valid);
}

// The button already shows its new state when this runs, so a checked button means "switch on".
void CTippingFormAdv::OnSymmetryCheck()
{
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    SkinButton& check = m_symmetryButtons[kCheck];
    if (check.IsChecked()) {
        QZVProcessEntity* entity = model ? model->GetSymmetryEntity() : nullptr;
        if (entity) {
            entity->SetActive(true);
            EnableSymmetryControls(true);
        } else {
            // There is no entity to activate, so the check mark is taken back.
            check.SetChecked(false);
        }
    } else {
        // The entity is used without a null test here, so the count has to show first that one
        // exists.
        if (model && model->m_entities && model->m_entities->Count(kSymmetryType) > 0)
            model->GetSymmetryEntity()->SetActive(false);
        EnableSymmetryControls(false);
    }
    if (doc) {
        doc->MarkConditionsChanged();
        doc->UpdateAllViews(99);
    }
}

// Adding and deleting exclude each other, so switching one on releases the other. Switching off
// sets mode 5 in the panel and in the document. The flag leaves the button update to the next idle
// pass.
void CTippingFormAdv::OnAddSymmetryPoints()
{
    CDrevantoDoc* doc = Doc();
    SkinButton& add = m_symmetryButtons[kAdd];
    if (add.IsChecked()) {
        m_pickMode = 0;
        m_symmetryButtons[kDelete].SetChecked(false);
        if (doc && ActiveSymmetry())
            doc->SetActiveEntity(ActiveSymmetry(), 0);
    } else {
        m_pickMode = 5;
        if (doc)
            doc->m_pickMode = 5;
    }
    m_refreshPending = 1;
}

void CTippingFormAdv::OnDeleteSymmetryPoints()
{
    CDrevantoDoc* doc = Doc();
    SkinButton& remove = m_symmetryButtons[kDelete];
    if (remove.IsChecked()) {
        m_pickMode = 1;
        m_symmetryButtons[kAdd].SetChecked(false);
        if (doc && ActiveSymmetry())
            doc->SetActiveEntity(ActiveSymmetry(), 1);
    } else {
        m_pickMode = 5;
        if (doc)
            doc->m_pickMode = 5;
    }
    m_refreshPending = 1;
}

// Empties the symmetry but keeps the entity active, so new points can be added at once. The
// buttons are set directly here, without waiting for an idle pass.
void CTippingFormAdv::OnDeleteAllSymmetryPoints()
{
    CDrevantoDoc* doc = Doc();
    m_pickMode = 3;
    EnableDlgItem(2125, true);
    m_symmetryButtons[kAdd].SetChecked(false);
    EnableDlgItem(2127, false);
    EnableDlgItem(2131, false);
    EnableDlgItem(1292, false);
    if (QZVSymmetry* symmetry = ActiveSymmetry(); symmetry && symmetry->IsValid()) {
        symmetry->Reset();
        if (Polyline* line = symmetry->GetPolyline())
            line->DetachAllPoints();
    }
    if (doc) {
        doc->MarkConditionsChanged();
        doc->UpdateAllViews(99);
    }
}

void CTippingFormAdv::SymmetryFailed() { ui::AfxMessageBox(IDS_SYMMETRY_FAILED, ui::MB_ICONWARNING); }

// Fits a plane to the picked nodes, turns the part so that the fitted normal meets the target
// normal, then gathers the symmetry nodes again on the turned mesh. Without a valid symmetry only
// the two pick buttons are released.
void CTippingFormAdv::OnApplySymmetry()
{
    m_symmetryButtons[kAdd].SetChecked(false);
    m_symmetryButtons[kDelete].SetChecked(false);
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    QZVSymmetry* symmetry = ActiveSymmetry();
    if (!model || !model->m_mesh || !symmetry || !symmetry->IsValid())
        return;
    {
        ui::WaitCursor wait;
        int plane = 0;
        QZVPoint3D normal;
        // Nonzero means that no plane was found. This is tested before the backup and the turn, so
        // the mesh is still unchanged when the message appears.
        if (FitSymmetryPlane(symmetry, plane, normal) != 0) {
            SymmetryFailed();
            return;
        }
        QZVPoint3D target;
        SymmetryPlaneNormal(plane, target);
        double rotation[9];
        RotationBetween(normal, target, rotation);
        // Saved before the turn, while the mesh still has its old coordinates.
        doc->BackupMesh();
        UpdateData(true);
        PartModelRotation part(*model);
        RotatePartModel(part, rotation);
        model->m_mesh->OrientConsistently();
        model->UpdatePartFromMesh();
        // These steps need the turned mesh, so they cannot move above the rotation. They run from
        // left to right, and the first nonzero result skips the rest.
        if (CollectSymmetryPlaneNodes(symmetry, plane) != 0 || RebuildEntityPolyline(symmetry) != 0 ||
            SetSymmetryPlane(symmetry, plane) != 0) {
            SymmetryFailed();
            return;
        }
    }
    doc->MarkConditionsChanged();
    FinishOrientationChange();
}

// A button handler sets the flag itself and is served on the next idle pass. A pick takes two: the
// first pass fetches the document's report and sets the flag, the second does the refresh.
void CTippingFormAdv::OnIdleUpdateCmdUI()
{
    CTippingForm::OnIdleUpdateCmdUI();
    CDrevantoDoc* doc = Doc();
    if (!m_refreshPending) {
        // A pick in the view changed an entity: the next idle pass refreshes.
        if (doc && doc->TakeEntityChanged())
            m_refreshPending = 1;
        return;
    }
    EnableSymmetryControls(true);
    // Hands the entity to the document again with the current pick mode, so that picking can go on
    // after a change; in mode 5 nothing is being picked and the document is left alone.
    if (QZVSymmetry* symmetry = ActiveSymmetry(); symmetry && doc && m_pickMode != 5)
        doc->SetActiveEntity(symmetry, m_pickMode);
    m_refreshPending = 0;
}
