/*
 * Drives the springback panel: it turns clicks and typed values into calls on the panel host's
 * document and then has the views refreshed. The panel works in one of three modes, align at
 * points (0), rotate (1) or translate (2); SetTransformMode switches them and ends picking in the
 * view. Alignment, rotation and translation share one path: call the document, show an error if
 * there is none or it returns non-zero, otherwise finish in AfterTransform. The idle handler works
 * out which controls are usable from the mode and the number of alignment points.
 */
#include "CSpringBackResultsForm.h"

#include "CDrevantoDoc.h"
#include "PanelHost.h"
#include "PartModel.h"
#include "ResultResources.h"
#include "UiControls.h"
#include "UiDataExchange.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"
#include "UnitFactors.h"

#include <cstdlib>

using namespace resultpanels;

namespace {

// These ids must match the controls of template 337 in ResultResources.cpp. They need to be unique
// only within one dialog: 2058 is also a combo box of the diagram dialog.
constexpr int kScale = 2058, kArrows = 2169, kAlignMode = 2191, kAddPoint = 1322, kDeletePoint = 1323;
constexpr int kDeleteAll = 1321, kAlign = 2103, kRotationMode = 2192, kPivot = 1325, kResetPivot = 2177;
constexpr int kTranslationMode = 2193, kReset = 2368, kExport = 2178, kBack = 2167, kTitle = 2166;
constexpr int kAngle = 2170, kIncrement = 2172, kPivotEdit = 2171, kUnit = 2173;
constexpr int kRotateButtons[3] = {2174, 2175, 2176};
constexpr int kTranslateButtons[3] = {1283, 1284, 1286};
// Labels are listed along with fields and buttons, so that a whole block greys out together. Label
// 2194 is not in the list; OnIdleUpdateCmdUI switches it by itself.
constexpr int kRotationControls[] = {2171, 1325, 2177, 2196, 2170, 2198, 2174, 2175, 2176};
constexpr int kTranslationControls[] = {2200, 2172, 2173, 1283, 1284, 1286};
// The order is tied to ScaleFactor, which computes the factor from the position and never reads
// the text. A new or moved entry needs the same change there.
const char* const kScaleItems[] = {"1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0",
                                   "8.0", "9.0", "10.0", "20.0", "30.0", "40.0", "50.0"};

}  // namespace

// Entry i is the control bound to m_buttons[i], both in DoDataExchange and in Button(). The reset
// button 2368 is left out because it has its own member, m_reset.
const std::array<int, 19> CSpringBackResultsForm::kButtonIds = {2178, 1286, 1284, 1283, 2193, 2176, 2175,
                                                                2174, 2177, 1325, 2192, 2103, 1321, 1323,
                                                                1322, 2191, 2169, 2166, 2167};

CSpringBackResultsForm::CSpringBackResultsForm() : SkinFormView(337)
{
    // Also done here, so that a form created without RegisterResultPanels has its template and
    // strings registered.
    RegisterResultResources();
    OnControl(ui::CBN_SELCHANGE, kScale, [this] { OnScaleChange(); });
    OnCommand(kArrows, [this] {
        if (CDrevantoDoc* doc = CurrentPanelHost().Document()) {
            doc->m_springbackPanelFlag = Button(kArrows).IsChecked() ? 1 : 0;
            doc->UpdateAllViews(99);
        }
    });
    OnCommand(kAlignMode, [this] { SetTransformMode(0); });
    OnCommand(kRotationMode, [this] { SetTransformMode(1); });
    OnCommand(kTranslationMode, [this] { SetTransformMode(2); });
    // Adding (pick mode 0) and deleting (1) exclude each other, so each handler releases the other
    // button before it sets its own mode.
    OnCommand(kAddPoint, [this] {
        Button(kDeletePoint).SetChecked(false);
        SetPickMode(0);
    });
    OnCommand(kDeletePoint, [this] {
        Button(kAddPoint).SetChecked(false);
        SetPickMode(1);
    });
    // The pivot button is a toggle: pressed in, it starts picking the rotation centre (2);
    // released, it goes back to no picking (3).
    OnCommand(kPivot, [this] { SetPickMode(Button(kPivot).IsChecked() ? 2 : 3); });
    // The template makes this field read-only, so a change is not typed by the user. Once the text
    // changes, pivot picking ends and its button is released.
    OnControl(ui::EN_CHANGE, kPivotEdit, [this] {
        Button(kPivot).SetChecked(false);
        SetPickMode(3);
    });
    OnCommand(kDeleteAll, [this] {
        if (CDrevantoDoc* doc = CurrentPanelHost().Document(); doc && doc->m_partModel) {
            doc->m_partModel->ClearAlignmentPoints();
            doc->UpdateAllViews(99);
        }
    });
    OnCommand(kAlign, [this] { OnAlign(); });
    // The axis is captured by value, since the loop variable is gone by the time a button is
    // clicked. 0, 1 and 2 stand for X, Y and Z, in the order of the two id arrays.
    for (int axis = 0; axis < 3; ++axis) {
        OnCommand(kRotateButtons[axis], [this, axis] { Rotate(axis); });
        OnCommand(kTranslateButtons[axis], [this, axis] { Translate(axis); });
    }
    OnCommand(kResetPivot, [this] {
        CDrevantoDoc* doc = CurrentPanelHost().Document();
        if (!doc || !doc->m_partModel) {
            ui::AfxMessageBox(kStrResetFailed, ui::MB_ICONERROR);
            return;
        }
        // Only the model is set; the coordinates shown in the panel follow at the next idle
        // update.
        doc->m_partModel->m_rotationCentre = QZVPoint3D(0.0, 0.0, 0.0);
        doc->UpdateAllViews(99);
    });
    OnCommand(kReset, [this] {
        if (CDrevantoDoc* doc = CurrentPanelHost().Document(); doc && doc->m_partModel) {
            doc->m_partModel->ResetSpringbackPart();
            doc->UpdateSpringbackDisplay();
            doc->UpdateAllViews(99);
        }
    });
    OnCommand(kExport, [this] { OnExport(); });
    OnCommand(kBack, [this] { CurrentPanelHost().GoBack(); });
}

