// Loading the forming results and choosing what the view shows.
#include "CDrevantoDoc.h"

#include "DisplaySettings.h"
#include "DocMessages.h"
#include "SceneRenderer.h"
#include "PartModel.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVFileErrorReport.h"
#include "QZVSpringbackResultReader.h"
#include "QZVZviReader.h"
#include "QZVZvoReader.h"
#include "ReportData.h"
#include "ResultCautions.h"
#include "ResultData.h"
#include "ResultFEModel.h"
#include "SolverSummary.h"

#include <exception>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Quantities that can be drawn again as a contour.
bool IsContourQuantity(int q) { return (q >= 0 && q <= 4) || q == 10 || q == 12 || (q >= 19 && q <= 27); }

}  // namespace

std::vector<std::string> CDrevantoDoc::GetResultNotes() const
{
    if (!m_state[kFormingResultsLoaded]) return {};
    const SolverRunNotes notes = ReadSolverRunNotes(m_runFiles[kSum]);
    if (notes.pinchedOutline.empty()) return {};
    return {"Kolvex: " + notes.pinchedOutline};
}

int CDrevantoDoc::LoadResults()
{
    if (m_state[kFormingResultsLoaded]) return 0;
    const fs::path& zvo = m_runFiles[kZvo];
    std::error_code ec;
    if (!m_partModel || !fs::is_regular_file(zvo, ec) || !std::ifstream(zvo).good()) {
        ShowDocMessage(*this, kMsgResultUnopenable);
        return 1;
    }
    SetStatusText(ShellString(kMsgLoadingResults.id), 0);
    PartModel& model = *m_partModel;
    auto done = [this](int result) {
        ClearStatusText();
        return result;
    };
    // The control sections against the part: a result file of another deck ends here.
    SolverRunNotes notes;
    try {
        auto* result = static_cast<ResultFEModel*>(model.CreateResultModel());
        std::vector<int> nodesOnBinder;
        int energyFlag = 0;
        QZVZvoReader reader(model.GetFePart(), &nodesOnBinder, result, &energyFlag);
        reader.Read(zvo);
        result->BinderNodes() = nodesOnBinder;
        // The result file holds 0 for a punch force the solver could not compute;
        // its summary says so, and the result says it is missing.
        notes = ReadSolverRunNotes(m_runFiles[kSum]);
        if (!notes.punchForceMissing.empty()) result->m_punchForce = std::numeric_limits<double>::quiet_NaN();
        m_resultsOnBinder = notes.curvedBinder;
    } catch (const std::bad_alloc&) {
        model.DeleteResultModel();
        ShowDocMessage(*this, kMsgNoMemory);
        return done(1);
    } catch (const std::exception&) {
        model.DeleteResultModel();
        ShowDocMessage(*this, kMsgResultMismatch);
        return done(1);
    }
    // A result that was read but cannot be prepared for display is said, never dropped silently.
    auto prepareFailed = [this, &done](const std::string& what) {
        if (GetUi()) GetUi()->MessageBox(ShellString(kMsgResultsNotPrepared.id) + what, DocumentUi::kError);
        return done(1);
    };
    const int status = model.LoadResults(zvo);
    if (status != 0) {
        model.DeleteResultModel();
        return done(status);
    }
    try {
        model.ComputeFormingDisplacements();
        model.ComputeSafetyMargins();
        model.BuildStrainDirectionDisplay();
        model.m_results->ComputeRanges();
        model.m_results->ComputeFormingLimitValues(*model.GetFePart());
        if (model.ComputeRectangleCut() != 0) return prepareFailed(model.GetLastError());
        model.CollectResultLines();
        model.BuildDrawInDisplay();
        model.MapPointsToBlank();
    } catch (const std::bad_alloc&) {
        ShowDocMessage(*this, kMsgNoMemory);
        return done(1);
    } catch (const std::exception& e) {
        return prepareFailed(e.what());
    }
    // The figures beside these results come from their own summary (the one
    // beside the deck, none being loaded yet), wherever the project is saved
    // before it is solved again.
    m_loadedSummary = SummaryPath();
    m_state[kFormingResultsLoaded] = 1;
    m_reportData = std::make_unique<ReportData>();
    FillReportData(*m_reportData);
    done(0);
    m_loadedCautions = RunCautions(notes);
    // Results laid onto the curved binder say so where the user reads the run's
    // outcome; results to confirm say that first.
    if (const std::string toConfirm = CautionsStatusLine(m_loadedCautions); !toConfirm.empty())
        SetStatusText(toConfirm, 0);
    else if (m_resultsOnBinder)
        SetStatusText(ShellString(kMsgResultsOnBinder.id), 0);
    return 0;
}

