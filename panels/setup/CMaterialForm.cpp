/*
 * Lets the user choose the part's material and thickness and keeps the document and the part model
 * in step with both. The combo box offers the titles found in the material folder, and m_titles
 * leads from a title back to its file. A new choice is not handled where it is made: the idle pass
 * notices that the text or the thickness differs, loads the record and applies it. Typed
 * thicknesses go through m_entry, which decides when typing has ended and whether the value is
 * taken. Two flags steer the messages: m_inIdle stops the pass from nesting, and m_postMessages
 * delays a box until the current event is done.
 */
#include "CMaterialForm.h"

#include "CDrevantoDoc.h"
#include "FormingLimit.h"
#include "IMat_ATL.h"
#include "InprocServerLoader.h"
#include "KernelAdapters.h"
#include "MaterialList.h"
#include "MaterialRecord.h"
#include "PanelHost.h"
#include "PartModel.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVProcessEntityList.h"
#include "RegistryKeyValueStore.h"
#include "SetupResources.h"

#include "UiControls.h"
#include "UiDataExchange.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"
#include "UiTypes.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <system_error>

using namespace setup;
using namespace thickness;
namespace fs = std::filesystem;

namespace {

// The material-database editor's server in the program folder.
constexpr const char* kMaterialServerLibrary = "libQuorsel.so";

// Result-output commands that need a new solve after a material change.
constexpr int kResultOutputCommands[] = {32925, 32926, 32921, 32923};

QString Lower(const QString& s) { return s.toLower(); }

// Cuts only at the end; a string of nothing but blanks and line ends becomes empty.
std::string TrimRight(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    return s;
}

}  // namespace

// Takes over the document's material only when it has a name and the model has a material list.
// Otherwise the name and thickness are cleared in the panel and in the document alike, so that the
// two start out equal. Without a document the commands are still connected, but the members keep
// their initial values.
CMaterialForm::CMaterialForm() : SkinFormView(238)
{
    RegisterSetupResources();
    OnCommand(1308, [this] { OnMaterialDB(); });
    OnCommand(1307, [this] { OnMeasure(); });
    OnCommand(2145, [this] { OnWeldedBlanks(); });
    OnCommand(1300, [this] { OnNext(); });
    OnControl(ui::CBN_SELCHANGE, 1295, [this] { OnSelChangeMaterial(); });
    OnControl(ui::EN_KILLFOCUS, 1296, [this] { OnThicknessDone(true); });
    OnControl(ui::EN_CHANGE, 1296, [this] { OnThicknessChanged(); });
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    // Unit 1 is inches and 2 is millimetres; anything else, such as 0, is turned into 2.
    if (doc->m_units != 1 && doc->m_units != 2)
        doc->m_units = 2;
    if (!doc->m_materialName.empty() && doc->m_partModel && doc->m_partModel->m_materialList) {
        m_comboText = QString::fromStdString(doc->m_materialName);
        m_thickness = doc->m_materialThickness;
    } else {
        m_comboText.clear();
        m_thickness = 0.0f;
        doc->m_materialName.clear();
        doc->m_materialThickness = 0.0f;
    }
    m_thicknessText = QString::fromStdString(ThicknessText(m_thickness, doc->m_units));
    m_entry.Show(m_thicknessText.toStdString());
    m_welded = doc->IsSet(CDrevantoDoc::kWeldedBlanks);
}

// The panel owns m_kernel through a raw pointer. LoadSelectedMaterial is the other place that
// deletes it.
CMaterialForm::~CMaterialForm() { delete m_kernel; }

CDrevantoDoc* CMaterialForm::Doc() const { return CurrentPanelHost().Document(); }

// Falls back to millimetres without a document, so callers need no check of their own.
int CMaterialForm::Units() const
{
    const CDrevantoDoc* doc = Doc();
    return doc && doc->m_units == 1 ? 1 : 2;
}

QStringList CMaterialForm::ListedTitles() const
{
    QStringList titles;
    if (auto* combo = GetDlgItemAs<ui::ComboBox>(1295))
        for (int i = 0; i < combo->GetCount(); ++i)
            titles << combo->GetLBText(i);
    return titles;
}

