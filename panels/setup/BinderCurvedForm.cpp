/*
 * Runs the panel on which a curved binder is generated or imported, and then exported or removed.
 * Source, type and shape are held both in the panel and in the part model, so that a newly built
 * panel can take up the model's choices again; the offset stays in the panel as text in the
 * display unit, while its limits are in inches. Each idle pass reads the edit back and regreys the
 * trim buttons. Generating runs surface, mesh and read-back in that order, and a failure discards
 * what was begun. A finished binder locks the settings until it is removed.
 */
#include "BinderCurvedForm.h"

#include "BinderCreate.h"
#include "BinderLine.h"
#include "CDrevantoDoc.h"
#include "DisplayMesh.h"
#include "DisplaySettings.h"
#include "DocumentUi.h"
#include "PanelHost.h"
#include "PartModel.h"
#include "SetupResources.h"

#include "UiControls.h"
#include "UiDataExchange.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"
#include "UiTypes.h"
#include "UnitFactors.h"

#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

using namespace setup;
namespace fs = std::filesystem;

namespace {

// Set to 1 at the panel host when a binder is made, imported or found at opening, and to 0 when it
// is removed.
constexpr int kCmdBinderDisplay = 32918;
// The order must match Slot: DoDataExchange binds m_buttons[i] to kButtonIds[i]. For example kTrim
// is slot 6, and entry 6 is control 2029. An id inserted in one list only would shift the pictures
// and check marks of all buttons after it.
constexpr std::array<int, 16> kButtonIds = {2001, 2007, 2008, 2010, 2011, 2012, 2029, 2015,
                                            2013, 2014, 2016, 2017, 2006, 2009, 2019, 2018};
enum Slot { kTitle, kGenerateMode, kImportMode, kType0, kType1, kType2, kTrim, kDeleteTrim, kRect, kConvex,
            kAuto, kUser, kGenerate, kOpen, kRemove, kExport };
constexpr int kGroupIds[3] = {2003, 2004, 2005};

// Display units per inch: 1 for unit code 1, 25.4 for any other code. Multiply to show a length,
// divide to store one.
double Factor(int units) { return units == 1 ? 1.0 : kestor::kMillimetresPerInch; }

// Accepts what the offset edit may hold: no sign, comma, blank or exponent. An empty text passes
// too, so the caller tests for that itself.
bool OnlyDigitsAndDots(const QString& text)
{
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.')
            return false;
    return true;
}

}  // namespace

BinderCurvedForm::BinderCurvedForm() : SkinFormView(2000)
{
    // Registered before the view is created, as the template and the strings the panel loads come
    // from there.
    RegisterSetupResources();
    OnCommand(2007, [this] { OnGenerateMode(); });
    OnCommand(2008, [this] { OnImportMode(); });
    OnCommand(2010, [this] { OnTypeDoublyCurved(); });
    OnCommand(2011, [this] { OnTypeDevelopable(); });
    OnCommand(2012, [this] { OnTypeOptimised(); });
    OnCommand(2015, [this] { OnDeleteTrimLines(); });
    OnCommand(2006, [this] { OnGenerate(); });
    OnCommand(2016, [this] { OnOffsetAutomatic(); });
    OnCommand(2017, [this] { OnOffsetUserDefined(); });
    OnCommand(2019, [this] { OnRemove(); });
    OnCommand(2009, [this] { OnImport(); });
    OnCommand(2018, [this] { OnExport(); });
    OnCommand(2029, [this] { OnTrimLines(); });
    OnCommand(2013, [this] { OnShapeRectangular(); });
    OnCommand(2014, [this] { OnShapeConvex(); });
    OnCommand(2022, [this] { OnBack(); });
    // Without a document or a part the panel keeps the members' initial values; the handlers test
    // for both again.
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    m_unitSeen = doc->m_units;
    if (!doc->m_partModel)
        return;
    const PartModel& model = *doc->m_partModel;
    if (model.m_fePart)
        GetBinderExtensionLimits(model.m_fePart, m_defaultOffset, m_smallestOffset, m_largestOffset);
    // The part model keeps the binder's source, type and shape: the panel shows
    // the binder that was made, and the type the view takes picks for.
    m_mode = model.m_binderSource == 1 ? 1 : 0;
    // A stored type outside 0 to 2 falls back to 0. The shape line below relies on the checked
    // type: type 0 has only shape 0, so a stored shape of 1 counts for types 1 and 2 alone.
    m_type = model.m_binderType >= 0 && model.m_binderType <= 2 ? model.m_binderType : 0;
    m_shape = m_type != 0 && model.m_binderShape == 1 ? 1 : 0;
}

