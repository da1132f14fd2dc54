/*
 * Sets up and tears down the project document, names its files and resets its per-model state. The
 * constructor reads settings and the destructor writes settings back. SetProjectFileNames derives
 * the project's paths from one model path, once ProjectNamesTooLongText has found no name too
 * long. ResetModelState clears what belonged to the previous part but leaves the paths alone. The
 * last methods keep the prompt texts and pass prompts, view updates and messages to the
 * DocumentUi, which may be null.
 */
#include "CDrevantoDoc.h"

#include "DisplaySettings.h"

#include "DisplayMesh.h"
#include "DocMessages.h"
#include "DocumentUi.h"
#include "FileKinds.h"
#include "SceneRenderer.h"
#include "PartModel.h"
#include "ProjectFileNames.h"
#include "ProjectLock.h"
#include "QZVFLDData.h"
#include "ReportData.h"
#include "ShellStrings.h"
#include "SmoothingPreviewSettings.h"
#include "SurfaceModel.h"

#include <unistd.h>

namespace fs = std::filesystem;

CDrevantoDoc::CDrevantoDoc(const ProgramPaths& paths, DocumentUi* ui, PictureSource* pictures)
    : m_displaySettings(std::make_unique<DisplaySettings>()), m_paths(paths), m_ui(ui), m_pictures(pictures)
{
    ReadOptionFile();
    ReadSmoothingOptions();
    ReadSmoothingPreview();
    ReadMeshRepairFile();
    ReadUnitsFile();
    // A copy of the folder would go stale: the application's is the one.
    m_paths.materialDatabaseFolder.clear();
    // Both flag arrays start zeroed, so these two are raised by hand: no springback result or
    // section page has been computed yet. ResetModelState raises the same pair after its own
    // clearing.
    m_state[kSpringbackOutdated] = 1;
    m_state[kSectionPagesOutdated] = 1;
}

CDrevantoDoc::~CDrevantoDoc()
{
    // Each step runs whatever the one before it did; nothing leaves the destructor.
    auto step = [](auto&& f) {
        // An exception leaving a destructor ends the program through std::terminate, and the
        // settings files still to come would stay unwritten.
        try {
            f();
        } catch (...) {
        }
    };
    m_materialName.clear();
    ClearFldData();
    step([&] { WriteResultRange(); });
    step([&] {
        m_reportData.reset();
        m_meshBackup.reset();
        m_geometryBackup.reset();
        m_meshedGeometry.reset();
        m_partModel.reset();
        m_renderer.reset();
    });
    // These pointers own nothing; the entities and lines they may point to went with the part
    // model above.
    m_activeEntity = nullptr;
    m_activeSectionLine = nullptr;
    m_spare44 = 0;
    step([&] { WriteOptionFile(); });
    step([&] { WriteSmoothingOptions(); });
    step([&] { WriteSmoothingPreview(); });
    step([&] { WriteMeshGenerationFile(); });
    step([&] { WriteMeshRepairFile(); });
    m_closing = 1;
}