// Runs again at the end of OnMaterialDB, so whatever is done here must bear repeating on a panel
// already in use.
void CMaterialForm::OnInitialUpdate()
{
    SkinFormView::OnInitialUpdate();
    SetBackgroundBitmap(kPanelBackground);
    m_buttons[0].SetupIconFrameless(240);
    m_buttons[1].SetupTextFrameless();
    m_buttons[2].SetupTextFrameless();
    m_buttons[3].SetupIconGreenText(242);
    m_buttons[4].SetupIconLeftGreenText(243);
    m_buttons[5].SetupBitmap(255);
    m_buttons[6].SetupBitmap(255);
    m_buttons[7].SetupBitmapFrameless(257);
    m_weldIcon.SetupIconFrameless(336);
    EnableDlgItem(1301, false);
    CDrevantoDoc* doc = Doc();
    EnableDlgItem(1307, doc && doc->m_partModel && doc->m_partModel->m_geometry && doc->m_geometryPanel);
    // The thickness measured in the view, when the model takes it (the box
    // comes once the panel stands).
    if (doc && doc->m_measuredThickness != -1.0f) {
        // A measured thickness of -1 means there is none. Accepting the value here opens the way
        // for the idle pass, which carries it on to the document and the material.
        if (ThicknessInRange(doc->m_measuredThickness)) {
            m_thickness = doc->m_measuredThickness;
            m_thicknessAccepted = 1;
            ShowThickness();
        } else {
            m_postMessages = 1;
            TellRange(Units());
            m_postMessages = 0;
        }
    }
    FillMaterialList();
    RemoveEmptyUserMaterials();
    // Filling the list may have changed the edit text, so the name is put back. It need not be a
    // listed title: a material without a file is shown as plain text.
    if (auto* combo = GetDlgItemAs<ui::ComboBox>(1295))
        combo->setEditText(m_comboText);
    ShowDlgItem(2145, true);
    ShowDlgItem(2102, true);
}

void CMaterialForm::OnUpdate(ui::View* sender, long hint, QObject* hintObject)
{
    // CAdvancedMeshForm sends hint 99 when a mesh display switch changes, which does not concern
    // this panel.
    if (hint != 99)
        SkinFormView::OnUpdate(sender, hint, hintObject);
}

void CMaterialForm::FillMaterialList()
{
    auto* combo = GetDlgItemAs<ui::ComboBox>(1295);
    if (!combo)
        return;
    // The text is kept over the refill; otherwise an emptied edit could pass for a new choice in
    // OnUpdateMaterialText.
    const QString keep = combo->currentText();
    combo->ResetContent();
    m_titles.clear();
    m_folder = CurrentPanelHost().MaterialFolder();
    std::error_code ec;
    std::vector<fs::path> files;
    // With the error code passed in, a missing or unreadable folder ends the loop instead of
    // throwing, and the list is then empty.
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The prefix has seven characters, so a file named just "matprp." is passed over.
        if (name.rfind("matprp.", 0) == 0 && name.size() > 7 && it->is_regular_file(ec))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        std::string extension = name.substr(name.rfind('.') + 1);
        extension.erase(std::remove(extension.begin(), extension.end(), '.'), extension.end());
        std::string title;
        if (ReadMaterialFileTitle(file, title) != 0 || title.empty())
            continue;
        const QString text = QString::fromStdString(title);
        // Finds the place by comparing without regard to case. With "Alu" and "Steel" listed, "dp"
        // passes "Alu", stops at "Steel" and goes in at 1. Equal titles end up in the order of
        // their sorted files.
        int at = 0;
        while (at < combo->GetCount() && Lower(combo->GetLBText(at)) <= Lower(text))
            ++at;
        combo->InsertString(at, text);
        m_titles.emplace(title, extension);
    }
    combo->setEditText(keep);
}

