// Exports of the developed blank (IGES, DXF), of the results (NASTRAN,
// LS-DYNA) and of the view's picture.
#include "CDrevantoDoc.h"

#include "BSplineSurface.h"
#include "DisplayRecords.h"
#include "DxfWriter.h"
#include "IgesWriter.h"
#include "PartModel.h"
#include "PictureSource.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMappedPoint.h"
#include "QZVMappedPointTable.h"
#include "QZVIgesBlankWriter.h"
#include "QZVLsDynaWriter.h"
#include "QZVNastranWriter.h"
#include "QZVNode.h"
#include "QZVPoint2D.h"
#include "ResultData.h"
#include "ResultFEModel.h"
#include "PlanarSurfaceBuilder.h"
#include "SmoothingPreviewSettings.h"
#include "SmoothingSettings.h"
#include "StandardCutHolder.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kProductText = "TORSANE ADVANCED 9.0 by Brantel Surfaceworks Inc.";

// The text after the last "."; the whole text without one; lower-cased.
std::string LowerExtension(const fs::path& path)
{
    // The dot is searched in the whole path, folders included. "part.NAS" gives "nas", a file
    // named just "nas" gives "nas" too, and "run.1/out" gives "1/out".
    const std::string text = path.string();
    const std::size_t dot = text.rfind('.');
    std::string ext = dot == std::string::npos ? text : text.substr(dot + 1);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can have.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// The blank's boundary loops in loop order (outer loop first); empty when it has none.
std::vector<BlankPolyline> BlankLoops(QZVFEModel& blank)
{
    std::vector<BlankPolyline> loops;
    // The boundaries are built before they are counted. A loop that cannot be read throws, which
    // both exports turn into return value 1, so no file is written with a loop left out.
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
    // GetVertex hands over an object that the unique_ptr frees after each step. Null vertices are
    // skipped, and the first point is not repeated at the end.
    for (int i = 0; i < holder.GetVertexCount(); ++i)
        if (const std::unique_ptr<QZVPoint2D> v(holder.GetVertex(i)); v) cut.push_back({v->GetX(), v->GetY(), z});
    return cut;
}

constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The chains an export writes: the smoothed ones for lines (1) and lines and
// arcs (2), the preliminary ones for B-splines (0); null when a loop has none.
const std::vector<OutlineChain>* SmoothedChains(const SmoothedOutlineDisplay& display, int entity)
{
    // An entity kind other than 0, 1 or 2 gives null. One empty chain is enough to refuse the
    // whole set, so the callers can use each chain without a test.
    const std::vector<OutlineChain>* chains =
        entity == 0 ? &display.preliminary : entity == 1 || entity == 2 ? &display.smoothed : nullptr;
    if (!chains || chains->empty()) return nullptr;
    for (const OutlineChain& chain : *chains)
        if (chain.empty()) return nullptr;
    return chains;
}

// The blank's mapped geometry points for the IGES writers.
std::vector<BlankPoint> MappedBlankPoints(const PartModel& model)
{
    std::vector<BlankPoint> points;
    // The points of all tables go into one list in table order; null tables are skipped.
    for (const QZVMappedPointTable* table : model.m_blankMappedPoints)
        if (table)
            for (int i = 0; i < table->GetCount(); ++i) {
                const QZVPoint3D& p = table->GetPoint(i).m_result;
                points.push_back({p.GetX(), p.GetY(), p.GetZ()});
            }
    return points;
}

}  // namespace

// Creates the two settings objects on first use and copies the present options into the outline
// settings on each call. The exports call it right before smoothing, so a changed tolerance or
// radius takes effect without another step.
void CDrevantoDoc::PrepareOutlineSmoothing()
{
    if (!m_outlineSettings) m_outlineSettings = std::make_shared<SmoothingSettings>();
    // The preview switches only choose what the view draws.
    if (!m_previewSettings) m_previewSettings = std::make_unique<SmoothingPreviewSettings>();
    SmoothingSettings& s = *m_outlineSettings;
    const OutlineSmoothingOptions& o = m_smoothingOptions;
    s.Active = o.m_active;
    s.Entity = o.m_entityKind;
    s.MaintainTangency = o.m_maintainTangency;
    s.SetTolerancePlus(o.m_tolerancePlus);
    s.SetToleranceMinus(o.m_toleranceMinus);
    s.SetMinimumArcRadius(o.m_minimumArcRadius);
    s.SetMaximumArcRadius(o.m_maximumArcRadius);
}

