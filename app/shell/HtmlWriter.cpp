/*
 * Writes HTML reports piece by piece to a stream that the caller owns and must keep alive as long
 * as the writer. The constructor puts out the style header, small methods add single cells, rows
 * and table tags, and larger ones join these into the title block, the process conditions, the
 * blank's figures and the notes. The result report at the end calls the larger ones in page order
 * from its own constructor. Nothing checks the nesting, so a caller has to pair each begin with
 * its end. Cells and titles take their text as it is, so texts from the user's data go through
 * Escape first.
 */
#include "HtmlWriter.h"

#include "PartModel.h"
#include "QZVBlankHolder.h"
#include "QZVDrawBead.h"
#include "QZVMaterial.h"
#include "QZVPressurePad.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "ReportData.h"
#include "ResultData.h"
#include "ShellStrings.h"
#include "ThicknessEntry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// Opening tags only: the method that streams one of these also writes the matching closing tag.
const char* const kCell = "<TD ALIGN =\"LEFT\">";
const char* const kSmallCell = "<TD CLASS =\"csSmallFont\" ALIGN =\"LEFT\">";
const char* const kHeader = "<TH ALIGN =\"LEFT\">";
const char* const kSmallHeader = "<TH CLASS =\"csSmallFont\" ALIGN =\"LEFT\">";
const char* const kRule = "<HR align=left SIZE = 1 WIDTH = \"700%\">\n";