// Takes user materials without usable values out of the list and out of m_titles; their files stay
// on disk. The letter u in the extension marks a user material, and the others are kept without
// being read.
void CMaterialForm::RemoveEmptyUserMaterials()
{
    auto* combo = GetDlgItemAs<ui::ComboBox>(1295);
    if (!combo)
        return;
    // The index advances only past an entry that is kept, because after a deletion the next entry
    // has moved into the same position.
    for (int i = 0; i < combo->GetCount();) {
        const std::string title = combo->GetLBText(i).toStdString();
        const auto found = m_titles.find(title);
        const std::string extension = found == m_titles.end() ? std::string() : found->second;
        if (extension.find('u') == std::string::npos) {
            ++i;
            continue;
        }
        std::ifstream in(m_folder / ("matprp." + extension), std::ios::binary);
        if (!in)
            return;
        std::string line;
        // Two lines precede the numbers. Reading stops at the first value that cannot be parsed,
        // and it and those after it count as 0.
        std::getline(in, line);
        std::getline(in, line);
        double values[24] = {};
        for (double& v : values)
            if (!(in >> v)) {
                v = 0.0;
                break;
            }
        // K, or the tensile strength it is read from (file positions 0 and 11), n and the thickness.
        const bool strength = values[0] != 0.0 || values[11] > 0.0;
        // For example, 0 at position 0, 300 at position 11, 0.2 for n and 0.8 for the thickness
        // keeps the entry; the same file with a thickness of 0 loses it.
        if (strength && values[1] != 0.0 && values[9] != 0.0) {
            ++i;
            continue;
        }
        combo->DeleteString(i);
        m_titles.erase(title);
    }
}

void CMaterialForm::DoDataExchange(ui::DataExchange& dx)
{
    SkinFormView::DoDataExchange(dx);
    CDrevantoDoc* doc = Doc();
    if (doc && doc->m_units != 1 && doc->m_units != 2)
        doc->m_units = 2;
    // The unit label is written in both directions of the exchange, so it follows a change of the
    // document's units at the next UpdateData.
    SetDlgItemText(1297, ui::LoadString(Units() == 1 ? IDS_IN : IDS_MM));
    ui::DDX_CBString(dx, 1295, m_comboText);
    ui::DDX_Text(dx, 1296, m_thicknessText);
    ui::DDX_Check(dx, 2145, m_welded);
    static constexpr int kIds[8] = {175, 184, 185, 1300, 1301, 1308, 1307, 1297};
    for (int i = 0; i < 8; ++i)
        ui::DDX_Control(dx, kIds[i], m_buttons[static_cast<std::size_t>(i)]);
    ui::DDX_Control(dx, 2102, m_weldIcon);
    // A thickness shown counts as accepted; a typed one is read when the typing ends.
    if (!dx.m_bSaveAndValidate && m_thickness > 0.0f)
        m_thicknessAccepted = 1;
}

void CMaterialForm::OnIdleUpdateCmdUI() { RunIdle(TypingEnd::None); }

void CMaterialForm::RunIdle(TypingEnd end)
{
    // A box shown from here takes the focus from the edit and runs the event
    // loop: neither starts this pass again.
    if (m_inIdle)
        return;
    m_inIdle = 1;
    RunIdleChecks(end);
    m_inIdle = 0;
}

void CMaterialForm::RunIdleChecks(TypingEnd end)
{
    // Typing into an edit that has lost the focus has ended (the text was set
    // without a key, or the focus went without a word).
    const auto* edit = GetDlgItemAs<QLineEdit>(1296);
    if (end == TypingEnd::None && m_entry.UserMayType() && !(edit && edit->hasFocus()))
        end = TypingEnd::Ended;
    // The typed text is settled before the steps below, so that they work with the new value. The
    // notice comes last because those steps are what make it due.
    if (end == TypingEnd::Ended)
        EndTypedThickness();
    // Until a thickness has been accepted, the pass neither looks for a new material nor applies
    // one.
    if (m_thicknessAccepted) {
        OnUpdateMaterialText();
        OnUpdateThickness();
    }
    EnableDlgItem(2145, m_current != nullptr);
    // The notice waits while the user may still type: a box would take the keys.
    if (m_entry.UserMayType())
        return;
    if (m_conditionsNoticeDue) {
        // Cleared before the box opens, so one change is announced once.
        m_conditionsNoticeDue = 0;
        Tell(ui::LoadString(IDS_CONDITIONS_CHANGED), ui::MB_ICONINFORMATION);
    }
}