// Linear search by control id. An id that is not in kButtonIds yields m_reset, which is how
// Button(kReset) works; a mistyped id would therefore act on the reset button without any error.
SkinButton& CSpringBackResultsForm::Button(int id)
{
    for (std::size_t i = 0; i < kButtonIds.size(); ++i)
        if (kButtonIds[i] == id)
            return m_buttons[i];
    return m_reset;
}

float CSpringBackResultsForm::ScaleFactor(int index)
{
    // Positions 1 to 9 are the factors 2 to 10, so index 4 gives 5.
    if (index >= 1 && index <= 9)
        return static_cast<float>(index + 1);
    // From here the steps are tens: index 10 gives 100 - 80 = 20 and index 13 gives 130 - 80 = 50.
    if (index >= 10 && index <= 13)
        return static_cast<float>(10 * index - 80);
    // Covers index 0, the entry "1.0", as well as -1 for a list without a selection.
    return 1.0f;
}

// Parses an edit text into value. Empty text leaves value as it was, so a field may be cleared
// while typing. A character other than an ASCII digit, point or minus puts the previous text back
// in both the member and the control and also keeps value: "12,5" is refused because of the comma.
void CSpringBackResultsForm::ReadNumber(QString& text, const QString& previous, double& value, int editId)
{
    if (text.isEmpty())
        return;
    // QChar::isDigit also accepts digits of other scripts, which strtod cannot read, hence the
    // extra limit to ASCII.
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-')) {
            text = previous;
            SetDlgItemText(editId, previous);
            return;
        }
    value = std::strtod(text.toLatin1().constData(), nullptr);
}

void CSpringBackResultsForm::DoDataExchange(ui::DataExchange& dx)
{
    SkinFormView::DoDataExchange(dx);
    // Copied before DDX_Text overwrites the members, because ReadNumber needs the earlier text to
    // undo a refused entry.
    const QString angle = m_angleText, increment = m_incrementText;
    ui::DDX_Control(dx, kReset, m_reset);
    for (std::size_t i = 0; i < kButtonIds.size(); ++i)
        ui::DDX_Control(dx, kButtonIds[i], m_buttons[i]);
    ui::DDX_Text(dx, kAngle, m_angleText);
    ui::DDX_Text(dx, kIncrement, m_incrementText);
    ui::DDX_Text(dx, kPivotEdit, m_pivotText);
    ui::DDX_Text(dx, kUnit, m_unitText);
    ui::DDX_CBString(dx, kScale, m_scaleText);
    if (!dx.m_bSaveAndValidate)
        return;
    // Only the field of the active mode is parsed; in align mode neither number changes.
    if (m_transformMode == 1)
        ReadNumber(m_angleText, angle, m_angle, kAngle);
    else if (m_transformMode == 2)
        ReadNumber(m_incrementText, increment, m_increment, kIncrement);
}

