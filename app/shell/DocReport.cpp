// The HTML report of the document: its data, the notes and the saved file
// with the picture beside it.
#include "CDrevantoDoc.h"

#include "DisplaySettings.h"

#include "AtomicFile.h"
#include "DocumentUi.h"
#include "HtmlModelReport.h"
#include "HtmlWriter.h"
#include "PartModel.h"
#include "PictureSource.h"
#include "QZVMaterial.h"
#include "ReportData.h"
#include "ResultData.h"
#include "ShellStrings.h"

#include <sstream>

namespace fs = std::filesystem;

namespace {

const char* const kReportFilter = "Html Files (*.html,*.htm)|*.html; *.htm||";
constexpr std::size_t kMaxNotes = 400;

// Title of a result quantity, as the result menus and the diagram name them.
std::string QuantityTitle(int quantity)
{
    switch (quantity) {
    case 0: return "Dicke";
    case 1: return "Nebenformänderung";
    case 2: return "Hauptformänderung";
    case 3: return "Vergleichsspannung";
    case 4: return "Vergleichsformänderung";
    case 10: return "Dickendehnung";
    case 13: return "Umformzonen";
    case 14: return "Herstellbarkeit";
    case 19: return "X Umformverschiebung";
    case 20: return "Y Umformverschiebung";
    case 21: return "Z Umformverschiebung";
    case 22: return "2D Umformverschiebung";
    case 23: return "3D Umformverschiebung";
    default: return std::string();
    }
}

}  // namespace

ReportData& CDrevantoDoc::EnsureReportData()
{
    if (!m_reportData) {
        m_reportData = std::make_unique<ReportData>();
        FillReportData(*m_reportData);
    }
    return *m_reportData;
}

void CDrevantoDoc::FillReportData(ReportData& data)
{
    data.SetFileName(m_pathName);
    const QZVMaterial* material =
        m_partModel && !m_partModel->m_materials.empty() ? m_partModel->m_materials.front() : nullptr;
    const float offset = m_partModel ? static_cast<float>(m_partModel->m_meshParameters.offset) : 0.0f;
    if (material)
        data.SetMaterial(*material, offset);
    // The summary beside the deck: the deck path with "sum" for its last three characters.
    std::string summary = m_deckPath.string();
    if (summary.size() >= 3)
        summary.replace(summary.size() - 3, 3, "sum");
    const QZVMaterial none;
    if (!data.ReadSummary(summary, material ? *material : none))
        ShowMessage(kStrSummaryUnreadable, DocumentUi::kError);
    data.SetUnitSystem(m_units);
    const ResultData* results = m_partModel ? m_partModel->m_results : nullptr;
    if (results) {
        data.SetBlankLevel(static_cast<float>(m_partModel->GetBlankDisplayLevel()));
        data.ComputePerimeter(*results);
        data.SetCutArea(results->GetCutArea());
        float a = 0.0f, b = 0.0f;
        results->GetRectangleCutSides(a, b);
        data.SetRectangleSides(a, b);
    }
}

void CDrevantoDoc::EditReportNotes(const std::string& notes)
{
    ReportData& data = EnsureReportData();
    std::string text;
    for (char c : notes.substr(0, kMaxNotes)) {
        if (c == '\'')
            text += '\\';
        text += c;
    }
    data.SetNotes(text);
    data.m_lines.clear();
}

int CDrevantoDoc::SaveReport(std::string reportPath)
{
    if (reportPath.empty()) {
        const fs::path project(m_pathName);
        std::string proposal = (project.parent_path() / project.stem()).string() + "_report.html";
        if (!m_ui || !m_ui->PromptSaveFile(proposal, kReportFilter))
            return 1;
        reportPath = proposal;
    }
    fs::path report(reportPath);
    if (!report.has_extension())
        report += ".html";
    fs::path picture = report;
    picture.replace_extension(".jpg");
    const bool pictureWritten = m_pictures && m_pictures->WritePicture(picture, PictureSource::kJpeg);

    if (!m_partModel)
        return 1;
    const ReportData& data = EnsureReportData();
    const int panel = m_ui ? m_ui->ShownPanel() : -1;
    constexpr int kProcessConditionsPanel = 5;
    std::ostringstream html;
    const std::string pictureName = picture.filename().string();
    // A model that shows nothing yet reports as the part.
    const int displayType = m_displaySettings->displayType;
    if (displayType <= 2 && panel != kProcessConditionsPanel)
        HtmlModelReport(html, m_units, *m_partModel, data, pictureName, 1);
    else if (displayType == 3)
        HtmlResultReport(html, *m_partModel, data, m_units, QuantityTitle(m_resultQuantity), pictureName);
    else if (panel == kProcessConditionsPanel)
        HtmlModelReport(html, m_units, *m_partModel, data, pictureName, 0);
    if (!kestor::writeFileAtomically(report, html.str()))
        return 1;
    // The report stands; a missing picture is said by the result.
    return pictureWritten ? 0 : 2;
}
