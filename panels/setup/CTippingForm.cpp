/*
 * Turns the part's mesh from a dialog panel: by one angle about a single axis, by a predefined
 * direction or angle triple, or automatically, and takes it back to a stored first copy. The
 * rotation handlers and the predefined one read the fields through UpdateData, which runs
 * DoDataExchange and ValidateInputs, change the document's part model and end in
 * FinishOrientationChange. Refresh stores the mesh copy that OnReset later restores, so it has to
 * run before the first turn; OnInitialUpdate sees to that. The choice between direction and angles
 * is held outside the panel object, and m_mode mirrors it.
 */
#include "CTippingForm.h"

#include "CDrevantoDoc.h"
#include "DisplayMesh.h"
#include "PanelHost.h"
#include "PartModel.h"
#include "PartModelRotation.h"
#include "PartRotation.h"
#include "Polyline.h"
#include "SetupResources.h"
#include "UndercutElements.h"

#include "UiDataExchange.h"
#include "UiStringTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace setup;

namespace {

// Pi / 180, so the panel's default angle of 1 degree becomes about 0.01745 rad.
constexpr double kRadians = 0.017453292519943295;
constexpr int kCmdUndo = 32901;
// Entry i belongs to m_buttons[i]. The set-up and mode code address buttons by fixed index, for
// instance 9 and 10 for the mode pair 1216 and 1218, so a new id in the middle shifts all of
// those.
constexpr std::array<int, 16> kButtonIds = {279,  1300, 1301, 1279, 1280, 1281, 1282, 1288,
                                            1291, 1216, 1218, 1353, 1354, 1304, 1305, 1306};
constexpr int kGroupIds[3] = {1349, 1350, 1351};

// The mode of the predefined orientation (0 draw direction, 1 angles); it
// outlives the panel as the document's orientation mode does.
int& OrientationMode()
{
    static int mode = 0;
    return mode;
}

// Empty, or only digits, '.' and '-'.
bool IsNumericText(const QString& text)
{
    // "-2.5" passes, while "2,5" and "1e3" do not. The check against 128 is needed because isDigit
    // also accepts digits of other scripts, which atof cannot read.
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u'-')
            return false;
    return true;
}

}  // namespace

// The lambdas call the handlers through this at click time, so an override of one of the virtual
// handlers in a derived panel is reached without registering the command again.
CTippingForm::CTippingForm(int templateId) : SkinFormView(templateId)
{
    RegisterSetupResources();
    OnCommand(1279, [this] { OnAutoOrient(); });
    OnCommand(1288, [this] { OnApplyPredefined(); });
    OnCommand(1280, [this] { OnRotateX(); });
    OnCommand(1281, [this] { OnRotateY(); });
    OnCommand(1282, [this] { OnRotateZ(); });
    OnCommand(1291, [this] { OnReset(); });
    OnCommand(1300, [this] { OnNext(); });
    OnCommand(1301, [this] { OnBack(); });
    OnCommand(1216, [this] { OnDrawDirectionMode(); });
    OnCommand(1218, [this] { OnAnglesMode(); });
}

CDrevantoDoc* CTippingForm::Doc() const { return CurrentPanelHost().Document(); }

// Without a mesh the status text stays as it was. The count is taken from the current mesh, so
// this has to run after a turn, not before it.
void CTippingForm::ShowUndercuts()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel || !doc->m_partModel->m_mesh)
        return;
    const int count = CountUndercutElements(*doc->m_partModel->m_mesh);
    doc->SetStatusText(ui::LoadString(IDS_UNDERCUTS).arg(count).toStdString(), 0);
}

void CTippingForm::OnInitialUpdate()
{
    SkinFormView::OnInitialUpdate();
    SetBackgroundBitmap(kPanelBackground);
    m_buttons[0].SetupIconFrameless(237);
    m_buttons[1].SetupIconGreenText(242);
    m_buttons[2].SetupIconLeftGreenText(243);
    m_buttons[3].SetupBitmap(255);
    // X, Y and Z side by side, and "Zurücksetzen" with room for its text.
    for (int i : {4, 5, 6})
        m_buttons[static_cast<std::size_t>(i)].SetupBitmapWidth(256, 60);
    m_buttons[7].SetupBitmap(255);
    m_buttons[8].SetupBitmapWidth(255, 110);
    m_buttons[9].SetupIconPairFrameless(264, 265);
    m_buttons[10].SetupIconPairFrameless(264, 265);
    for (int i = 11; i < 16; ++i)
        m_buttons[static_cast<std::size_t>(i)].SetupTextFrameless();
    // A group box that already has a parent is bound; the test keeps a repeated initial update
    // from subclassing it twice.
    for (int g = 0; g < 3; ++g)
        if (!m_groups[static_cast<std::size_t>(g)].parentWidget())
            SubclassDlgItem(kGroupIds[g], &m_groups[static_cast<std::size_t>(g)]);
    Refresh();
}