// Returns 0 when written, 1 without a blank or after an exception, and -1 when the blank has no
// boundary loop. With smoothing active the smoothed export decides the result, and 3 then means
// that no usable outline or surface came out.
int CDrevantoDoc::ExportBlankIges(const fs::path& path, int formatCode, int orientationCode, int cutCode)
{
    if (!m_partModel || !m_partModel->m_feBlank) return 1;
    PartModel& model = *m_partModel;
    try {
        // Called inside the try block, so an exception from the smoothed export also ends as 1.
        if (m_smoothingOptions.m_active) return ExportSmoothedBlankIges(path, formatCode, orientationCode, cutCode);
        BlankIgesModel blank;
        blank.loops = BlankLoops(*model.m_feBlank);
        if (blank.loops.empty()) return -1;
        // The cut takes the height of the first point of the outer loop, so that both lie at the
        // same z.
        if (cutCode == kBlankIncludeCut) blank.cut = StandardCutPolygon(model.m_results, blank.loops.front().front().z);
        std::copy(model.m_orientationMatrix.begin(), model.m_orientationMatrix.end(), blank.orientation);
        blank.mappedPoints = MappedBlankPoints(model);
        // Entries 0, 2, 3 and 4 carry the units and the format, orientation and cut codes, so
        // their order must stay as it is.
        const int options[12] = {m_units, 6, formatCode, orientationCode, cutCode, 0, 0, 1, 0, 0, 0, 0};
        QZVIgesBlankWriter writer(options);
        // The writer is given a pointer to the local model, which therefore has to live until
        // Write has returned.
        writer.SetModel(&blank);
        writer.Write(path, kProductText);
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}

// Relies on ExportBlankIges having checked the part model and the blank. The outline is smoothed
// anew on each export, then written either as curves alone or as a planar surface.
int CDrevantoDoc::ExportSmoothedBlankIges(const fs::path& path, int formatCode, int orientationCode, int cutCode)
{
    PartModel& model = *m_partModel;
    // Smoothed with the options as they are now, one chain set per boundary loop.
    PrepareOutlineSmoothing();
    if (model.SmoothBlankOutline(m_previewSettings.get(), m_outlineSettings.get()) != 0 || !model.m_outlineDisplay)
        return 3;
    const std::vector<OutlineChain>* chains = SmoothedChains(*model.m_outlineDisplay, m_smoothingOptions.m_entityKind);
    if (!chains) return 3;
    const BlankPolyline cut = cutCode == kBlankIncludeCut ? StandardCutPolygon(model.m_results, 0.0) : BlankPolyline();
    // A null pointer tells the writers that there is no cut, both when it was not asked for and
    // when it has no vertices.
    const BlankPolyline* withCut = cut.empty() ? nullptr : &cut;
    // The part's stored orientation is applied only for the original position; the other codes get
    // the identity matrix.
    const double* transform = orientationCode == kBlankOrientOriginal ? model.m_orientationMatrix.data() : kIdentity;
    const std::vector<BlankPoint> mapped = MappedBlankPoints(model);
    const int loops = static_cast<int>(chains->size());
    if (formatCode == kBlankFormatOutline)
        return iges_write_outline(chains->data(), loops, withCut, orientationCode, transform, m_units, path, &mapped) == 0
                   ? 0
                   : 1;
    BSplineSurface* raw = nullptr;
    // The empty test comes first because front() needs an element. The surface is built from the
    // first loop's preliminary chain, while the chains of all loops are still passed to the
    // writer.
    if (model.m_loopPreliminaryChains.empty() ||
        outline_to_planar_surface(model.m_loopPreliminaryChains.front(), &raw) != 0 || !raw)
        return 3;
    // Takes ownership of the surface once it is known to exist, so that it is freed after writing.
    const std::unique_ptr<BSplineSurface> surface(raw);
    const int withOutline = formatCode == kBlankFormatSurfaceAndOutline ? 1 : 0;
    return iges_write_planar_surface(surface.get(), chains->data(), loops, withCut, withOutline, orientationCode,
                                     transform, m_units, path, &mapped) == 0
               ? 0
               : 1;
}

// Uses the same return values as the IGES export, but takes cut and orientation from the
// document's settings. The smoothed branch writes just the outer loop, while the plain branch
// writes all of them.
int CDrevantoDoc::ExportBlankDxf(const fs::path& path)
{
    if (!m_partModel || !m_partModel->m_feBlank) return 1;
    PartModel& model = *m_partModel;
    const double* transform = model.m_orientationMatrix.data();
    if (m_smoothingOptions.m_active) {
        // The outer loop smoothed with the options as they are now; B-splines
        // only are the preliminary chain, which the smoothing for DXF leaves out.
        PrepareOutlineSmoothing();
        const int entity = m_smoothingOptions.m_entityKind;
        const int status = entity == 0 ? model.SmoothBlankOutline(m_previewSettings.get(), m_outlineSettings.get())
                                        : model.SmoothBlankOutlineDxf(m_previewSettings.get(), m_outlineSettings.get());
        // The value -1 is passed on unchanged; other smoothing failures become 3.
        if (status == -1) return -1;
        if (status != 0 || !model.m_outlineDisplay) return 3;
        const std::vector<OutlineChain>* chains = SmoothedChains(*model.m_outlineDisplay, entity);
        if (!chains) return 3;
        const BlankPolyline cut = StandardCutPolygon(model.m_results, 0.0);
        // The cut goes into the file only if the setting asks for it and it has at least one
        // vertex.
        const BlankPolyline* withCut = m_includeStandardCut == 1 && !cut.empty() ? &cut : nullptr;
        const OutlineChain& outer = chains->front();
        const bool written = m_exportOrientation == 1
                                 ? dxf_write_outline_transformed(&outer, withCut, transform, m_units, path)
                                 : dxf_write_outline(&outer, withCut, m_units, path);
        return written ? 0 : 1;
    }
    std::vector<BlankPolyline> loops;
    try {
        // Just the loop collection is guarded here; the DXF writers report failure through their
        // bool result.
        loops = BlankLoops(*model.m_feBlank);
    } catch (const std::exception&) {
        return 1;
    }
    if (loops.empty()) return -1;
    const BlankPolyline cut = StandardCutPolygon(model.m_results, loops.front().front().z);
    const BlankPolyline* withCut = m_includeStandardCut == 1 && !cut.empty() ? &cut : nullptr;
    const int count = static_cast<int>(loops.size());
    const bool written = m_exportOrientation == 1
                             ? dxf_write_polylines_transformed(loops.data(), count, withCut, transform, m_units, path)
                             : dxf_write_polylines(loops.data(), count, withCut, m_units, path);
    return written ? 0 : 1;
}

// The extension picks the format: "nas" writes the NASTRAN thickness file and "mod" the LS-DYNA
// one. Others are refused with 1 before the result model is touched.
int CDrevantoDoc::ExportResults(const fs::path& path)
{
    // The cast is unchecked, so m_resultModel must really point to a ResultFEModel whenever it is
    // set.
    auto* result = m_partModel ? static_cast<ResultFEModel*>(m_partModel->m_resultModel) : nullptr;
    if (!result) return 1;
    const std::string ext = LowerExtension(path);
    if (ext != "nas" && ext != "mod") return 1;
    result->SetUnitCode(m_units);
    try {
        if (ext == "nas")
            QZVNastranThicknessWriter(result, m_units).Write(path);
        else
            QZVLsDynaWriter(result, 3).Write(path);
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
    // Everything except "tif" and "tiff" is written as JPEG, even a name ending in "png".
    const PictureSource::Format format = ext == "tif" || ext == "tiff" ? PictureSource::kTiff : PictureSource::kJpeg;
    return m_pictures->WritePicture(path, format) ? 0 : 1;
}

int CDrevantoDoc::ExportSpringbackMesh(const fs::path& path)
{
    // The model is tested before the extension, and a name that does not end in "nas" is refused
    // without writing.
    if (!m_partModel || LowerExtension(path) != "nas") return 1;
    return m_partModel->ExportSpringbackNastran(path, m_units);
}
