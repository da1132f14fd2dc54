/*
 * Writes the report's text around the picture, block by block, with a running position y_ that
 * each block moves down for the next. DrawPageHeader comes first on a page: it sets y_ and stores
 * the page count that decides whether the notes go on the first page. The picture itself is not
 * drawn here; the blocks only step over the place the page measures give it, and the legend is
 * laid on its right edge. CautionsHeight and LegendReach measure without drawing and share helpers
 * or fonts with the drawing methods, so both sides must change together.
 */
#include "ReportPageLayout.h"

#include "CDrevantoDoc.h"
#include "ConditionUnits.h"
#include "ColourBarLegend.h"
#include "DisplaySettings.h"
#include "DocumentUi.h"
#include "PartModel.h"
#include "PrintStrings.h"
#include "QZVBlankHolder.h"
#include "QZVMaterial.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "ReportData.h"
#include "ResultData.h"
#include "ThicknessEntry.h"
#include "UnitFactors.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

namespace view {

namespace {

// Indices into the table in PrintFonts::Create; the order has to match it.
constexpr int F0 = 0, F1 = 1, F2 = 2, F3 = 3, F4 = 4, F5 = 5, F6 = 6;
constexpr int kProcessConditionsPanel = 5;
// Shared by measuring and drawing the cautions: with different flags the text would wrap
// differently from the lines counted for it.
constexpr int kCautionFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

QString Q(const std::string& text) { return QString::fromStdString(text); }

std::string Format(const char* format, double value, const std::string& unit)
{
    char buffer[128];
    // A longer result is cut to 127 characters and still terminated.
    std::snprintf(buffer, sizeof buffer, format, value, unit.c_str());
    return buffer;
}

}  // namespace

// The model is borrowed from the document and may be null, so the methods test it or go by
// MaterialCount, which is 0 without one.
ReportPageLayout::ReportPageLayout(QPainter& painter, const PrintFonts& fonts, const PrintPage& page,
                                   const CDrevantoDoc& doc, const ReportData& data, std::string title)
    : painter_(painter), fonts_(fonts), page_(page), doc_(doc), data_(data), model_(doc.m_partModel.get()),
      title_(std::move(title))
{
}

void ReportPageLayout::SetLegend(const viewdisplay::ColourBarLegend* legend, bool materialLegend)
{
    // Only the pointer is kept, so the legend must live until the page is drawn. Null means no
    // legend, and then no labels are drawn.
    legend_ = legend;
    materialLegend_ = materialLegend;
}

void ReportPageLayout::Text(int font, int x, int y, const std::string& text)
{
    fonts_.TextOut(painter_, font, x, y, Q(text));
}

// For values held in inches; an area takes the factor twice.
double ReportPageLayout::DisplayFactor() const { return doc_.m_units == 2 ? kestor::kMillimetresPerInch : 1.0; }

std::string ReportPageLayout::LengthText() const
{
    // Units other than 1 and 2 print no unit text, while the figures stay in inches.
    return doc_.m_units == 1 ? "in" : (doc_.m_units == 2 ? "mm" : "");
}

std::string ReportPageLayout::ThicknessText(double inches) const
{
    // The digits the thickness field gives, in the display unit (a welded
    // blank's gauges were printed in inches under the unit "mm").
    const int units = doc_.m_units == 2 ? 2 : 1;
    const std::string text = thickness::ThicknessText(inches, units);
    return (text.empty() ? std::string("0.000") : text) + " " + LengthText();
}

int ReportPageLayout::MaterialCount() const
{
    return model_ ? static_cast<int>(model_->m_materials.size()) : 0;
}

bool ReportPageLayout::NotesOnFirstPage() const
{
    // Reads the count DrawPageHeader stored, so the header must be drawn before this is asked. Six
    // materials, or none, give false even on a single page.
    const int m = MaterialCount();
    return m >= 1 && m <= 5 && pageCount_ == 1;
}

void ReportPageLayout::DrawPageHeader(int pageNumber, int pageCount)
{
    pageCount_ = pageCount;
    y_ = page_.topMargin;
    // A long name is elided in its middle: the line ends inside the page.
    const QString label = Q(PrintString(kStrFileName));
    // What the label leaves between the margins: a page of 4800 with margins of 600 and a label of
    // 900 leaves 2700. A label wider than that makes it negative, and it is raised to 0 before the
    // name is shortened.
    const int room = page_.width - 2 * page_.leftMargin - fonts_.Width(F0, label);
    const QString name = QFontMetrics(fonts_.Font(F0), painter_.device())
                             .elidedText(Q(data_.m_fileName), Qt::ElideMiddle, std::max(room, 0));
    fonts_.TextOut(painter_, F0, page_.leftMargin, y_, label + name);

    // DrawBlankFigures works out this same height to keep the cautions above the footer; change
    // both together.
    const int footer = page_.height - 2 * fonts_.LineHeight(F1);
    Text(F1, page_.leftMargin, footer, title_);
    char date[32] = "";
    std::tm local{};
    // If the time cannot be converted, the buffer keeps its empty text and no date is printed.
    if (localtime_r(&data_.m_created, &local)) std::strftime(date, sizeof date, "%Y/%m/%d", &local);
    // Ten wide letters reserve the room, as many as the date has characters.
    const int dateX = 2 * CharWidth() + page_.width - page_.leftMargin / 2 - fonts_.Width(F0, QStringLiteral("XXXXXXXXXX"));
    Text(F1, dateX, footer, date);
    const std::string number = "~ " + std::to_string(pageNumber) + " / " + std::to_string(pageCount) + " ~";
    Text(F1, page_.width / 2 + 2 * CharWidth() - fonts_.Width(F1, QStringLiteral("~ 1")), footer, number);
}

void ReportPageLayout::DrawMaterialBlock()
{
    // With no material or one, the name and thickness come from the report data. The list form
    // below reads the model, which cannot be null there because the count is at least 2.
    const int n = MaterialCount();
    const int line = n < 2 ? fonts_.LineHeight(F1) : fonts_.LineHeight(F5);
    const int valueX = page_.leftMargin + fonts_.Width(F1, QStringLiteral("Material Thickness:  ")) + 2 * CharWidth();
    y_ += 2 * line;
    if (n < 2) {
        Text(F2, page_.leftMargin, y_, PrintString(kStrMaterialType));
        Text(F1, valueX, y_, data_.m_materialName);
        y_ += line;
        Text(F2, page_.leftMargin, y_, PrintString(kStrMaterialThickness));
        Text(F1, valueX, y_, ThicknessText(data_.m_thickness));
    } else {
        Text(F2, page_.leftMargin, y_, PrintString(kStrMaterials));
        y_ += line * 3 / 2;
        const int first = y_;
        int lowest = y_;
        const int typeValue = fonts_.Width(F5, QStringLiteral("Type:  ")) + 2 * CharWidth();
        const int thicknessValue = fonts_.Width(F5, QStringLiteral("Thickness:  ")) + 2 * CharWidth();
        for (int i = 0; i < n; ++i) {
            // The left column takes the first n / 2 + 1 materials and the right one the rest: 5
            // materials split into 3 and 2, while 2 both stay on the left. The right column starts
            // again at the height of the first row.
            const bool second = i > n / 2;
            if (i == n / 2 + 1) y_ = first;
            const int xa = second ? page_.width / 2 : page_.leftMargin;
            const int xb = second ? page_.width - page_.width / 4 - page_.leftMargin : page_.width / 4;
            const QZVMaterial* material = model_->m_materials[static_cast<std::size_t>(i)];
            Text(F6, xa, y_, PrintString(kStrType));
            Text(F5, xa + typeValue, y_, data_.MaterialNameOf(static_cast<std::size_t>(i), material));
            Text(F6, xb, y_, PrintString(kStrThickness));
            Text(F5, xb + thicknessValue, y_, ThicknessText(material ? material->m_thickness : 0.0));
            y_ += line;
            lowest = std::max(lowest, y_);
        }
        // Each row has already moved y_ below itself, so one line is taken back for the step that
        // follows. Five rows from 1000 with a line of 40 end at 1120; y_ becomes 1080 and the
        // offset lands on 1120, right under the longer column.
        y_ = lowest - line;
    }
    y_ += line;
    Text(F2, page_.leftMargin, y_, PrintString(kStrOffset));
    Text(F1, valueX, y_, Format("%.3f %s", data_.InUnits(doc_.m_units).offset, LengthText()));
}

void ReportPageLayout::DrawBlankInfoPage()
{
    DrawMaterialBlock();
    const int line = fonts_.LineHeight(F1);
    // Below the picture as it was placed, however tall the header became.
    y_ = std::max(y_ + page_.pictureHeight + line * 3 / 2, page_.pictureTop + page_.pictureHeight + line / 2);
    DrawBlankFigures();
    const QZVProcessEntityList* list = model_ ? model_->m_entities : nullptr;
    const bool conditions = list && list->CountAllValid() > 0;
    // Without a user interface the panel is -1, which matches no panel. The notes are left out
    // here when that panel is shown or valid process entities exist, since DrawProcessConditions
    // ends with a notes block of its own.
    const int panel = doc_.GetUi() ? doc_.GetUi()->ShownPanel() : -1;
    if (NotesOnFirstPage() && panel != kProcessConditionsPanel && !conditions) DrawNotesBlock();
}

std::vector<std::pair<int, std::string>> ReportPageLayout::FigureRows() const
{
    // Drawing the figures and measuring the cautions both take their rows from here, so the value
    // column comes out at the same x for both.
    const double f = DisplayFactor();
    const bool mm = doc_.m_units == 2;
    const std::string areaText = doc_.m_units == 1 ? "in²" : (mm ? "mm²" : "");
    const std::string weightText = doc_.m_units == 1 ? "lb" : (mm ? "Kg" : "");
    auto positive = [&](double value, const std::string& unit) {
        // Zero and negative figures print as not available instead of as a number.
        return value > 0.0 ? Format("%.3f %s", value, unit) : PrintString(kStrNotAvailable);
    };
    std::vector<std::pair<int, std::string>> rows;
    const ReportData::Shown shown = data_.InUnits(doc_.m_units);
    rows.emplace_back(kStrBlankArea, positive(shown.area, areaText));
    rows.emplace_back(kStrBlankPerimeter, positive(shown.perimeter, LengthText()));
    const std::string weight = ReportData::WeightText(data_.m_blankWeight, doc_.m_units, 3);
    rows.emplace_back(kStrBlankWeight, weight.empty() ? PrintString(kStrNotAvailable) : weight + " " + weightText);
    const ResultData* results = model_ ? model_->m_results : nullptr;
    if (results && results->HasRectangleCut()) {
        float shorter = 0.0f, longer = 0.0f;
        results->GetRectangleCutSides(shorter, longer);
        // This is a divisor, unlike the factor above: 10 inches / (1 / 25.4) gives 254 mm.
        const double lengthFactor = mm ? kestor::kInchesPerMillimetre : 1.0;
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "%.3f %s x %.3f %s", shorter / lengthFactor, LengthText().c_str(),
                      longer / lengthFactor, LengthText().c_str());
        rows.emplace_back(kStrMinRectangle, buffer);
    } else {
        // Without results the area stored in the report data is used. It is in square inches, so
        // the length factor applies twice: 2 in² print as 2 x 25.4 x 25.4 = 1290.320 mm².
        const double area = results ? results->GetCutArea() : data_.m_cutArea;
        rows.emplace_back(kStrStandardCutArea, Format(mm ? "%.3f %s" : "%.4f %s", area * f * f, areaText));
    }
    return rows;
}

