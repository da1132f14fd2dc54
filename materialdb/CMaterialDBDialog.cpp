/*
 * Runs the material editor: takes a choice from the list, shows the values, accepts edits and
 * writes the material and curve files. LoadOnSelection, called by the list's update handler, reads
 * the chosen file into m_record, which holds values in the shown units, and Refresh then redraws
 * the dialog. Typed values travel through m_valueTexts, and m_shownTexts tells them from the
 * editor's own texts; thickness goes through m_thicknessEntry instead. m_strSelected, m_bNew and
 * m_files decide which file a save writes. Folder and unit system have to be set before the dialog
 * opens, because the list and the values depend on them.
 */
#include "CMaterialDBDialog.h"

#include "CMaterialCurveDialog.h"
#include "MaterialFolder.h"
#include "QuorselResources.h"

#include "UiControls.h"
#include "UiDataExchange.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"

#include <QKeyEvent>
#include <QTimer>

#include <cstdlib>
#include <locale.h>

using namespace quorsel;
using ui::AfxMessageBox;

namespace {

// The 18 value edits and the positions of their values in the material file.
struct ValueEdit {
    int id;
    int index;
};
// A position k in this table is also the position in m_valueTexts and m_shownTexts. Thickness has
// to stay first, because EndThicknessEntry writes to slot 0 of both arrays.
constexpr ValueEdit kValueEdits[18] = {
    {IDC_THICKNESS, kValueThickness}, {IDC_N, kValueN},
    {IDC_R, kValueR},                 {IDC_K, kValueK},
    {IDC_TENSILE, kValueTensile},     {IDC_UNIFORM_ELONGATION, kValueUniformElongation},
    {IDC_YIELD, kValueYield},         {IDC_FLD0, kValueFld0},
    {IDC_MODULUS, kValueModulus},     {IDC_POISSON, kValuePoisson},
    {IDC_MAX_THINNING, kValueMaxThinning}, {IDC_MAX_SHEAR, kValueMaxShear},
    {IDC_DENSITY, kValueDensity},     {IDC_FRICTION, kValueFriction},
    {IDC_BASE_COST, kValueBaseCost},  {IDC_SCRAP_COST, kValueScrapCost},
    {IDC_ADDITIONAL_COST, kValueAdditionalCost}, {IDC_CONSUMABLES, kValueConsumables},
};

// Paired by position with m_buttons in DoDataExchange, so the length here, the array in the class
// and the loop bound there have to agree.
constexpr int kSkinnedButtons[11] = {IDC_NEW,      IDC_SAVE,      IDC_DELETE,    IDC_CLOSE,
                                     IDC_WIDEN,    IDC_SSC_READ,  IDC_SSC_SHOW,  IDC_SSC_REMOVE,
                                     IDC_FLC_READ, IDC_FLC_SHOW,  IDC_FLC_REMOVE};

constexpr int kNarrowWidth = 396;
constexpr int kWideWidth = 796;
constexpr int kHeight = 430;

const char* const kNoName = "Please enter a material description before saving!";
const char* const kNoN = "Please enter a N value before saving!";
const char* const kNoR = "Please enter a R value before saving!";
const char* const kNoThickness = "Please enter a thickness value before saving!";
const char* const kNoStrength = "Please enter either a K value or UTS value before saving!";
const char* const kDuplicateName = "Material Name already exists! Please change it to unique name.";
const char* const kCannotOpen = "Material file can not be found!";
const char* const kIncomplete = "Material file is incomplete! The missing values are set to 0.";
const char* const kNotNumbers = "Material file contains values that are not numbers! They are set to 0.";
const char* const kTooMany = "Material file holds more than 1000 materials! Only the first 1000 are read.";
const char* const kCannotSave = "Material file can not be saved!";
const char* const kCannotUpdateK = "Material file can not be updated with the calculated K value!";
const char* const kCannotDelete = "Material file can not be deleted!";

// The text of a value edit as the editor takes it: only digits, '-', '.' and 'e';
// the number is what the C library makes of the text's start.
bool ValueFromText(const QString& text, float& value)
{
    // A lower-case 'e' passes, a capital 'E', a comma, a plus sign or a blank does not. The check
    // looks at characters, not at their order: "1e-3" gives 0.001, while "1-2" also passes and
    // gives 1, as strtod_l stops at the second sign.
    for (QChar c : text)
        if (!(c >= u'0' && c <= u'9') && c != u'-' && c != u'.' && c != u'e')
            return false;
    // Created once and kept for the life of the program. The C locale makes '.' the decimal point
    // even where the user's locale expects a comma; there plain strtod would read "0.5" as 0.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const QByteArray bytes = text.toLatin1();
    value = static_cast<float>(strtod_l(bytes.constData(), nullptr, cLocale));
    return true;
}

// The row the user selected: the list's current row only while it is selected.
// A list given the focus makes its first row current without selecting it, and
// that row is no choice (loaded, or deleted with "Löschen").
int SelectedRow(const ui::ListBox& list)
{
    // -1 covers both an empty list and a current row that is not selected, so callers need the one
    // test for a negative row.
    const QListWidgetItem* item = list.currentItem();
    return item && item->isSelected() ? list.currentRow() : -1;
}

void Report(const char* text, unsigned icon, const std::string& reason = {})
{
    QString message = QString::fromUtf8(text);
    if (!reason.empty())
        message += u'\n' + QString::fromStdString(reason);
    AfxMessageBox(message, icon);
}

}  // namespace