int CDrevantoDoc::SetDisplayType(int type)
{
    if (type != 0 && type != 5) {
        if (const int loaded = LoadResults()) return loaded;
    }
    if (m_resultQuantity == -41 || m_resultQuantity == -42) return 0;
    if (m_resultQuantity < 0) m_resultQuantity = type;
    // The view makes the renderer of the type when it draws next.
    m_renderer.reset();
    DisplaySettings& settings = *m_displaySettings;
    settings.displayType = type;
    settings.resultQuantity = m_resultQuantity;
    if (type >= 0 && type <= 2) settings.displayStyle = kStyleWireframe;
    if (type == 3) settings.displayStyle = kStyleContour;
    ComputeViewExtents();
    m_viewRefitRequest = 1;
    if (type != 5) UpdateAllViews(99);
    return 0;
}

int CDrevantoDoc::ShowBlank()
{
    m_state[kResultDisplayOn] = 0;
    m_resultQuantity = 40;
    return SetDisplayType(1);
}

int CDrevantoDoc::ShowPartAndBlank()
{
    m_state[kResultDisplayOn] = 0;
    m_resultQuantity = 40;
    return SetDisplayType(2);
}

int CDrevantoDoc::ShowResult(int quantity)
{
    m_state[kResultDisplayOn] = 1;
    m_resultQuantity = quantity;
    return SetDisplayType(3);
}

int CDrevantoDoc::RedrawResult()
{
    // The forming-zone and formability contours are drawn again too: their
    // values follow the forming limits, which the diagram's options change.
    const bool zones = m_resultQuantity == 13 || m_resultQuantity == 14;
    if (!m_partModel || m_displaySettings->displayType != 3 || !(IsContourQuantity(m_resultQuantity) || zones))
        return 0;
    UpdateFormingLimitResults();
    return ShowResult(m_resultQuantity);
}

void CDrevantoDoc::UnloadFormingResults()
{
    if (PartModel* model = m_partModel.get()) {
        delete model->m_feBlank;
        model->m_feBlank = nullptr;
        delete model->m_results;
        model->m_results = nullptr;
        model->DeleteResultModel();
    }
    m_state[kFormingResultsLoaded] = 0;
    m_state[kSpringbackResultsLoaded] = 0;
    m_loadedCautions.clear();
}

void CDrevantoDoc::ShowPart()
{
    // The plain part: no result is shown, so clicks edit the conditions and Undo takes them back.
    m_state[kResultDisplayOn] = 0;
    m_displaySettings->displayType = 0;
    m_displaySettings->resultQuantity = -1;
    m_renderer.reset();
    UpdateMeshDisplay();
    UpdateAllViews(0);
}

int CDrevantoDoc::LoadSpringbackResults()
{
    if (m_state[kSpringbackResultsLoaded]) return 0;
    if (!m_partModel) return 1;
    PartModel& model = *m_partModel;
    SetStatusText(ShellString(kMsgLoadingSpringback.id), 0);
    if (!model.m_feSpringback) model.m_feSpringback = new QZVFEModel(*model.GetFePart());
    std::vector<QZVPoint3D> displacements;
    QZVSpringbackResultReader reader(model.m_feSpringback, &displacements);
    try {
        // Trimmed-off elements are not counted by the deck; the result carries its count.
        QZVZviReader deck;
        deck.ReadControl(m_runFiles[kSpi]);
        reader.SetDeckElementCount(deck.GetElementCount());
    } catch (const std::exception&) {
        // Without a readable deck the result is checked against the part alone.
    }
    const int status = reader.Read(m_runFiles[kSpo]);
    if (status == 0) {
        model.ApplySpringbackDisplacements(displacements);
        delete model.m_feSpringbackResult;
        model.m_feSpringbackResult = new QZVFEModel(*model.m_feSpringback);
        UpdateSpringbackDisplay();
        m_state[kSpringbackResultsLoaded] = 1;
    } else if (m_ui) {
        m_ui->MessageBox(QZVFileErrorReport(status).GetText(), DocumentUi::kError);
    }
    ClearStatusText();
    return status;
}

void CDrevantoDoc::SetSpringbackScale(float scale)
{
    if (!m_partModel) return;
    m_springbackScale = scale;
    m_partModel->ScaleSpringbackMesh(scale);
    UpdateSpringbackDisplay();
}

int CDrevantoDoc::MoveSpringbackPart(double dx, double dy, double dz)
{
    if (!m_partModel || m_partModel->TranslateSpringbackPart(dx, dy, dz) != 0) return 1;
    UpdateSpringbackDisplay();
    return 0;
}

int CDrevantoDoc::RotateSpringbackPart(double ax, double ay, double az)
{
    if (!m_partModel || m_partModel->RotateSpringbackPart(ax, ay, az) != 0) return 1;
    UpdateSpringbackDisplay();
    return 0;
}

int CDrevantoDoc::AlignSpringbackPart()
{
    if (!m_partModel || m_partModel->AlignSpringbackByPoints() != 0) return 1;
    UpdateSpringbackDisplay();
    return 0;
}