// Also run after each manual, predefined or symmetry turn and by the reset, so every step here
// must stand repetition: the mesh copy and the orientation lines are made only while they do not
// exist yet.
void CTippingForm::Refresh()
{
    m_mode = OrientationMode();
    m_buttons[9].SetChecked(m_mode == 0);
    m_buttons[10].SetChecked(m_mode == 1);
    SetCaptions();
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    // The copy is taken once and then kept; renewing it after a turn would make OnReset return to
    // the turned mesh.
    if (model && model->m_mesh && !model->m_meshBackup)
        model->m_meshBackup = new DisplayMesh(*model->m_mesh);
    // The orientation lines start as deep copies of the condition lines. Once the orientation
    // counts as changed they are no longer seeded from here.
    if (model && model->m_orientationLines.empty() && !model->GetConditionLines().empty() &&
        !doc->IsSet(CDrevantoDoc::kOrientationChanged)) {
        std::vector<Polyline*> copies;
        for (const Polyline* line : model->GetConditionLines())
            copies.push_back(new Polyline(*line));
        model->SetOrientationLines(std::move(copies));
    }
    UpdateControlStates();
    ShowUndercuts();
}

// Hint 99 is what the symmetry handlers send after changing conditions; this panel ignores it, and
// other hints go to the base form.
void CTippingForm::OnUpdate(ui::View* sender, long hint, QObject* hintObject)
{
    if (hint != 99)
        SkinFormView::OnUpdate(sender, hint, hintObject);
}

void CTippingForm::OnDrawBackground(const QImage& picture)
{
    // A button without a parent widget is not bound to a dialog control yet and is passed over.
    for (SkinButton& b : m_buttons)
        if (b.parentWidget())
            b.CaptureBackground(&picture);
}

// The three captions follow m_mode, so whoever changes the mode has to call this afterwards. Ids
// missing from the template are skipped.
void CTippingForm::SetCaptions()
{
    static const char* const kAngles[3] = {"Rx", "Ry", "Rz"};
    static const char* const kDirection[3] = {"Cx", "Cy", "Cz"};
    for (int i = 0; i < 3; ++i)
        if (HasDlgItem(1304 + i))
            SetDlgItemText(1304 + i, QString::fromLatin1(m_mode == 1 ? kAngles[i] : kDirection[i]));
}

void CTippingForm::DoDataExchange(ui::DataExchange& dx)
{
    SkinFormView::DoDataExchange(dx);
    m_mode = OrientationMode();
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        ui::DDX_Control(dx, kButtonIds[i], m_buttons[i]);
    ui::DDX_Text(dx, 1302, m_angleText);
    ui::DDX_Text(dx, 1303, m_valueTexts[0]);
    ui::DDX_Text(dx, 1285, m_valueTexts[1]);
    ui::DDX_Text(dx, 1287, m_valueTexts[2]);
    // After a rejected entry the exchange ends here, leaving button states and captions as they
    // were.
    if (!ValidateInputs())
        return;
    UpdateControlStates();
    SetCaptions();
}

// Parses the four fields in order and stops at the first bad one, so the fields behind it keep
// their earlier numbers in this pass. An empty field counts as 0. A rejected field keeps its last
// accepted number, and its text is put back from that number.
bool CTippingForm::ValidateInputs()
{
    const int ids[4] = {1302, 1303, 1285, 1287};
    QString* texts[4] = {&m_angleText, &m_valueTexts[0], &m_valueTexts[1], &m_valueTexts[2]};
    double* values[4] = {&m_angle, &m_values[0], &m_values[1], &m_values[2]};
    for (int i = 0; i < 4; ++i) {
        if (IsNumericText(*texts[i])) {
            *values[i] = texts[i]->isEmpty() ? 0.0 : std::atof(texts[i]->toLatin1().constData());
            continue;
        }
        // Rebuilds the text with one decimal, cut and not rounded: 12.37 prints as "12.370000",
        // the point is at index 2, and truncating to 4 characters gives "12.3". The number itself
        // stays 12.37 until the text is parsed again.
        char text[64];
        std::snprintf(text, sizeof text, "%f", *values[i]);
        QString s = QString::fromLatin1(text);
        s.truncate(s.indexOf(u'.') + 2);
        *texts[i] = s;
        SetDlgItemText(ids[i], s);
        return false;
    }
    return true;
}

// Without a mesh the five orientation buttons go off. With one, only 1279 is switched on, and only
// while the undo flag is 0; otherwise it keeps its state, such as the off state set by
// OnAutoOrient.
void CTippingForm::UpdateControlStates()
{
    CDrevantoDoc* doc = Doc();
    const bool mesh = doc && doc->m_partModel && doc->m_partModel->m_mesh;
    if (!mesh) {
        for (int id : {1279, 1280, 1281, 1282, 1288})
            EnableDlgItem(id, false);
    } else if (!CurrentPanelHost().CommandFlag(kCmdUndo)) {
        EnableDlgItem(1279, true);
    }
}