// Ties each control to its handler. The last call fills the value texts from the fresh record and
// gives m_thicknessEntry its first text, so both agree before the first data exchange.
CMaterialDBDialog::CMaterialDBDialog(QWidget* parent) : SkinDialog(IDD_MATERIAL_DB, parent)
{
    RegisterQuorselResources();
    OnCommand(IDC_NEW, [this] { OnNew(); });
    OnCommand(IDC_SAVE, [this] { OnSave(); });
    OnCommand(IDC_DELETE, [this] { OnDelete(); });
    OnCommand(IDC_CLOSE, [this] { OnClose(); });
    OnCommand(IDC_WIDEN, [this] { OnWiden(); });
    OnCommand(IDC_SSC_READ, [this] { OnReadCurve(CurveKind::StressStrain); });
    OnCommand(IDC_SSC_SHOW, [this] { OnShowCurve(CurveKind::StressStrain); });
    OnCommand(IDC_SSC_REMOVE, [this] { OnRemoveCurve(CurveKind::StressStrain); });
    OnCommand(IDC_FLC_READ, [this] { OnReadCurve(CurveKind::FormingLimit); });
    OnCommand(IDC_FLC_SHOW, [this] { OnShowCurve(CurveKind::FormingLimit); });
    OnCommand(IDC_FLC_REMOVE, [this] { OnRemoveCurve(CurveKind::FormingLimit); });
    // Picking a listed material ends the "new" state, so that OnSave writes to the file of that
    // row instead of making another.
    OnControl(ui::LBN_SELCHANGE, IDC_MATERIAL_LIST, [this] { m_bNew = false; });
    OnControl(ui::EN_CHANGE, IDC_THICKNESS, [this] { OnThicknessTyped(); });
    OnControl(ui::EN_KILLFOCUS, IDC_THICKNESS, [this] { EndThicknessEntry(); });
    OnUpdateCommand(IDC_MATERIAL_LIST, [this](ui::CmdUI&) { LoadOnSelection(); });
    SetValueTextsFromValues();
}

CMaterialDBDialog::~CMaterialDBDialog() = default;

// Stores the code and nothing more: values already in m_record are not converted and their texts
// not rewritten, so it has to run before a material is loaded.
void CMaterialDBDialog::SetUnitSystem(int unitSystem)
{
    m_unitSystem = NormalisedUnitSystem(unitSystem);
}

bool CMaterialDBDialog::OnInitDialog()
{
    Refresh();
    return true;
}