namespace {

// The longest name the file system takes in the folder ("" the current one).
std::size_t NameLimit(const std::string& folder)
{
    // pathconf gives -1 both on an error, such as a folder that does not exist, and where the
    // system sets no limit; 255 is used for both.
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

constexpr bool SameSlot(CDrevantoDoc::RunFile file, projectfiles::RunSlot slot)
{
    return static_cast<int>(file) == static_cast<int>(slot);
}

}  // namespace

// SetProjectFileNames uses the table's slot directly as an index into m_runFiles, so an enum
// reordered on one side alone would store paths under the wrong run file.
static_assert(SameSlot(CDrevantoDoc::kRunFileCount, projectfiles::kRunSlotCount) &&
                  SameSlot(CDrevantoDoc::kJad, projectfiles::kJadSlot) &&
                  SameSlot(CDrevantoDoc::kSum, projectfiles::kSumSlot) &&
                  SameSlot(CDrevantoDoc::kZvo, projectfiles::kZvoSlot) &&
                  SameSlot(CDrevantoDoc::kSpi, projectfiles::kSpiSlot) &&
                  SameSlot(CDrevantoDoc::kSpo, projectfiles::kSpoSlot) &&
                  SameSlot(CDrevantoDoc::kBinderZvi, projectfiles::kBinderZviSlot) &&
                  SameSlot(CDrevantoDoc::kBinderJad, projectfiles::kBinderJadSlot) &&
                  SameSlot(CDrevantoDoc::kBinderSum, projectfiles::kBinderSumSlot) &&
                  SameSlot(CDrevantoDoc::kBinderZvo, projectfiles::kBinderZvoSlot),
              "the run files in the order of the table's slots");

std::string CDrevantoDoc::ProjectNamesTooLongText(const fs::path& modelPath)
{
    const fs::path parent = modelPath.parent_path();
    const std::string folder = parent.empty() ? std::string() : parent.string() + "/";
    const std::string stem = modelPath.stem().string();
    // One name past the file system's limit: the project's files would be
    // written in part and its run fail halfway (the report, a work folder).
    const std::string longest = projectfiles::LongestName(stem);
    const std::size_t limit = NameLimit(folder);
    if (longest.size() > limit) {
        // What the longest name adds to the stem. With a limit of 255, a stem of 240 and a longest
        // name of 270, it is 30 and the message offers a stem of 225. Where it reaches the limit,
        // 0 is given, as the unsigned difference would wrap.
        const std::size_t over = longest.size() - stem.size();
        return FormatDocMessage(kMsgProjectNameTooLong, longest.c_str(), static_cast<int>(longest.size()),
                                static_cast<int>(limit), static_cast<int>(limit > over ? limit - over : 0));
    }
    const std::string kept = projectfiles::LongestKeptPath(folder, stem);
    // Lengths count bytes, and a path of exactly kMaxPath still passes. The work LIN file is
    // measured separately because its name does not contain the stem.
    if (kept.size() > kMaxPath || folder.size() + ShellString(kStrWorkLin).size() > kMaxPath)
        return FormatDocMessage(kMsgProjectPathTooLong, fs::path(kept).filename().string().c_str(),
                                static_cast<int>(kept.size()), static_cast<int>(kMaxPath));
    return std::string();
}

int CDrevantoDoc::SetProjectFileNames(const fs::path& modelPath)
{
    // Tested before the first assignment, so a refusal leaves the names and paths as they were.
    if (!ProjectNamesTooLongText(modelPath).empty()) return 1;
    const fs::path parent = modelPath.parent_path();
    const std::string folder = parent.empty() ? std::string() : parent.string() + "/";
    const std::string stem = modelPath.stem().string();
    const std::string base = folder + stem;
    m_folder = folder;
    m_stem = stem;
    // A LIN file or deck opened is the project's own under its own name, its
    // extension in whatever case ("PART.LIN"): the name made from the stem missed it.
    const int kind = file_kind_from_extension(modelPath.string());
    // For "/a/PART.LIN" the base is "/a/PART": the deck and run files get it plus their table
    // ending, while m_linPath keeps the path as opened.
    auto named = [&](std::string_view ending) { return fs::path(base + std::string(ending)); };
    for (const projectfiles::ProjectName& name : projectfiles::kProjectNames) {
        if (name.slot != projectfiles::kNoSlot) m_runFiles[static_cast<std::size_t>(name.slot)] = named(name.ending);
        if (name.group == projectfiles::Group::Deck)
            m_deckPath = kind == FILE_KIND_DECK ? modelPath : named(name.ending);
        else if (name.group == projectfiles::Group::Geometry)
            m_linPath = kind == FILE_KIND_LIN ? modelPath : named(name.ending);
        else if (name.group == projectfiles::Group::BinderGeometry)
            m_binderLinPath = named(name.ending);
    }
    // The same file for every project in the folder, as no stem goes into it.
    m_workLinPath = folder + ShellString(kStrWorkLin);
    return 0;
}

int CDrevantoDoc::NameProjectAs(const fs::path& path)
{
    // On a refusal the document keeps its old path name too, so name and project files stay in
    // step.
    if (const int named = SetProjectFileNames(path)) return named;
    m_pathName = path.string();
    return 0;
}

void CDrevantoDoc::ResetModelState()
{
    // The one state flag that outlives the reset; fill(0) would clear it with the others.
    const unsigned char geometryLoaded = m_state[kGeometryLoaded];
    m_state.fill(0);
    m_state[kSpringbackOutdated] = 1;
    m_state[kSectionPagesOutdated] = 1;
    m_state[kGeometryLoaded] = geometryLoaded;
    m_docFlags[kMaterialDatabaseEdited] = 0;
    m_docFlags[kHolesFound] = 0;
    m_docFlags[kHolesChosen] = 0;
    m_docFlags[kModelReset] = 1;
    m_appliedMeshOffset = 0.0f;
    // Goes together with dropping the mesh and geometry copies below: an undo kind left standing
    // would name a copy that no longer exists.
    m_undoKind = 0;
    m_materialThickness = 0.0f;
    m_measuredThickness = -1.0f;
    m_materialName.clear();
    m_springbackScale = -1.0f;
    m_spareInts = {0, 0};
    m_activeEntity = nullptr;
    m_activeSectionLine = nullptr;
    m_spare44 = 0;
    m_pickMode = 5;
    m_conditionSelectors = {0, 0};
    m_sectionLineSide = 0;
    m_springbackPanelState = 0;
    m_springbackPickMode = 3;
    m_springbackPanelFlag = 0;
    // These belong to the part model that is replaced.
    m_reportData.reset();
    m_loadedCautions.clear();
    m_meshBackup.reset();
    m_geometryBackup.reset();
    m_geometryState = FileVersionState();
    m_deckState = FileVersionState();
    m_meshedGeometry.reset();
    ClearFldData();
}

void CDrevantoDoc::SetStatusText(const std::string& text, int pane)
{
    // Kept even without a user interface, so StatusText can still answer. Any pane other than 0
    // lands in the second slot.
    m_statusTexts[pane == 0 ? 0 : 1] = text;
    if (m_ui)
        m_ui->SetPromptText(pane, text);
}

void CDrevantoDoc::SetStatusTextId(int stringId, int pane)
{
    const std::string text = ShellString(stringId);
    // An id without text leaves the pane as it is; emptying it takes ClearStatusText.
    if (!text.empty())
        SetStatusText(text, pane);
}

void CDrevantoDoc::ClearStatusText()
{
    SetStatusText(std::string(), 0);
    SetStatusText(std::string(), 1);
}

void CDrevantoDoc::UpdateAllViews(long hint)
{
    if (m_ui)
        m_ui->UpdateAllViews(hint);
}

int CDrevantoDoc::ShowMessage(int stringId, int style)
{
    // Without a user interface nobody is asked and the answer is kOk, so a headless caller
    // continues as if the message had been confirmed.
    return m_ui ? m_ui->MessageBox(ShellString(stringId), style) : DocumentUi::kOk;
}
