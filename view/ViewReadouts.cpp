// Status read-outs of ViewCore: the result under the cursor, the blank's
// figures while the blank is shown, and the thickness tool's result.
#include "ViewCore.h"

#include "BSplineSurface.h"
#include "CDrevantoDoc.h"
#include "DocumentUi.h"
#include "PartModel.h"
#include "ReportData.h"
#include "ResultData.h"
#include "StatusTexts.h"
#include "ViewStrings.h"

#include <algorithm>
#include <limits>

namespace view {

void ViewCore::ShowResultAtCursor(int x, int y)
{
    PartModel* model = Model();
    if (!model || !model->m_results) return;
    ProjectDisplayObjects(modelView_, projection_);
    model->m_results->ProjectToScreen(doc_.m_viewState);
    // The pixel under the cursor: WindowY counts the rows from the drawing's
    // top edge, one above the pixel's own row.
    const CDrevantoDoc::ResultProbe probe = doc_.ProbeResultAt(x, y - 1);
    if (probe.at == CDrevantoDoc::ResultProbe::At::OffThePart) {
        doc_.SetStatusText(ViewString(kStrNoElementAtCursor), 0);
        return;
    }
    const std::string text = probe.at == CDrevantoDoc::ResultProbe::At::Element
                                 ? ResultProbeText(doc_.m_resultQuantity, probe.value, probe.thickness, doc_.m_units,
                                                   doc_.m_strainMeasure == 1)
                                 : std::string();
    if (!text.empty())
        doc_.SetStatusText(text, 0);
    else
        doc_.ClearStatusText();
}

void ViewCore::ShowBlankInfo()
{
    const PartModel* model = Model();
    const ReportData* report = doc_.GetReportData();
    if (!model || !model->m_results || !report) return;
    const ResultData& results = *model->m_results;
    BlankFigures f;
    f.area = report->m_blankArea;
    f.perimeter = report->m_perimeter;
    f.weight = report->m_blankWeight;
    f.shorterSide = report->m_rectangleSides[0];
    f.longerSide = report->m_rectangleSides[1];
    f.cutArea = results.GetCutArea();
    f.utilisation = results.GetCutUtilisation();
    f.rectangleCut = results.HasRectangleCut();
    const PaneTexts texts = BlankInfoTexts(f, doc_.m_units);
    // Figures of results out of date or to be confirmed say so first.
    const std::string mark = doc_.ShownResultsMark();
    doc_.SetStatusText(mark.empty() ? texts.pane0 : mark + "   " + texts.pane0, 0);
    doc_.SetStatusText(texts.pane1, 1);
}

void ViewCore::ShowResultsMark() { doc_.SetStatusText(doc_.ShownResultsMark(), 1); }

void ViewCore::ShowMinimumDistance()
{
    const std::vector<QZVObject*> surfaces = doc_.GetSelection(7);
    if (surfaces.size() != 2) return;
    const auto* first = dynamic_cast<const BSplineSurface*>(surfaces[0]);
    const auto* second = dynamic_cast<const BSplineSurface*>(surfaces[1]);
    if (!first || !second || first->controlPoints.size() < 3 || second->controlPoints.size() < 3) return;
    // From the first surface's first control point to every one of the second's.
    const float* from = first->controlPoints.data();
    float smallest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 2 < second->controlPoints.size(); i += 3)
        smallest = std::min(smallest, Distance3f(from, &second->controlPoints[i]));
    doc_.m_measuredThickness = smallest;  // the material panel offers it
    const std::string text = ThicknessText(smallest, doc_.m_units);
    if (DocumentUi* ui = doc_.GetUi()) ui->ReopenMaterialPanel();
    doc_.SetStatusText(text, 0);
    doc_.UpdateAllViews(0);
    doc_.SetSelectionMode(-1);
    doc_.SetThicknessMeasuring(false);
}

}  // namespace view