// Brings the whole dialog in line with the members; it runs at opening, after a load, after OnNew
// and after a save. The list has to be filled before the selection is restored, and m_files with
// it before CheckCurvesOfSelected can find the material's path.
void CMaterialDBDialog::Refresh()
{
    SkinDialog::OnInitDialog();
    SetBackgroundBitmap(IDB_BACKGROUND);
    for (SkinButton& b : m_buttons)
        b.SetupBitmap(IDB_BUTTON);
    resize(m_bWidened ? kWideWidth : kNarrowWidth, kHeight);
    SetDlgItemText(IDC_WIDEN, m_bWidened ? QStringLiteral("<<") : QStringLiteral(">>"));
    // The folder is read again only when this flag is down. OnSave lowers it to get the new names;
    // OnDelete leaves it up, having removed its row and map entry itself.
    if (!m_bListFilled) {
        FillList();
        m_bListFilled = true;
    }
    // These states come from the curves in memory. CheckCurvesOfSelected then overrides them by
    // the files on disk, except where a curve file exists but can't be read: there they stand.
    EnableDlgItem(IDC_FLC_SHOW, HasCurve(CurveKind::FormingLimit));
    EnableDlgItem(IDC_FLC_REMOVE, HasCurve(CurveKind::FormingLimit));
    EnableDlgItem(IDC_SSC_SHOW, HasCurve(CurveKind::StressStrain));
    EnableDlgItem(IDC_SSC_REMOVE, HasCurve(CurveKind::StressStrain));
    if (!m_strSelected.isEmpty())
        GetDlgItemAs<ui::ListBox>(IDC_MATERIAL_LIST)->SelectString(-1, m_strSelected);
    CheckCurvesOfSelected();
}

// Runs in both directions. When the controls are read, the selected row becomes m_strSelected, or
// an empty string without a selection; when they are written, a non-empty m_strSelected is
// selected again. TakeValueTexts comes last because it needs the texts the loop has just
// exchanged.
void CMaterialDBDialog::DoDataExchange(ui::DataExchange& dx)
{
    SkinDialog::DoDataExchange(dx);
    for (int i = 0; i < 11; ++i)
        DDX_Control(dx, kSkinnedButtons[i], m_buttons[i]);
    SetUnitLabels();
    for (int k = 0; k < 18; ++k)
        DDX_Text(dx, kValueEdits[k].id, m_valueTexts[k]);
    DDX_Text(dx, IDC_NAME, m_strName);
    auto list = GetDlgItemAs<ui::ListBox>(IDC_MATERIAL_LIST);
    if (dx.m_bSaveAndValidate)
        m_strSelected = SelectedRow(*list) >= 0 ? list->GetText(SelectedRow(*list)) : QString();
    else if (!m_strSelected.isEmpty())
        list->SelectString(-1, m_strSelected);
    TakeValueTexts();
}

void CMaterialDBDialog::SetUnitLabels()
{
    const bool mm = m_unitSystem == kMillimetreUnits;
    struct Label {
        int first, last, mmText, inchText;
    };
    // Each entry covers a run of control ids from first to last, so the ids inside a run have to
    // be consecutive in the resources and belong to labels with the same unit.
    const Label labels[] = {
        {IDC_UNIT_THICKNESS, IDC_UNIT_THICKNESS, IDS_MM, IDS_INCH},
        {IDC_UNIT_K, IDC_UNIT_MODULUS, IDS_MPA, IDS_KSI},
        {IDC_UNIT_DENSITY, IDC_UNIT_DENSITY, IDS_KG_MM3, IDS_LB_IN3},
        {IDC_UNIT_BASE_COST, IDC_UNIT_ADDITIONAL_COST, IDS_EUR_KG, IDS_EUR_LB},
    };
    for (const Label& l : labels)
        for (int id = l.first; id <= l.last; ++id)
            SetDlgItemText(id, ui::LoadString(mm ? l.mmText : l.inchText));
}

void CMaterialDBDialog::SetValueTextsFromValues()
{
    for (int k = 0; k < 18; ++k)
        ShowValueText(k);
}

