// Geometry translator runs and the CAD file's translation kept beside it, the
// geometry handed over to the mesher, the mesher's output taken in as the part
// mesh, and the work folders of these runs.
#include "CDrevantoDoc.h"

#include "BSplineSurface.h"
#include "BasicMesh.h"
#include "DisplayMesh.h"
#include "DocMessages.h"
#include "FileKinds.h"
#include "KernelAdapters.h"
#include "LinGeometry.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVFileErrorReport.h"
#include "QZVNastranMeshReader.h"
#include "QZVProcessEntityList.h"
#include "ResultData.h"
#include "ResultStamp.h"
#include "StepToIges.h"
#include "SurfaceModel.h"
#include "TranslationStamp.h"
#include "WorkFolder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <new>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsRegularFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Why the translator wrote no geometry, in its own words ("VELQUOR failed:
// <input>: <reason>", the input being the link in the work folder, which goes).
std::string TranslatorFailure(const std::string& console, const fs::path& input)
{
    const std::string failed = "VELQUOR failed: ", named = failed + input.string() + ": ";
    std::istringstream in(console);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(named, 0) == 0) return FormatDocMessage(kMsgTranslatorSays, line.substr(named.size()).c_str());
        if (line.rfind(failed, 0) == 0) return FormatDocMessage(kMsgTranslatorSays, line.substr(failed.size()).c_str());
    }
    return ShellString(kMsgTranslatorNoReason.id);
}

// When a LIN file beside a CAD part was written, by the file times: after the
// part (an earlier version's open or Save wrote it), before (the part written
// anew since), or within the two seconds a copy of a folder, a checkout or an
// unpacked archive gives all its files, where the times cannot tell which is
// newer. A time that cannot be read tells nothing of the file: as before.
enum class WrittenWhen { After, Unclear, Before };

WrittenWhen WhenWritten(const fs::path& file, const fs::path& other)
{
    std::error_code ec, otherError;
    const fs::file_time_type written = fs::last_write_time(file, ec);
    const fs::file_time_type otherWritten = fs::last_write_time(other, otherError);
    if (ec || otherError || written + std::chrono::seconds(2) < otherWritten) return WrittenWhen::Before;
    return written > otherWritten + std::chrono::seconds(2) ? WrittenWhen::After : WrittenWhen::Unclear;
}

// The box of a loop's points in model space.
std::array<double, 6> LoopBox(const ModelCurve& loop)
{
    std::array<double, 6> box = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (const ModelPoint* p = loop.first; p; p = p->next) {
        const double at[3] = {p->x, p->y, p->z};
        for (int k = 0; k < 3; ++k) box[k] = std::min(box[k], at[k]), box[k + 3] = std::max(box[k + 3], at[k]);
    }
    return box;
}

// Whether two surfaces of one part have the same loops: as many, each matched
// once by a loop that spans the same box. The loops of another translator
// version (points placed or counted otherwise) stay within a fiftieth of the
// loop's own size, or of the part's ten-thousandth where the loop is small.
bool SameLoops(const BSplineSurface& mine, const BSplineSurface& theirs, double partTolerance)
{
    std::vector<std::array<double, 6>> unmatched;
    for (const ModelCurve* loop = theirs.firstLoop; loop; loop = loop->next) unmatched.push_back(LoopBox(*loop));
    for (const ModelCurve* loop = mine.firstLoop; loop; loop = loop->next) {
        const std::array<double, 6> box = LoopBox(*loop);
        const double size = std::hypot(box[3] - box[0], box[4] - box[1], box[5] - box[2]);
        const double within = std::max(size / 50.0, partTolerance);
        const auto match = std::find_if(unmatched.begin(), unmatched.end(), [&](const std::array<double, 6>& other) {
            for (int k = 0; k < 6; ++k)
                if (!(std::fabs(box[k] - other[k]) <= within)) return false;
            return true;
        });
        if (match == unmatched.end()) return false;
        unmatched.erase(match);
    }
    return unmatched.empty();
}

// What a LIN file is to the part's fresh translation: Other where either file
// cannot be read whole or a surface is none of the translation's (the same
// degrees, knots and control net, to a ten-thousandth of the translation's
// size), each matched once; Unedited where it holds the translation's
// surfaces, loops and free lines as another translator version drew them
// (an earlier version's translation); Edited where it differs by what the
// geometry editor saves: a surface deleted, a loop removed or added, a
// surface's trimming removed, free lines removed or added. For Edited, what
// it differs by: the translation's surfaces it lacks and those whose loops
// differ (by their numbers in the translation), and its free lines and points
// against the translation's.
enum class TwinGeometry { Other, Unedited, Edited };