// printf's "%w.df" in the "C" locale.
std::string Fixed(double value, int width, int decimals)
{
    // Room for the largest double: a sign, 309 digits, the point and up to 89 decimals. The
    // callers here ask for 4 at most, so the result's error code is not looked at.
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string s(text, r.ptr);
    // Pads on the left and never cuts: 12.5 with width 8 and 3 decimals is "12.500", six
    // characters, and gets two spaces. A text longer than the width stays whole.
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

bool SameText(const std::string& a, const char* b)
{
    const std::string other(b);
    // The sizes are compared first because this form of std::equal would read past the end of a
    // shorter second text. The casts matter for bytes above 127, which as negative values are
    // undefined input for tolower.
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Decimals of a unit: 3 metric, 4 imperial, -1 any other unit.
int UnitDecimals(const std::string& unit)
{
    if (SameText(unit, "MM") || SameText(unit, "kg") || SameText(unit, "mm<sup>2</sup>"))
        return 3;
    if (SameText(unit, "IN") || SameText(unit, "lb") || SameText(unit, "in<sup>2</sup>"))
        return 4;
    // A marker, not a number of decimals: FormatValue answers it with a whole number, FormatPair
    // with an empty text.
    return -1;
}

// Force level 0..100 of a valid blank holder (type 4), draw bead (1) or pressure pad (12).
int ForceLevel(const QZVProcessEntity& entity)
{
    // An entity of none of the three classes keeps 0 and so gets the lowest level text.
    double percent = 0.0;
    if (const auto* holder = dynamic_cast<const QZVBlankHolder*>(&entity))
        percent = holder->GetForcePercent();
    else if (const auto* bead = dynamic_cast<const QZVDrawBead*>(&entity))
        percent = bead->GetForcePercent();
    else if (const auto* pad = dynamic_cast<const QZVPressurePad*>(&entity))
        percent = pad->GetPressurePercent();
    // Rounds halves away from zero before LevelText chooses a band: 24.4 becomes 24 and stays in
    // the first band, 24.5 becomes 25 and moves to the second.
    return static_cast<int>(std::lround(percent));
}

// The tests run upwards, so each needs its upper limit only. The bands are up to 24, 25 to 48, 49
// to 50, 51 to 74, and 75 or more. The string numbers do not rise with the bands, so they cannot
// be computed from the level.
std::string LevelText(int level)
{
    if (level <= 24)
        return ShellString(62956);
    if (level <= 48)
        return ShellString(62959);
    if (level <= 50)
        return ShellString(62958);
    if (level <= 74)
        return ShellString(62960);
    return ShellString(62957);
}

}  // namespace

HtmlWriter::HtmlWriter(std::ostream& out) : m_out(out)
{
    // This runs before the body of any derived constructor, so the header always precedes the
    // report's content. It declares UTF-8, which the texts streamed later have to be encoded in.
    m_out << "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
          << "<STYLE type = \"text/css\"> \n"
          << "BODY\t{font-family:Arial}\n"
          << "H1\t\t{font-size:16pt}\n"
          << "H2\t\t{font-size:14pt}\n"
          << "P\t\t{font-size:12pt}\n"
          << ".csSmallFont\t\t{font-size:10pt}\n"
          << ".clsItalic\t{font-style:italic}\n"
          << "</STYLE>\n\n";
}

// One pass over the input, so the ampersands it inserts are not escaped again. Calling it twice on
// a text would do that, and the reader would see the entity instead of the character. Multi-byte
// UTF-8 characters pass unchanged, as their bytes are all above 127.
std::string HtmlWriter::Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void HtmlWriter::WriteTitle(const std::string& text)
{
    m_out << "<H1><B><I> " << text << " </I></B></H1>";
}

void HtmlWriter::WriteTitlePair(const std::string& a, const std::string& b)
{
    m_out << "<H1><B><I>" << a << " " << b << " </I></B></H1>\n";
}

void HtmlWriter::WriteHeaderCell(const std::string& text)
{
    m_out << kHeader << "<B>" << text << "</B>" << "</TH>\n";
}

void HtmlWriter::WriteSpanHeaderCell(const std::string& text, int columns)
{
    m_out << "<TH COLSPAN=" << columns << " ALIGN =\"LEFT\">" << "<B>" << text << "</B>" << "</TH>\n";
}

void HtmlWriter::WriteNumberedHeaderCell(const std::string& text, int number)
{
    m_out << kHeader << "<B>" << text << "</B>" << "<B>" << number << "</B>:" << "</TH>\n";
}

void HtmlWriter::WriteSmallHeaderCell(const std::string& text)
{
    m_out << kSmallHeader << "<B>" << text << "</B>" << "</TH>\n";
}

void HtmlWriter::WriteSmallNumberedHeaderCell(const std::string& text, int number)
{
    m_out << kSmallHeader << "<B>" << text << "</B>" << "<B>" << number << "</B>:" << "</TH>\n";
}

// The text is not escaped here: WriteProcessConditions relies on that to put a non-breaking space
// into blank cells.
void HtmlWriter::WriteTextCell(const std::string& text)
{
    m_out << kCell << "<I>" << text << "</I>" << "</TD>\n";
}

void HtmlWriter::WriteSmallTextCell(const std::string& text)
{
    m_out << kSmallCell << "<I>" << text << "</I>" << "</TD>\n";
}

std::string HtmlWriter::FormatValue(float value, const std::string& unit)
{
    const int decimals = UnitDecimals(unit);
    if (decimals < 0)
        return "<I>" + Fixed(value, 3, 0) + " " + unit + " </I>";
    return FormatFigure(Fixed(value, 20, decimals), unit);
}

std::string HtmlWriter::FormatFigure(const std::string& figure, const std::string& unit)
{
    const std::size_t width = 20;
    // The size is tested before the subtraction because both are unsigned: a figure longer than 20
    // characters would otherwise wrap round to a huge count of spaces.
    return "<I>" + std::string(figure.size() < width ? width - figure.size() : 0, ' ') + figure + " " + unit + " </I>";
}

std::string HtmlWriter::FormatPair(float a, float b, const std::string& unit)
{
    const int decimals = UnitDecimals(unit);
    if (decimals < 0)
        return std::string();
    return "<I> " + Fixed(a, 20, decimals) + " " + unit + " X " + Fixed(b, 20, decimals) + " " + unit + " </I>";
}

void HtmlWriter::WriteValueCell(float value, const std::string& unit)
{
    m_out << kCell << FormatValue(value, unit) << "</TD>\n";
}

void HtmlWriter::WriteSmallValueCell(float value, const std::string& unit)
{
    m_out << kSmallCell << FormatValue(value, unit) << "</TD>\n";
}

// The thickness comes in inches, and ThicknessText makes the figure for the unit. Any units value
// but 2 is taken as inches.
void HtmlWriter::WriteThicknessCell(double inches, int units, bool small)
{
    const int unit = units == 2 ? 2 : 1;
    std::string text = thickness::ThicknessText(inches, unit);
    // An empty text is replaced by a zero with as many decimals as UnitDecimals gives the unit.
    if (text.empty()) text = unit == 2 ? "0.000" : "0.0000";
    m_out << (small ? kSmallCell : kCell) << FormatFigure(text, thickness::ThicknessUnitText(unit)) << "</TD>\n";
}

void HtmlWriter::WriteValuePairCell(float a, float b, const std::string& unit)
{
    m_out << kCell << FormatPair(a, b, unit) << "</TD>\n";
}

void HtmlWriter::WriteSmallValuePairCell(float a, float b, const std::string& unit)
{
    m_out << kSmallCell << FormatPair(a, b, unit) << "</TD>\n";
}

void HtmlWriter::WriteImageRow(const std::string& fileName, int width, int height)
{
    m_out << "<TR>\n" << "<TD>\n"
          << "<IMG SRC = \"" << fileName << "\" WIDTH=\"" << width << "\" HEIGHT=\"" << height
          << "\" BORDER=0 ALT=\"Current Model\">"
          << "\n</TD>\n" << "</TR>\n";
}

// Scales the picture up or down to touch the box in one direction and keeps its proportions. For a
// box of 660 x 495, a picture of 1000 x 500 gives 495000 against 330000 and becomes 660 x 330; one
// of 600 x 900 gives 297000 against 594000 and becomes 330 x 495. The products are 64-bit so that
// large sizes cannot overflow, and a very thin picture keeps at least one pixel.
void HtmlWriter::FitPicture(int width, int height, int boxWidth, int boxHeight, int& tagWidth, int& tagHeight)
{
    tagWidth = boxWidth;
    tagHeight = boxHeight;
    // Without a usable size the tag keeps the full box set above, and the divisions below never
    // meet a zero.
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return;
    // Wider than the box: the full width; else the full height.
    if (static_cast<long long>(width) * boxHeight >= static_cast<long long>(height) * boxWidth)
        tagHeight = std::max(1, static_cast<int>(std::lround(static_cast<double>(boxWidth) * height / width)));
    else
        tagWidth = std::max(1, static_cast<int>(std::lround(static_cast<double>(boxHeight) * width / height)));
}

void HtmlWriter::WritePictureRow(const ReportPicture& picture, int boxWidth, int boxHeight)
{
    int width = 0, height = 0;
    FitPicture(picture.width, picture.height, boxWidth, boxHeight, width, height);
    // The name is escaped because WriteImageRow puts it inside a quoted attribute, which a
    // quotation mark in it would end.
    WriteImageRow(Escape(picture.fileName), width, height);
}

void HtmlWriter::WriteFigureCell(double value, const std::string& unit)
{
    // Zero, negative and NaN values all fail this test and get the substitute text instead of a
    // number.
    if (value > 0.0)
        WriteValueCell(static_cast<float>(value), unit);
    else
        WriteTextCell(ShellString(62961));
}

// For figures already formatted as text: here an empty text, not a value of zero, brings the
// substitute.
void HtmlWriter::WriteFigureCell(const std::string& figure, const std::string& unit)
{
    if (figure.empty())
        WriteTextCell(ShellString(62961));
    else
        m_out << kCell << FormatFigure(figure, unit) << "</TD>\n";
}

void HtmlWriter::BeginTable()
{
    m_out << "\n<TABLE BORDER = 0> \n";
}

void HtmlWriter::BeginTableWithWidth(int width)
{
    m_out << "\n<TABLE BORDER = 0 width=" << width << "> \n";
}

void HtmlWriter::EndTable()
{
    m_out << "</TABLE>\n\n";
}

void HtmlWriter::BeginRow()
{
    m_out << "\n<TR> \n";
}

void HtmlWriter::EndRow()
{
    m_out << "\n</TR>\n";
}

void HtmlWriter::WriteSectionTitle(const std::string& text)
{
    m_out << "<H2><I>" << text << "</I></H2>\n";
}

void HtmlWriter::WriteCaptionRow(const std::string& text)
{
    m_out << "<TR> \n<TD ALIGN = CENTER> <H2 ALIGN = CENTER><I>" << text << " </I></H2></TD> \n</TR> \n";
}

void HtmlWriter::WriteRuledLines()
{
    for (int i = 0; i < 4; ++i)
        m_out << kRule << "<br>\n";
    m_out << kRule;
}

void HtmlWriter::WriteParagraph(const std::string& text)
{
    m_out << "<P ALIGN = CENTER> " << text << " </P>\n";
}

void HtmlWriter::WriteLineBreak()
{
    m_out << "<br>\n";
}

void HtmlWriter::WriteFileTitle(const ReportData& data, const std::vector<QZVMaterial*>& materials, int units)
{
    WriteTitlePair(ShellString(62944), Escape(data.m_fileName));
    const bool mm = units == 2;
    const std::string unit = mm ? "mm" : "in";
    const ReportData::Shown shown = data.InUnits(units);
    BeginTable();
    // An empty list comes here too: name and thickness are taken from the report data, not from
    // the material list.
    if (materials.size() <= 1) {
        BeginRow();
        WriteHeaderCell(ShellString(62945));
        WriteTextCell(Escape(data.m_materialName));
        // In inches each label and value pair gets a row of its own, three in all; in millimetres
        // the three pairs share one row.
        if (!mm) {
            EndRow();
            BeginRow();
        }
        WriteHeaderCell(ShellString(62946));
        WriteThicknessCell(data.m_thickness, units, false);
        if (!mm) {
            EndRow();
            BeginRow();
        }
        WriteHeaderCell(ShellString(62947));
        WriteValueCell(static_cast<float>(shown.offset), unit);
        EndRow();
        EndTable();
        return;
    }
    // A welded blank: two materials a row, a spacer cell between the two.
    BeginRow();
    // Nine columns span a full row below: two materials of four cells each and the spacer between
    // them.
    WriteSpanHeaderCell(ShellString(63115), 9);
    EndRow();
    BeginRow();
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const QZVMaterial* m = materials[i];
        WriteSmallHeaderCell(ShellString(63116));
        WriteSmallTextCell(Escape(data.MaterialNameOf(i, m)));
        WriteSmallHeaderCell(ShellString(63117));
        WriteThicknessCell(m ? m->m_thickness : 0.0, units, true);
        // Index 0 and 1 share the first row, 2 and 3 the second. The row opened after an odd index
        // is closed by the EndRow behind the loop, even if no material follows.
        if (i % 2 == 1) {
            EndRow();
            BeginRow();
        } else {
            WriteSmallHeaderCell("&nbsp;&nbsp;&nbsp;");
        }
    }
    EndRow();
    EndTable();
    BeginTable();
    BeginRow();
    WriteSmallHeaderCell(ShellString(62947));
    WriteSmallValueCell(static_cast<float>(shown.offset), unit);
    EndRow();
    EndTable();
}