// Writing the same string to both arrays marks the text as the editor's own, which makes
// TakeValueTexts pass over it. The edit control itself is not touched; that takes a data exchange
// or SetDlgItemText.
void CMaterialDBDialog::ShowValueText(int k)
{
    const int index = kValueEdits[k].index;
    m_valueTexts[k] = m_shownTexts[k] = QString::fromStdString(ShownValueText(index, m_record.values[index], m_unitSystem));
    if (index == kValueThickness)
        m_thicknessEntry.Show(m_valueTexts[k].toStdString());
}

// For each edit but thickness, decides whether its text is new. Typing "210.5" over a shown "200"
// differs from m_shownTexts, so 210.5 is stored; typing "12,5" is refused for its comma and the
// stored value is shown again.
void CMaterialDBDialog::TakeValueTexts()
{
    for (int k = 0; k < 18; ++k) {
        if (kValueEdits[k].index == kValueThickness)
            continue;
        const QString& text = m_valueTexts[k];
        // An emptied edit leaves the stored value as it was, so clearing a field does not set it
        // to 0; the user has to type "0" for that.
        if (text.isEmpty() || (!m_shownTexts[k].isNull() && text == m_shownTexts[k]))
            continue;
        float& value = m_record.values[kValueEdits[k].index];
        float parsed = 0.0f;
        if (ValueFromText(text, parsed)) {
            value = parsed;
            // A null string, unlike an empty one, switches the comparison above off. From here on
            // the text counts as typed even if the user types back exactly what the editor had
            // shown, until ShowValueText runs again.
            m_shownTexts[k] = QString();
            continue;
        }
        // Not taken: the edit shows its stored value again.
        ShowValueText(k);
        // The exchange has already passed this edit, so the restored text has to be put into the
        // control directly.
        SetDlgItemText(kValueEdits[k].id, m_valueTexts[k]);
    }
}

// Hands over the thickness that stood, converted from the shown unit to the file's, together with
// the text, so that EndThicknessEntry can later return to it.
void CMaterialDBDialog::OnThicknessTyped()
{
    const double standing = FileFromShown(kValueThickness, m_record.values[kValueThickness], m_unitSystem);
    m_thicknessEntry.Changed(GetDlgItemText(IDC_THICKNESS).toStdString(), standing, m_unitSystem);
}

// Called when the field loses the focus, on Enter and by OnSave. Wait changes nothing. Take stores
// the thickness, converted from inches to the shown unit. In both remaining outcomes, taken or
// refused, v.text goes into the arrays and the edit, so field and record agree again.
void CMaterialDBDialog::EndThicknessEntry()
{
    using Kind = thickness::ThicknessVerdict::Kind;
    const std::string typed = GetDlgItemText(IDC_THICKNESS).toStdString();
    const thickness::ThicknessVerdict v = m_thicknessEntry.End(typed);
    if (v.kind == Kind::Wait)
        return;
    if (v.kind == Kind::Take)
        m_record.values[kValueThickness] = static_cast<float>(ShownFromFile(kValueThickness, v.inches, m_unitSystem));
    // The thickness edit is the first of the value edits.
    m_valueTexts[0] = m_shownTexts[0] = QString::fromStdString(v.text);
    SetDlgItemText(IDC_THICKNESS, m_valueTexts[0]);
    if (!v.Refused())
        return;
    // The box comes once the focus has gone where the user sent it, and the click that took it is not lost.
    const QString message = QString::fromStdString(thickness::RefusalText(v, typed, m_thicknessEntry.Units()));
    // The message is captured by value because v and typed are gone when the timer fires. With
    // this as context object, Qt drops the call if the dialog has been destroyed by then.
    QTimer::singleShot(0, this, [message] { AfxMessageBox(message, ui::MB_ICONWARNING); });
}

// Enter in the thickness field, on the main block or the keypad, ends the typing and goes no
// further: returning true here keeps the key from the base class. With the focus elsewhere the
// base class decides.
bool CMaterialDBDialog::PreTranslateKey(QKeyEvent* event)
{
    if (event->type() == QEvent::KeyPress && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const QWidget* edit = GetDlgItem(IDC_THICKNESS);
        if (edit && edit->hasFocus()) {
            EndThicknessEntry();
            return true;
        }
    }
    return SkinDialog::PreTranslateKey(event);
}

