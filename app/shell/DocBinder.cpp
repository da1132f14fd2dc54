// The curved binder of the part: generated around the part or read from a
// file, meshed by the mesher through the document's runner, read back as the
// binder's display mesh and finite-element part, written out as the binder
// deck, solved by the pre-run before the forming run, removed.
#include "CDrevantoDoc.h"

#include "BinderCreate.h"
#include "BinderFiles.h"
#include "BinderModel.h"
#include "BinderRunner.h"
#include "ChildRunner.h"
#include "DisplayMesh.h"
#include "DocBinderServices.h"
#include "DocFiles.h"
#include "DocMessages.h"
#include "DocumentUi.h"
#include "IgesUnits.h"
#include "IgesWriter.h"
#include "KernelAdapters.h"
#include "LinGeometry.h"
#include "PartModel.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "ResultStamp.h"
#include "SolverSummary.h"
#include "SurfaceModel.h"
#include "UnitFactors.h"
#include "WorkFolder.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Why the binder construction of the type made no binder, in the user's words.
// The automatic binder (type 2) takes no points from the user: a failure of its
// sections or its search is the part's shape.
std::string CoreFailureText(int type, const BinderFailure& failure)
{
    const bool automatic = type == 2;
    const bool sections = failure.step == BinderFailure::Step::Sections;
    switch (failure.code) {
    case kBinderDegenerateLine:
        return ShellString(sections && !automatic ? kMsgBinderPicksCoincide.id : kMsgBinderNoSurface.id);
    case kBinderNoCrossing:
        if (sections && !automatic) return ShellString(kMsgBinderSectionMissesPart.id);
        return ShellString(automatic ? kMsgBinderNoRuledSurface.id : kMsgBinderNoSurface.id);
    case kBinderNoProfile: return ShellString(kMsgBinderNoProfile.id);
    case kBinderProfileEnd: return ShellString(kMsgBinderProfilesUnmatched.id);
    case kBinderTooSteep: return ShellString(kMsgBinderTooSteep.id);
    default:
        return ShellString(automatic && failure.step == BinderFailure::Step::Surface ? kMsgBinderNoRuledSurface.id
                                                                                      : kMsgBinderNoSurface.id);
    }
}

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
    m_binderFailure.clear();
    if (type != 2 && (!PickedPoint(model.m_binderPickPoints, 1) || !PickedPoint(model.m_binderPickPoints, 2)))
        return BinderSurface::NeedsTwoPoints;
    std::unique_ptr<BinderModel> binder;
    BinderFailure failure;
    try {
        binder = CreateCurvedBinder(type, model.m_fePart, model.m_binderPickPoints, shape, automaticOffset ? 1 : 0,
                                    automaticOffset ? 0.0 : offset, 60.0, &failure);
        if (!binder) m_binderFailure = CoreFailureText(type, failure);
    } catch (const QZVExceptionMemory&) {
        m_binderFailure = ShellString(kStrOutOfMemory);
    } catch (const std::bad_alloc&) {
        m_binderFailure = ShellString(kStrOutOfMemory);
    } catch (const std::exception&) {
        m_binderFailure = ShellString(kMsgBinderNoSurface.id);
    }
    if (!binder) return BinderSurface::NotCreated;
    const std::string deck = m_deckPath.string();
    // The binder's LIN file beside the deck is the project's, or the user lets it go.
    if (!MayReplaceProjectFiles({LinFilePath(deck)})) {
        m_binderFailure = FormatDocMessage(kMsgBinderFileKept, LinFilePath(deck).c_str());
        return BinderSurface::NotWritten;
    }
    model.m_binderSurface = std::move(binder);
    int written = 1;
    try {
        written = WriteBinderLin(model.m_binderSurface.get(), deck);
    } catch (const std::exception&) {
        written = 1;
    }
    if (written != 0) {
        model.m_binderSurface.reset();
        m_binderFailure = FormatDocMessage(kMsgBinderFileUnwritable, LinFilePath(deck).c_str());
        return BinderSurface::NotWritten;
    }
    m_binderLinPath = LinFilePath(deck);
    RecordProjectFiles({m_binderLinPath});
    m_geometryUnits = 1;
    return ReadBinderGeometry(m_binderLinPath.string()) == 0 ? BinderSurface::Done : BinderSurface::Unreadable;
}