void HtmlWriter::WriteProcessConditions(PartModel& model)
{
    const QZVProcessEntityList* list = model.GetEntities();
    WriteSectionTitle(ShellString(63114));
    BeginTableWithWidth(500);
    // The two arrays go together by index: each title heads the column of the type at the same
    // place.
    const int types[3] = {4, 1, 12};
    const int titles[3] = {63130, 63131, 63132};
    int counts[3];
    int rows = 0;
    BeginRow();
    for (int k = 0; k < 3; ++k) {
        counts[k] = list->Count(types[k]);
        // The longest column sets the number of rows: counts of 2, 1 and 0 give two rows and two
        // columns.
        rows = std::max(rows, counts[k]);
        if (counts[k] > 0)
            WriteHeaderCell(ShellString(titles[k]));
    }
    EndRow();
    for (int i = 0; i < rows; ++i) {
        BeginRow();
        for (int k = 0; k < 3; ++k) {
            // Skipped just as in the header row, so that the cells stay under their titles.
            if (counts[k] == 0)
                continue;
            const QZVProcessEntity* e = list->GetNth(types[k], i);
            // An entity that fails a test still takes a cell, a blank one; without it the columns
            // to its right would shift left.
            if (e && e->HasPolyline() && e->IsValid())
                WriteTextCell(LevelText(ForceLevel(*e)));
            else
                WriteTextCell("&nbsp;");
        }
        EndRow();
    }
    EndTable();
}