// Asked anew at each use instead of being kept, because the host's document can be null; callers
// check the result.
CDrevantoDoc* BinderCurvedForm::Doc() const { return CurrentPanelHost().Document(); }

// Turns inches into text in the display unit, with the number format that the idle pass sets for
// that unit. Without a document it takes millimetres.
QString BinderCurvedForm::Formatted(double inches) const
{
    CDrevantoDoc* doc = Doc();
    char text[64];
    std::snprintf(text, sizeof text, m_numberFormat.toLatin1().constData(), inches * Factor(doc ? doc->m_units : 2));
    return QString::fromLatin1(text);
}

// The default offset in the display unit, cut to three decimals, not rounded. A default of 2
// inches shown in millimetres prints as "50.800000"; the point is at index 2, so 6 characters
// stay: "50.800".
QString BinderCurvedForm::DefaultOffsetText() const
{
    CDrevantoDoc* doc = Doc();
    char text[64];
    std::snprintf(text, sizeof text, "%f", m_defaultOffset * Factor(doc ? doc->m_units : 2));
    QString s = QString::fromLatin1(text);
    s.truncate(s.indexOf(u'.') + 4);
    return s;
}

void BinderCurvedForm::OnInitialUpdate()
{
    SkinFormView::OnInitialUpdate();
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    EnableSettings(m_mode == 0);
    EnableDlgItem(2009, m_mode == 1);
    // An existing binder overrides the mode: neither generating nor importing is offered until it
    // is removed, only export and removal.
    if (model && model->m_binderMesh) {
        EnableSettings(false);
        EnableDlgItem(2009, false);
        EnableDlgItem(2018, true);
        EnableDlgItem(2019, true);
        CurrentPanelHost().SetCommandFlag(kCmdBinderDisplay, 1);
        doc->m_viewRefitRequest = 1;
    } else {
        EnableSettings(m_mode == 0);
        EnableDlgItem(2018, false);
        EnableDlgItem(2019, false);
    }
    SetBackgroundBitmap(kPanelBackground);
    m_buttons[kTitle].SetupIconFrameless(307);
    m_buttons[kGenerateMode].SetupIconPair(264, 265);
    m_buttons[kImportMode].SetupIconPair(264, 265);
    for (int s : {kType0, kType1, kType2, kRect, kConvex, kAuto, kUser})
        m_buttons[static_cast<std::size_t>(s)].SetupIconPairFrameless(264, 265);
    m_buttons[kTrim].LoadIcons(308, 308);
    m_buttons[kTrim].ShiftColor(0, 30);
    m_buttons[kTrim].SetTooltipText(QStringLiteral("Trim Lines"));
    m_buttons[kDeleteTrim].LoadIcons(252, 252);
    m_buttons[kDeleteTrim].ShiftColor(0, 30);
    m_buttons[kDeleteTrim].SetTooltipText(QStringLiteral("Delete Trim Lines"));
    for (int s : {kGenerate, kOpen, kRemove, kExport})
        m_buttons[static_cast<std::size_t>(s)].SetupBitmap(255);
    m_back.SetupIconLeftGreenText(243);
    RefreshRadios();
    // A group box that already has a parent is attached, so a second initial update does not
    // subclass it again.
    for (int g = 0; g < 3; ++g)
        if (!m_groups[static_cast<std::size_t>(g)].parentWidget())
            SubclassDlgItem(kGroupIds[g], &m_groups[static_cast<std::size_t>(g)]);
    // Only an empty text is filled, so an offset already held by the panel survives a repeated
    // initial update.
    if (m_offsetText.isEmpty()) {
        m_offsetText = DefaultOffsetText();
        SetDlgItemText(2020, m_offsetText);
    }
    ShowStartPrompt();
}

