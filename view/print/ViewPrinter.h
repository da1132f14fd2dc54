// Printing of the 3-D view: the report (one or two pages: the view's picture
// with the title blocks, the material, the blank's figures or the result's
// legend, then the process conditions) and the developed blank at its true
// size times the document's print scale. The view's print hooks hand over
// to it. The report's picture is drawn off screen on a context of its own,
// with the camera and display style of the view on the screen when there is
// one; the blank is drawn as its closed outline with the standard cut, in
// the blank's plane, in vector lines on the page.
#pragma once

#include "PrintFonts.h"
#include "PrintPage.h"
#include "ViewCamera.h"

#include <QImage>

#include <functional>
#include <string>

class CDrevantoDoc;
class QPainter;
class QPaintDevice;

namespace ui {
class View;
struct PrintInfo;
}
namespace viewdisplay {
class ColourBarLegend;
}

namespace view {

class OffscreenPicture;
class ViewCore;

class ViewPrinter {
public:
    // Largest off-screen picture in KiB (8 MiB of 24-bit pixels).
    static constexpr int kPictureLimitKiB = 8192;

    // screen: the view on the screen (may be null: the top view, wireframe).
    ViewPrinter(CDrevantoDoc& doc, ViewCore* screen);

    // The application's title; the footer shows it with the program's version.
    void SetApplicationTitle(const std::string& title) { title_ = title; }
    // The colour-bar legend of a result display and whether it is the
    // welded blanks' material legend (none: no legend labels).
    void SetLegend(const viewdisplay::ColourBarLegend* legend, bool materialLegend);

    bool PrintBlank() const { return printBlank_; }
    void SetPrintBlank(bool blank) { printBlank_ = blank; }
    bool Printing() const { return printing_; }
    // The checks of the blank print commands: false without result data;
    // otherwise the standard cut made when there is none, the blank display
    // shown, print blank on.
    bool PrepareBlankCommand();

    // The framework's print hooks of the view.
    bool OnPreparePrinting(ui::View& view, ui::PrintInfo& info);
    void OnBeginPrinting(QPainter& painter, ui::PrintInfo& info);
    void OnPrint(QPainter& painter, ui::PrintInfo& info);
    void OnEndPrinting(QPainter& painter, ui::PrintInfo& info);

    // Pages of the job: 2 with valid process entities or the process-conditions
    // panel shown (not for the blank), or with more than 6 materials; else 1.
    int PageCount() const;
    // The page measures and the last off-screen picture, for the job's checks.
    const PrintPage& Page() const { return page_; }
    const QImage& LastPicture() const { return picture_; }

    // The picture size for the page: the view's aspect fitted into it, halved
    // (with the scale e) until its 24-bit pixels fit the limit, the width
    // rounded up to a multiple of 4.
    QSize FitPictureSize(const QRect& page, double& e) const;
    // The print scale's ratio numerator / denominator; 1 when it is not a
    // positive finite number.
    double PrintScaleRatio() const;

private:
    void CreatePrintFonts(QPaintDevice* device);
    void SetPrintDisplay(bool on);
    void GetPrinterPage(QPaintDevice* device);
    // Draws into an off-screen picture of w x h pixels and reads it back;
    // false (the picture empty) when none can be made.
    bool RenderPicture(int width, int height, const std::function<void(OffscreenPicture&)>& draw);
    // The picture's core draws as the screen's: display settings and camera.
    void TakeScreenDisplay(ViewCore& core, int width, int height, bool topView) const;
    // The window extents of the model under the model-view, with the developed blank.
    OrthoBox PictureExtents(const ViewCore& core, const Matrix4& modelView) const;
    void PrintReportPage(QPainter& painter, ui::PrintInfo& info);
    void PrintBlankAtScale(QPainter& painter);
    int ShownPanel() const;
    int ReportDisplayType() const;

    CDrevantoDoc& doc_;
    ViewCore* screen_;
    std::string title_;
    const viewdisplay::ColourBarLegend* legend_ = nullptr;
    bool materialLegend_ = false;

    bool printing_ = false;
    bool printBlank_ = false;
    int savedStyle_ = -1;
    int savedType_ = 0;
    int savedTypeCopy_ = 0;
    int pageCount_ = 1;
    PrintFonts fonts_;
    PrintPage page_;
    QImage picture_;
};

}  // namespace view
