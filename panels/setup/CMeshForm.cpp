/*
 * Runs the panel that sets the element sizes of a part, meshes it, fills cut-outs and shifts the
 * mesh along its normals. The panel keeps sizes and offsets in inches; text in the edits is in the
 * document's units and is converted in DoDataExchange, through which each UpdateData call passes.
 * The idle handler reads the edits and copies changed sizes to the part model. Meshing and
 * offsetting each raise a member flag that changes what this exchange reads and checks, so the
 * flags must be set before UpdateData and dropped on the way out. Button states follow the
 * document's mesh and hole flags, which the operations here change.
 */
#include "CMeshForm.h"

#include "CDrevantoDoc.h"
#include "DisplayMesh.h"
#include "DisplaySettings.h"
#include "DocMessages.h"
#include "DocumentUi.h"
#include "LightingOptions.h"
#include "PanelHost.h"
#include "PartModel.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVProcessEntityList.h"
#include "Registry.h"
#include "SetupResources.h"
#include "SurfaceModel.h"

#include "UiDataExchange.h"
#include "UiDocView.h"
#include "UiError.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"
#include "UiTypes.h"
#include "UnitFactors.h"

#include <QApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <system_error>

using namespace setup;

namespace {

constexpr int kNoMaterial = 62812;  // "Bitte erst ein Material auswählen!"
constexpr int kNoMemory = 62802;

// Button slots in member order.
enum Slot { kTitle, kNext, kBack, kUnit1, kUnit2, kUnit3, kUnit4, kCloseAll, kMeshButton, kReset, kCloseCutout, kOffset };
// Indexed by Slot: DoDataExchange binds m_buttons[i] to kButtonIds[i], so a new button needs its
// entry at the same position in both lists.
constexpr std::array<int, 12> kButtonIds = {271, 1300, 1301, 1275, 1276, 1277, 1278, 1253, 1271, 1270, 1272, 1274};

// Unit code 1 means inches; any other code is treated as millimetres.
double ToDisplay(int units) { return units == 1 ? 1.0 : kestor::kMillimetresPerInch; }
double FromDisplay(int units) { return units == 1 ? 1.0 : kestor::kInchesPerMillimetre; }

// "%f" with the decimals cut to the given number (not rounded).
QString CutDecimals(double value, int decimals)
{
    // "%f" writes six decimals, rounded at the sixth, and the cut then drops digits: 2.541239 with
    // four decimals gives "2.5412", with five "2.54123". Asking for six or more leaves the text
    // whole.
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    QString s = QString::fromLatin1(text);
    const int dot = s.indexOf(u'.');
    if (dot >= 0 && s.size() > dot + 1 + decimals)
        s.truncate(dot + 1 + decimals);
    return s;
}

double RoundFourDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    return std::strtod(text, nullptr);
}

// Signs, commas, blanks and exponents are refused, as are digits outside ASCII, which isDigit
// alone would accept. An empty text passes, so callers test for that themselves.
bool OnlyDigitsAndDots(const QString& text)
{
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.')
            return false;
    return true;
}

bool IsMeshInput(int kind) { return kind == CDrevantoDoc::kInputDeck || kind == CDrevantoDoc::kInputNastran; }

}  // namespace

CMeshForm::CMeshForm(int templateId) : SkinFormView(templateId)
{
    RegisterSetupResources();
    InitFromModel();
    OnCommand(1271, [this] { OnMesh(); });
    OnCommand(1270, [this] { OnReset(); });
    OnCommand(1272, [this] { OnCloseCutout(); });
    OnCommand(1274, [this] { OnOffset(); });
    OnCommand(1253, [this] { OnCloseAllCheck(); });
    OnCommand(1300, [this] { OnNext(); });
    OnCommand(1301, [this] { OnBack(); });
    OnControl(ui::EN_CHANGE, 1222, [this] { OnSizeChanged(); });
    OnControl(ui::EN_CHANGE, 1223, [this] { OnSizeChanged(); });
}