// Either form of the binder counts, the display mesh or the finite element one. This is wider than
// the test that locks the settings, which looks at the display mesh alone.
bool BinderCurvedForm::BinderExists() const
{
    CDrevantoDoc* doc = Doc();
    const PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    return model && (model->m_binderMesh || model->m_feBinder);
}

void BinderCurvedForm::ShowStartPrompt()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    // A binder that exists takes no picks: nothing to ask for then.
    if (m_mode != 0 || BinderExists())
        doc->SetStatusText(std::string(), 0);
    else
        ShowPrompt(doc, m_type == 2 ? IDS_PRESS_GENERATE : IDS_PICK_BINDER_POINTS);
}

// Hint 99 is what this panel sends after changing picks, type or binder. Ignoring it here keeps
// its own broadcasts from running the base class update on the panel.
void BinderCurvedForm::OnUpdate(ui::View* sender, long hint, QObject* hintObject)
{
    if (hint != 99)
        SkinFormView::OnUpdate(sender, hint, hintObject);
}

// Sets both buttons of each choice from the members. Handlers call it after every click, so the
// check marks follow the members and not what the click did to the button.
void BinderCurvedForm::RefreshRadios()
{
    m_buttons[kGenerateMode].SetChecked(m_mode == 0);
    m_buttons[kImportMode].SetChecked(m_mode == 1);
    m_buttons[kType0].SetChecked(m_type == 0);
    m_buttons[kType1].SetChecked(m_type == 1);
    m_buttons[kType2].SetChecked(m_type == 2);
    m_buttons[kRect].SetChecked(m_shape == 0);
    m_buttons[kConvex].SetChecked(m_shape == 1);
    m_buttons[kAuto].SetChecked(m_offsetMode == 0);
    m_buttons[kUser].SetChecked(m_offsetMode == 1);
}

// Turns the generating controls on or off together. Even when on, 2014 (convex) needs a type other
// than 0, and the offset edit with its unit label needs the user-defined mode, so m_type and
// m_offsetMode must be current before the call.
void BinderCurvedForm::EnableSettings(bool on)
{
    for (int id : {2010, 2011, 2012, 2013, 2016, 2017})
        EnableDlgItem(id, on);
    EnableDlgItem(2014, on && m_type != 0);
    EnableDlgItem(2020, on && m_offsetMode == 1);
    EnableDlgItem(2021, on && m_offsetMode == 1);
    EnableDlgItem(2006, on);
}

void BinderCurvedForm::DoDataExchange(ui::DataExchange& dx)
{
    SkinFormView::DoDataExchange(dx);
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        ui::DDX_Control(dx, kButtonIds[i], m_buttons[i]);
    ui::DDX_Control(dx, 2022, m_back);
    ui::DDX_Text(dx, 2020, m_offsetText);
    // The checks below apply only when the controls are read; when they are filled, m_offsetText
    // has just been written as it is.
    if (!dx.m_bSaveAndValidate)
        return;
    // An unusable entry is replaced by the default without a message. As the idle pass reads the
    // controls too, an edit that was emptied fills again at the next idle.
    if (m_offsetText.isEmpty() || !OnlyDigitsAndDots(m_offsetText)) {
        m_offsetText = DefaultOffsetText();
        SetDlgItemText(2020, m_offsetText);
        return;
    }
    CDrevantoDoc* doc = Doc();
    // After a change of unit the old number would mean another length, so it is replaced by the
    // default in the new unit. A typed offset is not converted.
    if (doc && doc->m_units != m_unitSeen) {
        m_unitSeen = doc->m_units;
        m_offsetText = DefaultOffsetText();
        SetDlgItemText(2020, m_offsetText);
    }
}

