// The curved binder of the part: generated around the part or read from a
// file, meshed by the mesher through the document's runner, read back as the
// binder's display mesh and finite-element part, written out, removed.
#include "CDrevantoDoc.h"

#include "BinderCreate.h"
#include "BinderFiles.h"
#include "BinderModel.h"
#include "BinderRunner.h"
#include "ChildRunner.h"
#include "DisplayMesh.h"
#include "DocMessages.h"
#include "DocumentUi.h"
#include "IgesUnits.h"
#include "KernelAdapters.h"
#include "LinGeometry.h"
#include "PartModel.h"
#include "QZVFEModel.h"
#include "SurfaceModel.h"
#include "UnitFactors.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The binder code's child runs through the document's runner: the mesher (and
// the solver) of the program folder.
class DocBinderServices : public BinderRunServices {
public:
    DocBinderServices(fs::path programFolder, ChildRunner* runner)
        : m_folder(std::move(programFolder)), m_runner(runner)
    {
    }
    std::string ProgramPath(const std::string& name) const override { return (m_folder / name).string(); }
    // The exit code; -1 when the program could not be started, was cancelled or
    // ended by a signal.
    int Run(const std::vector<std::string>& argv, const std::string& folder, std::string* output) override
    {
        if (!m_runner || argv.empty()) return -1;
        const bool solver = fs::path(argv.front()).filename() == "kolvex";
        ChildRunner::Result run =
            m_runner->RunChild(argv, solver ? ChildRunner::Kind::Solving : ChildRunner::Kind::Meshing, folder);
        if (output) *output = std::move(run.output);
        if (!run.started || run.cancelled || run.exitCode > 255) return -1;
        return run.exitCode;
    }

private:
    fs::path m_folder;
    ChildRunner* m_runner;
};

}  // namespace

int CDrevantoDoc::ReadBinderGeometry(const std::string& file)
{
    PartModel& model = *m_partModel;
    model.m_binderGeometry = std::make_unique<SurfaceModel>();
    if (read_lin_file(file, 1, m_geometryUnits, model.m_binderGeometry.get(), nullptr) != 0) {
        ShowDocMessage(*this, kMsgGeometryUnreadable);
        model.m_binderGeometry.reset();
        return 1;
    }
    return 0;
}

CDrevantoDoc::BinderSurface CDrevantoDoc::GenerateBinderSurface(int type, int shape, bool automaticOffset,
                                                                double offset)
{
    PartModel& model = *m_partModel;
    if (type != 2 && (!PickedPoint(model.m_binderPickPoints, 1) || !PickedPoint(model.m_binderPickPoints, 2)))
        return BinderSurface::NeedsTwoPoints;
    std::unique_ptr<BinderModel> binder;
    try {
        binder = CreateCurvedBinder(type, model.m_fePart, model.m_binderPickPoints, shape, automaticOffset ? 1 : 0,
                                    automaticOffset ? 0.0 : offset, 60.0);
    } catch (const std::exception&) {
        binder.reset();
    }
    if (!binder) return BinderSurface::NotCreated;
    model.m_binderSurface = std::move(binder);
    const std::string deck = m_deckPath.string();
    int written = 1;
    try {
        written = WriteBinderLin(model.m_binderSurface.get(), deck);
    } catch (const std::exception&) {
        written = 1;
    }
    if (written != 0) {
        model.m_binderSurface.reset();
        return BinderSurface::NotWritten;
    }
    m_binderLinPath = LinFilePath(deck);
    m_geometryUnits = 1;
    return ReadBinderGeometry(m_binderLinPath.string()) == 0 ? BinderSurface::Done : BinderSurface::Unreadable;
}

int CDrevantoDoc::MeshBinder()
{
    PartModel& model = *m_partModel;
    InvalidateResults();
    DeleteBinderRunFiles();
    DocBinderServices services(GetProgramPaths().programFolder, m_childRunner);
    const std::string mesher = m_mesherPath.string();
    if (model.m_binderSurface)
        return RunBinderMesher(services, model.m_binderSurface.get(), m_deckPath.string(), mesher);
    if (!model.m_binderGeometry) return 1;
    double size = 0.0, second = 0.0;
    model.m_binderGeometry->SuggestElementSize(&size, &second);
    const double u = m_geometryUnits == 1 ? 1.0 : kestor::kInchesPerMillimetre;
    return RunMesher(services, m_binderLinPath.string(), size / u, 10.0 * size / u, mesher);
}