int CDrevantoDoc::MeshBinder()
{
    PartModel& model = *m_partModel;
    m_binderFailure.clear();
    InvalidateResults();
    DeleteBinderRunFiles();
    DocBinderServices services(GetProgramPaths().programFolder, m_childRunner);
    const std::string mesher = m_mesherPath.string();
    // The mesher meshes the binder's LIN file from a work folder of its run,
    // where it leaves its mesh and messages.
    WorkFolder* work = NewMesherWork();
    if (!work) return 1;
    int code = 1;
    fs::path geometry;
    if (model.m_binderSurface) {
        geometry = work->Link(LinFilePath(m_deckPath.string()));
        if (!geometry.empty())
            code = RunBinderMesher(services, model.m_binderSurface.get(),
                                   (work->Path() / m_deckPath.filename()).string(), mesher);
    } else if (model.m_binderGeometry) {
        geometry = work->Link(m_binderLinPath);
        double size = 0.0, second = 0.0;
        model.m_binderGeometry->SuggestElementSize(&size, &second);
        const double u = m_geometryUnits == 1 ? 1.0 : kestor::kInchesPerMillimetre;
        if (!geometry.empty()) code = RunMesher(services, geometry.string(), size / u, 10.0 * size / u, mesher);
    }
    if (code != 0) {
        m_binderFailure = geometry.empty() ? FormatDocMessage(kMsgBinderFileUnwritable, work->Error().c_str())
                                           : BinderMeshFailureText(code, geometry);
        // The reason names the mesher's message file: it stays for the user to read.
        DeleteMesherScratchFiles(true);
    }
    return code;
}