void BinderCurvedForm::OnIdleUpdateCmdUI()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    // Formatted uses this format for the limits in the range message: four decimals for inches,
    // two for millimetres.
    m_numberFormat = QString::fromLatin1(doc->m_units == 1 ? "%.4f" : "%.2f");
    SetDlgItemText(2021, ui::LoadString(doc->m_units == 1 ? IDS_IN : IDS_MM));
    // Comes after the unit label and before the button states; through DoDataExchange it also
    // repairs the offset text and notices a change of unit.
    UpdateData(true);
    PartModel* model = doc->m_partModel.get();
    if (!model)
        return;
    const std::vector<BinderLine*>& lines = model->m_binderLines;
    // True when the first and the last binder line both exist and have points. With a single line
    // both tests look at the same one.
    const bool ends = !lines.empty() && lines.front() && !lines.front()->Points().empty() && lines.back() &&
                      !lines.back()->Points().empty();
    // Trimming is for type 0 only, needs a line that was hit by a pick, and ends once the finite
    // element binder exists. OnTrimLines clears the hits, so the button greys again at the next
    // idle.
    EnableDlgItem(2029, ends && !model->m_feBinder && !model->m_binderLineHits.empty() && m_type == 0);
    if (lines.empty()) {
        EnableDlgItem(2015, false);
    } else if (ends) {
        EnableDlgItem(2015, true);
        // The lines are there, so the prompt moves on from picking points: type 0 may still be
        // trimmed, type 1 can only be generated.
        if (m_mode == 0 && (m_type == 0 || m_type == 1) && !BinderExists())
            ShowPrompt(doc, m_type == 0 ? IDS_PICK_TRIM_OR_GENERATE : IDS_PRESS_GENERATE);
    }
}

void BinderCurvedForm::OnGenerateMode()
{
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    EnableDlgItem(2009, false);
    m_mode = 0;
    if (model)
        model->m_binderSource = 0;
    // The mode can be changed while a binder exists, but its settings stay locked until the binder
    // is removed.
    EnableSettings(!(model && model->m_binderMesh));
    RefreshRadios();
}

void BinderCurvedForm::OnImportMode()
{
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    m_mode = 1;
    if (model)
        model->m_binderSource = 1;
    // Opening a file is offered only while there is no binder mesh; OnRemove enables it again.
    EnableDlgItem(2009, !(model && model->m_binderMesh));
    EnableSettings(false);
    RefreshRadios();
    if (doc)
        doc->SetStatusText(std::string(), 0);
}

// Drops the picked geometry, the pick buffer and the selection mode together, so that no
// half-finished pick is carried into the next one. It neither prompts nor redraws; callers do that
// and also cancel the view mode.
void BinderCurvedForm::ForgetPicks()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    if (doc->m_partModel)
        doc->m_partModel->ClearPickedGeometry();
    doc->ResetPickBuffer();
    doc->SetSelectionMode(-1);
}

void BinderCurvedForm::ChooseType(int type)
{
    CDrevantoDoc* doc = Doc();
    // A click on the type already chosen keeps the picks and only restores the check marks and
    // ends the view mode.
    if (type == m_type) {
        RefreshRadios();
        if (doc)
            doc->CancelViewMode();
        return;
    }
    m_type = type;
    if (type == 0) {
        // Type 0 knows only the rectangular shape, so a convex choice made under another type is
        // taken back before the model is told.
        m_shape = 0;
        EnableDlgItem(2014, false);
    } else {
        EnableDlgItem(2014, true);
    }
    RefreshRadios();
    if (!doc)
        return;
    if (doc->m_partModel) {
        doc->m_partModel->m_binderType = type;
        doc->m_partModel->m_binderShape = m_shape;
    }
    // The picks were made for the former type, so they go before the prompt asks for new ones. The
    // model already holds the new type when the views update.
    ForgetPicks();
    ShowPrompt(doc, type == 2 ? IDS_PRESS_GENERATE : IDS_PICK_BINDER_POINTS);
    doc->CancelViewMode();
    doc->UpdateAllViews(99);
}

void BinderCurvedForm::OnShapeRectangular() { ChooseShape(0); }

void BinderCurvedForm::OnShapeConvex() { ChooseShape(1); }

// Changes only the shape: the picks stay valid, so unlike a change of type nothing is forgotten or
// redrawn.
void BinderCurvedForm::ChooseShape(int shape)
{
    m_shape = shape;
    RefreshRadios();
    CDrevantoDoc* doc = Doc();
    if (doc && doc->m_partModel)
        doc->m_partModel->m_binderShape = shape;
}

