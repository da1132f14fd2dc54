// Meshing the part: the geometry written for the mesher, the mesher's run
// through the document's runner, its mesh read back and installed.
#include "CDrevantoDoc.h"

#include "ChildRunner.h"
#include "DisplaySettings.h"
#include "DocFiles.h"
#include "DisplayMesh.h"
#include "DocMessages.h"
#include "LightingOptions.h"
#include "LinGeometry.h"
#include "MesherCommand.h"
#include "MesherMessages.h"
#include "PartModel.h"
#include "SurfaceSubdivider.h"
#include "UnitFactors.h"
#include "WorkFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reasons beyond these are left to the message file.
constexpr std::size_t kReasonsShown = 12;

}  // namespace

std::vector<std::string> CDrevantoDoc::MesherReasonLines(const MesherMessages& said, const fs::path& messageFile)
{
    std::vector<std::string> lines(said.reasons.begin(),
                                   said.reasons.begin() + static_cast<std::ptrdiff_t>(
                                                              std::min(said.reasons.size(), kReasonsShown)));
    if (MesherReasonsLeftToFile(said))
        lines.push_back(FormatDocMessage(kMsgMoreMesherReasons, static_cast<int>(said.reasons.size() - kReasonsShown),
                                         messageFile.string().c_str()));
    return lines;
}

bool CDrevantoDoc::MesherReasonsLeftToFile(const MesherMessages& said) { return said.reasons.size() > kReasonsShown; }

std::string CDrevantoDoc::MeshNotMadeText(const std::string& messages, int exitCode, const fs::path& messageFile)
{
    std::string text = ShellString(kMsgMeshNotMade.id);
    const MesherMessages said = ReadMesherMessages(messages);
    for (const std::string& line : MesherReasonLines(said, messageFile)) text += "\n" + line;
    if (exitCode != 0) text += "\n" + FormatDocMessage(kMsgMesherExitCode, exitCode);
    if (said.reasons.empty()) text += "\n" + FormatDocMessage(kMsgMesherNoReason, messageFile.string().c_str());
    return text;
}

