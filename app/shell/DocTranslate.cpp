// Geometry translator runs, the geometry written for Save and Save As and
// handed over to the mesher, the mesher's output taken in as the part mesh,
// and the clean-up of work files.
#include "CDrevantoDoc.h"

#include "BasicMesh.h"
#include "DisplayMesh.h"
#include "DocMessages.h"
#include "FileKinds.h"
#include "KernelAdapters.h"
#include "LinGeometry.h"
#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVFileErrorReport.h"
#include "QZVNastranMeshReader.h"
#include "QZVProcessEntityList.h"
#include "ResultData.h"
#include "SurfaceModel.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <new>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Deletes a regular file; nothing for a missing file, a folder or a kept path.
void DeleteIfFile(const fs::path& path, const std::vector<fs::path>& keep)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return;
    for (const fs::path& k : keep)
        if (!k.empty() && fs::equivalent(path, k, ec)) return;
    fs::remove(path, ec);
}

// One file under two names, also where the second does not exist (yet).
bool SameFile(const fs::path& a, const fs::path& b)
{
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    const fs::path ca = fs::weakly_canonical(a, ec);
    if (ec) return false;
    const fs::path cb = fs::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

}  // namespace

int CDrevantoDoc::TranslateGeometry(const fs::path& path, int inputKind)
{
    const std::vector<std::string> argv = {GetProgramPaths().translator.string(),
                                           inputKind == kInputVda ? "-d" : "-i", path.string()};
    const int result = RunChildProgram(argv, ChildRun::Translation);
    if (result < 0) ShowDocMessage(*this, kMsgTranslatorMissing);
    return result == 0 ? 0 : 1;
}

int CDrevantoDoc::WriteGeometryFile(const fs::path& path)
{
    if (!m_partModel || !m_partModel->m_geometry ||
        write_lin_file(path, m_geometryUnits, 1, m_partModel->m_geometry) != 0) {
        ShowDocMessage(*this, kMsgGeometryNotSaved);
        return 1;
    }
    return 0;
}

fs::path CDrevantoDoc::MesherGeometryPath() const
{
    // The work file "velt.lin", unless that is the part's own file (a model
    // opened as "velt.lin", or "velt.igs" translated), which the pieces would
    // replace: the next open would read them and the next mesh cut them again.
    if (SameFile(m_workLinPath, m_linPath) || SameFile(m_workLinPath, m_openedPath))
        return m_folder / "velt-mesh.lin";
    return m_workLinPath;
}

int CDrevantoDoc::SaveEditedGeometry()
{
    const SurfaceModel* geometry = m_meshedGeometry ? m_meshedGeometry.get()
                                   : m_partModel    ? m_partModel->m_geometry
                                                    : nullptr;
    if (!geometry) return 0;
    const fs::path path = MesherGeometryPath();
    if (write_lin_file(path, m_geometryUnits, 1, geometry) != 0) {
        // The writer left an older file as it was; it goes, as it holds some
        // other geometry than the part's.
        DeleteIfFile(path, {});
        ShowDocMessage(*this, kMsgGeometryUnwritable);
        return 1;
    }
    return 0;
}

void CDrevantoDoc::KeepMesherMessages()
{
    std::ifstream messages(m_folder / "velt.msg", std::ios::binary);
    std::ostringstream text;
    text << messages.rdbuf();
    m_lastMesherMessages = messages ? text.str() : std::string();
}

