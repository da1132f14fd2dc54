// Exports of the developed blank (IGES, DXF), of the results (NASTRAN,
// LS-DYNA) and of the view's picture.
#include "CDrevantoDoc.h"

#include "DxfWriter.h"
#include "IgesWriter.h"
#include "PartModel.h"
#include "PictureSource.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVIgesBlankWriter.h"
#include "QZVLsDynaWriter.h"
#include "QZVNastranWriter.h"
#include "QZVNode.h"
#include "QZVPoint2D.h"
#include "ResultData.h"
#include "ResultFEModel.h"
#include "StandardCutHolder.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kProductText = "TORSANE ADVANCED 9.0 by Brantel Surfaceworks Inc.";

// The text after the last "."; the whole text without one; lower-cased.
std::string LowerExtension(const fs::path& path)
{
    const std::string text = path.string();
    const std::size_t dot = text.rfind('.');
    std::string ext = dot == std::string::npos ? text : text.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// The blank's boundary loops in loop order (outer loop first); empty when it has none.
std::vector<BlankPolyline> BlankLoops(QZVFEModel& blank)
{
    std::vector<BlankPolyline> loops;
    blank.BuildBoundaries();
    for (int i = 0; i < blank.GetBoundaryCount(); ++i) {
        std::vector<QZVNode*> nodes;
        if (blank.GetBoundaryLoopNodes(i, nodes) != 0) throw QZVExceptionNullPointer("blank boundary loop");
        BlankPolyline loop;
        for (const QZVNode* n : nodes) loop.push_back({n->GetX(), n->GetY(), n->GetZ()});
        loops.push_back(std::move(loop));
    }
    return loops;
}

// The current standard cut as a closed polygon; empty without one.
BlankPolyline StandardCutPolygon(const ResultData* results, double z)
{
    BlankPolyline cut;
    if (!results || !results->standardCut) return cut;
    const StandardCutHolder& holder = *results->standardCut;
    for (int i = 0; i < holder.GetVertexCount(); ++i)
        if (const QZVPoint2D* v = holder.GetVertex(i)) cut.push_back({v->GetX(), v->GetY(), z});
    return cut;
}

}  // namespace

int CDrevantoDoc::ExportBlankIges(const fs::path& path, int formatCode, int orientationCode, int cutCode)
{
    if (!m_partModel || !m_partModel->m_feBlank) return 1;
    // The smoothed outline of the blank is not part of the part model yet.
    if (m_smoothingOptions.m_active) return 3;
    try {
        BlankIgesModel blank;
        blank.loops = BlankLoops(*m_partModel->m_feBlank);
        if (blank.loops.empty()) return -1;
        if (cutCode == kBlankIncludeCut)
            blank.cut = StandardCutPolygon(m_partModel->m_results, blank.loops.front().front().z);
        std::copy(m_partModel->m_orientationMatrix.begin(), m_partModel->m_orientationMatrix.end(),
                  blank.orientation);
        const int options[12] = {m_units, 6, formatCode, orientationCode, cutCode, 0, 0, 1, 0, 0, 0, 0};
        QZVIgesBlankWriter writer(options);
        writer.SetModel(&blank);
        writer.Write(path, kProductText);
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}

int CDrevantoDoc::ExportBlankDxf(const fs::path& path)
{
    if (!m_partModel || !m_partModel->m_feBlank) return 1;
    if (m_smoothingOptions.m_active) return 3;
    std::vector<BlankPolyline> loops;
    try {
        loops = BlankLoops(*m_partModel->m_feBlank);
    } catch (const std::exception&) {
        return 1;
    }
    if (loops.empty()) return -1;
    const BlankPolyline cut = StandardCutPolygon(m_partModel->m_results, loops.front().front().z);
    const BlankPolyline* withCut = m_includeStandardCut == 1 && !cut.empty() ? &cut : nullptr;
    const int count = static_cast<int>(loops.size());
    const bool written =
        m_exportOrientation == 1
            ? dxf_write_polylines_transformed(loops.data(), count, withCut, m_partModel->m_orientationMatrix.data(),
                                              m_units, path)
            : dxf_write_polylines(loops.data(), count, withCut, m_units, path);
    return written ? 0 : 1;
}

int CDrevantoDoc::ExportResults(const fs::path& path)
{
    if (!m_resultModel) return 1;
    const std::string ext = LowerExtension(path);
    if (ext != "nas" && ext != "mod") return 1;
    m_resultModel->SetUnitCode(m_units);
    try {
        if (ext == "nas")
            QZVNastranThicknessWriter(m_resultModel.get(), m_units).Write(path);
        else
            QZVLsDynaWriter(m_resultModel.get(), 3).Write(path);
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}

int CDrevantoDoc::SavePicture(const fs::path& path, int option)
{
    (void)option;
    if (!m_pictures) return 1;
    const std::string ext = LowerExtension(path);
    const PictureSource::Format format = ext == "tif" || ext == "tiff" ? PictureSource::kTiff : PictureSource::kJpeg;
    return m_pictures->WritePicture(path, format) ? 0 : 1;
}

int CDrevantoDoc::ExportSpringbackMesh(const fs::path& path)
{
    if (!m_partModel || LowerExtension(path) != "nas") return 1;
    return m_partModel->ExportSpringbackNastran(path, m_units);
}