void CMaterialForm::OnThicknessChanged() { m_entry.Changed(GetDlgItemText(1296).toStdString(), m_thickness, Units()); }

void CMaterialForm::EndTypedThickness()
{
    using Kind = ThicknessVerdict::Kind;
    // The text is kept because the edit is overwritten below, while the refusal message still
    // needs what was typed.
    const std::string typed = GetDlgItemText(1296).toStdString();
    const ThicknessVerdict v = m_entry.End(typed);
    if (v.kind == Kind::Wait)
        return;
    // m_thickness is held in inches whatever unit is displayed; the unit matters only for the
    // texts. A refused entry leaves the former thickness in place.
    if (v.kind == Kind::Take)
        m_thickness = static_cast<float>(v.inches);
    if (v.inches > 0.0)
        m_thicknessAccepted = 1;
    SetThicknessEditText(QString::fromStdString(v.text));
    if (!v.Refused())
        return;
    Tell(QString::fromStdString(RefusalText(v, typed, m_entry.Units())), ui::MB_ICONWARNING);
    if (v.kind == Kind::OutOfRange)
        ForgetMeasuredThickness();
}

void CMaterialForm::TellRange(int units)
{
    Tell(QString::fromStdString(RangeText(units) + StandingText(m_thickness, units)), ui::MB_ICONWARNING);
    ForgetMeasuredThickness();
}

// Back to -1, the mark for no measurement. A refused value left here would be offered again by the
// next OnInitialUpdate.
void CMaterialForm::ForgetMeasuredThickness()
{
    if (CDrevantoDoc* doc = Doc())
        doc->m_measuredThickness = -1.0f;
}

// Both ways of ending an entry meet here. After a loss of focus the messages are queued; after
// Enter, where no click is under way, they are shown at once.
void CMaterialForm::OnThicknessDone(bool focusLeft)
{
    // (The edit loses the focus to a box of the panel's own as well.)
    if (m_inIdle)
        return;
    m_postMessages = focusLeft;
    RunIdle(TypingEnd::Ended);
    m_postMessages = 0;
}

// Enter in the thickness edit, from the main keys or the keypad, ends the typing and is used up
// here: returning true keeps it from the base class.
bool CMaterialForm::PreTranslateKey(QKeyEvent* event)
{
    if (event->type() == QEvent::KeyPress && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const QWidget* edit = GetDlgItem(1296);
        if (edit && edit->hasFocus()) {
            OnThicknessDone(false);
            return true;
        }
    }
    return SkinFormView::PreTranslateKey(event);
}

void CMaterialForm::Tell(const QString& text, unsigned icon)
{
    // The queued box below captures the text and the icon by value and not the panel, so it can
    // still appear after the panel has been replaced.
    if (!m_postMessages) {
        ui::AfxMessageBox(text, icon);
        return;
    }
    // The edit lost the focus to a click (a button, the view) or to another
    // panel put in this one's place: the box comes once that is done, and the
    // click is not lost to it.
    QTimer::singleShot(0, qApp, [text, icon] { ui::AfxMessageBox(text, icon); });
}

// Decides whether the combo text stands for another material. m_lastText remembers the text last
// treated as a choice, so each new text raises m_materialChanged for one pass.
void CMaterialForm::OnUpdateMaterialText()
{
    UpdateData(true);
    if (m_comboText == m_lastText) {
        m_materialChanged = 0;
        return;
    }
    // A loaded record goes by two names, and LoadSelectedMaterial puts the grade name into the
    // combo box. With type "A" and grade "B", neither text counts as a new choice; without this
    // test the panel's own rewriting would start another load.
    if (m_current) {
        const QString type = QString::fromStdString(m_current->typeName());
        const QString name = QString::fromStdString(m_current->gradeName());
        if (Lower(type) != Lower(name) && (m_comboText == type || m_comboText == name)) {
            m_materialChanged = 0;
            return;
        }
    }
    m_lastText = m_comboText;
    m_materialChanged = 1;
}