int ReportPageLayout::FigureValueX(const std::vector<std::pair<int, std::string>>& rows) const
{
    // The values in one column clear of the widest label as printed (the
    // German labels in their bold font run past the English one's width).
    int valueX = page_.leftMargin + fonts_.Width(F1, QStringLiteral("Min. Rectangular Blank:")) + 2 * CharWidth();
    for (const auto& [label, value] : rows)
        valueX = std::max(valueX, page_.leftMargin + fonts_.Width(F2, Q(PrintString(label))) + 2 * CharWidth());
    return valueX;
}

void ReportPageLayout::DrawBlankFigures()
{
    const int line = fonts_.LineHeight(F1);
    const std::vector<std::pair<int, std::string>> rows = FigureRows();
    const int valueX = FigureValueX(rows);
    for (const auto& [label, value] : rows) {
        // The step comes before the row, so y_ ends on the last row and not below it; what follows
        // adds its own distance.
        y_ += line;
        Text(F2, page_.leftMargin, y_, PrintString(label));
        Text(F1, valueX, y_, value);
    }
    // Results that stand but are not whole say so below their figures.
    if (data_.m_cautions.empty()) return;
    y_ += line;
    Text(F2, page_.leftMargin, y_, PrintString(kStrToConfirm));
    // Beside the label as the values stand, wrapped, in whole lines: every
    // caution in the user's words (the solver's own lines stand in the HTML
    // report), above the notes and the footer; the picture gave up the room
    // they take (CautionsHeight).
    const int spacing = CautionLineSpacing();
    const int footer = page_.height - 2 * line;
    // Counts the lines whose tops still fit above the notes and the footer. With the footer at
    // 6000, a line of 60, notes of 500 and y_ at 5200, the lowest top is 5440; 240 / 50 + 1 gives
    // 5 lines at a spacing of 50. The notes' height is held back whether or not they are drawn,
    // and one line is granted even when no room is left.
    const int room = std::max(1, (footer - line - NotesBlockHeight() - y_) / spacing + 1);
    const std::string text = CautionsText();
    const int lines = std::min(CautionLines(text, valueX), room);
    painter_.setFont(fonts_.Font(F1));
    // Text past the granted lines is cut off at the foot of this rectangle.
    painter_.drawText(QRect(valueX, y_, page_.width - page_.leftMargin - valueX, lines * spacing),
                      kCautionFlags, Q(text));
    // Leaves y_ on the last caution line, just as the figures leave it on their last row.
    y_ += (lines - 1) * spacing;
}