// The repair put off by OnCloseCutout happens here. Exceptions are swallowed because one leaving a
// destructor would end the program, and the flag is cleared even if the repair failed.
CMeshForm::~CMeshForm()
{
    // Filled cut-outs are repaired once, when the panel goes.
    CDrevantoDoc* doc = Doc();
    if (doc && doc->IsSet(CDrevantoDoc::kHolesChosen)) {
        try {
            doc->RepairMesh();
        } catch (...) {
        }
        doc->SetHolesChosen(false);
    }
}

CDrevantoDoc* CMeshForm::Doc() const { return CurrentPanelHost().Document(); }
PanelHost& CMeshForm::Host() const { return CurrentPanelHost(); }

// Takes over the document's state before the controls are filled. Sizes already held by the model
// win over a new estimate, so coming back to the panel keeps what was entered.
void CMeshForm::InitFromModel()
{
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    m_closeAll = doc ? doc->m_closeCutouts : 0;
    if (model)
        m_shownOffset = static_cast<float>(model->m_meshParameters.offset);
    ComputeOffsetBounds();
    if (!model)
        return;
    // A size of -1.0 marks a model that has no sizes yet. Two zero sizes stand for a uniform mesh
    // size, which then serves as both minimum and maximum.
    if (model->m_maxElementSize != -1.0 && model->m_elementSize != -1.0) {
        m_maxSize = static_cast<float>(model->m_maxElementSize);
        m_minSize = static_cast<float>(model->m_elementSize);
        if (m_maxSize == 0.0f && m_minSize == 0.0f)
            m_minSize = m_maxSize = static_cast<float>(model->m_meshParameters.uniformSize);
        return;
    }
    if (!model->m_geometry)
        return;
    int type = 0;
    // The estimation type comes from the registry; type 0 is used if it can't be read.
    if (!ReadRegistryInt(ui::LoadString(IDS_MESHSIZE_KEY).toStdString(), ui::LoadString(IDS_MESHSIZE_VALUE).toStdString(),
                         &type, RegistryRoot::Users))
        type = 0;
    if (model->EstimateElementSizes(type) != 0) {
        ui::AfxMessageBox(IDS_SIZES_FAILED, ui::MB_ICONERROR);
        return;
    }
    m_minSize = static_cast<float>(model->m_elementSize);
    m_maxSize = static_cast<float>(model->m_maxElementSize);
}

// The bounds apply to the next offset, not to the total: what has already been applied is
// subtracted, so the sum stays within the factor times the thickness either way. With a factor of
// 1, a thickness of 0.04 and 0.01 already applied, the next amount may run from -0.05 to 0.03.
// Without a material both bounds are zero.
void CMeshForm::ComputeOffsetBounds()
{
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    QZVMaterial* material = model ? model->GetMaterial(0) : nullptr;
    if (!material) {
        m_lowerBound = m_upperBound = 0.0f;
        return;
    }
    const double t = material->m_thickness;
    const double e = model->m_meshParameters.offset;
    m_lowerBound = static_cast<float>(-m_thicknessFactor * t - e);
    m_upperBound = static_cast<float>(m_thicknessFactor * t - e);
}

void CMeshForm::SetupButtons()
{
    m_buttons[kTitle].SetupIconFrameless(kTitleIcon);
    for (int s : {kUnit1, kUnit2, kUnit3, kUnit4})
        m_buttons[s].SetupBitmapFrameless(257);
    m_buttons[kCloseAll].SetupIconPairFrameless(272, 273);
    m_buttons[kCloseAll].SetChecked(m_closeAll != 0);
    m_buttons[kMeshButton].SetupBitmap(256);
    m_buttons[kMeshButton].SetFocusAsDefault();
    m_buttons[kReset].SetupBitmap(256);
    m_buttons[kCloseCutout].SetupBitmap(292);
    m_buttons[kOffset].SetupBitmap(255);
    SkinButton& next = m_buttons[kNext];
    next.LoadIcons(242, 242);
    next.ShiftColor(0, 30);
    next.SetAlign(2);
    CDrevantoDoc* doc = Doc();
    // Geometry input has to be meshed before the user can go on; FinishNewMesh enables the button
    // again. The range test relies on the geometry kinds being consecutive in the document's input
    // kinds.
    if (doc && !doc->IsSet(CDrevantoDoc::kMeshPresent) && doc->m_inputKind >= CDrevantoDoc::kInputIges &&
        doc->m_inputKind <= CDrevantoDoc::kInputStep)
        next.setEnabled(false);
    m_buttons[kBack].SetupIconLeftGreenText(243);
}

