/*
 * Edits the options for smoothing the blank outline. The document keeps lengths in inches while
 * m_texts holds them in the display unit, and UnitFactor converts between the two.
 * LoadFromDocument fills the panel, and the handlers of the three outline kinds decide which
 * controls are usable. Preview switches are written to the document at once; kind, tangency and
 * lengths wait for OnApply, which validates through DoDataExchange, stores them and starts the
 * smoothing.
 */
#include "CSmoothingOptionsForm.h"

#include "CDrevantoDoc.h"
#include "PanelHost.h"
#include "PartModel.h"
#include "ResultResources.h"
#include "SkinDialog.h"
#include "UiDataExchange.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"
#include "UnitFactors.h"

#include <QKeyEvent>

#include <cstdlib>

using namespace resultpanels;

namespace {

constexpr int kBSpline = 2343, kLines = 2344, kLinesAndArcs = 2345, kTangency = 2346;
// The ids from kOriginal to kApply must stay consecutive: several loops enable them by counting
// from 2355 to 2360.
constexpr int kOriginal = 2355, kEndPoints = 2356, kPreviewLines = 2357, kPreviewArcs = 2358, kPreviewSplines = 2359;
constexpr int kApply = 2360, kDefaults = 2361, kBack = 2367, kTitle = 2342;
// The order is shared with m_texts, kLimits and kDefaultLengths: plus tolerance, minus tolerance,
// minimum arc radius, maximum arc radius.
constexpr int kEdits[4] = {2348, 2349, 2351, 2353};
constexpr int kUnitLabels[4] = {2354, 2352, 2350, 2347};
constexpr int kToleranceGroup[] = {2362, 2365, 2366, 2348, 2349};
constexpr int kRadiusGroup[] = {2363, 2351, 2364, 2353};

// The range of each length (inches) and its message.
struct Limit {
    double low, high;
    int message;
};
// In millimetres these are 0 to 100 for both tolerances, 0 to 1000 for the minimum radius and 10
// to 100000 for the maximum radius.
constexpr Limit kLimits[4] = {{0.0, 3.937007874015748, kStrTolerance},
                              {0.0, 3.937007874015748, kStrTolerance},
                              {0.0, 39.37007874015748, kStrMinRadius},
                              {0.3937007874015748, 3937.007874015748, kStrMaxRadius}};
// In millimetres: 0.1, 0.1, 1 and 1000.
constexpr double kDefaultLengths[4] = {0.003937007874015748, 0.003937007874015748, 0.03937007874015748,
                                       39.37007874015748};

QString Fixed4(double v) { return ui::FormatText("%.4f", v); }

// A stored length (inches) in the display unit, four decimals. The settings
// keep the inches with six significant digits ("%g"), so the shown length
// keeps no more: 1000 mm comes back from "39.3701" as 1000.0000, not 1000.0005.
QString ShownLength(double inches, double factor)
{
    // The rounding to six digits is applied after the conversion: 39.3701 * 25.4 gives 1000.00054,
    // which "%.6g" turns into 1000.
    return Fixed4(std::strtod(ui::FormatText("%.6g", inches * factor).toLatin1().constData(), nullptr));
}

// Digits and '.' only, not empty.
bool Plain(const QString& text)
{
    if (text.isEmpty())
        return false;
    // QChar::isDigit also accepts digits of other scripts, which strtod cannot read, hence the
    // ASCII test. Signs, exponents and commas are refused: "-1", "1e3" and "0,5" all fail.
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.'))
            return false;
    return true;
}

}  // namespace

// Paired with m_buttons by index; the title and the back button have members of their own and are
// not listed.
const std::array<int, 11> CSmoothingOptionsForm::kButtonIds = {2361, 2360, 2359, 2358, 2357, 2356,
                                                               2355, 2346, 2343, 2344, 2345};

CSmoothingOptionsForm::CSmoothingOptionsForm() : SkinFormView(400)
{
    RegisterResultResources();
    // Fills the texts before any control exists, so that the first data exchange already has the
    // document's lengths to show.
    if (const CDrevantoDoc* doc = CurrentPanelHost().Document()) {
        const OutlineSmoothingOptions& o = doc->m_smoothingOptions;
        const double lengths[4] = {o.m_tolerancePlus, o.m_toleranceMinus, o.m_minimumArcRadius, o.m_maximumArcRadius};
        for (int i = 0; i < 4; ++i)
            m_texts[static_cast<std::size_t>(i)] = ShownLength(lengths[i], UnitFactor());
    }
    OnCommand(kBSpline, [this] { OnBSpline(); });
    OnCommand(kLines, [this] { OnLines(); });
    OnCommand(kLinesAndArcs, [this] { OnLinesAndArcs(); });
    // Only unlocks Apply; the tick itself is read in OnApply.
    OnCommand(kTangency, [this] { EnableDlgItem(kApply, true); });
    for (int id : {kOriginal, kEndPoints, kPreviewLines, kPreviewArcs, kPreviewSplines})
        OnCommand(id, [this, id] { OnPreviewSwitch(id); });
    OnCommand(kApply, [this] { OnApply(); });
    OnCommand(kDefaults, [this] { OnDefaults(); });
    OnCommand(kBack, [this] { CurrentPanelHost().GoBack(); });
    for (int id : kEdits)
        OnControl(ui::EN_CHANGE, id, [this] { EnableDlgItem(kApply, true); });
}

