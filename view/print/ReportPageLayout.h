// The text blocks of the printed report: page header and footer, material
// block, the blank's figures, the result title and legend labels, the notes
// and the process conditions. Each block starts at the current y and leaves
// it below what it drew.
#pragma once

#include "PrintFonts.h"
#include "PrintPage.h"

#include <string>
#include <utility>
#include <vector>

class CDrevantoDoc;
class PartModel;
class ReportData;
class QPainter;

namespace viewdisplay {
class ColourBarLegend;
}

namespace view {

class ReportPageLayout {
public:
    // title: the application's title and version as the footer shows them.
    ReportPageLayout(QPainter& painter, const PrintFonts& fonts, const PrintPage& page, const CDrevantoDoc& doc,
                     const ReportData& data, std::string title);

    // The legend of a result page; none leaves its labels out.
    void SetLegend(const viewdisplay::ColourBarLegend* legend, bool materialLegend);

    int Y() const { return y_; }
    void SetY(int y) { y_ = y; }

    // y := top margin; the file name (elided to the page's width), and the
    // footer with title, date and page number.
    void DrawPageHeader(int pageNumber, int pageCount);
    void DrawMaterialBlock();
    void DrawBlankInfoPage();
    void DrawResultTitle();
    // The developed blank's figures from the current y down: area, perimeter,
    // weight, then the smallest rectangle or the standard cut's area.
    void DrawBlankFigures();
    // The height the cautions of results to confirm take below the blank's
    // figures (0 without any): the page's picture gives it up.
    int CautionsHeight() const;
    void DrawLegendLabels();
    // How far the legend's bar and labels reach in from the picture's right
    // edge, in page units; 0 without a legend.
    int LegendReach() const;
    void DrawNotesBlock();
    void DrawProcessConditions();

    // Materials of the part model (the part material and each welded blank's).
    int MaterialCount() const;
    // The notes block follows the page's own blocks for 1 to 5 materials
    // when the job has no second page (which then carries the notes).
    bool NotesOnFirstPage() const;

private:
    // The height DrawNotesBlock takes.
    int NotesBlockHeight() const;
    // The blank's figures as label and value, and the value column's x.
    std::vector<std::pair<int, std::string>> FigureRows() const;
    int FigureValueX(const std::vector<std::pair<int, std::string>>& rows) const;
    // The cautions one after another, in the user's words; their wrapped
    // lines at the value column.
    std::string CautionsText() const;
    int CautionLineSpacing() const;
    int CautionLines(const std::string& text, int valueX) const;
    void Text(int font, int x, int y, const std::string& text);
    int CharWidth() const { return page_.charWidth; }
    double DisplayFactor() const;
    std::string LengthText() const;
    // A sheet thickness (inches) with its unit, as the thickness field shows it.
    std::string ThicknessText(double inches) const;

    QPainter& painter_;
    const PrintFonts& fonts_;
    const PrintPage& page_;
    const CDrevantoDoc& doc_;
    const ReportData& data_;
    const PartModel* model_;
    std::string title_;
    const viewdisplay::ColourBarLegend* legend_ = nullptr;
    bool materialLegend_ = false;
    int y_ = 0;
    int pageCount_ = 1;
};

}  // namespace view