void CMeshForm::OnInitialUpdate()
{
    SkinFormView::OnInitialUpdate();
    SetDlgItemText(1273, QStringLiteral("0"));
    SetBackgroundBitmap(kPanelBackground);
    SetupButtons();
    // No usable sizes came from the model or the estimate, so there is nothing to mesh with yet.
    if (m_minSize == 0.0f && m_maxSize == 0.0f)
        EnableDlgItem(1271, false);
    ShowSizes();
}

void CMeshForm::OnUpdate(ui::View* sender, long hint, QObject* hintObject)
{
    if (hint != 99)
        SkinFormView::OnUpdate(sender, hint, hintObject);
}

void CMeshForm::OnDrawBackground(const QImage& picture)
{
    for (SkinButton& b : m_buttons)
        if (b.parentWidget())
            b.CaptureBackground(&picture);
}

// The minimum gets five decimals, but four when it equals the maximum, so that equal sizes also
// read the same in both edits. For 0.1 inch in millimetres that is "2.5400" twice.
void CMeshForm::ShowSizes()
{
    CDrevantoDoc* doc = Doc();
    const double f = ToDisplay(doc ? doc->m_units : 2);
    m_minText = CutDecimals(m_minSize * f, m_minSize != m_maxSize ? 5 : 4);
    m_maxText = CutDecimals(m_maxSize * f, 4);
    SetDlgItemText(1222, m_minText);
    SetDlgItemText(1223, m_maxText);
}

void CMeshForm::UpdateUnitLabels()
{
    CDrevantoDoc* doc = Doc();
    const QString text = ui::LoadString(doc && doc->m_units == 1 ? IDS_IN : IDS_MM);
    for (int id : {1275, 1276, 1277, 1278})
        if (HasDlgItem(id))
            SetDlgItemText(id, text);
}

// A part that came in as a mesh can't be meshed again here, but its cut-outs and offset stay
// available. For other input those two wait until a mesh is present.
void CMeshForm::UpdateButtonStates()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    const bool holes = doc->IsSet(CDrevantoDoc::kHolesFound);
    if (IsMeshInput(doc->m_inputKind)) {
        EnableDlgItem(1271, false);
        EnableDlgItem(1270, false);
        EnableDlgItem(1272, holes);
        EnableDlgItem(1274, true);
    } else if (!doc->IsSet(CDrevantoDoc::kMeshPresent)) {
        EnableDlgItem(1272, false);
        EnableDlgItem(1274, false);
    } else {
        EnableDlgItem(1272, holes);
        EnableDlgItem(1274, true);
    }
}

void CMeshForm::ShowExecutedOffset()
{
    CDrevantoDoc* doc = Doc();
    const int units = doc ? doc->m_units : 2;
    char text[64];
    std::snprintf(text, sizeof text, units == 1 ? "%.4f" : "%.3f", m_shownOffset * ToDisplay(units));
    SetDlgItemText(1299, QString::fromLatin1(text));
}