// Rebuilds the list and m_files together, since MaterialPath finds a row's file by its name. That
// lookup needs distinct names, which is why OnSave refuses a new material under a name already
// listed. Unreadable files are reported one by one and the rest is still listed.
void CMaterialDBDialog::FillList()
{
    auto list = GetDlgItemAs<ui::ListBox>(IDC_MATERIAL_LIST);
    list->ResetContent();
    m_files.clear();
    const MaterialListing listing = ListMaterials(m_folder);
    for (std::size_t i = 0; i < listing.unreadable.size(); ++i)
        Report(kCannotOpen, ui::MB_ICONSTOP, listing.unreadable[i].string());
    for (const ListedMaterial& m : listing.materials) {
        const QString name = QString::fromStdString(m.name);
        list->AddString(name);
        m_files[name] = m.fileName;
    }
}

// An empty path is the sign for "no file" that callers test: LoadMaterial returns, OnSave picks a
// new file name, and OnDelete and OnRemoveCurve leave the disk alone.
std::filesystem::path CMaterialDBDialog::MaterialPath(const QString& name) const
{
    const auto it = m_files.find(name);
    return it == m_files.end() ? std::filesystem::path() : m_folder / it->second;
}

// While a curve is present, the values it stands in for are locked: FLD0 for a forming-limit
// curve; N, K, tensile strength and yield for a stress-strain curve.
void CMaterialDBDialog::EnableCurveEdits(CurveKind kind, bool enable)
{
    if (kind == CurveKind::FormingLimit) {
        EnableDlgItem(IDC_FLD0, enable);
        return;
    }
    for (int id : {IDC_N, IDC_K, IDC_TENSILE, IDC_YIELD})
        EnableDlgItem(id, enable);
}

// Reading is possible only without a curve, showing and removing only with one. OnSave takes an
// enabled IDC_SSC_SHOW to mean that a stress-strain curve is there, so changing these states also
// changes what a save demands.
void CMaterialDBDialog::ShowCurveButtons(CurveKind kind, bool present)
{
    const bool ss = kind == CurveKind::StressStrain;
    EnableDlgItem(ss ? IDC_SSC_READ : IDC_FLC_READ, !present);
    EnableDlgItem(ss ? IDC_SSC_SHOW : IDC_FLC_SHOW, present);
    EnableDlgItem(ss ? IDC_SSC_REMOVE : IDC_FLC_REMOVE, present);
}

// Reads into a local curve first, so a file that can't be opened or is too long leaves the slot as
// it was. Entries that are not numbers bring a warning, but the curve is kept with zeros in their
// place.
bool CMaterialDBDialog::ReadCurveInto(CurveKind kind, const std::filesystem::path& file)
{
    Curve curve;
    int invalid = 0;
    switch (ReadCurveFile(file, curve, &invalid)) {
    case CurveReadStatus::CannotOpen: AfxMessageBox(IDS_CURVE_CANNOT_OPEN, ui::MB_ICONSTOP); return false;
    case CurveReadStatus::TooManyPoints: AfxMessageBox(IDS_CURVE_TOO_LONG, ui::MB_ICONSTOP); return false;
    case CurveReadStatus::Ok: break;
    }
    if (invalid > 0)
        AfxMessageBox(IDS_CURVE_NOT_NUMBERS, ui::MB_ICONEXCLAMATION);
    CurveSlot& slot = Slot(kind);
    slot.present = true;
    slot.raw = std::move(curve);
    // Copied from slot.raw, as the local curve has just been moved from. Raw and working may be
    // equal here because the default choices, logarithmic and psi, convert nothing.
    slot.working = slot.raw;
    slot.choices = CurveChoices();
    return true;
}