void BinderCurvedForm::OnOffsetAutomatic()
{
    m_offsetMode = 0;
    RefreshRadios();
    // Going back to automatic discards a typed offset and shows the default. The user-defined
    // mode, by contrast, starts from the text that stands there.
    m_offsetText = DefaultOffsetText();
    SetDlgItemText(2020, m_offsetText);
    EnableDlgItem(2020, false);
    EnableDlgItem(2021, false);
}

void BinderCurvedForm::OnOffsetUserDefined()
{
    m_offsetMode = 1;
    RefreshRadios();
    EnableDlgItem(2020, true);
    EnableDlgItem(2021, true);
}

void BinderCurvedForm::OnTrimLines()
{
    CDrevantoDoc* doc = Doc();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    if (!model || model->m_binderLineHits.empty())
        return;
    // Only the first hit line is trimmed in one go. The index comes from picking and is checked
    // against the present lines, as is the line's pointer.
    const int index = model->m_binderLineHits.front();
    if (index < 0 || index >= static_cast<int>(model->m_binderLines.size()) || !model->m_binderLines[index])
        return;
    BinderLine& line = *model->m_binderLines[static_cast<std::size_t>(index)];
    QZVPoint3D* first = nullptr;
    QZVPoint3D* last = nullptr;
    line.FindTrimPoints(model->m_binderPickPoints, first, last);
    if (first && last) {
        // Each line has two trim slots: 3 and 4 for the line at index 0, 5 and 6 for any other.
        // New copies of the points are handed over, not the pointers that FindTrimPoints gave.
        SetTrimPick(index == 0 ? 3 : 5, new QZVPoint3D(*first), model->m_binderPickPoints);
        SetTrimPick(index == 0 ? 4 : 6, new QZVPoint3D(*last), model->m_binderPickPoints);
    }
    // Done even when no two trim points were found, so a failed attempt leaves no old hits and the
    // next trim begins with new picks.
    line.ClearInsertedIndices();
    model->m_binderLineHits.clear();
    doc->UpdateAllViews(99);
}

void BinderCurvedForm::OnDeleteTrimLines()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    // Removes all picks, not just the trim points, which is why the prompt asks for the binder
    // points again.
    ForgetPicks();
    ShowPrompt(doc, IDS_PICK_BINDER_POINTS);
    doc->CancelViewMode();
    doc->UpdateAllViews(99);
}

// Forming results no longer fit once the binder is added or removed. Does nothing when none are
// loaded; otherwise the user is told first and the results are dropped afterwards. The caller must
// have checked the document, as it is not tested here.
void BinderCurvedForm::DropResults(int message)
{
    CDrevantoDoc* doc = Doc();
    if (!doc->IsSet(CDrevantoDoc::kFormingResultsLoaded))
        return;
    ui::AfxMessageBox(message, ui::MB_ICONWARNING);
    doc->DropFormingResults();
}

void BinderCurvedForm::ShowError(int message) const
{
    CDrevantoDoc* doc = Doc();
    QString text = ui::LoadString(message);
    // The document's own reason, if it has one, follows the general message after a blank line.
    if (doc && !doc->BinderFailureReason().empty())
        text += QStringLiteral("\n\n") + QString::fromStdString(doc->BinderFailureReason());
    ui::AfxMessageBox(text, ui::MB_ICONERROR);
}

// Translates the document's result codes into messages. A code other than these three shows
// nothing.
void BinderCurvedForm::ShowFailure(int result)
{
    if (result == CDrevantoDoc::kBinderFileUnopenable)
        ShowError(IDS_BINDER_UNOPENABLE);
    else if (result == CDrevantoDoc::kBinderMeshFailed)
        ShowError(IDS_BINDER_MESH_FAILED);
    else if (result == CDrevantoDoc::kBinderMeshUnopenable)
        ShowError(IDS_BINDER_MESH_UNOPENABLE);
}

