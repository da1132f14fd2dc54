// Whether the results on disk are current: each kind of change marks what it
// makes outdated, and the result commands ask here before they compute again.
#include "CDrevantoDoc.h"

#include "DisplaySettings.h"
#include "PartModel.h"
#include "ReportData.h"
#include "ShellStrings.h"

#include <array>
#include <filesystem>
#include <system_error>

void CDrevantoDoc::InvalidateResults() { m_resultOutdated.fill(true); }

void CDrevantoDoc::MarkConditionsChanged()
{
    m_state[kConditionsChanged] = 1;
    MarkDeckEdited();
}

void CDrevantoDoc::MarkMaterialChanged()
{
    m_state[kMaterialChanged] = 1;
    MarkDeckEdited();
    // The blank's weight and the material's name in the report record follow the
    // material at once, and the view shows them: the status bar's blank figures
    // are set where the view draws the blank. A run cancelled since took its
    // summary and results: no figures to follow.
    std::error_code ec;
    if (m_reportData && (m_state[kFormingResultsLoaded] || std::filesystem::exists(SummaryPath(), ec)))
        FillReportData(*m_reportData);
    UpdateAllViews(99);
}

void CDrevantoDoc::MarkOrientationChanged()
{
    m_state[kOrientationChanged] = 1;
    MarkDeckEdited();
}

void CDrevantoDoc::ClearOrientationChanged() { m_state[kOrientationChanged] = 0; }

void CDrevantoDoc::MarkSpringbackOutdated()
{
    m_state[kSpringbackOutdated] = 1;
    MarkDeckEdited();
}

void CDrevantoDoc::MarkMaterialDatabaseEdited() { m_docFlags[kMaterialDatabaseEdited] = 1; }

void CDrevantoDoc::MarkFormingResultsNotCurrent() { m_state[kFormingResultsCurrent] = 0; }

void CDrevantoDoc::DiscardFormingResults()
{
    m_state[kFormingResultsLoaded] = 0;
    m_state[kFormingResultsCurrent] = 0;
}

bool CDrevantoDoc::FormingSetUpChanged() const
{
    const PartModel* model = m_partModel.get();
    const bool hasBinder = model && model->m_hasBinder;
    const auto& outdated = m_resultOutdated;
    const bool stale = outdated[kFormingDeckOutdated] || outdated[kFormingResultsOutdated] ||
                       (hasBinder && (outdated[kBinderDeckOutdated] || outdated[kBinderResultsOutdated])) ||
                       (hasBinder && !m_state[kBinderResultsCurrent]);
    return m_state[kMaterialChanged] || m_state[kOrientationChanged] || m_state[kMeshCheckedOnLoad] ||
           m_state[kConditionsChanged] || m_docFlags[kMaterialDatabaseEdited] || stale;
}

bool CDrevantoDoc::FormingResultsCurrent() const { return m_state[kFormingResultsCurrent] && !FormingSetUpChanged(); }

CDrevantoDoc::ShownResults CDrevantoDoc::ShownResultsState() const
{
    if (!m_state[kFormingResultsLoaded] || !m_partModel || !m_partModel->m_results)
        return ShownResults::None;
    return FormingSetUpChanged() ? ShownResults::OutOfDate : ShownResults::Current;
}

std::string CDrevantoDoc::ShownResultsMark() const
{
    if (ShownResultsState() == ShownResults::None)
        return {};
    const std::string outOfDate =
        ShownResultsState() == ShownResults::OutOfDate ? ShellString(kStrResultsOutOfDate) : std::string();
    const std::string toConfirm = CautionsStatusLine(m_loadedCautions);
    return outOfDate + (outOfDate.empty() || toConfirm.empty() ? "" : "   ") + toConfirm;
}

bool CDrevantoDoc::SpringbackResultsCurrent() const
{
    const PartModel* model = m_partModel.get();
    const bool hasBinder = model && model->m_hasBinder;
    const bool outdated =
        !model || m_resultOutdated[kSpringbackDeckOutdated] || m_resultOutdated[kSpringbackResultsOutdated];
    return !m_state[kSpringbackOutdated] && m_state[kFormingResultsCurrent] && !m_state[kMaterialChanged] &&
           !m_state[kOrientationChanged] && !m_state[kConditionsChanged] && !m_docFlags[kMaterialDatabaseEdited] &&
           !outdated && (!hasBinder || m_state[kBinderResultsCurrent]);
}

void CDrevantoDoc::MarkFormingResultsComputed()
{
    for (auto flag : {kMaterialChanged, kConditionsChanged, kMeshCheckedOnLoad, kSpringbackResultsLoaded})
        m_state[flag] = 0;
    for (auto flag : {kSpringbackOutdated, kFormingResultsCurrent, kBinderResultsCurrent})
        m_state[flag] = 1;
}

void CDrevantoDoc::AfterFormingRun(bool succeeded)
{
    // The run may have replaced the part model (a failed run keeps the old one).
    const PartModel* model = m_partModel.get();
    if (model)
        InvalidateResults();
    m_state[kSpringbackOutdated] = 1;
    if (!succeeded) {
        // The results read before are of another state (a changed material,
        // conditions, mesh): their blank, contours and figures are shown no longer.
        const int type = m_displaySettings->displayType;
        const bool shown = (model && model->m_results) || (type >= 1 && type <= 3);
        UnloadFormingResults();
        if (shown) {
            ClearStatusText();
            ShowPart();
        }
        return;
    }
    if (!model)
        return;
    m_resultOutdated[kFormingDeckOutdated] = m_resultOutdated[kFormingResultsOutdated] = false;
    if (model->m_hasBinder)
        m_resultOutdated[kBinderDeckOutdated] = m_resultOutdated[kBinderResultsOutdated] = false;
}

void CDrevantoDoc::MarkChangesShown()
{
    m_docFlags[kMaterialDatabaseEdited] = 0;
    m_state[kOrientationChanged] = 0;
}

void CDrevantoDoc::MarkSpringbackResultsUnloaded() { m_state[kSpringbackResultsLoaded] = 0; }