// Serves both directions, and the idle handler calls it constantly, so everything up to the offset
// block must be harmless to repeat. An unknown unit code is set to millimetres first, because the
// labels and factors below depend on it.
void CMeshForm::DoDataExchange(ui::DataExchange& dx)
{
    SkinFormView::DoDataExchange(dx);
    CDrevantoDoc* doc = Doc();
    if (doc) {
        if (!doc->IsSet(CDrevantoDoc::kHolesFound))
            EnableDlgItem(1272, false);
        if (IsMeshInput(doc->m_inputKind)) {
            EnableDlgItem(1222, false);
            EnableDlgItem(1223, false);
        }
        if (doc->m_units != 1 && doc->m_units != 2)
            doc->m_units = 2;
    }
    UpdateUnitLabels();
    UpdateButtonStates();
    ComputeOffsetBounds();
    const int units = doc ? doc->m_units : 2;
    const double f = ToDisplay(units);
    ShowExecutedOffset();
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        ui::DDX_Control(dx, kButtonIds[i], m_buttons[i]);

    // The offset edit is exchanged just while OnOffset has raised the flag; otherwise the idle
    // pass would complain about a half-typed number. An unreadable entry is reset to "0" and the
    // exception passed on, so the exchange ends there.
    if (m_offsetValidation) {
        float amount = static_cast<float>(m_offsetAmount * f);
        try {
            ui::DDX_Text(dx, 1273, amount);
        } catch (const ui::UserException&) {
            SetDlgItemText(1273, QStringLiteral("0"));
            throw;
        }
        if (dx.m_bSaveAndValidate)
            m_offsetAmount = static_cast<float>(amount * FromDisplay(units));
    }

    ui::DDX_Text(dx, 1223, m_maxText);
    ui::DDX_Text(dx, 1222, m_minText);
    if (!dx.m_bSaveAndValidate)
        return;
    // The edits are put back to the last accepted sizes, and the members stay as they were.
    if (!m_maxText.isEmpty() && !m_minText.isEmpty() && (!OnlyDigitsAndDots(m_maxText) || !OnlyDigitsAndDots(m_minText))) {
        ShowSizes();
        return;
    }
    // The sizes as the edits show them (minimum five, maximum four decimals).
    if (!m_maxText.isEmpty())
        m_maxSize = static_cast<float>(std::atof(CutDecimals(std::atof(m_maxText.toLatin1().constData()), 4)
                                                     .toLatin1().constData()) * FromDisplay(units));
    // An empty edit leaves the size unchanged. Otherwise the typed number is cut as ShowSizes cuts
    // it, then converted: 2.541239 mm is read as 2.54123 mm, about 0.10005 inch.
    if (!m_minText.isEmpty())
        m_minSize = static_cast<float>(std::atof(CutDecimals(std::atof(m_minText.toLatin1().constData()), 5)
                                                     .toLatin1().constData()) * FromDisplay(units));

    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    // The check is made in display units against limits rounded to four decimals, the same values
    // the message prints. Failing the exchange makes UpdateData return false, on which OnOffset
    // gives up before touching the mesh.
    if (!m_meshing && model && model->GetMaterial(0) && m_offsetValidation) {
        const double lower = RoundFourDecimals(m_lowerBound * f);
        const double upper = RoundFourDecimals(m_upperBound * f);
        const double amount = m_offsetAmount * f;
        if (amount > upper || amount < lower) {
            ui::AfxMessageBox(ui::FormatId(IDS_OFFSET_RANGE, lower, upper), ui::MB_ICONWARNING);
            dx.Fail();
        }
    }
}

void CMeshForm::OnIdleUpdateCmdUI()
{
    // While a mesh is being made the sizes must not be read again or written to the model
    // underneath it.
    if (m_meshing)
        return;
    UpdateData(true);
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    // The tolerance absorbs the float conversion and, in millimetres, the cut decimals: losing up
    // to 0.0001 mm is about 0.000004 inch and doesn't count as a change.
    if (model && (std::fabs(m_minSize - model->m_elementSize) > 0.00001 ||
                  std::fabs(m_maxSize - model->m_maxElementSize) > 0.00001))
        m_sizesChanged = 1;
    if (m_sizesChanged)
        OnUpdateSizes();
    if (m_offsetShownPending)
        OnUpdateOffsetLabel();
}

void CMeshForm::OnUpdateSizes()
{
    CDrevantoDoc* doc = Doc();
    if (doc && doc->m_partModel) {
        doc->m_partModel->m_maxElementSize = m_maxSize;
        doc->m_partModel->m_elementSize = m_minSize;
    }
    m_sizesChanged = 0;
}

void CMeshForm::OnUpdateOffsetLabel()
{
    m_offsetShownPending = 0;
    ShowExecutedOffset();
}

void CMeshForm::EndMeshing()
{
    m_meshing = 0;
    EnableDlgItem(1271, true);
}