int CDrevantoDoc::ReadBinderMesh()
{
    const std::string path = MesherMeshFilePath(m_deckPath.string());
    if (!std::ifstream(path)) return kBinderMeshUnopenable;
    return ReadBinderNastranMesh(path);
}

int CDrevantoDoc::ReadBinderNastranMesh(const std::string& path)
{
    PartModel& model = *m_partModel;
    try {
        std::unique_ptr<QZVFEModel> read(QZVFEModel::Create());
        if (ReadPartNastran(read.get(), path) != 0) return 1;
        DisplayMesh* mesh = nullptr;
        BuildDisplayMeshFromModel(*read, mesh);
        if (!mesh) return 1;
        model.m_binderMesh.reset(mesh);
        return model.RepairBinderMesh(m_repairSettings);
    } catch (const std::bad_alloc&) {
        ShowDocMessage(*this, kMsgNoMemory);
        return 1;
    }
}

int CDrevantoDoc::ReadBinderFePart()
{
    PartModel& model = *m_partModel;
    model.m_feBinder.reset(QZVFEModel::Create());
    return ReadPartNastran(model.m_feBinder.get(), MesherMeshFilePath(m_deckPath.string()));
}

int CDrevantoDoc::LoadBinderFromLin(const std::string& file)
{
    if (ReadBinderGeometry(file) != 0) return 1;
    if (MeshBinder() != 0) return kBinderMeshFailed;
    if (const int read = ReadBinderMesh(); read != 0) return read;
    if (ReadBinderFePart() != 0) return 1;
    DeleteMesherScratchFiles();
    return 0;
}

int CDrevantoDoc::ImportBinder(const std::string& file, int kind)
{
    PartModel& model = *m_partModel;
    if (!std::ifstream(file)) return kBinderFileUnopenable;
    InvalidateResults();
    switch (kind) {
    case 1: {
        // The deck's mesh becomes the binder part and its display.
        std::unique_ptr<QZVFEModel> part(QZVFEModel::Create());
        QZVMaterial* material = nullptr;
        if (ReadPartDeck(part.get(), material, file) != 0) {
            ShowDocMessage(*this, kMsgDeckMalformed);
            return 1;
        }
        DisplayMesh* mesh = nullptr;
        BuildDisplayMeshFromModel(*part, mesh);
        if (!mesh) return 1;
        model.m_binderMesh.reset(mesh);
        model.m_feBinder = std::move(part);
        return 0;
    }
    case 2:
        if (ReadBinderNastranMesh(file) != 0) return 1;
        model.m_feBinder.reset(QZVFEModel::Create());
        return ReadPartNastran(model.m_feBinder.get(), file);
    case 3: {
        m_binderLinPath = file;
        int index = m_geometryUnits == 2 ? 1 : 0;
        if (m_ui) m_ui->RunUnitsDialog(index);
        m_geometryUnits = index + 1;
        return LoadBinderFromLin(file);
    }
    case 4: {
        if (TranslateGeometry(file, kInputIges) != 0) return 1;
        const std::string lin = file.substr(0, file.find('.', file.rfind('/') + 1)) + ".lin";
        if (!std::ifstream(lin)) return 1;
        m_binderLinPath = lin;
        const int saved = m_geometryUnits;
        const int unit = iges_file_units(file);
        m_geometryUnits = unit == 1 ? 1 : 2;
        const int loaded = LoadBinderFromLin(lin);
        m_geometryUnits = saved;
        return loaded;
    }
    default:
        return 1;
    }
}

int CDrevantoDoc::ExportBinder(const std::string& file, int kind)
{
    PartModel& model = *m_partModel;
    if (!model.m_binderMesh) return 1;
    std::unique_ptr<QZVFEModel> part(QZVFEModel::Create());
    BuildFEModel(*model.m_binderMesh, *part);
    part->SetMaterial(model.GetMaterial(0));
    try {
        if (kind == 1) return WritePartDeck(part.get(), model.GetMaterial(0), file);
        if (kind == 2) return WritePartNastran(part.get(), file);
    } catch (const std::exception&) {
    }
    return 1;
}

void CDrevantoDoc::RemoveBinder()
{
    m_partModel->DeleteBinder();
    InvalidateResults();
    DeleteBinderRunFiles();
    UpdateMeshDisplay();
    UpdateAllViews(99);
}

void CDrevantoDoc::DropFormingResults()
{
    DiscardFormingResults();
    std::error_code ec;
    fs::remove(m_runFiles[kZvo], ec);
}
