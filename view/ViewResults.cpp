// Results in ViewCore: the whole-mesh renderer of the shown display type,
// made when the document has none (the document drops it whenever the
// display type changes), and the colour bar of the contour.
#include "ViewCore.h"

#include "CDrevantoDoc.h"
#include "LightingOptions.h"
#include "PartModel.h"
#include "ResultData.h"
#include "display/MeshRenderer.h"

namespace view {

viewdisplay::MeshRenderer* ViewCore::EnsureRenderer()
{
    if (auto* renderer = dynamic_cast<viewdisplay::MeshRenderer*>(doc_.m_renderer.get())) return renderer;
    PartModel* model = Model();
    DisplaySettings& settings = Settings();
    const int type = settings.displayType;
    if (!model || !model->m_results) return nullptr;
    int kind = 0;
    if (type >= kTypePart && type <= kTypePartAndBlank) kind = settings.LightingOn() ? 13 : 12;
    if (type == kTypeContour) kind = viewdisplay::kRendererContour;
    if (type == kTypeBlankOutline) kind = viewdisplay::kRendererBlankOutline;
    std::unique_ptr<viewdisplay::MeshRenderer> made = viewdisplay::CreateMeshRenderer(kind, nullptr, nullptr);
    if (!made) return nullptr;
    if (type == kTypeBlank || type == kTypePartAndBlank) made->BuildBlankBuffers(*model->m_results, settings.binderShown);
    if (type == kTypeContour) {
        const int q = settings.resultQuantity;
        const int strainMode = doc_.m_strainMeasure == 1 ? 1 : 0;
        // The legend range of the quantity's range mode, in display units.
        if (q >= 0 && q < kResultQuantities) {
            const int mode = settings.rangeMode[static_cast<std::size_t>(q)];
            model->m_currentQuantity = q;
            model->m_rangeMode[static_cast<std::size_t>(q)] = mode;
            model->GetContourRange(settings.rangeMinimum, settings.rangeMaximum, doc_.m_units, strainMode);
        }
        legend_.SetResultType(q, doc_.m_units, strainMode == 1);
        MarkLegend();
        legend_.SetRange(settings.rangeMinimum, settings.rangeMaximum);
        made->SetupContour(*model->m_results, settings, legend_, strainMode == 1, doc_.m_units);
    }
    viewdisplay::MeshRenderer* renderer = made.get();
    doc_.m_renderer = std::move(made);
    return renderer;
}

void ViewCore::MarkLegend()
{
    // The title tells results on the curved binder and results out of date
    // (the part changed since they were solved), before the unit when there is
    // one; in the title's language and its font's characters.
    std::string subtitle = doc_.ResultsOnBinder() ? "curved binder" : "";
    if (doc_.ShownResultsState() == CDrevantoDoc::ShownResults::OutOfDate)
        subtitle += (subtitle.empty() ? "" : ", ") + std::string("out of date");
    const bool unit = legend_.HasFlag(viewdisplay::ColourBarLegend::kUnitShown);
    legend_.SetSubtitle(subtitle.empty() || !unit ? subtitle : subtitle + ", ", !subtitle.empty());
}

}  // namespace view