// The flag goes up before UpdateData and the meshing, so an idle pass in between returns at once.
// A failed run enables the mesh button again through EndMeshing; after a successful one it stays
// disabled until a size or the close-all switch changes, since the same input was just meshed.
void CMeshForm::OnMesh()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel)
        return;
    EnableDlgItem(1271, false);
    m_meshing = 1;
    UpdateData(true);
    if (doc->MeshPart(m_minSize, m_maxSize, m_closeAll != 0) != 0) {
        EndMeshing();
        return;
    }
    try {
        FinishNewMesh();
    } catch (const std::bad_alloc&) {
        doc->ShowMessage(kNoMemory, DocumentUi::kError);
    }
    EnableDlgItem(1271, false);
    m_meshing = 0;
}

// Reads the sizes, hands them to the document with the new mesh, and then opens the commands that
// need a mesh.
void CMeshForm::FinishNewMesh()
{
    CDrevantoDoc* doc = Doc();
    PanelHost& host = Host();
    UpdateData(true);
    doc->InstallNewMesh(m_minSize, m_maxSize, m_closeAll != 0);
    for (int command : {kCmdMeasureDistance, kCmdMeasureAngle, kCmdOrientation, kCmdProcessConditions,
                        kCmdBoundaryConditions, kCmdCurvedBinder, kCmdWeldedBlanks, kCmdSectionLines,
                        kCmdSpringbackConditions, kCmdShaded})
        host.SetCommandFlag(command, 1);
    host.EnableResultCommands();
    // The new mesh has not been shifted. The UpdateData that follows redraws the offset label from
    // this value.
    m_shownOffset = 0.0f;
    host.SetOffsetFlag(0);
    UpdateData(true);
    if (ui::App* app = ui::AfxGetApp())
        app->SendCommand(kCmdShaded);
    doc->ShowNewMesh();
    EnableDlgItem(1300, true);
    // Runs after the mesh is shown, so that the cut-out and offset buttons follow the document's
    // flags as they now stand.
    UpdateData(true);
}

void CMeshForm::OnReset()
{
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    if (!model || !model->m_geometry)
        return;
    // Uses type 0, not the registry's type as InitFromModel does. If the estimate fails, the
    // panel's sizes and texts are left alone.
    if (model->EstimateElementSizes(0) != 0)
        return;
    m_minSize = static_cast<float>(model->m_elementSize);
    m_maxSize = static_cast<float>(model->m_maxElementSize);
    ShowSizes();
    EnableDlgItem(1271, true);
}

// Fills the cut-outs the user has selected. If none is selected or the filling fails, the
// selection mode is reset and the holes are searched again.
void CMeshForm::OnCloseCutout()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel)
        return;
    ui::WaitCursor wait;
    bool closed = false;
    if (doc->IsSet(CDrevantoDoc::kHolesFound)) {
        doc->SetStatusTextId(kMsgFillingCutouts.id, 0);
        const bool anyChosen = doc->GetHoleCount() > 0 && [&] {
            for (int h = 0; h < doc->GetHoleCount(); ++h)
                if (doc->IsHoleSelected(h)) return true;
            return false;
        }();
        closed = anyChosen && doc->CloseHoles(true) == 0;
    }
    if (closed) {
        // Notes that a repair is owed; the destructor does it once, however many cut-outs are
        // filled in the meantime.
        doc->SetHolesChosen(true);
        doc->m_partModel->RebuildFromMesh();
        doc->ClearStatusText();
        Host().ActivateView();
        Host().ResetPicking();
        doc->SetSelectionMode(-1);
        // The search has to come after the rebuild, because its result decides whether the cut-out
        // button stays enabled.
        doc->FindHoles();
        doc->UpdateAllViews(0);
        if (!doc->IsSet(CDrevantoDoc::kHolesFound))
            EnableDlgItem(1272, false);
        return;
    }
    doc->SetSelectionMode(-1);
    doc->FindHoles();
    doc->UpdateAllViews(0);
    doc->ClearStatusText();
}