void CSpringBackResultsForm::OnInitialUpdate()
{
    // Filled before the base class's initial update, so that the entries exist when it runs. The
    // count check keeps a second call from adding them twice.
    if (auto* scale = GetDlgItemAs<ui::ComboBox>(kScale); scale && scale->GetCount() == 0)
        for (const char* item : kScaleItems)
            scale->AddString(QString::fromLatin1(item));
    SkinFormView::OnInitialUpdate();
    SetBackgroundBitmap(kBackgroundBitmap);
    Button(kTitle).SetupIconFrameless(326);
    Button(kArrows).SetupIconPairFrameless(kCheckIconIn, kCheckIconOut);
    for (int id : {kAlignMode, kRotationMode, kTranslationMode})
        Button(id).SetupIconPairFrameless(kRadioIconIn, kRadioIconOut);
    // picks and tips run in parallel: tips[i] is the string id of the tooltip for picks[i].
    const std::pair<int, int> picks[] = {{kAddPoint, 250}, {kDeletePoint, 251}, {kDeleteAll, 252}, {kPivot, 250}};
    const int tips[] = {63050, 63051, 63052, 63049};
    for (std::size_t i = 0; i < std::size(picks); ++i) {
        Button(picks[i].first).SetupIconFrameless(picks[i].second);
        Button(picks[i].first).SetTooltip(tips[i]);
    }
    // The button pictures stretched to the laid-out widths, so that the texts fit and
    // the small X, Y, Z buttons stay beside one another.
    for (int id : {kAlign, kReset, kExport})
        Button(id).SetupBitmapWidth(kButtonBitmap, Button(id).width());
    for (int id : {kResetPivot, 2174, 2175, 2176, 1283, 1284, 1286})
        Button(id).SetupBitmapWidth(kSmallButtonBitmap, Button(id).width());
    Button(kBack).SetupIconLeftGreenText(kPreviousIcon);
    Button(kAlignMode).SetChecked(true);
    // The document is brought in line with the panel's starting state: factor 1 as in the first
    // list entry, arrows off.
    if (CDrevantoDoc* doc = CurrentPanelHost().Document()) {
        doc->SetSpringbackScale(1.0f);
        doc->m_springbackPanelFlag = 0;
    }
    if (auto* scale = GetDlgItemAs<ui::ComboBox>(kScale))
        scale->SetCurSel(0);
    if (CDrevantoDoc* doc = CurrentPanelHost().Document())
        doc->UpdateAllViews(0);
}

void CSpringBackResultsForm::OnUpdate(ui::View* sender, long hint, QObject* hintObject)
{
    // Hint 99 is what this form sends after its own changes; it needs no refresh of itself for
    // them. The hint 0 sent from OnInitialUpdate does go on to the base class.
    if (hint == 99)
        return;
    SkinFormView::OnUpdate(sender, hint, hintObject);
}

void CSpringBackResultsForm::OnScaleChange()
{
    UpdateData(true);
    auto* scale = GetDlgItemAs<ui::ComboBox>(kScale);
    const float factor = ScaleFactor(scale ? scale->GetCurSel() : 0);
    CDrevantoDoc* doc = CurrentPanelHost().Document();
    if (!doc)
        return;
    doc->SetSpringbackScale(factor);
    CurrentPanelHost().ActivateView();
    doc->UpdateAllViews(99);
}

void CSpringBackResultsForm::SetPickMode(int mode)
{
    m_pickMode = mode;
    if (CDrevantoDoc* doc = CurrentPanelHost().Document())
        doc->SetSpringbackPickMode(mode);
}

// Switches mode 0, 1 or 2. The three radio buttons are set explicitly, and pick buttons that do
// not belong to the new mode are released. The document gets the new state and pick mode 3 before
// the views are told to update, so that they redraw with the current values.
void CSpringBackResultsForm::SetTransformMode(int mode)
{
    m_transformMode = mode;
    Button(kAlignMode).SetChecked(mode == 0);
    Button(kRotationMode).SetChecked(mode == 1);
    Button(kTranslationMode).SetChecked(mode == 2);
    if (mode != 0) {
        Button(kAddPoint).SetChecked(false);
        Button(kDeletePoint).SetChecked(false);
    }
    if (mode != 1)
        Button(kPivot).SetChecked(false);
    CDrevantoDoc* doc = CurrentPanelHost().Document();
    if (doc)
        doc->m_springbackPanelState = mode;
    SetPickMode(3);
    if (doc)
        doc->UpdateAllViews(99);
}

// Common end of a successful transformation. The scale returns to 1 in both the list and the
// document; the two must be set together, or the list would show a factor that is not in use.
void CSpringBackResultsForm::AfterTransform()
{
    CDrevantoDoc* doc = CurrentPanelHost().Document();
    if (auto* scale = GetDlgItemAs<ui::ComboBox>(kScale))
        scale->SetCurSel(0);
    if (!doc)
        return;
    doc->SetSpringbackScale(1.0f);
    doc->UpdateAllViews(99);
    CurrentPanelHost().ActivateView();
    doc->UpdateAllViews(99);
}