// Reads the chosen title's file when m_chosenAnew is set, and otherwise copies the first record of
// the model's list. Returns 0 on success, the reader's result if the file fails, or 1 if no kernel
// material can be made. A failed read returns before anything is assigned, so the former record,
// thickness and kernel material remain.
int CMaterialForm::LoadSelectedMaterial()
{
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    if (m_chosenAnew) {
        const auto found = m_titles.find(m_comboText.toStdString());
        const std::string extension = found == m_titles.end() ? std::string() : found->second;
        auto record = std::make_unique<MaterialRecord>();
        record->SetTypeName(m_comboText.toStdString());
        const int result = record->ReadPropertyFile(m_folder / ("matprp." + extension), 1);
        if (result == MaterialRecord::kCannotOpen)
            ui::AfxMessageBox(QString::fromUtf8(QZV_TEXT_MATERIAL_OPEN), ui::MB_ICONERROR);
        else if (result == MaterialRecord::kBadNumber)
            ui::AfxMessageBox(QString::fromUtf8(QZV_TEXT_MATERIAL_READ), ui::MB_ICONERROR);
        if (result != 0)
            return result;
        m_thickness = record->thickness;
        m_current = std::move(record);
    } else if (model && model->m_materialList && model->m_materialList->head) {
        m_current = std::make_unique<MaterialRecord>(*model->m_materialList->head);
    }
    if (m_current) {
        m_comboText = QString::fromStdString(m_current->gradeName());
        if (auto* combo = GetDlgItemAs<ui::ComboBox>(1295))
            combo->setEditText(m_comboText);
    }
    // The pointer is cleared before the new material is made: MakeKernelMaterial may throw, and
    // the destructor would then delete the old object a second time.
    delete m_kernel;
    m_kernel = nullptr;
    try {
        if (m_current)
            m_kernel = MakeKernelMaterial(*m_current);
    } catch (...) {
        return 1;
    }
    return 0;
}

void CMaterialForm::ShowThickness() { WriteThicknessText(QString::fromStdString(ThicknessText(m_thickness, Units()))); }

void CMaterialForm::WriteThicknessText(const QString& text)
{
    // The entry is told first. Should setting the edit set off OnThicknessChanged, m_entry already
    // knows the text as the panel's own.
    m_entry.Show(text.toStdString());
    SetThicknessEditText(text);
}

void CMaterialForm::SetThicknessEditText(const QString& text)
{
    m_thicknessText = text;
    SetDlgItemText(1296, text);
}