int ReportPageLayout::CautionsHeight() const
{
    if (data_.m_cautions.empty()) return 0;
    const int lines = CautionLines(CautionsText(), FigureValueX(FigureRows()));
    // The same distance DrawBlankFigures moves y_ for the cautions when room does not limit them:
    // a step of 60 to the first line and 50 for each further one makes 160 for three lines.
    return fonts_.LineHeight(F1) + (lines - 1) * CautionLineSpacing();
}

std::string ReportPageLayout::CautionsText() const
{
    std::string text;
    // A newline goes between cautions, so each starts on a line of its own.
    for (const ResultCaution& caution : data_.m_cautions) text += (text.empty() ? "" : "\n") + caution.said;
    return text;
}

int ReportPageLayout::CautionLineSpacing() const
{
    return QFontMetrics(fonts_.Font(F1), painter_.device()).lineSpacing();
}

int ReportPageLayout::CautionLines(const std::string& text, int valueX) const
{
    const int spacing = CautionLineSpacing();
    // The rectangle is made 1000 lines tall so that only its width shapes the text. The height is
    // then rounded up to whole lines: 120 at a spacing of 50 counts as 3.
    const QRect needed = QFontMetrics(fonts_.Font(F1), painter_.device())
                             .boundingRect(QRect(0, 0, page_.width - page_.leftMargin - valueX, 1000 * spacing),
                                           kCautionFlags, Q(text));
    return std::max(1, (needed.height() + spacing - 1) / spacing);
}