int CDrevantoDoc::ReadMesherOutput()
{
    if (!m_partModel) return 1;
    KeepMesherMessages();
    try {
        std::unique_ptr<DisplayMesh> read = ReadMeshFile(m_folder / "velt.dat", m_geometryUnits);
        if (!read) return 1;
        DisplayMesh& mesh = *read;
        mesh.OrientConsistently();
        // The elements face up: the solver takes the part in its draw direction.
        std::unique_ptr<QZVFEModel> fe(QZVFEModel::Create());
        BuildFEModel(mesh, *fe);
        if (fe->GetElementCount() == 0) {
            ShowDocMessage(*this, kMsgGeometryUnreadable);
            return 1;
        }
        fe->OrientNormalsUp();
        double area = 0.0;
        for (int i = 0; i < fe->GetElementCount(); ++i) area += fe->GetElement(i)->GetArea();
        NoteMesherLosses(area);
        DisplayMesh* shown = nullptr;
        BuildDisplayMeshFromModel(*fe, shown);
        if (!shown) {
            ShowDocMessage(*this, kMsgNoMemory);
            return 1;
        }
        delete m_partModel->m_mesh;
        m_partModel->m_mesh = shown;
        TakeNewMesh();
    } catch (const std::bad_alloc&) {
        ShowDocMessage(*this, kMsgNoMemory);
        return 1;
    }
    m_state[kMeshPresent] = 1;
    PrepareMeshedModel();
    UpdateMeshDisplay();
    // Before the part is solved, the user learns what its mesh lacks.
    ShowGeometryLosses(m_openLosses, DocumentUi::kWarning);
    return 0;
}

void CDrevantoDoc::TakeNewMesh()
{
    PartModel& model = *m_partModel;
    RebuildPartFromMesh();
    if (QZVMaterial* material = model.GetMaterial(0)) model.GetFePart()->SetMaterial(material);
    delete model.m_feBlank;
    model.m_feBlank = nullptr;
    delete model.m_results;
    model.m_results = nullptr;
    model.DeleteResultModel();
    m_state[kFormingResultsLoaded] = 0;
    m_state[kSpringbackResultsLoaded] = 0;
    InvalidateResults();
}

void CDrevantoDoc::PrepareMeshedModel()
{
    const std::string lin = m_linPath.string();
    if (lin.size() >= 3) m_deckPath = lin.substr(0, lin.size() - 3) + "zvi";
    if (m_partModel) {
        if (!m_partModel->m_runInfo) m_partModel->CreateRunInfo();
        m_partModel->SetRunFileName(m_deckPath.string());
    }
    StoreMeshCounts();
    DeleteMesherScratchFiles(m_keepMesherMessageFile);
}

void CDrevantoDoc::StoreMeshCounts()
{
    if (!m_partModel || !m_partModel->m_mesh) return;
    m_partModel->m_analysisControl.SetValue(1, m_partModel->m_mesh->GetNodeCount());
    m_partModel->m_analysisControl.SetValue(2, m_partModel->m_mesh->GetElementCount());
}

void CDrevantoDoc::DeleteMesherScratchFiles(bool keepMessages)
{
    if (m_folder.empty()) return;
    // A file of one of these names that the user opened as the model, or that
    // is the project's own geometry, is not a work file.
    const std::vector<fs::path> keep = {m_openedPath, m_linPath};
    for (const char* name : {"velt.lin", "velt-mesh.lin", "velt.dat", "repair.nas", "qzvvelt.log", "trans.msg"})
        DeleteIfFile(m_folder / name, keep);
    if (!keepMessages) DeleteIfFile(m_folder / "velt.msg", keep);
}

void CDrevantoDoc::DeleteTranslatorScratchFiles(const fs::path& path)
{
    const std::vector<fs::path> keep = {m_openedPath, path};
    std::error_code ec;
    for (fs::directory_iterator it(fs::current_path(ec), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("iges.sc", 0) == 0) DeleteIfFile(it->path(), keep);
    const fs::path folder = path.parent_path();
    DeleteIfFile(folder / "velt.lin", keep);
    // The input's LIN twin ("x.lin" also beside "x.iges").
    DeleteIfFile(fs::path(path).replace_extension(".lin"), keep);
    for (const char* name : {"qzvvelt.txt", "trans.msg", "velt.msg"}) DeleteIfFile(folder / name, keep);
}