void CSpringBackResultsForm::OnAlign()
{
    CDrevantoDoc* doc = CurrentPanelHost().Document();
    if (!doc || doc->AlignSpringbackPart() != 0) {
        ui::AfxMessageBox(kStrAlignFailed, ui::MB_ICONERROR);
        return;
    }
    AfterTransform();
}

// Turns the part about one axis by m_angle and passes zero for the other two: axis 1 with 15 gives
// (0, 15, 0). UpdateData comes first so that the typed angle counts; if the entry is refused, the
// last accepted angle is used.
void CSpringBackResultsForm::Rotate(int axis)
{
    UpdateData(true);
    double angles[3] = {0.0, 0.0, 0.0};
    angles[axis] = m_angle;
    CDrevantoDoc* doc = CurrentPanelHost().Document();
    if (!doc || doc->RotateSpringbackPart(angles[0], angles[1], angles[2]) != 0) {
        ui::AfxMessageBox(kStrRotateFailed, ui::MB_ICONERROR);
        return;
    }
    AfterTransform();
}

void CSpringBackResultsForm::Translate(int axis)
{
    UpdateData(true);
    CDrevantoDoc* doc = CurrentPanelHost().Document();
    // Unit setting 2 means the increment is typed in millimetres while the model is kept in
    // inches: 25.4 is passed on as 1. Otherwise the number goes through unchanged.
    const double factor = doc && doc->m_units == 2 ? kestor::kInchesPerMillimetre : 1.0;
    double move[3] = {0.0, 0.0, 0.0};
    move[axis] = m_increment * factor;
    if (!doc || doc->MoveSpringbackPart(move[0], move[1], move[2]) != 0) {
        ui::AfxMessageBox(kStrTranslateFailed, ui::MB_ICONERROR);
        return;
    }
    AfterTransform();
}

void CSpringBackResultsForm::OnExport()
{
    CDrevantoDoc* doc = CurrentPanelHost().Document();
    if (!doc)
        return;
    // The suggested name is the document's stem with "_sb" added, so "door" becomes "door_sb" with
    // the extension nas.
    ui::FileDialog dialog(false, QStringLiteral("nas"), QString::fromStdString(doc->m_stem + "_sb"),
                          ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT, QStringLiteral("NASTRAN (*.nas)|*.nas||"), this);
    if (dialog.DoModal() != ui::IDOK)
        return;
    if (doc->ExportSpringbackMesh(dialog.GetPathName().toStdString()) != 0)
        ui::AfxMessageBox(kStrExportFailed, ui::MB_ICONERROR);
}

// Alignment needs three points and no more can be added: with none only adding is possible, with
// one or two also deleting, with three deleting and aligning. When on is false, all four buttons
// are disabled.
void CSpringBackResultsForm::UpdatePointButtons(bool on)
{
    const CDrevantoDoc* doc = CurrentPanelHost().Document();
    const std::size_t points = doc && doc->m_partModel ? doc->m_partModel->m_alignmentPoints.size() : 0;
    EnableDlgItem(kAddPoint, on && points < 3);
    EnableDlgItem(kDeletePoint, on && points > 0);
    EnableDlgItem(kDeleteAll, on && points > 0);
    EnableDlgItem(kAlign, on && points >= 3);
}

void CSpringBackResultsForm::OnIdleUpdateCmdUI()
{
    SkinFormView::OnIdleUpdateCmdUI();
    const CDrevantoDoc* doc = CurrentPanelHost().Document();
    const bool mm = doc && doc->m_units == 2;
    SetDlgItemText(kUnit, ui::LoadString(mm ? kStrMillimetre : kStrInch));
    if (doc && doc->m_partModel) {
        const QZVPoint3D& c = doc->m_partModel->m_rotationCentre;
        // The centre is stored in inches, so an X of 1 reads 25.40 when millimetres are set. This
        // is the reverse of the conversion in Translate.
        const double f = mm ? kestor::kMillimetresPerInch : 1.0;
        SetDlgItemText(kPivotEdit, ui::FormatText("(%.2f, %.2f, %.2f)", c.GetX() * f, c.GetY() * f, c.GetZ() * f));
    }
    UpdatePointButtons(m_transformMode == 0);
    EnableDlgItem(2194, m_transformMode == 1);
    for (int id : kRotationControls)
        EnableDlgItem(id, m_transformMode == 1);
    for (int id : kTranslationControls)
        EnableDlgItem(id, m_transformMode == 2);
}