// Looks beside the selected material's file for each kind of curve. Without a selection, or with a
// name not in m_files, the path stays empty and the kind counts as absent: its edits are open and
// its Read button is enabled.
void CMaterialDBDialog::CheckCurvesOfSelected()
{
    const std::filesystem::path material = MaterialPath(m_strSelected);
    for (CurveKind kind : {CurveKind::StressStrain, CurveKind::FormingLimit}) {
        std::error_code ec;
        const std::filesystem::path file = material.empty() ? material : CurveFileName(material, kind);
        // The overload with an error code does not throw; a failed check counts as "no curve".
        if (!file.empty() && std::filesystem::exists(file, ec)) {
            if (ReadCurveInto(kind, file)) {
                ShowCurveButtons(kind, true);
                EnableCurveEdits(kind, false);
            }
        } else {
            ShowCurveButtons(kind, false);
            EnableCurveEdits(kind, true);
        }
    }
}

// May be called any number of times for one selection: the comparison with m_lastLoaded lets the
// first call load and the later ones return, which also keeps the user's edits from being
// overwritten.
void CMaterialDBDialog::LoadOnSelection()
{
    if (!UpdateData(true))
        return;
    if (m_strSelected.isEmpty() || m_strSelected == m_lastLoaded)
        return;
    const QString name = m_strSelected;
    LoadMaterial(name);
    Refresh();
    // Set even when the file could not be opened, so the same error box does not come back at the
    // next update.
    m_lastLoaded = name;
}

// Fills the record and the texts but not the controls; LoadOnSelection calls Refresh for that,
// which also reads the curves from disk. If the file can't be opened, the curves and texts shown
// before stay.
void CMaterialDBDialog::LoadMaterial(const QString& name)
{
    const std::filesystem::path path = MaterialPath(name);
    if (path.empty())
        return;
    const MaterialReadResult read = ReadMaterialRecord(path, m_unitSystem, m_record);
    if (!read.opened) {
        Report(kCannotOpen, ui::MB_ICONSTOP, path.string());
        return;
    }
    if (read.incomplete)
        Report(kIncomplete, ui::MB_ICONEXCLAMATION, path.string());
    if (read.invalidNumbers > 0)
        Report(kNotNumbers, ui::MB_ICONEXCLAMATION, path.string());
    if (read.tooManyMaterials)
        Report(kTooMany, ui::MB_ICONEXCLAMATION, path.string());
    // The curves in memory belonged to the material shown before.
    m_curves[0] = CurveSlot();
    m_curves[1] = CurveSlot();
    // A file read whole gets its missing K at once; a damaged one keeps it only here.
    if (FillHollomonK(m_record) && read.Clean()) {
        std::string error;
        if (!WriteMaterialRecord(path, m_record, m_unitSystem, &error))
            Report(kCannotUpdateK, ui::MB_ICONSTOP, error);
    }
    m_strName = QString::fromStdString(m_record.name);
    SetValueTextsFromValues();
}

// Zeroes the 18 edited values; other parts of the record, such as the title, remain. Name,
// selection and list row are cleared before Refresh, which would otherwise select the old material
// again.
void CMaterialDBDialog::OnNew()
{
    for (const ValueEdit& e : kValueEdits)
        m_record.values[e.index] = 0.0f;
    SetValueTextsFromValues();
    m_strName.clear();
    m_strSelected.clear();
    // Without this, choosing the same material again after "Neu" would count as already loaded and
    // leave the zeros standing.
    m_lastLoaded.clear();
    GetDlgItemAs<ui::ListBox>(IDC_MATERIAL_LIST)->SetCurSel(-1);
    m_bNew = true;
    Refresh();
}