// Returns the title button for an id that is not listed, so callers should pass only ids from
// kButtonIds.
SkinButton& CSmoothingOptionsForm::Button(int id)
{
    for (std::size_t i = 0; i < kButtonIds.size(); ++i)
        if (kButtonIds[i] == id)
            return m_buttons[i];
    return m_title;
}

// Display units per inch: 25.4 when the document's unit code is 2, otherwise 1, also without a
// document. Multiply stored inches by it to show them, divide typed numbers by it to store them.
double CSmoothingOptionsForm::UnitFactor() const
{
    const CDrevantoDoc* doc = CurrentPanelHost().Document();
    return doc && doc->m_units == 2 ? kestor::kMillimetresPerInch : 1.0;
}

void CSmoothingOptionsForm::DoDataExchange(ui::DataExchange& dx)
{
    SkinFormView::DoDataExchange(dx);
    // Taken before DDX_Text overwrites the texts with what was typed, so that a refused entry can
    // be put back.
    const std::array<QString, 4> copies = m_texts;
    for (std::size_t i = 0; i < kButtonIds.size(); ++i)
        ui::DDX_Control(dx, kButtonIds[i], m_buttons[i]);
    ui::DDX_Control(dx, kTitle, m_title);
    ui::DDX_Control(dx, kBack, m_back);
    for (int i = 0; i < 4; ++i)
        ui::DDX_Text(dx, kEdits[i], m_texts[static_cast<std::size_t>(i)]);
    if (!dx.m_bSaveAndValidate)
        return;
    // The limits are inch lengths; the typed number is compared in inches.
    const double factor = UnitFactor();
    // Checks all four fields even after a refusal. With millimetres, "50" in a tolerance field is
    // 1.9685 inches, passes and becomes "50.0000"; "150" is 5.9055 inches, above 3.937, so the
    // message names 0 to 100 and the previous text returns.
    for (int i = 0; i < 4; ++i) {
        QString& text = m_texts[static_cast<std::size_t>(i)];
        const Limit& limit = kLimits[i];
        const double inches = std::strtod(text.toLatin1().constData(), nullptr) / factor;
        if (Plain(text) && inches >= limit.low && inches <= limit.high) {
            text = Fixed4(std::strtod(text.toLatin1().constData(), nullptr));
        } else {
            // The limits go into the message in the display unit, so its text needs two
            // floating-point placeholders, lower limit first.
            ui::AfxMessageBox(ui::FormatText(ui::LoadString(limit.message).toLatin1().constData(), limit.low * factor,
                                             limit.high * factor),
                              ui::MB_ICONEXCLAMATION);
            text = Fixed4(std::strtod(copies[static_cast<std::size_t>(i)].toLatin1().constData(), nullptr));
            GotoDlgCtrl(kEdits[i]);
        }
        SetDlgItemText(kEdits[i], text);
    }
    // Both radii are in the same unit, so they compare without conversion; equal radii are
    // accepted.
    if (std::strtod(m_texts[2].toLatin1().constData(), nullptr) > std::strtod(m_texts[3].toLatin1().constData(), nullptr)) {
        ui::AfxMessageBox(kStrMinAboveMax, ui::MB_ICONEXCLAMATION);
        GotoDlgCtrl(kEdits[2]);
    }
}

// Enter moves on to the next control, and returning true keeps the key from being handled any
// further.
bool CSmoothingOptionsForm::PreTranslateKey(QKeyEvent* event)
{
    if (event->type() == QEvent::KeyPress && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        NextDlgCtrl();
        return true;
    }
    return SkinFormView::PreTranslateKey(event);
}