void HtmlWriter::WriteNotes(const ReportData& data)
{
    WriteSectionTitle(ShellString(62950));
    if (data.m_notes.empty())
        WriteRuledLines();
    else
        WriteParagraph(Escape(data.m_notes));
}

void HtmlWriter::WriteBlankFigures(int units, const PartModel& model, const ReportData& data)
{
    BeginTable();
    // Any other units value leaves the table empty, but the cautions below are still written.
    if (units == 1 || units == 2) {
        const bool mm = units == 2;
        auto row = [&](int label, double value, const char* unit) {
            BeginRow();
            WriteHeaderCell(ShellString(label));
            WriteFigureCell(value, unit);
            EndRow();
        };
        const ReportData::Shown shown = data.InUnits(units);
        row(62953, shown.area, mm ? "mm<sup>2</sup>" : "in<sup>2</sup>");
        row(62954, shown.perimeter, mm ? "mm" : "in");
        const char* weightUnit = mm ? "kg" : "lb";
        BeginRow();
        WriteHeaderCell(ShellString(62955));
        // The weight arrives as text, so this is the overload that substitutes for an empty
        // figure. It is made with 3 decimals for kg and 4 for lb.
        WriteFigureCell(ReportData::WeightText(data.m_blankWeight, units, UnitDecimals(weightUnit)), weightUnit);
        EndRow();
        const ResultData* results = model.m_results;
        BeginRow();
        if (results && results->HasRectangleCut()) {
            float shorter = 0.0f, longer = 0.0f;
            results->GetRectangleCutSides(shorter, longer);
            // Inches to millimetres, written as the reciprocal of inches per millimetre: the
            // factor is 25.4, so a side of 10 in is shown as 254 mm.
            const float f = mm ? 1.0f / 0.03937007874015748f : 1.0f;
            WriteHeaderCell(ShellString(62951));
            WriteValuePairCell(shorter * f, longer * f, mm ? "mm" : "in");
        } else {
            // Without results the area stored in the report data stands in. It is in square
            // inches, so millimetres need the factor twice: 2 becomes 1290.32.
            const double area = results ? results->GetCutArea() : data.m_cutArea;
            WriteHeaderCell(ShellString(63070));
            WriteValueCell(static_cast<float>(mm ? area * 25.4 * 25.4 : area), mm ? "mm<sup>2</sup>" : "in<sup>2</sup>");
        }
        EndRow();
    }
    EndTable();
    // Results that stand but are not whole say so beside their figures.
    if (!data.m_cautions.empty()) {
        WriteSectionTitle(ShellString(63351));
        for (const ResultCaution& caution : data.m_cautions) {
            WriteParagraph(Escape(caution.said));
            if (!caution.solver.empty()) WriteParagraph(Escape(caution.solver));
        }
    }
}

HtmlResultReport::HtmlResultReport(std::ostream& out, PartModel& model, const ReportData& data, int units,
                                   const std::string& resultTitle, const ReportPicture& picture)
    : HtmlWriter(out)
{
    WriteFileTitle(data, model.m_materials, units);
    WriteLineBreak();
    QZVProcessEntityList* list = model.GetEntities();
    const bool hasEntities = list->GetCount() > 0;
    const bool anyValid = list->CountAllValid() > 0;
    // Stands in for the conditions section, which is left out when no entity is valid.
    if (hasEntities && !anyValid)
        WriteLineBreak();
    BeginTable();
    WriteCaptionRow(Escape(resultTitle));
    WritePictureRow(picture, 660, 495);
    EndTable();
    if (hasEntities) {
        if (anyValid)
            WriteProcessConditions(model);
        // Asks whether the list has entities of the three types at all, whereas the section above
        // depends on valid ones of any type.
        if (list->Count(4) == 0 && list->Count(1) == 0 && list->Count(12) == 0) {
            WriteLineBreak();
            WriteLineBreak();
        }
    }
    // The developed blank's figures, as the blank report states them.
    WriteBlankFigures(units, model, data);
    WriteNotes(data);
}