void BinderCurvedForm::OnGenerate()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel || !doc->m_partModel->m_fePart)
        return;
    // Takes over an edit that no idle pass has read yet, and puts the default in place of unusable
    // text before it is converted.
    UpdateData(true);
    const double f = Factor(doc->m_units);
    const double offset = std::atof(m_offsetText.toLatin1().constData());
    // The text is in the display unit and the limits in inches, so the limits are scaled up: a
    // limit of 2 inches is compared as 50.8 in millimetres. The check holds for the automatic mode
    // too.
    if (offset < m_smallestOffset * f || offset > m_largestOffset * f) {
        const QString unit = ui::LoadString(doc->m_units == 1 ? IDS_IN : IDS_MM);
        ui::AfxMessageBox(ui::LoadString(IDS_OFFSET_OUT_OF_RANGE)
                              .arg(Formatted(m_smallestOffset) + QLatin1Char(' ') + unit,
                                   Formatted(m_largestOffset) + QLatin1Char(' ') + unit),
                          ui::MB_ICONWARNING);
        m_offsetText = DefaultOffsetText();
        SetDlgItemText(2020, m_offsetText);
        return;
    }
    ui::WaitCursor wait;
    ShowPrompt(doc, IDS_GENERATING_BINDER);
    PartModel& model = *doc->m_partModel;
    bool done = false;
    using Surface = CDrevantoDoc::BinderSurface;
    // The offset goes back to inches: 50.8 typed in millimetres is passed as 2. The third argument
    // tells whether the offset is automatic.
    const Surface surface = doc->GenerateBinderSurface(m_type, m_shape, m_offsetMode == 0, offset / f);
    if (surface == Surface::NeedsTwoPoints)
        ui::AfxMessageBox(IDS_TWO_POINTS_FIRST, ui::MB_ICONERROR);
    else if (surface == Surface::NotCreated)
        ShowError(IDS_BINDER_FAILED);
    else if (surface == Surface::NotWritten)
        ShowError(IDS_BINDER_NOT_WRITTEN);
    if (surface == Surface::Done) {
        // One message for the step that failed, with its reason.
        ShowPrompt(doc, IDS_MESHING_BINDER);
        // Stays -1 when meshing fails, as nothing is read then. Success needs all three steps to
        // return 0, and each runs only after the one before it succeeded.
        int read = -1;
        if (doc->MeshBinder() == 0) {
            ShowPrompt(doc, IDS_LOADING_BINDER);
            read = doc->ReadBinderMesh();
            done = read == 0 && doc->ReadBinderFePart() == 0;
        }
        if (read == CDrevantoDoc::kBinderMeshUnopenable)
            ShowFailure(read);
        else if (!done)
            ShowError(IDS_BINDER_MESH_FAILED);
    }
    // Covers every way to fail, from missing points to an unread mesh, so that no partly made
    // binder stays in the document.
    if (!done)
        doc->DiscardUnmadeBinder();
    if (done) {
        doc->UpdateBinderDisplay();
        doc->UpdateAllViews(99);
        EnableDlgItem(2018, true);
        EnableDlgItem(2019, true);
        EnableSettings(false);
        CurrentPanelHost().SetCommandFlag(kCmdBinderDisplay, 1);
        doc->m_viewRefitRequest = 1;
        DropResults(IDS_BINDER_ADDED);
        // From here the binder stands: the mesh backup, the undo step and the mesher's scratch
        // files are given up only after every step has succeeded.
        model.DeleteMeshBackup();
        doc->DisableUndo();
        doc->DeleteMesherScratchFiles();
    }
    doc->ClearStatusText();
}

// The kind of a chosen binder file by its extension, else by the filter chosen.
static int FileKind(const QString& path, int filterIndex)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("zvi")) return 1;
    if (ext == QLatin1String("nas")) return 2;
    if (ext == QLatin1String("lin")) return 3;
    if (ext == QLatin1String("igs") || ext == QLatin1String("iges")) return 4;
    // Reached for a missing or unknown extension. A known one wins over the filter: "cup.nas"
    // gives 2 even with the first filter chosen.
    return filterIndex;
}