void CSmoothingOptionsForm::OnInitialUpdate()
{
    LoadFromDocument();
    SetUnitLabels();
    SkinFormView::OnInitialUpdate();
    LoadFromDocument();
    SetUnitLabels();
    SetBackgroundBitmap(kBackgroundBitmap);
    m_title.SetupIconFrameless(401);
    for (int id : {kBSpline, kLines, kLinesAndArcs})
        Button(id).SetupIconPairFrameless(kRadioIconIn, kRadioIconOut);
    for (int id : {kTangency, kOriginal, kEndPoints, kPreviewLines, kPreviewArcs, kPreviewSplines})
        Button(id).SetupIconPairFrameless(kCheckIconIn, kCheckIconOut);
    // The button picture stretched to the laid-out width, so that the whole text fits.
    for (int id : {kApply, kDefaults})
        Button(id).SetupBitmapWidth(kButtonBitmap, Button(id).width());
    m_back.SetupIconLeftGreenText(kPreviousIcon);
}

void CSmoothingOptionsForm::OnUpdate(ui::View* sender, long hint, QObject* hintObject)
{
    // OnApply sends hint 99 to all views; this panel already shows what was applied.
    if (hint == 99)
        return;
    // Hint 100 rebuilds the labels and lengths for the document's current unit. Entries not yet
    // applied are replaced by the stored values.
    if (hint == 100) {
        SetUnitLabels();
        LoadFromDocument();
        return;
    }
    SkinFormView::OnUpdate(sender, hint, hintObject);
}

void CSmoothingOptionsForm::SetUnitLabels()
{
    const CDrevantoDoc* doc = CurrentPanelHost().Document();
    // The same test as in UnitFactor, so label and number agree; without a document both fall back
    // to inches.
    const QString unit = ui::LoadString(doc && doc->m_units == 2 ? kStrMillimetre : kStrInch);
    for (int id : kUnitLabels)
        SetDlgItemText(id, unit);
}

// Kinds 0 and 1 go through their click handlers, and any other value counts as lines with arcs.
// Those handlers also change the document's preview record, so loading is not purely a read: kind
// 0 switches off the line and arc previews there.
void CSmoothingOptionsForm::LoadFromDocument()
{
    CDrevantoDoc* doc = CurrentPanelHost().Document();
    if (!doc)
        return;
    const OutlineSmoothingOptions& o = doc->m_smoothingOptions;
    if (o.m_entityKind == 0)
        OnBSpline();
    else if (o.m_entityKind == 1)
        OnLines();
    else {
        Button(kLinesAndArcs).SetChecked(true);
        Button(kBSpline).SetChecked(false);
        Button(kLines).SetChecked(false);
        EnableGroups(true, true, true);
        for (int id = kOriginal; id <= kApply; ++id)
            EnableDlgItem(id, true);
    }
    // Set after the kind, because OnBSpline clears this tick.
    Button(kTangency).SetChecked(o.m_maintainTangency);
    // Read only now, so that the switches show the record as the kind handlers left it.
    const OutlinePreviewOptions& p = doc->m_smoothingPreview;
    const std::pair<int, bool> switches[] = {{kOriginal, p.m_originalOutline}, {kEndPoints, p.m_endPoints},
                                             {kPreviewLines, p.m_lines}, {kPreviewArcs, p.m_arcs},
                                             {kPreviewSplines, p.m_bsplines}};
    for (const auto& [id, on] : switches)
        Button(id).SetChecked(on);
    const double lengths[4] = {o.m_tolerancePlus, o.m_toleranceMinus, o.m_minimumArcRadius, o.m_maximumArcRadius};
    for (int i = 0; i < 4; ++i) {
        m_texts[static_cast<std::size_t>(i)] = ShownLength(lengths[i], UnitFactor());
        SetDlgItemText(kEdits[i], m_texts[static_cast<std::size_t>(i)]);
    }
}

void CSmoothingOptionsForm::EnableGroups(bool tangency, bool tolerance, bool radius)
{
    EnableDlgItem(kTangency, tangency);
    for (int id : kToleranceGroup)
        EnableDlgItem(id, tolerance);
    for (int id : kRadiusGroup)
        EnableDlgItem(id, radius);
}

// A preview switch in the panel and in the document's record; the display takes it
// when the part model has a smoothed outline.
void CSmoothingOptionsForm::SetPreview(int id, bool on, bool enable)
{
    // Meant for kPreviewLines and kPreviewArcs alone: the assignment below stores any other id as
    // the arc switch.
    Button(id).SetChecked(on);
    EnableDlgItem(id, enable);
    CDrevantoDoc* doc = CurrentPanelHost().Document();
    if (!doc)
        return;
    (id == kPreviewLines ? doc->m_smoothingPreview.m_lines : doc->m_smoothingPreview.m_arcs) = on;
    if (doc->m_partModel && doc->m_partModel->m_outlineDisplay)
        doc->ApplySmoothingPreview();
}