int ReportPageLayout::NotesBlockHeight() const
{
    // One line for the heading's step and six note spacings. A text height of 48 gives a line of
    // 60 and a spacing of 72, so 60 + 432 = 492.
    return fonts_.LineHeight(F1) + 6 * (fonts_.TextHeight(F1) * 3 / 2);
}

void ReportPageLayout::DrawResultTitle()
{
    DrawMaterialBlock();
    // A material legend is titled with the material label and not its own title. With no legend
    // the title is empty but still takes its line.
    const std::string title = materialLegend_ ? PrintString(kStrMaterialType) : (legend_ ? legend_->title : "");
    const QString text = Q(title);
    // On a line of its own below the offset's, above the picture.
    const int line = fonts_.LineHeight(F1);
    y_ += line;
    // In portrait the title is pulled up if needed so that its cell ends no lower than the
    // picture's top edge: a picture at 1000 and a text height of 50 keep it at 950 or above.
    if (page_.pictureHeight > 0 && !page_.landscape)
        y_ = std::min(y_, page_.pictureTop - fonts_.TextHeight(F2));
    Text(F2, (page_.width - fonts_.Width(F2, text)) / 2, y_, title);
    // The lower of two positions wins, so the text below cannot run into the picture. With the
    // title at 950, a picture 2000 high from 1000 and half a line of 30, 2980 loses to 3000.
    y_ = std::max(y_ + page_.pictureHeight + line / 2, page_.pictureTop + page_.pictureHeight);
    // The developed blank's figures, as the blank page states them.
    if (model_ && model_->m_results) {
        DrawBlankFigures();
        y_ += line / 2;
    }
    if (NotesOnFirstPage()) DrawNotesBlock();
}