std::string CDrevantoDoc::BinderMeshFailureText(int code, const fs::path& geometry) const
{
    if (code == 2) return ShellString(kMsgMesherMissing.id);
    // The mesher ran: it says why in its message file beside the geometry.
    const fs::path messageFile = geometry.parent_path() / "velt.msg";
    std::ifstream in(messageFile, std::ios::binary);
    std::string messages((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int exitCode = code == 3 ? 1 : code == 6 ? 13 : 0;
    return MeshNotMadeText(messages, exitCode, messageFile);
}

int CDrevantoDoc::ReadBinderMesh()
{
    m_binderFailure.clear();
    // The mesh the mesher's last run left in its work folder.
    const std::string path = m_mesherWork ? (m_mesherWork->Path() / "velt.dat").string() : std::string();
    if (path.empty() || !std::ifstream(path)) return kBinderMeshUnopenable;
    return ReadBinderNastranMesh(path);
}

int CDrevantoDoc::ReadBinderNastranMesh(const std::string& path)
{
    PartModel& model = *m_partModel;
    try {
        std::unique_ptr<QZVFEModel> read(QZVFEModel::Create());
        DisplayMesh* mesh = nullptr;
        if (ReadPartNastran(read.get(), path) == 0) BuildDisplayMeshFromModel(*read, mesh);
        if (!mesh) {
            m_binderFailure = FormatDocMessage(kMsgBinderMeshUnreadable, path.c_str());
            return 1;
        }
        model.m_binderMesh.reset(mesh);
        const int repaired = model.RepairBinderMesh(m_repairSettings);
        if (repaired != 0) m_binderFailure = FormatDocMessage(kMsgBinderRepairFailed, repaired);
        return repaired;
    } catch (const std::bad_alloc&) {
        ShowDocMessage(*this, kMsgNoMemory);
        return 1;
    }
}

int CDrevantoDoc::ReadBinderFePart()
{
    PartModel& model = *m_partModel;
    model.m_feBinder.reset(QZVFEModel::Create());
    const std::string path = m_mesherWork ? (m_mesherWork->Path() / "velt.dat").string() : std::string();
    const int read = ReadPartNastran(model.m_feBinder.get(), path);
    if (read != 0) m_binderFailure = FormatDocMessage(kMsgBinderMeshUnreadable, path.c_str());
    return read;
}

int CDrevantoDoc::LoadBinderFromLin(const std::string& file)
{
    if (ReadBinderGeometry(file) != 0) return 1;
    if (MeshBinder() != 0) return kBinderMeshFailed;
    if (const int read = ReadBinderMesh(); read != 0) return read == kBinderMeshUnopenable ? read : kBinderMeshFailed;
    if (ReadBinderFePart() != 0) return kBinderMeshFailed;
    DeleteMesherScratchFiles();
    return 0;
}

int CDrevantoDoc::ImportBinder(const std::string& file, int kind)
{
    PartModel& model = *m_partModel;
    m_binderFailure.clear();
    if (!std::ifstream(file)) return kBinderFileUnopenable;
    InvalidateResults();
    switch (kind) {
    case 1:
        if (LoadBinderDeck(file, model) != 0) {
            ShowDocMessage(*this, kMsgDeckMalformed);
            return 1;
        }
        ForgetBinderResults(file);
        return 0;
    case 2:
        // A mesh that cannot be read is named with the file.
        if (ReadBinderNastranMesh(file) != 0) return kBinderFileUnopenable;
        model.m_feBinder.reset(QZVFEModel::Create());
        if (ReadPartNastran(model.m_feBinder.get(), file) != 0) {
            m_binderFailure = FormatDocMessage(kMsgBinderMeshUnreadable, file.c_str());
            return kBinderFileUnopenable;
        }
        ForgetBinderResults(file);
        return 0;
    case 3: {
        m_binderLinPath = file;
        int index = m_geometryUnits == 2 ? 1 : 0;
        if (m_ui) m_ui->RunUnitsDialog(index);
        m_geometryUnits = index + 1;
        return LoadBinderFromLin(file);
    }
    case 4: {
        // Translated as a part is: the binder file's LIN file beside it is read
        // while it is that file's translation, and a file of the user's there stays.
        int translatedKind = kInputIges;
        GeometryFile source;
        std::unique_ptr<WorkFolder> work;
        if (TranslateBeside(file, translatedKind, source, work, [](const fs::path&) { return true; }) != 0) return 1;
        if (!std::ifstream(source.read)) return 1;
        m_binderLinPath = source.read;
        const int saved = m_geometryUnits;
        const int unit = iges_file_units(file);
        m_geometryUnits = unit == 1 ? 1 : 2;
        const int loaded = LoadBinderFromLin(source.read.string());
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
    int written = 1;
    if (kind == 3) {
        // The binder's surfaces in the part's geometry unit.
        written = model.m_binderGeometry ? WriteSurfaceModelIges(model.m_binderGeometry.get(), file, m_geometryUnits)
                                         : 1;
    } else if (model.m_binderMesh && (kind == 1 || kind == 2)) {
        std::unique_ptr<QZVFEModel> part(QZVFEModel::Create());
        BuildFEModel(*model.m_binderMesh, *part);
        part->SetMaterial(model.GetMaterial(0));
        try {
            written = kind == 1 ? WritePartDeck(part.get(), model.GetMaterial(0), file) : WritePartNastran(part.get(), file);
        } catch (const std::exception&) {
            written = 1;
        }
    }
    if (written != 0 && m_ui)
        m_ui->MessageBox(ShellString(kMsgBinderNotWritten.id) + file, DocumentUi::kError);
    return written;
}

void CDrevantoDoc::RemoveBinder()
{
    m_partModel->DeleteBinder();
    InvalidateResults();
    DeleteBinderRunFiles();
    UpdateMeshDisplay();
    UpdateAllViews(99);
}

void CDrevantoDoc::DiscardUnmadeBinder()
{
    if (!m_partModel || HasBinderPart()) return;
    m_partModel->DeleteBinder();
}

void CDrevantoDoc::DropFormingResults()
{
    DiscardFormingResults();
    DeleteProjectFiles({m_runFiles[kZvo]});
}

void CDrevantoDoc::ForgetBinderResults(const fs::path& imported)
{
    // The binder files of an earlier binder are not this one's; the file the
    // binder came from stays, even when it is the project's binder deck.
    std::error_code ec;
    std::vector<fs::path> earlier;
    for (RunFile f : {kBinderZvi, kBinderZvo, kBinderJad, kBinderSum})
        if (fs::is_regular_file(m_runFiles[f], ec) && !fs::equivalent(m_runFiles[f], imported, ec))
            earlier.push_back(m_runFiles[f]);
    DeleteProjectFiles(earlier);
}

int CDrevantoDoc::LoadBinderDeck(const fs::path& path, PartModel& model)
{
    try {
        std::unique_ptr<QZVFEModel> part(QZVFEModel::Create());
        QZVMaterial* material = nullptr;
        const int read = ReadPartDeck(part.get(), material, path.string());
        delete material;
        if (read != 0) return 1;
        // The materials the reader gave the elements are gone with it; the
        // binder is solved in the part's first material.
        part->SetMaterial(model.GetMaterial(0));
        DisplayMesh* mesh = nullptr;
        BuildDisplayMeshFromModel(*part, mesh);
        if (!mesh) return 1;
        model.m_binderMesh.reset(mesh);
        model.m_feBinder = std::move(part);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int CDrevantoDoc::ReadBinderDeck(const fs::path& path, PartModel& model)
{
    m_meshUnits = 1;
    model.DeleteBinder();
    if (LoadBinderDeck(path, model) != 0) {
        model.DeleteBinder();
        ShowDocMessage(*this, kMsgCannotOpenFile);
        return 1;
    }
    model.m_hasBinder = true;
    return 0;
}

bool CDrevantoDoc::HasBinderPart() const
{
    const PartModel* model = m_partModel.get();
    return model && model->m_binderMesh && model->m_feBinder;
}

int CDrevantoDoc::WriteBinderDeckFile()
{
    m_deckWriteFailure.clear();
    PartModel& model = *m_partModel;
    try {
        return WriteBinderDeck(model.m_feBinder.get(), model.GetMaterial(0), m_deckPath.string());
    } catch (const std::exception& e) {
        m_deckWriteFailure = e.what();
        return 1;
    }
}

int CDrevantoDoc::RunBinderPreRun()
{
    if (!m_partModel) return 0;
    if (!m_resultOutdated[kBinderDeckOutdated] && !m_resultOutdated[kBinderResultsOutdated]) return 0;
    if (HasBinderPart()) {
        QZVMaterial* material = m_partModel->GetMaterial(0);
        if (!material) return 1;
        m_partModel->m_feBinder->SetMaterial(material);
        if (const int code = RunBinderSolver(); code != 0) return code;
    }
    m_resultOutdated[kBinderDeckOutdated] = false;
    m_resultOutdated[kBinderResultsOutdated] = false;
    return 0;
}

int CDrevantoDoc::RunBinderSolver()
{
    PartModel& model = *m_partModel;
    const bool hadResult = IsNonEmptyFile(m_runFiles[kBinderZvo]);
    DocBinderServices services(GetProgramPaths().programFolder, m_childRunner);
    // The run writes its deck, result, summary, log and scratch files into a
    // folder of its own beside the project's files, so a failed or cancelled
    // run leaves the project's binder files as they were. The solver is handed
    // the deck by its name there, the folder its current and scratch folder: the
    // path it takes is no longer than the project's binder deck path, whatever
    // the folder's name adds.
    WorkFolder run(m_folder, m_stem, "binder-run");
    const auto fail = [&](int code, const std::string& reason) {
        // A cancelled run's work files go before the cancel is said.
        if (services.Cancelled()) run.Remove();
        if (m_ui) {
            std::string text = ShellString(services.Cancelled() ? kMsgSolvingCancelled.id
                                           : code == 2          ? kMsgSolverMissing.id
                                                                : kMsgBinderRunFailed.id);
            if (services.Signal() != 0 && !services.Cancelled())
                text += "\n" + EndedBySignalText(ShellString(kMsgSolverSubject.id), services.Signal());
            if (!reason.empty() && !services.Cancelled()) text += "\n" + reason;
            if (hadResult) text += "\n" + ShellString(kMsgBinderResultsKept.id);
            m_ui->MessageBox(text, DocumentUi::kError);
        }
        return code;
    };
    if (!run.Made()) return fail(1, run.Error());
    const fs::path work = run.Path();
    const fs::path result = work / m_runFiles[kBinderZvo].filename();
    SetStatusText(ShellString(kMsgPressEsc.id), 0);
    int code = 1;
    try {
        code = RunSolverOnDeck(services, model.m_feBinder.get(), model.GetMaterial(0),
                               (work / (m_stem + ".zvi")).string(), ".", m_solverPath.string());
    } catch (const std::exception&) {
        code = 1;
    }
    ClearStatusText();
    // Success is judged by the result the run left too.
    if (code == 0 && !IsNonEmptyFile(result)) code = 5;
    std::string reason = code != 0 && code != 2 ? SolverFailureReason(work / m_runFiles[kBinderSum].filename())
                                                : std::string();
    // The summary names the deck and result as the project has them.
    if (code == 0)
        NameProjectFilesInSummary(work / m_runFiles[kBinderSum].filename(), m_runFiles[kBinderZvi].filename().string(),
                                  m_runFiles[kBinderZvi], result.filename().string(), m_runFiles[kBinderZvo]);
    // Taken over while the solver ran: nothing of this run's comes beside the project.
    if (code == 0)
        if (const int held = ProjectStillHeld()) return held;
    // The deck first, its result last: a project result always has its deck beside it.
    if (code == 0 && TakeRunOutputs(work,
                                    {m_runFiles[kBinderZvi], m_runFiles[kBinderSum], m_runFiles[kBinderJad],
                                     m_runFiles[kBinderZvo]},
                                    reason) != 0)
        code = 1;
    // The binder result remembers the binder deck it was solved from.
    if (code == 0) resultstamp::Write(m_runFiles[kBinderZvi], m_runFiles[kBinderZvo]);
    return code == 0 ? 0 : fail(code, reason);
}