// Moves each node by the amount along its normal; with the normal (0, 0, 1) and 0.02, only z
// grows, by 0.02. The display mesh and the finite-element part are shifted alike so they stay on
// top of each other. Node numbers start at 1. The caller must have made sure that document and
// part model exist.
void CMeshForm::OffsetPartMesh(float amount)
{
    PartModel& model = *Doc()->m_partModel;
    if (DisplayMesh* mesh = model.m_mesh) {
        for (int i = 1; i <= mesh->GetNodeCount(); ++i) {
            double* p = mesh->NodeCoords(i);
            const double* n = mesh->GetNodeNormal(i);
            for (int k = 0; k < 3; ++k)
                p[k] += amount * n[k];
        }
    }
    if (QZVFEModel* fe = model.GetFePart())
        fe->OffsetAlongNormals(amount);
}

void CMeshForm::OnOffset()
{
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    if (!model || !model->GetMaterial(0)) {
        if (doc)
            doc->ShowMessage(kNoMaterial, DocumentUi::kError);
        return;
    }
    if (model->m_entities && model->m_entities->GetCount() > 0) {
        if (ui::AfxMessageBox(IDS_OFFSET_DELETES_CONDITIONS, ui::MB_YESNO) != ui::IDYES)
            return;
        model->DeleteEntities();
        model->DeleteConditionLines();
        model->DeleteAllDisplayObjects();
    }
    // Makes UpdateData read and range-check the offset edit. Each way out from here on has to
    // clear the flag, or the idle pass would go on validating the edit.
    m_offsetValidation = 1;
    if (!UpdateData(true)) {
        m_offsetValidation = 0;
        return;
    }
    if (m_offsetAmount == 0.0f) {
        ui::AfxMessageBox(IDS_NO_OFFSET, ui::MB_ICONERROR);
        m_offsetValidation = 0;
        return;
    }
    // The copy must be taken before OffsetPartMesh, which changes the node coordinates in place.
    if (model->m_mesh)
        doc->BackupMesh();
    if (model->m_meshParameters.offset != 0.0 &&
        ui::AfxMessageBox(IDS_OFFSET_AGAIN, ui::MB_ICONWARNING | ui::MB_YESNO) != ui::IDYES) {
        m_offsetValidation = 0;
        return;
    }
    // The document gets this step alone, the model the running total: after 0.01 and then 0.02
    // they hold 0.02 and 0.03. The total also moves the bounds for the next offset.
    doc->m_appliedMeshOffset = m_offsetAmount;
    model->m_meshParameters.offset += m_offsetAmount;
    m_shownOffset = static_cast<float>(model->m_meshParameters.offset);
    {
        ui::WaitCursor wait;
        OffsetPartMesh(m_offsetAmount);
        // The views are redrawn only if the repair reports success with 0.
        if (doc->RepairMesh() == 0)
            doc->UpdateAllViews(0);
    }
    Host().SetOffsetFlag(1);
    doc->m_undoKind = 3;
    m_offsetShownPending = 1;
    m_offsetValidation = 0;
}

void CMeshForm::OnCloseAllCheck()
{
    // Panel and document each keep the switch; InitFromModel copies it from the document, and both
    // are flipped here to stay in step. A changed switch gives a different mesh, so meshing is
    // allowed again.
    m_closeAll = m_closeAll ? 0 : 1;
    if (CDrevantoDoc* doc = Doc())
        doc->m_closeCutouts = doc->m_closeCutouts ? 0 : 1;
    m_buttons[kCloseAll].SetChecked(m_closeAll != 0);
    EnableDlgItem(1271, true);
}

void CMeshForm::OnSizeChanged() { EnableDlgItem(1271, true); }

void CMeshForm::OnNext() { Host().ShowPanel(kPanelOrientation); }

// Mesh input goes back to the material panel, geometry input to the geometry panel, each only if
// the host has that command enabled. For other input kinds nothing happens.
void CMeshForm::OnBack()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    PanelHost& host = Host();
    if (IsMeshInput(doc->m_inputKind)) {
        if (host.CommandFlag(kCmdMesh))
            host.ShowPanel(kPanelMaterial);
    } else if (doc->m_inputKind >= CDrevantoDoc::kInputIges && doc->m_inputKind <= CDrevantoDoc::kInputStep) {
        if (doc->m_partModel && doc->m_partModel->m_geometry && host.CommandFlag(kCmdGeometry))
            host.ShowPanel(kPanelGeometry);
    }
}