void CTippingForm::OnAutoOrient()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    doc->OrientOptimal();
    doc->MarkOrientationChanged();
    doc->EnableUndo();
    EnableDlgItem(1291, true);
    // Off after a run, as the part has just been oriented; FinishOrientationChange and OnReset
    // switch it on again.
    EnableDlgItem(1279, false);
    ShowUndercuts();
}

// Expects a document: Doc() is used without a null test, so callers check it first. Call it once
// the model is completely turned, since it redraws the views and Refresh counts undercuts on the
// new mesh.
void CTippingForm::FinishOrientationChange()
{
    CDrevantoDoc* doc = Doc();
    EnableDlgItem(1279, true);
    EnableDlgItem(1291, true);
    doc->UpdateMeshDisplay();
    doc->UpdateAllViews(0);
    doc->m_viewRefitRequest = 1;
    doc->m_viewResetRequest = 1;
    doc->MarkOrientationChanged();
    doc->EnableUndo();
    Refresh();
}

// Shared end of the three axis handlers, with the matrix given row by row. Does nothing without a
// mesh.
void CTippingForm::Rotate(const double matrix[9])
{
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    if (!model || !model->m_mesh)
        return;
    // The backup has to precede the turn, or it would hold the turned coordinates.
    doc->BackupMesh();
    double rotation[9];
    for (int k = 0; k < 9; ++k)
        rotation[k] = matrix[k];
    PartModelRotation part(*model);
    RotatePartModel(part, rotation);
    model->m_mesh->OrientConsistently();
    // Comes last because the part data is taken from the mesh, which has its final coordinates and
    // orientation only now.
    model->UpdatePartFromMesh();
    FinishOrientationChange();
}

void CTippingForm::OnRotateX()
{
    UpdateData(true);
    // At 90 degrees c is about 0 and s is 1, which makes the matrix {1, 0, 0, 0, 0, -1, 0, 1, 0}.
    const double a = m_angle * kRadians, c = std::cos(a), s = std::sin(a);
    const double m[9] = {1, 0, 0, 0, c, -s, 0, s, c};
    Rotate(m);
}

void CTippingForm::OnRotateY()
{
    UpdateData(true);
    const double a = m_angle * kRadians, c = std::cos(a), s = std::sin(a);
    const double m[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
    Rotate(m);
}

void CTippingForm::OnRotateZ()
{
    UpdateData(true);
    const double a = m_angle * kRadians, c = std::cos(a), s = std::sin(a);
    const double m[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    Rotate(m);
}

void CTippingForm::OnApplyPredefined()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    UpdateData(true);
    // Three zeros give neither a direction nor a turn, so the model and its flags stay untouched.
    // A direction of 0, 0, 1 sums to 1 and goes on.
    if (std::fabs(m_values[0]) + std::fabs(m_values[1]) + std::fabs(m_values[2]) < 0.00001)
        return;
    if (m_mode == 1)
        doc->RotateByAngles(m_values[0], m_values[1], m_values[2]);
    else
        doc->OrientToDirection(m_values[0], m_values[1], m_values[2]);
    FinishOrientationChange();
}

void CTippingForm::OnReset()
{
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    if (!model)
        return;
    if (model->m_meshBackup) {
        // The accumulated turn goes back with the lines and points that moved
        // with the mesh; the mesh then takes the first mesh's exact coordinates.
        doc->ResetOrientation();
        // The mesh receives a new copy and the stored one stays with the model, so the reset can
        // be used again after later turns.
        delete model->m_mesh;
        model->m_mesh = new DisplayMesh(*model->m_meshBackup);
        model->UpdatePartFromMesh();
    }
    EnableDlgItem(1279, true);
    EnableDlgItem(1291, false);
    Refresh();
    doc->UpdateMeshDisplay();
    doc->UpdateAllViews(0);
    doc->m_viewRefitRequest = 1;
    doc->m_viewResetRequest = 1;
    doc->EnableUndo();
    // Cleared only after Refresh, which reads this flag when it decides whether to seed the
    // orientation lines.
    doc->ClearOrientationChanged();
}

// Writes the shared mode as well as m_mode: Refresh and DoDataExchange reload m_mode from the
// shared one and would otherwise bring the old choice back.
void CTippingForm::OnDrawDirectionMode()
{
    OrientationMode() = 0;
    m_mode = 0;
    m_buttons[9].SetChecked(true);
    m_buttons[10].SetChecked(false);
    SetCaptions();
}

void CTippingForm::OnAnglesMode()
{
    OrientationMode() = 1;
    m_mode = 1;
    m_buttons[9].SetChecked(false);
    m_buttons[10].SetChecked(true);
    SetCaptions();
}

void CTippingForm::OnNext()
{
    CDrevantoDoc* doc = Doc();
    if (doc)
        CurrentPanelHost().ShowPanel(doc->IsSet(CDrevantoDoc::kWeldedBlanks) ? kPanelWeldedBlanks
                                                                               : kPanelProcessConditions);
}

void CTippingForm::OnBack() { CurrentPanelHost().ShowPanel(kPanelMesh); }