int ReportPageLayout::LegendReach() const
{
    // Without a legend nothing reaches into the picture.
    if (!legend_) return 0;
    // The labels end a "www" from the picture's right edge (DrawLegendLabels).
    const std::vector<std::string> texts = materialLegend_ ? legend_->labels : legend_->BarTexts();
    int widest = 0;
    for (const std::string& text : texts) widest = std::max(widest, fonts_.Width(F4, Q(text)));
    // Measured in F4, the font the labels are drawn in: a "www" of 60 and a widest label of 140
    // reach 200 pixels in from the right edge.
    return fonts_.Width(F4, QStringLiteral("www")) + widest;
}

void ReportPageLayout::DrawLegendLabels()
{
    if (!legend_ || page_.pictureHeight <= 0) return;
    const int line = fonts_.LineHeight(F4);
    // The bar at the picture's right edge, as on the screen; the labels to
    // its left, right-aligned a "www" from the picture's edge.
    const int pictureRight = page_.pictureLeft + page_.pictureWidth;
    const int right = pictureRight - fonts_.Width(F4, QStringLiteral("www"));
    const int top = page_.pictureTop + line;
    const int bottom = page_.pictureTop + page_.pictureHeight - line;
    // A picture no taller than two label lines leaves no height for a bar, so nothing is drawn.
    if (bottom <= top) return;
    const int half = fonts_.TextHeight(F4) / 2;
    auto label = [&](const std::string& text, double y) {
        // Half the text height is taken off because TextOut wants the cell's top while y is the
        // label's middle.
        Text(F4, right - fonts_.Width(F4, Q(text)), static_cast<int>(std::lround(y)) - half, text);
    };
    if (materialLegend_) {
        // The materials' own legend is in the picture: its entries, evenly spaced.
        const int count = static_cast<int>(legend_->labels.size());
        // A single label gets step 0 and sits at the top, which also avoids dividing by zero.
        // Three labels between 100 and 500 get a step of 200; the list runs from the bottom up, so
        // labels[2] is at 100 and labels[0] at 500.
        const double step = count > 1 ? static_cast<double>(bottom - top) / (count - 1) : 0.0;
        for (int k = 0; k < count; ++k) label(legend_->labels[static_cast<std::size_t>(count - 1 - k)], top + step * k);
        return;
    }
    const auto& colours = legend_->colours;
    const int n = static_cast<int>(colours.size());
    if (n == 0) return;
    // Bands from the top as the screen's bar has them: a gradient bar's end
    // bands are the out-of-range colours (left white when those are not
    // shown), its labels sit on the inner band edges; a banded bar's labels
    // on all its band edges.
    const double band = static_cast<double>(bottom - top) / n;
    // The bar stands inside the "www" strip with half a "w" free on either side: of a strip of 60
    // with a "w" of 20, it fills the middle 40.
    const int barLeft = right + fonts_.Width(F4, QStringLiteral("w")) / 2;
    const int barRight = pictureRight - fonts_.Width(F4, QStringLiteral("w")) / 2;
    // A gradient needs two colours for its end bands; with one colour the bar is drawn as plain
    // bands.
    const bool gradient = legend_->HasFlag(viewdisplay::ColourBarLegend::kGradient) && n >= 2;
    const bool outOfRange = doc_.m_displaySettings && doc_.m_displaySettings->showOutOfRange;
    auto colour = [](const viewdisplay::ColourBarLegend::Rgb& c) { return QColor(c[0], c[1], c[2]); };
    auto fill = [&](int s, const QColor& upper, const QColor& lower) {
        // Worked out from the band number in floating point, so rounding does not add up from band
        // to band.
        const QRectF r(barLeft, top + band * s, barRight - barLeft, band);
        QLinearGradient shade(r.topLeft(), r.bottomLeft());
        shade.setColorAt(0.0, upper);
        shade.setColorAt(1.0, lower);
        painter_.fillRect(r, shade);
    };
    for (int s = 0; s < n; ++s) {
        // Colours are stored from the bottom up while s counts from the top.
        const auto& own = colours[static_cast<std::size_t>(n - 1 - s)];
        if (!gradient) {
            fill(s, colour(own), colour(own));
        } else if (s == 0) {
            if (outOfRange) fill(s, colour(legend_->aboveColour), colour(colours[static_cast<std::size_t>(n - 2)]));
        } else if (s == n - 1) {
            if (outOfRange) fill(s, colour(legend_->belowColour), colour(colours[0]));
        } else {
            // Fades to the next colour down, so inner bands join without a step: with 4 colours,
            // band 1 runs from colours[2] to colours[1] and band 2 from colours[1] to colours[0].
            fill(s, colour(own), colour(colours[static_cast<std::size_t>(n - 2 - s)]));
        }
    }
    const std::vector<std::string> texts = legend_->BarTexts();
    const int k = static_cast<int>(texts.size());
    if (k == 0) return;
    // A gradient's end bands carry no values, so its labels start one band in: 4 bands between 100
    // and 500 put them between 200 and 400.
    const double labelTop = gradient ? top + band : top;
    const double labelBottom = gradient ? bottom - band : bottom;
    const bool labelled = legend_->HasFlag(viewdisplay::ColourBarLegend::kLabelsShown) && !legend_->labels.empty();
    for (int i = 0; i < k; ++i) {
        // Row i from the top: zone labels centred in their rows, values on the band edges.
        const double y = labelled ? labelTop + (i + 0.5) * (labelBottom - labelTop) / k
                                  : labelTop + (k > 1 ? i * (labelBottom - labelTop) / (k - 1) : 0.0);
        label(texts[static_cast<std::size_t>(k - 1 - i)], y);
    }
}