// Takes the edits, checks them, picks the file, completes K, then writes the material and after it
// the curves. Each failed check returns before anything is written.
void CMaterialDBDialog::OnSave()
{
    if (!UpdateData(true))
        return;
    // A thickness still being typed ends with the save: a refused one leaves
    // the thickness that stood, which is saved, and its box says why.
    EndThicknessEntry();
    const QString name = m_strName.trimmed();
    const float* v = m_record.values;
    // A stress-strain curve replaces both N and the strength values. With N 0.2, R 1.5, thickness
    // 1, K 0 and tensile 400 the checks pass; with tensile 0 as well, they pass only if such a
    // curve is shown. The first failing check is the one reported.
    const bool stressStrainShown = IsDlgItemEnabled(IDC_SSC_SHOW);
    const char* problem = nullptr;
    if (name.isEmpty())
        problem = kNoName;
    else if (v[kValueN] == 0.0f && !stressStrainShown)
        problem = kNoN;
    else if (v[kValueR] == 0.0f)
        problem = kNoR;
    else if (v[kValueThickness] == 0.0f)
        problem = kNoThickness;
    else if (v[kValueK] == 0.0f && v[kValueTensile] == 0.0f && !stressStrainShown)
        problem = kNoStrength;
    if (problem) {
        Report(problem, ui::MB_ICONEXCLAMATION);
        return;
    }
    // Clears the row in the control; m_strSelected keeps the name from the exchange above, and the
    // next statement needs it to find the file.
    GetDlgItemAs<ui::ListBox>(IDC_MATERIAL_LIST)->SetCurSel(-1);

    std::filesystem::path path = m_bNew ? std::filesystem::path() : MaterialPath(m_strSelected);
    if (path.empty()) {
        if (m_files.count(name)) {
            Report(kDuplicateName, ui::MB_ICONEXCLAMATION);
            return;
        }
        // Collects the extensions already listed, so that the new file name can be chosen with
        // regard to them.
        std::vector<std::string> extensions;
        for (const auto& [listed, file] : m_files)
            extensions.push_back(ListedMaterial{listed.toStdString(), file}.Extension());
        path = m_folder / NextMaterialFileName(extensions, m_folder);
    }
    // The K of a material given by its tensile strength is saved with it, as it
    // is shown from now on: the program takes a material's K from its file.
    if (FillHollomonK(m_record)) {
        // Changes the texts only; UpdateData(false) then carries them to the controls.
        SetValueTextsFromValues();
        UpdateData(false);
    }
    m_record.name = name.toStdString();
    // The material panel lists a material by its title and leaves out an empty
    // one: a material made here is titled with its name, not with the title of
    // the record shown before "Neu".
    if (m_bNew)
        m_record.title = m_record.name;
    // If the material can't be written, the curves are not written either. A curve that fails is
    // reported, but the material and the other curve stay saved.
    std::string error;
    if (!WriteMaterialRecord(path, m_record, m_unitSystem, &error)) {
        Report(kCannotSave, ui::MB_ICONSTOP, error);
        return;
    }
    for (CurveKind kind : {CurveKind::FormingLimit, CurveKind::StressStrain})
        if (HasCurve(kind) && !WriteCurveFile(CurveFileName(path, kind), Slot(kind).working, &error)) {
            AfxMessageBox(ui::LoadString(IDS_CURVE_CANNOT_SAVE) + u'\n' + QString::fromStdString(error),
                          ui::MB_ICONSTOP);
        }
    // Makes Refresh read the folder again, so that the saved name and its file enter the list and
    // m_files. The curve files now hold the converted values, and ReadCurveInto resets the choices
    // to match, so nothing is converted twice.
    m_bListFilled = false;
    Refresh();
    // For a material just created m_strSelected is empty, so Refresh found no curve file and
    // opened the edits; a curve still in memory locks them again.
    if (HasCurve(CurveKind::StressStrain))
        EnableCurveEdits(CurveKind::StressStrain, false);
    if (HasCurve(CurveKind::FormingLimit))
        EnableCurveEdits(CurveKind::FormingLimit, false);
}

// The name is read before the row goes, since the index would then point to another row, and the
// path is looked up before the map entry is erased. Row and entry disappear even if the files
// can't be deleted, which is reported. Without a selection it acts like OnNew.
void CMaterialDBDialog::OnDelete()
{
    auto list = GetDlgItemAs<ui::ListBox>(IDC_MATERIAL_LIST);
    const int index = SelectedRow(*list);
    if (index >= 0) {
        const QString name = list->GetText(index);
        list->DeleteString(index);
        const std::filesystem::path path = MaterialPath(name);
        std::string error;
        if (!path.empty() && !DeleteMaterialFiles(path, &error))
            Report(kCannotDelete, ui::MB_ICONSTOP, error);
        m_files.erase(name);
    }
    OnNew();
}