int CDrevantoDoc::MeshPart(float minSize, float maxSize, bool closeAllCutouts)
{
    if (!m_partModel) return 1;
    PartModel& model = *m_partModel;
    // The geometry subdivided at the element size. The surfaces too large for
    // the mesher's node table even at the largest size asked for are cut to fit
    // first: the mesher would leave them out at any size of the range. (Counted
    // at the smallest size, the surfaces of a graded mesh, flat ones meshed far
    // coarser, would be cut without need into pieces that mesh worse.) The cuts
    // are made in a copy: the part keeps its geometry, and a mesh at another
    // size cuts it anew, not the pieces of the last.
    m_meshedGeometry.reset();
    m_mesherReadModel = false;
    m_lastMesherCommand.clear();
    // The mesher's run works in a folder of its own: its input and work files.
    WorkFolder* work = NewMesherWork();
    if (!work) return 1;
    fs::path input;
    if (model.m_geometry) {
        try {
            auto pieces = std::make_unique<SurfaceModel>(*model.m_geometry);
            // The sizes are in inches, the surface model in millimetres (a file in
            // inches is scaled on reading).
            const double toGeometry = kestor::kMillimetresPerInch;
            // Cut along the knot lines where the surfaces bend and the lines where they
            // fold back over themselves first: the node table's cuts are made in smooth pieces.
            SurfaceSubdivider::CutAtKinks(pieces.get());
            SurfaceSubdivider::CutAtFolds(pieces.get());
            SurfaceSubdivider::CutForNodeTable(pieces.get(),
                                               static_cast<double>(std::max(minSize, maxSize)) * toGeometry);
            SurfaceSubdivider subdivider(pieces.get(), static_cast<double>(minSize) * toGeometry);
            subdivider.Run();
            m_meshedGeometry = std::move(pieces);
        } catch (...) {
        }
        // The mesher meshes the geometry written here and no LIN file an earlier
        // step left: the pieces, or where the cuts failed the part's geometry as
        // it stands, edits included.
        if (SaveEditedGeometry() != 0) {
            m_meshedGeometry.reset();
            return 1;
        }
        m_mesherReadModel = true;
        input = MesherGeometryPath();
    } else {
        input = work->Link(m_linPath);
    }
    model.m_maxElementSize = maxSize;
    model.m_elementSize = minSize;
    // Handed by its name in the work folder, the mesher's current folder: the
    // path it takes is that name however deep the project's folder.
    m_lastMesherCommand = BuildMesherCommand(m_mesherPath, input.filename(), minSize, maxSize, m_geometryUnits,
                                             model.m_meshParameters);
    model.m_hasMeshParameters = true;
    // A mesher that cannot be started is named; reading its (missing) mesh then fails.
    ChildRunner::Result run;
    if (m_childRunner && !m_lastMesherCommand.empty()) {
        SetStatusTextId(kMsgPressEsc.id, 0);
        run = m_childRunner->RunChild(m_lastMesherCommand, ChildRunner::Kind::Meshing, m_mesherWork->Path());
        m_lastMesherPercent = run.percent;
    }
    if (!run.started) {
        ClearStatusText();
        ShowDocMessage(*this, kMsgMesherMissing);
    } else if (run.ending != ChildRunner::Ending::OutputEnded) {
        UpdateAllViews(0);
        ClearStatusText();
        DeleteMesherScratchFiles();
        ShowRunCancelled(ChildRunner::Kind::Meshing);
        return 1;
    } else {
        ClearStatusText();
        // The mesher writes no mesh when it meshed nothing: that is what failed,
        // not the reading of a file.
        if (!IsNonEmptyFile(m_mesherWork->Path() / "velt.dat")) {
            KeepMesherMessages();
            // The box names the message file: it stays for the user to read.
            DeleteMesherScratchFiles(true);
            if (GetUi())
                GetUi()->MessageBox(MeshNotMadeText(m_lastMesherMessages, run.exitCode, MesherMessageFile()),
                                    DocumentUi::kError);
            return 1;
        }
    }
    if (ReadMesherOutput() != 0) return 1;
    if (closeAllCutouts) {
        SetStatusTextId(kMsgFillingCutouts.id, 0);
        const int failed = CloseHoles(false);
        ClearStatusText();
        if (failed) {
            ShowDocMessage(*this, kMsgCutoutsFailed);
            return 1;
        }
        SetHolesChosen(true);
    }
    return 0;
}

void CDrevantoDoc::InstallNewMesh(float minSize, float maxSize, bool closeAllCutouts)
{
    PartModel& model = *m_partModel;
    model.m_maxElementSize = maxSize;
    model.m_elementSize = minSize;
    SetMeshPresent(true);
    DisplaySettings* settings = m_displaySettings.get();
    if (settings) {
        settings->displayStyle = kStyleWireframe;
        settings->geometryDisplay = 0;
    }
    m_appliedMeshOffset = 0.0f;
    m_undoKind = 0;
    model.m_meshParameters.offset = 0.0;
    m_closeCutouts = closeAllCutouts;
    if (settings) settings->Lighting().Reset(m_smoothShading);
    if (model.GetConditionLines().empty()) model.EnsureConditionLines();
    // The new mesh is shown shaded: the shading command that follows turns the lighting on.
    if (settings) settings->Lighting().lightingOn = 0;
}

void CDrevantoDoc::ShowNewMesh()
{
    UpdateMeshDisplay();
    m_partModel->MapGeometryPoints();
    CancelViewMode();
    UpdateAllViews(0);
    FindHoles();
    UpdateAllViews(0);
    // What was made, in the prompt bar until the next step says something.
    if (const DisplayMesh* mesh = m_partModel->m_mesh)
        SetStatusText(FormatDocMessage(kMsgMeshMade, mesh->GetElementCount(), mesh->GetNodeCount()), 0);
}