struct TwinComparison {
    TwinGeometry geometry = TwinGeometry::Other;
    std::vector<int> lacked, loopsDiffer;
    int lines = 0, points = 0, translatedLines = 0, translatedPoints = 0;
};

// Both files are read in the part's unit (`unitState`, as the open reads them): what the
// readers judge to a length in millimetres is judged so here too.
TwinComparison CompareWithTranslation(const fs::path& lin, const fs::path& translation, int unitState)
{
    TwinComparison compared;
    SurfaceModel saved, translated;
    std::string error;
    LinReadReport savedRead, translatedRead;
    if (read_lin_file(lin, 1, unitState, &saved, &error, &savedRead) != 0 ||
        read_lin_file(translation, 1, unitState, &translated, &error, &translatedRead) != 0 || saved.surfaceCount == 0)
        return compared;
    // A surface either file holds but the reader left out would make a count
    // that says nothing of what was edited.
    if (!savedRead.losses.empty() || !translatedRead.losses.empty() || savedRead.surfacesNotTaken != 0 ||
        translatedRead.surfacesNotTaken != 0)
        return compared;
    double size = 0.0;
    for (int k = 0; k < 3; ++k)
        size = std::max(size, double(translated.surfaceBox[k + 3]) - double(translated.surfaceBox[k]));
    const double tolerance = 1e-4 * std::max(size, 1.0);
    auto near = [](const std::vector<float>& a, const std::vector<float>& b, double within) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(std::fabs(double(a[i]) - double(b[i])) <= within)) return false;
        return true;
    };
    auto knotsNear = [&](const std::vector<float>& a, const std::vector<float>& b) {
        if (a.empty() || b.size() != a.size()) return a.size() == b.size();
        return near(a, b, 1e-4 * std::max(1.0, std::fabs(double(b.back()) - double(b.front()))));
    };
    std::vector<const BSplineSurface*> unmatched;
    for (const BSplineSurface* theirs = translated.firstSurface; theirs; theirs = theirs->next)
        unmatched.push_back(theirs);
    for (const BSplineSurface* mine = saved.firstSurface; mine; mine = mine->next) {
        const auto match = std::find_if(unmatched.begin(), unmatched.end(), [&](const BSplineSurface* theirs) {
            return mine->degreeU == theirs->degreeU && mine->degreeV == theirs->degreeV && mine->nu == theirs->nu &&
                   mine->nv == theirs->nv && knotsNear(mine->knotsU, theirs->knotsU) &&
                   knotsNear(mine->knotsV, theirs->knotsV) && near(mine->weights, theirs->weights, 1e-4) &&
                   near(mine->controlPoints, theirs->controlPoints, tolerance);
        });
        if (match == unmatched.end()) return compared;
        if (!SameLoops(*mine, **match, tolerance)) compared.loopsDiffer.push_back((*match)->id);
        unmatched.erase(match);
    }
    for (const BSplineSurface* theirs : unmatched) compared.lacked.push_back(theirs->id);
    std::sort(compared.lacked.begin(), compared.lacked.end());
    std::sort(compared.loopsDiffer.begin(), compared.loopsDiffer.end());
    compared.lines = saved.curveCount, compared.points = saved.pointCount;
    compared.translatedLines = translated.curveCount, compared.translatedPoints = translated.pointCount;
    const bool freeItemsEdited = compared.lines != compared.translatedLines || compared.points != compared.translatedPoints;
    compared.geometry = !compared.lacked.empty() || !compared.loopsDiffer.empty() || freeItemsEdited
                            ? TwinGeometry::Edited
                            : TwinGeometry::Unedited;
    return compared;
}

// Surface numbers as a list ("SURF 3, SURF 17"), the first twenty named.
std::string SurfaceNumbers(const std::vector<int>& numbers)
{
    std::string text;
    for (std::size_t i = 0; i < numbers.size() && i < 20; ++i)
        text += (i ? ", " : "") + std::string("SURF ") + std::to_string(numbers[i]);
    if (numbers.size() > 20) text += ", \u2026";
    return text;
}

