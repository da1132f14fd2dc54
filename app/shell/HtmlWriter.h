#pragma once

#include <ostream>
#include <string>
#include <vector>

class PartModel;
class QZVMaterial;
class ReportData;

// The picture beside a report: its file name (without folder) and its size in
// pixels as written (0 x 0 when it is not known).
struct ReportPicture {
    std::string fileName;
    int width = 0, height = 0;
};

// Writer of the HTML report's pieces: the style block, titles, table cells
// and rows, the picture row, the material table, the process conditions and
// the notes. The stream belongs to the caller. Texts are written as given;
// texts from the user or from files go through Escape first.
class HtmlWriter {
public:
    // Writes the character set and the style block.
    explicit HtmlWriter(std::ostream& out);
    virtual ~HtmlWriter() = default;

    // &, <, > and " as entities.
    static std::string Escape(const std::string& text);

    void WriteTitle(const std::string& text);
    void WriteTitlePair(const std::string& a, const std::string& b);
    void WriteHeaderCell(const std::string& text);
    void WriteSpanHeaderCell(const std::string& text, int columns);
    void WriteNumberedHeaderCell(const std::string& text, int number);
    void WriteSmallHeaderCell(const std::string& text);
    void WriteSmallNumberedHeaderCell(const std::string& text, int number);
    void WriteTextCell(const std::string& text);
    void WriteSmallTextCell(const std::string& text);
    // A value by its unit: "MM", "kg", "mm<sup>2</sup>" with 3 decimals, "IN",
    // "lb", "in<sup>2</sup>" with 4 (ignoring case), any other unit with none.
    void WriteValueCell(float value, const std::string& unit);
    void WriteSmallValueCell(float value, const std::string& unit);
    // A sheet thickness (inches) in mm for unit system 2, else in inch, to the
    // digits its thickness field shows.
    void WriteThicknessCell(double inches, int units, bool small);
    void WriteValuePairCell(float a, float b, const std::string& unit);
    void WriteSmallValuePairCell(float a, float b, const std::string& unit);
    void WriteImageRow(const std::string& fileName, int width, int height);
    // The picture's row in a box of boxWidth x boxHeight: the tag keeps the
    // picture's aspect (the box when its size is not known).
    void WritePictureRow(const ReportPicture& picture, int boxWidth, int boxHeight);
    void BeginTable();
    void BeginTableWithWidth(int width);
    void EndTable();
    void BeginRow();
    void EndRow();
    void WriteSectionTitle(const std::string& text);
    void WriteCaptionRow(const std::string& text);
    void WriteRuledLines();
    void WriteParagraph(const std::string& text);
    void WriteLineBreak();

    // The file title and the material table (one material, or the materials
    // of a welded blank); lengths in mm for unit system 2, else in inch.
    void WriteFileTitle(const ReportData& data, const std::vector<QZVMaterial*>& materials, int units);
    // The blank holders, draw beads and pressure pads with their force levels.
    void WriteProcessConditions(PartModel& model);
    void WriteNotes(const ReportData& data);
    // A blank figure (area, perimeter or weight) by the unit rule, or "N/A"
    // when it is not above 0, as the printed report shows it.
    void WriteFigureCell(double value, const std::string& unit);
    // A figure's text as ReportData gives it (the weight), or "N/A" when empty.
    void WriteFigureCell(const std::string& figure, const std::string& unit);
    // The blank's figures in a table: area, perimeter, weight, then the
    // smallest rectangle (the rectangle cut shown) or the standard cut's area;
    // nothing for unit systems other than 1 (inch) and 2 (millimetre).
    void WriteBlankFigures(int units, const PartModel& model, const ReportData& data);

    // The largest size of the picture's aspect inside the box; the box when
    // the picture's size is not known.
    static void FitPicture(int width, int height, int boxWidth, int boxHeight, int& tagWidth, int& tagHeight);

protected:
    std::ostream& m_out;

private:
    static std::string FormatValue(float value, const std::string& unit);
    // A figure's text right-aligned in 20 columns with its unit, in italics.
    static std::string FormatFigure(const std::string& figure, const std::string& unit);
    static std::string FormatPair(float a, float b, const std::string& unit);
};

// The report of a displayed result: file title and materials, the picture
// with the result's title, the process conditions, the blank's figures and
// the notes. Written whole by the constructor.
class HtmlResultReport : public HtmlWriter {
public:
    HtmlResultReport(std::ostream& out, PartModel& model, const ReportData& data, int units,
                     const std::string& resultTitle, const ReportPicture& picture);
};