// Handles one of three cases per pass: a new material is loaded and applied, a material waiting
// for a usable thickness is applied once there is one, or the thickness alone is carried into the
// document and the first material.
void CMaterialForm::OnUpdateThickness()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    PartModel* model = doc->m_partModel.get();
    if (m_materialChanged) {
        // A thickness the user typed stands: neither the file's nor the document's replaces it.
        const bool typed = m_entry.TypedThicknessStands();
        // Saved because loading a file replaces m_thickness with the file's own value.
        const float typedThickness = m_thickness;
        if (m_comboText.toStdString() != doc->m_materialName) {
            m_chosenAnew = 1;
            const int loaded = LoadSelectedMaterial();
            m_chosenAnew = 0;
            if (loaded != 0)
                return;
            // A typed thickness comes first, then the document's unless it is 0, then the file's.
            // With 0.03 in the file and 0.04 in the document the result is 0.04; a typed 0.05 that
            // stands wins over both.
            if (doc->m_materialThickness != 0.0f)
                m_thickness = doc->m_materialThickness;
        } else {
            if (LoadSelectedMaterial() != 0)
                return;
            m_thickness = doc->m_materialThickness;
        }
        if (typed)
            m_thickness = typedThickness;
        // A thickness the user is typing is read when the typing ends: the edit is left as typed.
        if (!m_entry.UserMayType())
            ShowThickness();
        m_materialChanged = 0;
        // With a thickness out of range the call below stops short of the model, and the flag lets
        // later passes try again.
        m_applyPending = !ThicknessInRange(m_thickness);
        ApplyMaterial();
    } else if (m_applyPending) {
        if (ThicknessInRange(m_thickness)) {
            m_applyPending = 0;
            ApplyMaterial();
        }
    } else {
        doc->m_materialThickness = m_thickness;
        MaterialRecord* first = model && model->m_materialList ? model->m_materialList->head : nullptr;
        // Any other thickness reaches the material, however little it differs:
        // the thickness solved is the one shown.
        if (first && !SameThickness(first->thickness, m_thickness)) {
            // The record, the kernel material and a forming limit taken from the curve all depend
            // on the thickness and change together. The kernel's thickness is set before
            // FldGetFLC0 is given the kernel, and a negative limit becomes 0.
            first->SetThickness(m_thickness);
            if (QZVMaterial* kernel = model->GetMaterial(0)) {
                kernel->m_thickness = std::max(0.0f, m_thickness);
                if (kernel->m_fld0FromCurve)
                    kernel->m_fld0 = std::max(0.0, FldGetFLC0(*kernel));
            }
            // After the thickness: the report record's weight is taken from it.
            doc->MarkMaterialChanged();
            // The material now has its new thickness, so an older measurement must not come back
            // with the next OnInitialUpdate.
            doc->m_measuredThickness = -1.0f;
            CheckConditionsForMaterial();
        }
    }
    // Repeated on each pass that gets this far while the document is marked as changed, so a
    // command enabled in between is switched off again.
    if (doc->IsSet(CDrevantoDoc::kMaterialChanged))
        for (int command : kResultOutputCommands)
            CurrentPanelHost().SetCommandFlag(command, 0);
}

void CMaterialForm::ApplyMaterial()
{
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    // Fetches the current combo text, which is passed on below as the material's name.
    UpdateData(true);
    // The mesh offset is bounded by the thickness: another thickness drops the executed offset.
    if (model && model->m_hasMeshParameters && std::fabs(doc->m_materialThickness - m_thickness) > 0.00001f)
        model->m_meshParameters.offset = 0.0;
    // An unusable thickness ends the work here, after the mesh offset has been dealt with but
    // before the record or the model is touched.
    if (!model || !m_current || !ThicknessInRange(m_thickness))
        return;
    m_current->SetThickness(m_thickness);
    if (m_kernel)
        m_kernel->m_thickness = std::max(0.0f, m_thickness);
    // A result of 0 means the record was applied; only then are the conditions brought up to date.
    if (doc->ApplyMaterialRecord(*m_current, m_thickness, m_comboText.toStdString()) == 0)
        CheckConditionsForMaterial();
}

void CMaterialForm::CheckConditionsForMaterial()
{
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    QZVProcessEntityList* entities = model ? model->m_entities : nullptr;
    if (!entities || entities->GetCount() == 0)
        return;
    // Without a valid entity of kind 4, 1 or 12 there is nothing to update and nothing to
    // announce.
    if (entities->CountValid(4) + entities->CountValid(1) + entities->CountValid(12) == 0)
        return;
    entities->UpdateAll();
    // Only noted here. RunIdleChecks shows the message once the user is no longer typing.
    m_conditionsNoticeDue = 1;
}