void ReportPageLayout::DrawNotesBlock()
{
    const int line = fonts_.LineHeight(F1);
    y_ += line;
    Text(F1, page_.leftMargin, y_, PrintString(kStrNotes));
    const int right = page_.width + 2 * CharWidth() - page_.leftMargin - fonts_.Width(F3, QStringLiteral("XXXX..XX..XX")) +
                      fonts_.Width(F3, QStringLiteral("XXXXXXXX"));
    const int spacing = fonts_.TextHeight(F1) * 3 / 2;  // NotesBlockHeight counts the block so
    painter_.setFont(fonts_.Font(F3));
    if (data_.m_notes.empty()) {
        // Without notes five ruled lines fill the space the text would take. From y_ 1000 with a
        // spacing of 72 they lie at 1072 to 1360, and the next block starts at 1432.
        for (int k = 1; k <= 5; ++k) painter_.drawLine(page_.leftMargin, y_ + k * spacing, right, y_ + k * spacing);
    } else {
        const QRect box(page_.leftMargin, y_ + spacing, right - page_.leftMargin, 5 * spacing);
        painter_.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, Q(data_.m_notes));
    }
    y_ += 6 * spacing;
}

void ReportPageLayout::DrawProcessConditions()
{
    // Nothing is drawn without the entity list, not even the notes.
    if (!model_ || !model_->m_entities) return;
    const QZVProcessEntityList& list = *model_->m_entities;
    const int two = 2 * CharWidth();
    // A blank holder's level is followed by its force as its panel shows it.
    const auto holderForce = [this](const QZVProcessEntity* entity) {
        const auto* holder = dynamic_cast<const QZVBlankHolder*>(entity);
        // Other entity types, and null, give an empty text that can be appended as it is.
        if (!holder) return std::string();
        const int units = doc_.m_units;
        return "   " +
               conditions::ShownNumberText(static_cast<float>(conditions::LbfToShownTonnes(holder->GetForce(), units))) +
               " " + PrintString(units == 2 ? kStrTonneMetric : kStrTonUs);
    };
    // The widest of the level and force texts that will be printed sets this column, with "Medium
    // High" as its least width. Otherwise a long force would run into the drawbead column.
    int levelWidth = fonts_.Width(F5, QStringLiteral("Medium High"));
    for (int i = 0; i < list.Count(4); ++i) {
        const QZVProcessEntity* entity = list.GetNth(4, i);
        if (entity && entity->IsValid())
            levelWidth = std::max(levelWidth, fonts_.Width(F5, Q(ForceLevelText(model_->GetBinderForceLevel(i)) +
                                                                 holderForce(entity))));
    }
    int columns[6];
    columns[0] = page_.leftMargin;
    const int widths[5] = {fonts_.Width(F5, QStringLiteral("Blank Holder Force #3: ")), levelWidth,
                           fonts_.Width(F5, QStringLiteral("Drawbead #3: ")), fonts_.Width(F5, QStringLiteral("Medium High")),
                           fonts_.Width(F5, QStringLiteral("Pressure Pad Force #3: "))};
    // Each column starts where the one before ends, plus two characters: from 600 with widths 400
    // and 300 and a gap of 40 come 1040 and 1380. Kind k uses column 2k for its label and 2k + 1
    // for its level.
    for (int k = 0; k < 5; ++k) columns[k + 1] = columns[k] + widths[k] + two;
    const int line = fonts_.LineHeight(F5);
    // Starts again from the top margin instead of going on from y_, so this block belongs on a
    // page of its own, below the header.
    y_ = page_.topMargin + 2 * line;
    Text(F2, page_.leftMargin, y_, PrintString(kStrProcessConditions));
    y_ += 2 * line;
    struct Column {
        int type, label;
        int (PartModel::*level)(int) const;
    };
    // Ties the type number the list is asked for to its label and level getter; the order here is
    // the order of the columns, so it must agree with the widths above.
    const Column kinds[3] = {{4, kStrBlankHolderForce, &PartModel::GetBinderForceLevel},
                             {1, kStrDrawBead, &PartModel::GetDrawbeadLevel},
                             {12, kStrPressurePad, &PartModel::GetPressurePadLevel}};
    int lowest = y_;
    for (int k = 0; k < 3; ++k) {
        // The three kinds start at the same height and run down independently; the longest one
        // decides where the notes begin.
        int y = y_;
        for (int i = 0; i < list.Count(kinds[k].type); ++i) {
            const QZVProcessEntity* entity = list.GetNth(kinds[k].type, i);
            if (!entity || !entity->IsValid()) continue;
            // The number is the entity's place among those of its type, including invalid ones: if
            // the second of three is invalid, #1 and #3 are printed on adjoining rows.
            Text(F6, columns[2 * k], y, PrintString(kinds[k].label) + std::to_string(i + 1));
            Text(F5, columns[2 * k + 1], y,
                 ForceLevelText((model_->*kinds[k].level)(i)) + (kinds[k].type == 4 ? holderForce(entity) : std::string()));
            y += line;
        }
        lowest = std::max(lowest, y);
    }
    y_ = lowest;
    DrawNotesBlock();
}

}  // namespace view