// Writes nothing to disk; edits made since the last save are not kept in the files.
void CMaterialDBDialog::OnClose()
{
    m_files.clear();
    EndDialog(ui::IDOK);
}

void CMaterialDBDialog::OnCancel()
{
    EndDialog(ui::IDCANCEL);
}

void CMaterialDBDialog::OnWiden()
{
    m_bWidened = !m_bWidened;
    resize(m_bWidened ? kWideWidth : kNarrowWidth, kHeight);
    SetDlgItemText(IDC_WIDEN, m_bWidened ? QStringLiteral("<<") : QStringLiteral(">>"));
}

// Offers the files of one kind, such as "*.ssc" in the material folder. After a read the curve
// dialog opens at once, so that the user can state the units and measures of the values. If
// nothing was read and the slot is empty, OnShowCurve returns immediately.
void CMaterialDBDialog::OnReadCurve(CurveKind kind)
{
    const bool ss = kind == CurveKind::StressStrain;
    const QString ext = ss ? QStringLiteral("ssc") : QStringLiteral("flc");
    const QString folder = QString::fromStdString(m_folder.string());
    ui::FileDialog dialog(true, ext, QString::fromStdString((m_folder / ("*." + ext.toStdString())).string()),
                          ui::OFN_HIDEREADONLY,
                          ss ? QStringLiteral("SSC Files (*.ssc)|*.ssc||") : QStringLiteral("FLC Files (*.flc)|*.flc||"),
                          this);
    dialog.m_initialDir = folder;
    if (dialog.DoModal() == ui::IDOK &&
        ReadCurveInto(kind, std::filesystem::path(dialog.GetPathName().toStdString()))) {
        ShowCurveButtons(kind, true);
        EnableCurveEdits(kind, false);
    }
    OnShowCurve(kind);
}

void CMaterialDBDialog::OnShowCurve(CurveKind kind)
{
    CurveSlot& slot = Slot(kind);
    if (!slot.present)
        return;
    RunCurveDialog(kind, slot.raw, slot.choices);
    // Converts from raw each time, never from working: 400 MPa becomes about 58015 psi however
    // often the dialog is opened.
    slot.working = ConvertedCurve(slot.raw, kind, slot.choices);
}

// The curve file of a selected material is deleted at once, not at the next save. For a new
// material there is no path, and only the curve in memory goes.
void CMaterialDBDialog::OnRemoveCurve(CurveKind kind)
{
    ShowCurveButtons(kind, false);
    CurveSlot& slot = Slot(kind);
    if (slot.present) {
        const std::filesystem::path material = MaterialPath(m_strSelected);
        std::error_code ec;
        // remove returns false without an error when the file does not exist, as for a curve read
        // but not yet saved; the test of ec keeps that case silent.
        if (!material.empty() && !std::filesystem::remove(CurveFileName(material, kind), ec) && ec)
            AfxMessageBox(ui::LoadString(IDS_CURVE_CANNOT_DELETE) + u'\n' + QString::fromStdString(ec.message()),
                          ui::MB_ICONSTOP);
    }
    slot = CurveSlot();
    EnableCurveEdits(kind, true);
}

// The choices are taken back whatever DoModal returns.
void CMaterialDBDialog::RunCurveDialog(CurveKind kind, const Curve& curve, CurveChoices& choices)
{
    CMaterialCurveDialog dialog(this);
    dialog.Prepare(kind, curve);
    dialog.SetChoices(choices);
    dialog.DoModal();
    choices = dialog.Choices();
}

// While a child control such as an edit has the focus, hasFocus() is false here and the key goes
// to the base class.
void CMaterialDBDialog::keyPressEvent(QKeyEvent* e)
{
    // The key of virtual-key code 44, and only while the dialog itself has the focus.
    if (e->key() == Qt::Key_Print && hasFocus()) {
        OnDelete();
        return;
    }
    SkinDialog::keyPressEvent(e);
}