void CSmoothingOptionsForm::OnPreviewSwitch(int id)
{
    CDrevantoDoc* doc = CurrentPanelHost().Document();
    if (!doc)
        return;
    OutlinePreviewOptions& p = doc->m_smoothingPreview;
    const bool on = Button(id).IsChecked();
    switch (id) {
    case kOriginal: p.m_originalOutline = on; break;
    case kEndPoints: p.m_endPoints = on; break;
    case kPreviewLines: p.m_lines = on; break;
    case kPreviewArcs: p.m_arcs = on; break;
    default: p.m_bsplines = on; break;
    }
    // These three switches are applied at once in any case; lines and arcs only when the part
    // model has an outline display. The record above is updated either way.
    const bool always = id == kOriginal || id == kEndPoints || id == kPreviewSplines;
    if (always || (doc->m_partModel && doc->m_partModel->m_outlineDisplay))
        doc->ApplySmoothingPreview();
}

// A B-spline outline uses none of the tangency, tolerance and radius fields, so they are locked,
// and the line and arc previews are switched off as well as locked. The typed lengths stay in
// their fields.
void CSmoothingOptionsForm::OnBSpline()
{
    Button(kBSpline).SetChecked(true);
    Button(kLines).SetChecked(false);
    Button(kLinesAndArcs).SetChecked(false);
    Button(kTangency).SetChecked(false);
    EnableGroups(false, false, false);
    SetPreview(kPreviewLines, false, false);
    SetPreview(kPreviewArcs, false, false);
    for (int id : {kOriginal, kEndPoints, kPreviewSplines, kApply})
        EnableDlgItem(id, true);
}

// Lines need the tolerances but no radii or tangency. The line preview becomes usable again but
// keeps its state, so after a change from B-spline it is still unticked.
void CSmoothingOptionsForm::OnLines()
{
    Button(kLines).SetChecked(true);
    Button(kBSpline).SetChecked(false);
    Button(kLinesAndArcs).SetChecked(false);
    EnableGroups(false, true, false);
    SetPreview(kPreviewArcs, false, false);
    for (int id : {kOriginal, kEndPoints, kPreviewLines, kPreviewSplines, kApply})
        EnableDlgItem(id, true);
}

void CSmoothingOptionsForm::OnLinesAndArcs()
{
    Button(kLinesAndArcs).SetChecked(true);
    Button(kBSpline).SetChecked(false);
    Button(kLines).SetChecked(false);
    EnableGroups(true, true, true);
    // Covers the five preview switches and Apply in one run.
    for (int id = kOriginal; id <= kApply; ++id)
        EnableDlgItem(id, true);
}

void CSmoothingOptionsForm::OnApply()
{
    CDrevantoDoc* doc = CurrentPanelHost().Document();
    // UpdateData(true) runs the checks in DoDataExchange, which also rewrites m_texts; the lengths
    // must therefore be read after it.
    if (doc && UpdateData(true)) {
        OutlineSmoothingOptions& o = doc->m_smoothingOptions;
        // When neither B-spline nor lines is ticked, the kind is 2, lines with arcs.
        o.m_entityKind = Button(kBSpline).IsChecked() ? 0 : Button(kLines).IsChecked() ? 1 : 2;
        o.m_maintainTangency = Button(kTangency).IsChecked();
        const double factor = UnitFactor();
        // With millimetres, the text "2.5400" is stored as 0.1 inch.
        const auto inches = [&](int i) { return std::strtod(m_texts[static_cast<std::size_t>(i)].toLatin1().constData(), nullptr) / factor; };
        o.SetTolerancePlus(inches(0));
        o.SetToleranceMinus(inches(1));
        o.SetMinimumArcRadius(inches(2));
        o.SetMaximumArcRadius(inches(3));
        // Locked until an edit, a tick or a change of kind unlocks it again.
        EnableDlgItem(kApply, false);
        doc->WriteSmoothingOptions();
        // Takes no arguments, so the options must be in the document before this call.
        doc->SmoothBlankOutline();
    }
    if (doc)
        doc->UpdateAllViews(99);
}

// Resets the panel alone: kind, tangency and lengths reach the document only with the next Apply,
// and the preview switches keep their state.
void CSmoothingOptionsForm::OnDefaults()
{
    Button(kLinesAndArcs).SetChecked(true);
    Button(kBSpline).SetChecked(false);
    Button(kLines).SetChecked(false);
    EnableGroups(true, true, true);
    Button(kTangency).SetChecked(true);
    for (int id = kOriginal; id <= kApply; ++id)
        EnableDlgItem(id, true);
    for (int i = 0; i < 4; ++i) {
        // With millimetres the fields show 0.1000, 0.1000, 1.0000 and 1000.0000.
        m_texts[static_cast<std::size_t>(i)] = Fixed4(kDefaultLengths[i] * UnitFactor());
        SetDlgItemText(kEdits[i], m_texts[static_cast<std::size_t>(i)]);
    }
}