// What the LIN file lacks of the part's fresh translation, or holds otherwise,
// one line each: the surfaces it lacks, those whose loops differ (a hole or
// the trimming gone, or a loop the part lacks), its free lines and points
// where they differ in number. Each may be missing from the part developed,
// but free lines and points added to the file lose nothing.
struct TwinDifferences {
    std::vector<std::string> losses, notes;
};

TwinDifferences DifferencesOf(const TwinComparison& c, const fs::path& twin, const fs::path& cad)
{
    const std::string file = twin.string(), part = cad.filename().string();
    TwinDifferences differences;
    std::vector<std::string>& lines = differences.losses;
    if (!c.lacked.empty())
        lines.push_back(FormatDocMessage(kMsgTwinLacksSurfaces, file.c_str(), int(c.lacked.size()), part.c_str(),
                                         SurfaceNumbers(c.lacked).c_str()));
    if (!c.loopsDiffer.empty())
        lines.push_back(FormatDocMessage(kMsgTwinLoopsDiffer, file.c_str(), int(c.loopsDiffer.size()), part.c_str(),
                                         SurfaceNumbers(c.loopsDiffer).c_str()));
    if (c.lines != c.translatedLines || c.points != c.translatedPoints) {
        const bool fewer = c.lines < c.translatedLines || c.points < c.translatedPoints;
        (fewer ? differences.losses : differences.notes)
            .push_back(FormatDocMessage(kMsgTwinFreeItemsDiffer, file.c_str(), c.lines, c.points, part.c_str(),
                                        c.translatedLines, c.translatedPoints));
    }
    return differences;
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

int CDrevantoDoc::TranslateBeside(const fs::path& cad, int& kind, GeometryFile& source,
                                  std::unique_ptr<WorkFolder>& work,
                                  const std::function<bool(const fs::path&)>& takeIgesUnits)
{
    source.cad = cad;
    source.cadPrint = resultstamp::Fingerprint(cad);
    const fs::path twin = fs::path(cad).replace_extension(".lin");
    const std::string stem = cad.stem().string();
    const std::optional<translationstamp::Stamp> stamp = translationstamp::Read(twin);
    // The translation an earlier open left beside the part, of the file as it
    // stands. An earlier version's translation, which an open found to hold no
    // edit and said so, is not read: the part is translated anew, nothing said.
    const bool earlierTranslation =
        stamp && translationstamp::TranslatedFrom(*stamp, cad, source.cadPrint) &&
        stamp->holds == translationstamp::Stamp::Holds::EarlierTranslation;
    if (stamp && translationstamp::TranslatedFrom(*stamp, cad, source.cadPrint) && !earlierTranslation) {
        source.origin = GeometryOrigin::Twin;
        source.read = twin;
        source.translatorCounts = stamp->counts;
        source.savedGeometry = stamp->holds == translationstamp::Stamp::Holds::SavedGeometry;
        return 0;
    }
    // Translated anew in a folder of the open's own: a STEP file's IGES
    // conversion and the translator's work files never meet the user's files.
    work = std::make_unique<WorkFolder>(cad.parent_path(), stem, "translation");
    auto fail = [this, &work](const std::string& reason) {
        if (m_ui) m_ui->MessageBox(ShellString(kMsgConversionFailed.id) + (reason.empty() ? "" : "\n" + reason),
                                   DocumentUi::kError);
        work.reset();
        return 1;
    };
    if (!work->Made())
        return fail(FormatDocMessage(kMsgFolderUnwritableTranslation, cad.parent_path().string().c_str(),
                                     work->Reason().c_str()));
    fs::path input;
    if (kind == kInputStep) {
        input = work->Path() / (stem + ".igs");
        std::string error;
        if (convert_step_to_iges(cad, input, &error) != 0) return fail(error);
        kind = kInputIges;
        if (!takeIgesUnits(input)) {
            work.reset();
            return 1;
        }
    } else {
        input = work->Link(cad);
        if (input.empty()) return fail(work->Error());
    }
    m_translatorOutput.clear();
    if (TranslateGeometry(input, kind) != 0) {
        work.reset();
        return 1;
    }
    const fs::path made = fs::path(input).replace_extension(".lin");
    source.translatorCounts = TranslatorCountLines(m_translatorOutput);
    source.read = made;
    source.origin = GeometryOrigin::TranslationApart;
    if (!IsRegularFile(made)) return fail(TranslatorFailure(m_translatorOutput, input));
    std::error_code ec;
    // A LIN file beside the part without any stamp: an earlier version's
    // translation or saved geometry, or one whose stamp was deleted. The same
    // bytes as the translation are the translation. A file written after the
    // part that differs from its translation by what the geometry editor saves
    // (a surface deleted, a loop removed or added, trimming removed, free lines
    // removed or added) is the part's geometry as it was saved (an earlier
    // version saved it prepared): taken as saved. One that differs only as
    // another translator version draws the same loops is that version's
    // translation, without an edit to take: the part is read as translated
    // now, and the file, said once, is stamped as such and stays. A part
    // written after the file may have changed since, and a file of other
    // surfaces is another part's: the translation is read and the file stays,
    // as a file of the user's.
    //
    // Where the file times cannot tell which was written last (a copied
    // folder, a checkout, an unpacked archive), a file that differs by such
    // edits may as well be a translation of the part before it gained what
    // the file lacks: it is read (it may hold the user's edit), what it lacks
    // of the translation is named as a loss, and it is stamped as the part's
    // saved geometry only where the user says it is (the question, or Save).
    if (IsRegularFile(twin) && !fs::exists(fs::symlink_status(resultstamp::StampOf(twin), ec))) {
        const bool same = resultstamp::Fingerprint(made) == resultstamp::Fingerprint(twin);
        const WrittenWhen when = WhenWritten(twin, cad);
        const TwinComparison compared =
            same || when == WrittenWhen::Before ? TwinComparison{} : CompareWithTranslation(twin, made, m_geometryUnits);
        const bool edited = compared.geometry == TwinGeometry::Edited;
        bool confirmed = same || (edited && when == WrittenWhen::After);
        const TwinDifferences differences = edited ? DifferencesOf(compared, twin, cad) : TwinDifferences();
        if (edited && !confirmed) {
            std::string listed;
            for (const auto* lines : {&differences.losses, &differences.notes})
                for (const std::string& line : *lines) listed += "\n" + line;
            const std::string question = FormatDocMessage(kMsgTwinSavedGeometry, twin.string().c_str(),
                                                          cad.filename().string().c_str(), listed.c_str());
            confirmed = m_ui && m_ui->MessageBox(question, DocumentUi::kWarning | DocumentUi::kYesNo) == DocumentUi::kYes;
        }
        if (same || edited) {
            source.origin = GeometryOrigin::Twin;
            source.read = twin;
            source.savedGeometry = !same;
            if (!confirmed) {
                source.losses = differences.losses;
                for (const std::string& note : differences.notes)
                    source.note += (source.note.empty() ? "" : "\n") + note;
                return 0;
            }
            StampTwinFor(source, twin);
            // The user who just said so is not told again.
            if (!same && when == WrittenWhen::After)
                source.note = FormatDocMessage(kMsgEarlierTwinTaken, twin.string().c_str(),
                                               cad.filename().string().c_str());
            return 0;
        }
        if (compared.geometry == TwinGeometry::Unedited) {
            translationstamp::Stamp earlier;
            earlier.holds = translationstamp::Stamp::Holds::EarlierTranslation;
            earlier.source = cad.filename().string();
            earlier.sourcePrint = source.cadPrint;
            earlier.counts = source.translatorCounts;
            translationstamp::Write(twin, earlier);
            source.note = FormatDocMessage(kMsgEarlierTranslationKept, twin.string().c_str());
            return 0;
        }
    }
    // The translation goes beside the part where no file of the user's stands:
    // nothing there, or this program's translation of another file or of the
    // file as it was. A file the user wrote or changed there stays.
    const bool free = !fs::exists(fs::symlink_status(twin, ec));
    const bool ours = stamp && stamp->holds == translationstamp::Stamp::Holds::Translation;
    // A run whose project another run took over meanwhile writes nothing beside it (said).
    if ((free || ours) && ProjectStillHeld() != 0) {
        work.reset();
        return 1;
    }
    if (free || ours) {
        fs::rename(made, twin, ec);
        if (!ec) {
            source.origin = GeometryOrigin::Twin;
            source.read = twin;
            StampTwinFor(source, twin);
            return 0;
        }
        source.read = made;
    } else if (!earlierTranslation) {
        const bool savedForThisFile = stamp && stamp->holds == translationstamp::Stamp::Holds::SavedGeometry &&
                                      stamp->source == cad.filename().string();
        source.note = FormatDocMessage(savedForThisFile ? kMsgTwinSavedEarlier : kMsgTwinNotTranslation,
                                       twin.string().c_str());
    }
    return 0;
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

void CDrevantoDoc::StampTwinFor(const GeometryFile& source, const fs::path& twin)
{
    translationstamp::Stamp stamp;
    stamp.holds = source.savedGeometry ? translationstamp::Stamp::Holds::SavedGeometry
                                       : translationstamp::Stamp::Holds::Translation;
    stamp.source = source.cad.filename().string();
    stamp.sourcePrint = source.cadPrint;
    stamp.counts = source.translatorCounts;
    translationstamp::Write(twin, stamp);
}

WorkFolder* CDrevantoDoc::NewMesherWork()
{
    DeleteMesherScratchFiles();
    auto work = std::make_unique<WorkFolder>(m_folder, m_stem.empty() ? std::string("part") : m_stem, "mesh");
    if (!work->Made()) {
        const std::string folder = m_folder.empty() ? std::string(".") : m_folder.string();
        if (m_ui)
            m_ui->MessageBox(ShellString(kMsgGeometryUnwritable.id) + "\n" +
                                 FormatDocMessage(kMsgFolderUnwritableMesh, folder.c_str(), work->Reason().c_str()),
                             DocumentUi::kError);
        return nullptr;
    }
    m_mesherWork = std::move(work);
    return m_mesherWork.get();
}

fs::path CDrevantoDoc::MesherGeometryPath() const
{
    return m_mesherWork ? m_mesherWork->Path() / "velt.lin" : fs::path();
}

fs::path CDrevantoDoc::MesherMessageFile() const
{
    return m_mesherWork ? m_mesherWork->Path() / "velt.msg" : fs::path();
}

int CDrevantoDoc::SaveEditedGeometry()
{
    const SurfaceModel* geometry = m_meshedGeometry ? m_meshedGeometry.get()
                                   : m_partModel    ? m_partModel->m_geometry
                                                    : nullptr;
    if (!geometry) return 0;
    // The hand-over starts the mesher's run: its work folder is made here.
    if (!m_mesherWork && !NewMesherWork()) return 1;
    if (write_lin_file(MesherGeometryPath(), m_geometryUnits, 1, geometry) != 0) {
        ShowDocMessage(*this, kMsgGeometryUnwritable);
        DeleteMesherScratchFiles();
        return 1;
    }
    return 0;
}

void CDrevantoDoc::KeepMesherMessages()
{
    std::ifstream messages(MesherMessageFile(), std::ios::binary);
    std::ostringstream text;
    text << messages.rdbuf();
    m_lastMesherMessages = messages ? text.str() : std::string();
}

int CDrevantoDoc::ReadMesherOutput()
{
    if (!m_partModel) return 1;
    KeepMesherMessages();
    try {
        if (!m_mesherWork) return 1;
        std::unique_ptr<DisplayMesh> read = ReadMeshFile(m_mesherWork->Path() / "velt.dat", m_geometryUnits);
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
        NoteMeshCheckFindings();
        TakeNewMesh();
    } catch (const std::bad_alloc&) {
        ShowDocMessage(*this, kMsgNoMemory);
        return 1;
    }
    m_state[kMeshPresent] = 1;
    PrepareMeshedModel();
    UpdateMeshDisplay();
    TakeUnstampedProjectOfMesh();
    // Before the part is solved, the user learns what its mesh lacks, and what
    // the mesher read otherwise than it was given.
    ShowGeometryLosses(m_openLosses, DocumentUi::kWarning);
    ShowMesherNotes();
    return 0;
}

void CDrevantoDoc::TakeNewMesh()
{
    PartModel& model = *m_partModel;
    RebuildPartFromMesh();
    if (QZVMaterial* material = model.GetMaterial(0)) model.GetFePart()->SetMaterial(material);
    UnloadFormingResults();
    InvalidateResults();
    // The deck holds the mesh: a new one is a change of the project's set-up.
    MarkDeckEdited();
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
    if (!m_mesherWork) return;
    // The folder stays while its message file is named to the user, also after the program ends.
    if (keepMessages) {
        m_mesherWork->Keep();
        return;
    }
    m_mesherWork->Remove();
    m_mesherWork.reset();
}