void BinderCurvedForm::OnImport()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel)
        return;
    // The proposed name is the path up to the first dot of its file name. The search starts after
    // the last slash, so dots in folder names do not count: "/a.b/cup.x.lin" gives "/a.b/cup".
    const std::string proposal = doc->m_binderLinPath.string();
    ui::FileDialog dialog(true, QStringLiteral("zvi"),
                          QString::fromStdString(proposal.substr(0, proposal.find('.', proposal.rfind('/') + 1))),
                          ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                          QStringLiteral("ZVI Files (*.zvi)|*.zvi|Nas Files (*.nas)|*.nas|Lin Files(*.lin)|*.lin|Igs "
                                         "Files(*.Igs)|*.Igs|"));
    if (dialog.DoModal() != ui::IDOK)
        return;
    const int imported =
        doc->ImportBinder(dialog.GetPathName().toStdString(), FileKind(dialog.GetPathName(), dialog.m_filterIndex));
    ShowFailure(imported);
    // A failed import may have left parts of a binder behind, so they are discarded; the panel
    // keeps its state and another file can be opened.
    if (imported != 0) {
        doc->DiscardUnmadeBinder();
        return;
    }
    doc->UpdateBinderDisplay();
    doc->UpdateAllViews(99);
    EnableDlgItem(2009, false);
    EnableDlgItem(2018, true);
    EnableDlgItem(2019, true);
    CurrentPanelHost().SetCommandFlag(kCmdBinderDisplay, 1);
    doc->m_viewRefitRequest = 1;
    // A binder from a file needs no picked points, so earlier picks are cleared.
    doc->m_partModel->ClearPickedGeometry();
    DropResults(IDS_BINDER_ADDED);
}

void BinderCurvedForm::OnExport()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel)
        return;
    const std::string proposal = doc->m_binderLinPath.string();
    // The binder's surfaces go out as IGES only when it has a surface model.
    const bool surfaces = doc->m_partModel->m_binderGeometry != nullptr;
    ui::FileDialog dialog(false, QStringLiteral("zvi"),
                          QString::fromStdString(proposal.substr(0, proposal.find('.', proposal.rfind('/') + 1))),
                          ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                          surfaces ? QStringLiteral("ZVI Files (*.zvi)|*.zvi|Nas Files (*.nas)|*.nas|Igs Files(*.igs)|*.igs|")
                                   : QStringLiteral("ZVI Files (*.zvi)|*.zvi|Nas Files (*.nas)|*.nas|"));
    if (dialog.DoModal() != ui::IDOK)
        return;
    // Export kinds: 1 deck, 2 NASTRAN, 3 IGES.
    int kind = FileKind(dialog.GetPathName(), dialog.m_filterIndex);
    // FileKind numbers IGES as 4, the export as 3. A 3 from FileKind means a ".lin" name or the
    // third filter; taking the filter index gives IGES for "cup" under the third filter and
    // NASTRAN for "cup.lin" under the second.
    if (kind == 4)
        kind = 3;
    else if (kind == 3)  // a ".lin" name: the filter chosen decides
        kind = dialog.m_filterIndex;
    doc->ExportBinder(dialog.GetPathName().toStdString(), kind);
}

void BinderCurvedForm::OnRemove()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel)
        return;
    // Asked before RemoveBinder, since afterwards there would be nothing left to export.
    if (ui::AfxMessageBox(IDS_SAVE_BINDER_FIRST, ui::MB_YESNO) == ui::IDYES)
        OnExport();
    doc->RemoveBinder();
    // The picks of the removed binder go with it, and the view's picking
    // starts anew: the next clicks are the new binder's two points.
    ForgetPicks();
    doc->CancelViewMode();
    EnableDlgItem(2018, false);
    EnableDlgItem(2019, false);
    // Unlocks only what belongs to the current mode: the open button for importing, the settings
    // for generating.
    if (m_mode == 1)
        EnableDlgItem(2009, true);
    else
        EnableSettings(true);
    RefreshRadios();
    CurrentPanelHost().SetCommandFlag(kCmdBinderDisplay, 0);
    doc->m_displaySettings->binderShown = 0;
    doc->m_viewRefitRequest = 1;
    DropResults(IDS_BINDER_REMOVED);
    // Runs after the removal, because the prompt for points appears only when BinderExists is
    // false.
    ShowStartPrompt();
    doc->UpdateAllViews(99);
}

void BinderCurvedForm::OnBack() { CurrentPanelHost().GoBack(); }
