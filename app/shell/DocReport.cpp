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
#include "ResultCautions.h"
#include "ShellStrings.h"
#include "SolverSummary.h"

#include <fstream>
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

// The width and height a JPEG file gives in its frame header; false when the
// file cannot be read as a JPEG file up to that header.
bool JpegSize(const fs::path& path, int& width, int& height)
{
    std::ifstream in(path, std::ios::binary);
    if (in.get() != 0xFF || in.get() != 0xD8)
        return false;
    for (;;) {
        if (in.get() != 0xFF)
            return false;
        int marker = in.get();
        while (marker == 0xFF)
            marker = in.get();
        if (marker == std::char_traits<char>::eof() || marker == 0xD9 || marker == 0xDA)
            return false;  // the end or the image data before any frame header
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;  // markers without a length
        const int high = in.get(), low = in.get();
        if (!in)
            return false;
        const int length = high << 8 | low;
        if (length < 2)
            return false;
        // Start-of-frame markers: all of C0..CF but DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            unsigned char frame[5];
            if (length < 7 || !in.read(reinterpret_cast<char*>(frame), sizeof frame))
                return false;
            height = frame[1] << 8 | frame[2];
            width = frame[3] << 8 | frame[4];
            return width > 0 && height > 0;
        }
        if (!in.seekg(length - 2, std::ios::cur))
            return false;
    }
}

}  // namespace

// The record is made on first need; each report brings its figures up to the
// document as it is now (a material chosen after the results were loaded
// shows in the next report), the notes stay.
ReportData& CDrevantoDoc::EnsureReportData()
{
    if (!m_reportData)
        m_reportData = std::make_unique<ReportData>();
    FillReportData(*m_reportData);
    return *m_reportData;
}

fs::path CDrevantoDoc::SummaryPath() const
{
    if (m_state[kFormingResultsLoaded] && !m_loadedSummary.empty())
        return m_loadedSummary;
    // The summary beside the deck: the deck path with "sum" for its last three characters.
    std::string summary = m_deckPath.string();
    if (summary.size() >= 3)
        summary.replace(summary.size() - 3, 3, "sum");
    return summary;
}

void CDrevantoDoc::FillReportData(ReportData& data)
{
    // The part's file name, as the window's title shows it.
    data.SetFileName(fs::path(m_pathName).filename().string());
    const QZVMaterial* material = m_partModel ? m_partModel->GetMaterial(0) : nullptr;
    const float offset = m_partModel ? static_cast<float>(m_partModel->m_meshParameters.offset) : 0.0f;
    if (material)
        data.SetMaterial(*material, offset);
    // The material's name as the material panel shows it.
    if (!m_materialName.empty())
        data.m_materialName = m_materialName.substr(0, 255);
    const fs::path summary = SummaryPath();
    const QZVMaterial none;
    // A summary found missing before is not told again at each report.
    const bool toldBefore = data.m_blankArea == -1.0;
    if (!data.ReadSummary(summary, material ? *material : none) && !toldBefore)
        ShowMessage(kStrSummaryUnreadable, DocumentUi::kError);
    data.m_cautions = RunCautions(ReadSolverRunNotes(summary));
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
    const bool pictureWritten = m_pictures && m_pictures->WriteReportPicture(picture);
    ReportPicture shown{picture.filename().string()};
    if (pictureWritten && !JpegSize(picture, shown.width, shown.height))
        shown.width = shown.height = 0;  // the tag takes the box

    if (!m_partModel)
        return 1;
    const ReportData& data = EnsureReportData();
    const int panel = m_ui ? m_ui->ShownPanel() : -1;
    constexpr int kProcessConditionsPanel = 5;
    std::ostringstream html;
    // A model that shows nothing yet reports as the part.
    const int displayType = m_displaySettings->displayType;
    if (displayType <= 2 && panel != kProcessConditionsPanel)
        HtmlModelReport(html, m_units, *m_partModel, data, shown, 1);
    else if (displayType == 3)
        HtmlResultReport(html, *m_partModel, data, m_units, QuantityTitle(m_resultQuantity), shown);
    else if (panel == kProcessConditionsPanel)
        HtmlModelReport(html, m_units, *m_partModel, data, shown, 0);
    if (!kestor::writeFileAtomically(report, html.str()))
        return 1;
    // The report stands; a missing picture is said by the result.
    return pictureWritten ? 0 : 2;
}
