// Opening a model by its file type: surface geometry through LIN files,
// NASTRAN meshes and project decks read directly.
#include "CDrevantoDoc.h"

#include "DisplaySettings.h"

#include "BasicMesh.h"
#include "DisplayMesh.h"
#include "DocMessages.h"
#include "FileKinds.h"
#include "IgesUnits.h"
#include "KernelAdapters.h"
#include "LinGeometry.h"
#include "PartModel.h"
#include "PartPieces.h"
#include "QZVFEModel.h"
#include "QZVFileErrorReport.h"
#include "QZVMaterial.h"
#include "QZVNastranMeshReader.h"
#include "SceneRenderer.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "QZVZviReader.h"
#include "QZVZvoReader.h"
#include "ResultStamp.h"
#include "Registry.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceModel.h"
#include "WorkFolder.h"

#include <array>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Input kind of the document for a detector kind; -1 for the kinds refused.
int InputKindOf(const fs::path& path)
{
    switch (file_kind_from_extension(path.string())) {
    case FILE_KIND_IGES: return CDrevantoDoc::kInputIges;
    case FILE_KIND_LIN: return CDrevantoDoc::kInputLin;
    case FILE_KIND_VDAFS: return CDrevantoDoc::kInputVda;
    case FILE_KIND_STEP: return CDrevantoDoc::kInputStep;
    case FILE_KIND_NASTRAN: return CDrevantoDoc::kInputNastran;
    case FILE_KIND_DECK: return CDrevantoDoc::kInputDeck;
    default: return -1;
    }
}

// The unit of an IGES unit flag number other than inches and millimetres, as
// the open names it ("in Metern").
const char* UnitNamed(int code)
{
    switch (code) {
    case 4: return "in Fuß";
    case 5: return "in Meilen";
    case 6: return "in Metern";
    case 7: return "in Kilometern";
    case 8: return "in Tausendstel Zoll";
    case 9: return "in Mikrometern";
    case 10: return "in Zentimetern";
    case 11: return "in Millionstel Zoll";
    default: return "in einer anderen Einheit";
    }
}