// Opens the material editor, then rebuilds the list and loads the material anew. Unlike a choice
// in the combo box, the result is applied directly and does not wait for the idle pass.
void CMaterialForm::OnMaterialDB()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    {
        // The editor's file dialogs change the current folder; the program keeps its own.
        const QString current = QDir::currentPath();
        com::RegistryKeyValueStore store;
        com::InprocServerLoader loader(store, doc->GetProgramPaths().programFolder);
        quorsel::IMat_ATL* server = nullptr;
        const com::HRESULT hr = loader.CreateServedInstance(quorsel::CLSID_Mat_ATL, kMaterialServerLibrary,
                                                            quorsel::IID_IMat_ATL, reinterpret_cast<void**>(&server));
        if (com::Failed(hr) || !server) {
            // If the loader gives no reason, the library's name fills the place in the message.
            const std::string why = loader.LastError().empty() ? std::string(kMaterialServerLibrary) : loader.LastError();
            ui::AfxMessageBox(ui::LoadString(IDS_MATERIAL_DB_UNAVAILABLE).arg(QString::fromStdString(why)),
                              ui::MB_ICONERROR);
            return;
        }
        // The editor selects the entry that begins with the name: the blank
        // the material files keep after it would match none.
        const std::string name = TrimRight(m_comboText.toStdString());
        server->EditNewDB(m_folder.string().c_str(), name.c_str(), doc->m_units);
        // The server is released inside the block, while the loader that supplied it still exists.
        server->Release();
        QDir::setCurrent(current);
    }
    // The material is read again from its file, which the editor may have
    // changed; the folder's titles as they are now say which file that is. A
    // material that is no file's (a deck's own, or one deleted in the editor)
    // stays as the part has it: there is nothing to read.
    FillMaterialList();
    RemoveEmptyUserMaterials();
    const std::string text = TrimRight(m_comboText.toStdString());
    // The combo text is tried first, then the record's type name, which was set from the file
    // title. If title "A" has the grade "B", the box shows "B", which need not be a title, and "A"
    // still finds the file.
    std::string title;
    if (m_titles.count(text))
        title = text;
    else if (m_current && m_titles.count(m_current->typeName()))
        title = m_current->typeName();
    if (!title.empty()) {
        m_comboText = QString::fromStdString(title);
        // The flag is set around this one call, to make LoadSelectedMaterial read the file rather
        // than copy the model's record.
        m_chosenAnew = 1;
        const int loaded = LoadSelectedMaterial();
        m_chosenAnew = 0;
        // The thickness the user gave stands, as with any other choice of material.
        if (loaded == 0 && doc->m_materialThickness != 0.0f)
            m_thickness = doc->m_materialThickness;
        if (loaded == 0)
            ApplyMaterial();
    }
    // Done even when no title was found, since the editor may have changed materials other than
    // the one shown.
    doc->MarkMaterialDatabaseEdited();
    OnInitialUpdate();
}

// Only puts the document into measuring mode. The result comes back through m_measuredThickness,
// which OnInitialUpdate reads.
void CMaterialForm::OnMeasure()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    doc->SetThicknessMeasuring(true);
    doc->SetEditTool(15);
    doc->CancelViewMode();
    doc->SetPickKind(7);
}

void CMaterialForm::OnWeldedBlanks()
{
    m_welded = m_welded ? 0 : 1;
    if (CDrevantoDoc* doc = Doc())
        doc->SetWeldedBlanks(m_welded != 0);
}

// The choice itself is not read here; the next idle pass finds it by comparing the combo text.
void CMaterialForm::OnSelChangeMaterial() { CurrentPanelHost().SetCommandFlag(kCmdWeldedBlanks, 1); }

// Loaded forming results decide the next panel regardless of the input. Otherwise the kind of
// input does, and the panel stays where it is if the matching command is not enabled or, for
// geometry, the model has none.
void CMaterialForm::OnNext()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    PanelHost& host = CurrentPanelHost();
    if (doc->IsSet(CDrevantoDoc::kFormingResultsLoaded)) {
        host.ShowPanel(doc->IsSet(CDrevantoDoc::kWeldedBlanks) ? kPanelWeldedBlanks : kPanelProcessConditions);
        return;
    }
    // The range test further down relies on the order of the input kinds: whatever lies between
    // kInputIges and kInputStep is treated as geometry.
    const int kind = doc->m_inputKind;
    if (kind == CDrevantoDoc::kInputDeck || kind == CDrevantoDoc::kInputNastran) {
        if (host.CommandFlag(kCmdMesh))
            host.ShowPanel(kPanelMesh);
    } else if (kind >= CDrevantoDoc::kInputIges && kind <= CDrevantoDoc::kInputStep) {
        if (doc->m_partModel && doc->m_partModel->m_geometry && host.CommandFlag(kCmdGeometry))
            host.ShowPanel(kPanelGeometry);
    }
}