bool IsRegularFile(const fs::path& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool IsReadable(const fs::path& path) { return IsRegularFile(path) && file_is_readable(path.c_str()); }

// Lines holding "SURF", counted up to two.
int CountSurfaceRecords(std::FILE* file)
{
    char line[128];
    int count = 0;
    while (count < 2 && std::fgets(line, sizeof line, file))
        if (std::string(line).find("SURF") != std::string::npos) ++count;
    return count;
}

// Node and element counts of a deck's control block; false when it cannot be read.
bool DeckCounts(const fs::path& deck, int& nodes, int& elements)
{
    try {
        QZVZviReader reader;
        reader.ReadControl(deck);
        nodes = reader.GetControl().NodeCount();
        elements = reader.GetControl().ElementCount();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The name the document shows for a project's first material: a material of
// a thickness but no name is "no description". Its record keeps the deck's
// names, so that the deck written again is the deck read and the results
// solved from it stay with it.
std::string ShownMaterialName(const QZVMaterial* material)
{
    if (!material) return std::string();
    std::string name = material->m_name.GetData();
    if (name.empty() && static_cast<float>(material->m_thickness) != 0.0f) name = "no description";
    return name;
}

}  // namespace

int CDrevantoDoc::CheckLinFile(const fs::path& path)
{
    std::FILE* file = IsRegularFile(path) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!file) return 3;
    const int count = CountSurfaceRecords(file);
    std::fclose(file);
    return count;
}

int CDrevantoDoc::OpenModel(const fs::path& givenPath)
{
    // Every project path is absolute from here on: the child programs run in
    // folders of their own, where a path relative to the program's would miss.
    std::error_code absoluteError;
    fs::path path = fs::absolute(givenPath, absoluteError);
    path = absoluteError ? givenPath : path.lexically_normal();
    // A refused open leaves the prompt bar showing what it showed of the model
    // still open (the blank's figures); the losses and notes are the open's,
    // which say why it was refused.
    const std::array<std::string, 2> shown = m_statusTexts;
    const auto refused = [&] {
        SetStatusText(shown[0], 0);
        SetStatusText(shown[1], 1);
        return 1;
    };
    ClearStatusText();
    m_geometryLosses.clear();
    m_geometryNotes.clear();
    m_mesherReasonLines.clear();
    m_translatorReasonLines.clear();
    m_mesherNotes.clear();
    m_notMeshedLine = static_cast<std::size_t>(-1);
    m_openLosses = 0;
    m_hiddenSurfaces = m_surfacesFound = 0;
    if (!IsRegularFile(path)) {
        // Named, and why it is none: the old box named neither the path nor a folder.
        std::error_code ec;
        const fs::file_type type = fs::status(path, ec).type();
        const DocMessage& why = type == fs::file_type::not_found || type == fs::file_type::none ? kMsgNoSuchFile
                                : type == fs::file_type::directory                              ? kMsgIsFolder
                                                                                                : kMsgNotAFile;
        if (m_ui) m_ui->MessageBox(FormatDocMessage(why, path.string().c_str()), DocumentUi::kError);
        return refused();
    }
    const int kind = InputKindOf(path);
    if (kind < 0) {
        ShowDocMessage(*this, kMsgUnknownFileType);
        return refused();
    }
    // A failed open leaves the old model under its own names, so that a later
    // Save cannot write it over the files of the model that did not open.
    const ProjectState saved = SaveProjectState();
    // The part as the run takes it, before a byte of it is read: a revision
    // written meanwhile is told at the run's end.
    const std::string partPrint = kind == kInputDeck ? std::string() : resultstamp::Fingerprint(path);
    m_ownDeckPrint.clear();
    m_inputKind = kind;
    ReloadUnitsFile();
    ReadMeshGenerationFile();
    m_checkCounts = MeshCheckCounts();
    const int failed = kind == kInputDeck || kind == kInputNastran ? OpenMeshOrDeck(path) : OpenGeometry(path);
    if (failed) {
        RestoreProjectState(saved);
        return refused();
    }
    m_openedPath = path;
    m_partAsOpened = kind == kInputDeck ? fs::path() : path;
    m_partPrint = partPrint;
    // A deck opened is written again for the model it was written from.
    m_deckModel = path;
    if (m_inputKind == kInputDeck) {
        fs::path origin = resultstamp::DeckModel(m_deckPath);
        if (origin.empty()) origin = resultstamp::ModelOf(m_deckPath, m_runFiles[kZvo]);
        if (!origin.empty()) m_deckModel = origin;
    }
    ComputeViewExtents();
    m_renderer.reset();
    RebuildConditionTopology();
    const QZVProcessEntityList* entities = m_partModel->m_entities;
    m_state[kWeldedBlanks] = entities && entities->Count(QZV_ENTITY_WELDED_BLANK) > 0 ? 1 : 0;
    if (m_inputKind == kInputDeck) {
        const QZVMaterial* first = m_partModel->GetMaterial(0);
        m_materialThickness = first ? static_cast<float>(first->m_thickness) : 0.0f;
        m_materialName = ShownMaterialName(first);
    }
    m_unitIndex = m_units - 1;
    UpdateAllViews(0);
    DeleteMesherScratchFiles();
    // What runs of the project left behind in work folders goes; a project of
    // an earlier version is taken as it stands.
    WorkFolder::ClearLeftBehind(m_folder, m_stem);
    TakeEarlierProject();
    // What was read is what the files hold (the set-up made while reading it is the deck's).
    m_deckState.MatchFile();
    return 0;
}

CDrevantoDoc::ProjectState CDrevantoDoc::SaveProjectState() const
{
    ProjectState s;
    s.inputKind = m_inputKind;
    s.geometryUnits = m_geometryUnits;
    s.meshUnits = m_meshUnits;
    s.repairOnLoad = m_repairOnLoad;
    s.linPath = m_linPath;
    s.workLinPath = m_workLinPath;
    s.deckPath = m_deckPath;
    s.folder = m_folder;
    s.binderLinPath = m_binderLinPath;
    s.stem = m_stem;
    s.ownDeckPrint = m_ownDeckPrint;
    s.runFiles = m_runFiles;
    return s;
}

void CDrevantoDoc::RestoreProjectState(const ProjectState& s)
{
    m_inputKind = s.inputKind;
    m_geometryUnits = s.geometryUnits;
    m_meshUnits = s.meshUnits;
    m_repairOnLoad = s.repairOnLoad;
    m_linPath = s.linPath;
    m_workLinPath = s.workLinPath;
    m_deckPath = s.deckPath;
    m_folder = s.folder;
    m_binderLinPath = s.binderLinPath;
    m_stem = s.stem;
    m_ownDeckPrint = s.ownDeckPrint;
    m_runFiles = s.runFiles;
}

void CDrevantoDoc::InstallModel(std::unique_ptr<PartModel> model)
{
    m_partModel = std::move(model);
    m_resultOutdated = {};
    m_geometryArea = 0.0;
    // A mesh is shown as wireframe, surface geometry without a mesh as itself.
    m_displaySettings = std::make_unique<DisplaySettings>();
    if (m_partModel && m_partModel->m_mesh)
        m_displaySettings->displayStyle = kStyleWireframe;
    else if (m_partModel && m_partModel->m_geometry)
        m_displaySettings->geometryDisplay = 1;
    ResetModelState();
}

void CDrevantoDoc::RebuildConditionTopology()
{
    PartModel& model = *m_partModel;
    if (model.m_conditionLines.empty()) return;
    model.RetraceConditionLines();
    model.MoveFreeLinesToSectionLines();
    model.RebuildEntityDisplays();
}

int CDrevantoDoc::OpenGeometry(const fs::path& path)
{
    int kind = InputKindOf(path);
    if (kind != kInputIges && kind != kInputLin && kind != kInputVda && kind != kInputStep) {
        ShowDocMessage(*this, kMsgUnknownFileType);
        return 1;
    }
    SetStatusText(ShellString(kMsgLoadingGeometry.id), 0);
    if (SetProjectFileNames(path) != 0) {
        if (m_ui)
            m_ui->MessageBox(ShellString(kMsgCannotOpenFile.id) + "\n" + ProjectNamesTooLongText(path),
                             DocumentUi::kError);
        ClearStatusText();
        return 1;
    }
    m_geometryUnits = m_units;
    auto fail = [this](const DocMessage* m) {
        if (m) ShowDocMessage(*this, *m);
        ClearStatusText();
        return 1;
    };
    auto askUnits = [this] {
        int index = m_units - 1;
        if (m_ui) m_ui->RunUnitsDialog(index);
        return index == 0 ? 1 : 2;
    };
    // The IGES file's own unit; the user gives it when the file does not. A
    // flag and a name that disagree on inches are read as the one that is not
    // the default (IgesUnitsRead), and the note says so. A file drawn in
    // another unit than inches or millimetres (metres, ...) is refused with its
    // unit named: the translation takes its numbers as they stand, and a plate
    // of 0.2 x 0.1 m came out as 0.2 x 0.1 mm with nothing said.
    auto takeIgesUnits = [&](const fs::path& iges) {
        const IgesUnitsRead read = iges_read_units(iges);
        if (read.code != 0 && read.code != 1 && read.code != 2) {
            if (m_ui)
                m_ui->MessageBox(FormatDocMessage(kMsgIgesUnitNotRead, UnitNamed(read.code), read.code),
                                 DocumentUi::kError);
            return false;
        }
        m_geometryUnits = read.units;
        if (read.flagAgainstName)
            m_geometryNotes.push_back(FormatDocMessage(kMsgIgesUnitsDisagree, read.flag, read.name.c_str()));
        if (m_geometryUnits != 1 && m_geometryUnits != 2) {
            ShowDocMessage(*this, kMsgUnitsUnreadable);
            m_geometryUnits = askUnits();
        }
        return true;
    };
    if (kind == kInputIges) {
        if (!takeIgesUnits(path)) return fail(nullptr);
    }
    else if (kind == kInputLin)
        m_geometryUnits = askUnits();
    else
        m_geometryUnits = 2;

    // The geometry as a LIN file: the file opened, or the CAD file's translation.
    GeometryFile source;
    std::unique_ptr<WorkFolder> translation;  // holds a translation read from a folder of its own
    if (kind == kInputLin) {
        source.origin = GeometryOrigin::LinFile;
        source.read = m_linPath;
    } else {
        if (TranslateBeside(path, kind, source, translation, takeIgesUnits) != 0) return fail(nullptr);
        // What the translation left out, named on every open; the user's file beside that was not read.
        std::string lost;
        for (const std::string& line : source.translatorCounts) lost += line + "\n";
        NoteTranslatorLosses(lost);
        m_geometryLosses.insert(m_geometryLosses.end(), source.losses.begin(), source.losses.end());
        m_openLosses = m_geometryLosses.size();
        if (!source.note.empty()) m_geometryNotes.push_back(source.note);
    }

    const int surfaces = CheckLinFile(source.read);
    if (surfaces == 0) return fail(&kMsgNoSurfaces);
    if (surfaces == 3) return fail(&kMsgConversionFailed);

    // The hidden surfaces of a LIN file opened as such (a translation's stand in its console).
    if (source.origin == GeometryOrigin::LinFile) NoteHiddenSurfaces(source.read);
    auto geometry = std::make_unique<SurfaceModel>();
    std::string error;
    LinReadReport read;
    if (read_lin_file(source.read, 1, m_geometryUnits, geometry.get(), &error, &read) != 0) {
        // Hidden surfaces belong to the blank outline, which is not read: say so.
        if (AllSurfacesHidden()) {
            ShowGeometryLosses(0, DocumentUi::kError);
            ShowGeometryNotes();
            return fail(nullptr);
        }
        // Why, in the reader's words, with the surfaces it refused.
        std::string text = ShellString(kMsgGeometryUnreadable.id) + "\n" + error;
        for (const std::string& loss : read.losses) text += "\n" + loss;
        if (m_ui) m_ui->MessageBox(text, DocumentUi::kError);
        return fail(nullptr);
    }
    NoteLinReading(read);
    source.lacks = WhatTheModelLacks(read);
    // A CAD file's translation is prepared for meshing at every open, the same
    // way, and stays beside the part as the translator wrote it: prepared
    // geometry prepared once more at the next open came out otherwise, and the
    // same file gave another mesh. Geometry the user saved is taken as saved.
    if (source.origin != GeometryOrigin::LinFile && !source.savedGeometry)
        ProcessSurfaceBoundaries(geometry.get(), 4);

    auto model = std::make_unique<PartModel>();
    model->m_geometry = geometry.release();
    InstallModel(std::move(model));
    // What the project's LIN file is to this model: read by it (the file opened,
    // the CAD file's translation beside it) or the user's (a translation apart).
    m_geometryFile = source;
    m_ownLinPrint = source.origin == GeometryOrigin::TranslationApart ? std::string()
                                                                       : resultstamp::Fingerprint(m_linPath);
    m_state[kGeometryLoaded] = 1;
    NoteGeometryArea();
    const SurfaceModel& geometryModel = *m_partModel->m_geometry;
    if (geometryModel.surfaceCount > 0) {
        int sizeType = 0;
        if (!ReadRegistryInt(".Default\\SOFTWARE\\QZV\\Drevanto\\MESHSIZE TYPE", "MeshSizeType", &sizeType,
                             RegistryRoot::Users))
            sizeType = 0;
        m_partModel->EstimateElementSizes(sizeType);
    }
    InvalidateResults();
    ClearStatusText();
    ShowGeometryLosses(0, DocumentUi::kWarning);
    ShowGeometryNotes();
    return 0;
}

int CDrevantoDoc::OpenMeshOrDeck(const fs::path& path)
{
    const int kind = InputKindOf(path);
    if (kind != kInputDeck && kind != kInputNastran) {
        ShowDocMessage(*this, kMsgUnknownFileType);
        return 1;
    }
    SetStatusText(ShellString(kMsgLoadingMesh.id), 0);
    if (SetProjectFileNames(path) != 0) {
        if (m_ui)
            m_ui->MessageBox(ShellString(kMsgCannotOpenFile.id) + "\n" + ProjectNamesTooLongText(path),
                             DocumentUi::kError);
        ClearStatusText();
        return 1;
    }
    auto model = std::make_unique<PartModel>();
    // What the read finds of the project's decks and results on disk.
    std::array<bool, kOutdatedCount> outdated;
    outdated.fill(true);
    if (kind == kInputNastran) {
        m_repairOnLoad = 1;
        int index = m_units - 1;
        if (m_ui) m_ui->RunUnitsDialog(index);
        m_meshUnits = index == 0 ? 1 : 2;
        if (ReadNastranMesh(path, m_meshUnits, *model) != 0) {
            ClearStatusText();
            return 1;
        }
    } else {
        if (ReadProjectDeck(path, *model) != 0) {
            ClearStatusText();
            return 1;
        }
        // The deck on disk is the part as read.
        outdated[kFormingDeckOutdated] = false;
        m_ownDeckPrint = resultstamp::Fingerprint(m_deckPath);
        // The binder the deck asks for, from its binder deck; its results hold
        // when the binder result belongs to that deck.
        const fs::path& binderDeck = m_runFiles[kBinderZvi];
        if (model->m_hasBinder && IsRegularFile(binderDeck)) {
            if (ReadBinderDeck(binderDeck, *model) == 0) {
                outdated[kBinderDeckOutdated] = false;
                outdated[kBinderResultsOutdated] = !ResultMatchesDeck(binderDeck, m_runFiles[kBinderZvo]);
            } else {
                model->m_hasBinder = false;
            }
        }
        const fs::path& spi = m_runFiles[kSpi];
        if (IsRegularFile(spi) && DecksMatch(m_deckPath, spi) && ReadSpringbackDeck(spi, *model) == 0) {
            outdated[kSpringbackDeckOutdated] = false;
            outdated[kSpringbackResultsOutdated] = !ResultMatchesDeck(spi, m_runFiles[kSpo]);
        }
        const fs::path& zvo = m_runFiles[kZvo];
        outdated[kFormingResultsOutdated] = !(IsRegularFile(zvo) && ResultMatchesDeck(m_deckPath, zvo));
        // Results of a part of separate pieces (solved before such parts were
        // refused) have blanks that may lie over each other: not current, so
        // the result commands go to the solve, which names the pieces.
        if (PartPieces(*model->GetFePart()).size() > 1) outdated[kFormingResultsOutdated] = true;
    }
    const float thickness = m_materialThickness;
    const std::string name = m_materialName;
    InstallModel(std::move(model));
    m_geometryFile = GeometryFile();
    m_ownLinPrint.clear();
    m_resultOutdated = outdated;
    m_materialThickness = thickness;
    m_materialName = name;
    m_state[kBinderResultsCurrent] = outdated[kBinderResultsOutdated] ? 0 : 1;
    m_state[kFormingResultsCurrent] = outdated[kFormingResultsOutdated] ? 0 : 1;
    if (!outdated[kSpringbackResultsOutdated]) m_state[kSpringbackOutdated] = 0;
    m_state[kMeshCheckedOnLoad] = kind == kInputNastran ? 1 : 0;
    if (!m_partModel->m_runInfo) m_partModel->CreateRunInfo();
    m_partModel->SetRunFileName(m_deckPath.string());
    StoreMeshCounts();
    m_state[kGeometryLoaded] = 0;
    ClearStatusText();
    ShowGeometryLosses(0, DocumentUi::kWarning);
    return 0;
}

int CDrevantoDoc::ReadSpringbackDeck(const fs::path& path, PartModel& model)
{
    m_meshUnits = 1;
    try {
        return model.ReadDeckConditions(path) == 0 ? 0 : 1;
    } catch (const std::exception&) {
        return 1;
    }
}

int CDrevantoDoc::ReadProjectDeck(const fs::path& path, PartModel& model)
{
    m_meshUnits = 1;
    if (!IsReadable(path)) {
        ShowDocMessage(*this, kMsgCannotOpenFile);
        return 1;
    }
    // The reader names the record that broke off or is wrong, with its line.
    const auto malformed = [this](const std::string& reason) {
        if (GetUi())
            GetUi()->MessageBox(ShellString(kMsgDeckMalformed.id) + (reason.empty() ? "" : "\n" + reason),
                                DocumentUi::kError);
        return 1;
    };
    try {
        if (model.LoadDeck(path) != 0) return malformed(model.GetLastError());
        m_state[kDeckConditions] = 0;
        m_checkCounts = MeshCheckCounts();
        QZVMaterial* first = model.GetMaterial(0);
        m_materialThickness = first ? static_cast<float>(first->m_thickness) : 0.0f;
        m_materialName = ShownMaterialName(first);
        if (model.CheckMesh(m_repairSettings, m_checkCounts) != 0) {
            ShowDocMessage(*this, kMsgMeshCheckFailed);
            return 1;
        }
    } catch (const std::bad_alloc&) {
        ShowDocMessage(*this, kMsgNoMemory);
        return 1;
    } catch (const std::exception& e) {
        return malformed(e.what());
    }
    return 0;
}

std::unique_ptr<DisplayMesh> CDrevantoDoc::ReadMeshFile(const fs::path& path, int unitState)
{
    if (!IsReadable(path)) {
        ShowDocMessage(*this, kMsgCannotOpenFile);
        return nullptr;
    }
    int status = 0;
    QZVNastranMeshReader reader(path, unitState, status);
    std::unique_ptr<BasicMesh> basic(status == 0 ? reader.CreateBasicMesh() : nullptr);
    if (!basic) {
        if (GetUi()) {
            // The reader's words below the box's own: the line and what it holds.
            const std::string& reason = reader.GetMessage();
            GetUi()->MessageBox(QZVFileErrorReport(status ? status : QZV_NASTRAN_FORMAT).GetText() +
                                    (reason.empty() ? "" : "\n" + reason),
                                DocumentUi::kError);
        }
        return nullptr;
    }
    return std::make_unique<DisplayMesh>(basic.get());
}

int CDrevantoDoc::ReadNastranMesh(const fs::path& path, int unitState, PartModel& model)
{
    try {
        std::unique_ptr<DisplayMesh> mesh = ReadMeshFile(path, unitState);
        if (!mesh) return 1;
        delete model.m_mesh;
        model.m_mesh = mesh.release();
        if (m_repairOnLoad) {
            std::vector<MeshPiece> dropped;
            if (model.RepairMesh(m_repairSettings, m_checkCounts, dropped) != 0) {
                ShowDocMessage(*this, kMsgRepairFailed);
                return 1;
            }
            NoteDroppedPieces(dropped);
            m_openLosses = m_geometryLosses.size();
        } else if (model.CheckMesh(m_repairSettings, m_checkCounts) != 0) {
            ShowDocMessage(*this, kMsgMeshCheckFailed);
            return 1;
        }
        BuildFEModel(*model.m_mesh, *model.GetFePart());
    } catch (const std::bad_alloc&) {
        ShowDocMessage(*this, kMsgNoMemory);
        return 1;
    }
    model.m_hasBinder = false;
    return 0;
}

bool CDrevantoDoc::ResultMatchesDeck(const fs::path& deck, const fs::path& result)
{
    if (!IsRegularFile(deck) || !IsRegularFile(result)) return false;
    // The deck the result was solved from, where its run said so; else the counts.
    switch (resultstamp::Check(deck, result)) {
    case resultstamp::Verdict::Holds: return true;
    case resultstamp::Verdict::Differs: return false;
    case resultstamp::Verdict::Unknown: break;
    }
    int nodes = 0, elements = 0;
    if (!DeckCounts(deck, nodes, elements)) return false;
    try {
        QZVZvoReader reader;
        reader.ReadDeckControl(result);
        return reader.GetDeckNodeCount() == nodes && reader.GetDeckElementCount() == elements;
    } catch (const std::exception&) {
        return false;
    }
}

bool CDrevantoDoc::DecksMatch(const fs::path& deck, const fs::path& other)
{
    int n1 = 0, e1 = 0, n2 = 0, e2 = 0;
    return IsRegularFile(deck) && IsRegularFile(other) && DeckCounts(deck, n1, e1) && DeckCounts(other, n2, e2) &&
           n1 == n2 && e1 == e2;
}
