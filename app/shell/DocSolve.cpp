// Writing the solver decks and running the forming solver and the springback
// program on them.
#include "CDrevantoDoc.h"

#include "ChildCommandLines.h"
#include "ConditionsAsChosen.h"
#include "DisplayMesh.h"
#include "DocFiles.h"
#include "DocMessages.h"
#include "PartModel.h"
#include "PartPieces.h"
#include "Polyline.h"
#include "PolylineDeckAdapter.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "QZVZviBasicBCWriter.h"
#include "ResultStamp.h"
#include "SolverSummary.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

void DeleteIfExists(const fs::path& path)
{
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) fs::remove(path, ec);
}

// Runs the solver or the springback program and judges the run by its result
// file, by how it ended and by its summary: a run that crashed or stopped on an
// error leaves no result behind. 0 the result stands, 1 failed (said in one box,
// with the solver's own reason from its summary when it gave one) or cancelled
// (said by the run).
int RunAndJudge(CDrevantoDoc& doc, const std::vector<std::string>& argv, CDrevantoDoc::ChildRun run,
                const DocMessage& missing, const fs::path& result, const fs::path& summary)
{
    int exitCode = -1;
    const int ended = doc.RunChildProgram(argv, run, &exitCode);
    if (ended < 0) {
        ShowDocMessage(doc, missing);
        return 1;
    }
    if (ended == 1) return 1;
    const std::string reason = summary.empty() ? std::string() : SolverFailureReason(summary);
    if (ended == 0 && exitCode == 0 && IsNonEmptyFile(result) && reason.empty()) return 0;
    if (reason.empty() || !doc.GetUi())
        ShowDocMessage(doc, kMsgSolveFailed);
    else
        doc.GetUi()->MessageBox(ShellString(kMsgSolveFailed.id) + "\n" + reason, DocumentUi::kError);
    DeleteIfExists(result);
    return 1;
}

// A deck of the part with the chosen entities and lines; the forming deck also
// carries the mesh-generation values. Throws the writer's exceptions.
template <class Writer>
void WriteDeckOf(const PartModel& model, const QZVProcessEntityList* entities, const std::vector<Polyline*>& lines,
                 const fs::path& path, bool meshValues)
{
    PolylineDeckAdapter adapter;
    const std::vector<const QZVObject*> objects(lines.begin(), lines.end());
    Writer writer(model.m_fePart, model.m_materials, entities, objects, model.m_orientationMatrix, &adapter);
    writer.SetAnalysisControl(model.m_analysisControl);
    writer.SetBinderPresent(model.m_hasBinder);
    if (meshValues && model.m_hasMeshParameters) {
        const ZviMeshGeneration& g = model.m_meshParameters;
        writer.SetAnalysisValues(g.state, g.uniform, {g.elementSize, g.maxElementSize, g.chordalRatio, g.uniformSize, g.offset});
    }
    writer.SetBendLines(model.m_bendLines);
    writer.SetMappedPoints(model.m_mappedPoints);
    writer.Write(path);
}

}  // namespace

void CDrevantoDoc::ShowDeckUnwritable()
{
    // The deck writer's own reason follows the message.
    if (m_ui)
        m_ui->MessageBox(ShellString(kMsgDeckUnwritable.id) +
                             (m_deckWriteFailure.empty() ? std::string() : "\n" + m_deckWriteFailure),
                         DocumentUi::kError);
    m_deckWriteFailure.clear();
}

int CDrevantoDoc::WriteFormingDeck()
{
    m_deckWriteFailure.clear();
    if (!m_partModel || !m_partModel->GetMaterial(0)) return 1;
    PartModel& model = *m_partModel;
    if (m_state[kDeckConditions]) {
        model.ApplyMaterials();
        m_state[kDeckConditions] = 0;
    }
    model.PrepareAnalysisControl();
    try {
        // Lines of no entity (section lines too) and the entities the forming
        // deck carries; the springback deck takes the others.
        const std::vector<Polyline*> merged = MergeLineLists(&model.m_conditionLines, &model.m_sectionLines);
        const std::vector<Polyline*> lines = model.CollectFreeLines(&merged);
        const SharedEntityList entities = CopyWritableEntities(model.m_entities);
        model.CollectMaterials();
        WriteDeckOf<QZVZviBasicBCWriter>(model, entities.get(), lines, m_deckPath, true);
    } catch (const std::exception& e) {
        m_deckWriteFailure = e.what();
        return 1;
    }
    return 0;
}

int CDrevantoDoc::WriteSpringbackDeck()
{
    m_deckWriteFailure.clear();
    if (!m_partModel || !m_partModel->GetMaterial(0)) return 1;
    PartModel& model = *m_partModel;
    m_resultOutdated[kSpringbackDeckOutdated] = true;
    m_resultOutdated[kSpringbackResultsOutdated] = true;
    model.PrepareAnalysisControl();
    int failed = 0;
    try {
        const std::vector<Polyline*> merged = MergeLineLists(&model.m_conditionLines, &model.m_sectionLines);
        const std::vector<Polyline*> lines = model.CollectEntityLines(&merged);
        model.CollectMaterials();
        // Trimmed-off elements lose their material for the springback deck only.
        if (model.GetEntities()->IsActive(QZV_ENTITY_TRIM_AREA)) model.ResetEntityMaterials();
        // Written over the old deck in one step.
        WriteDeckOf<QZVZviSpringbackBCWriter>(model, model.GetEntities(), lines, m_runFiles[kSpi], false);
    } catch (const std::exception& e) {
        m_deckWriteFailure = e.what();
        failed = 1;
    }
    model.ApplyMaterials();
    if (failed) return 1;
    // The springback result stays only when it was solved from this very deck.
    if (resultstamp::Check(m_runFiles[kSpi], m_runFiles[kSpo]) == resultstamp::Verdict::Holds) {
        m_resultOutdated[kSpringbackResultsOutdated] = false;
    } else {
        DeleteIfExists(m_runFiles[kSpo]);
        resultstamp::Remove(m_runFiles[kSpo]);
    }
    if (!model.m_feSpringback) model.m_feSpringback = new QZVFEModel(*model.GetFePart());
    if (!model.m_springbackMesh && model.m_mesh) {
        model.m_springbackMesh = new DisplayMesh(*model.m_mesh);
        UpdateSpringbackDisplay();
    }
    m_resultOutdated[kSpringbackDeckOutdated] = false;
    return 0;
}

void CDrevantoDoc::DeleteRunFiles()
{
    for (RunFile f : {kZvo, kErr, kJad, kOut, kSum, kSpo}) DeleteIfExists(m_runFiles[f]);
    for (RunFile f : {kZvo, kSpo}) resultstamp::Remove(m_runFiles[f]);
}

void CDrevantoDoc::DeleteBinderRunFiles()
{
    for (RunFile f : {kBinderZvi, kBinderZvo, kBinderErr, kBinderJad, kBinderOut, kBinderSum})
        DeleteIfExists(m_runFiles[f]);
    resultstamp::Remove(m_runFiles[kBinderZvo]);
}

bool CDrevantoDoc::MayWriteDeck()
{
    std::error_code ec;
    if (!fs::exists(m_deckPath, ec)) return true;
    const std::string onDisk = resultstamp::Fingerprint(m_deckPath);
    if (!m_ownDeckPrint.empty() && onDisk == m_ownDeckPrint) return true;
    // A deck this project wrote for this part (the same job run again, after a
    // failed or cancelled solve, its results deleted, or saved unsolved, also
    // in a folder moved or copied since): the deck's own stamp names the model
    // it was written from, whatever became of its results. A project saved
    // before decks had a stamp: its result's stamp.
    if (resultstamp::IsDeckOf(m_deckPath, m_deckModel, m_runFiles[kZvo])) {
        m_ownDeckPrint = onDisk;
        return true;
    }
    // A deck this document did not read or write: another part's, or changed
    // since. Only the user lets it be replaced; without one it stays.
    std::string question = ShellString(kMsgForeignDeck.id);
    if (const std::size_t at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, m_deckPath.string());
    if (!m_ui || m_ui->MessageBox(question, DocumentUi::kWarning | DocumentUi::kYesNo) != DocumentUi::kYes)
        return false;
    m_ownDeckPrint = onDisk;
    return true;
}

int CDrevantoDoc::WriteDecks()
{
    if (!m_partModel || !m_partModel->GetMaterial(0)) {
        ShowDocMessage(*this, kMsgNoMaterial);
        return 1;
    }
    m_deckKept = !MayWriteDeck();
    if (m_deckKept) return kDeckKept;
    // The deck as it stands and whether its results were taken as current.
    const std::string deckBefore = resultstamp::Fingerprint(m_deckPath);
    const bool resultsHeld = !m_resultOutdated[kFormingResultsOutdated];
    InvalidateResults();
    // Each deck replaces its old file in one step, so a failed write keeps the
    // old deck. The run files of the old deck go once the new one stands,
    // unless they were solved from a deck of the very same content: saving an
    // unchanged part keeps its results.
    if (WriteFormingDeck() != 0) {
        ShowDeckUnwritable();
        return 1;
    }
    m_ownDeckPrint = resultstamp::Fingerprint(m_deckPath);
    // The deck says which model it was written from, so that the project knows
    // it for its own when opened again, with or without results.
    resultstamp::MarkDeck(m_deckPath, m_deckModel);
    m_resultOutdated[kFormingDeckOutdated] = false;
    // A result without a stamp (solved before results had one) that the
    // document took as current stays when the deck came out as it was.
    const resultstamp::Verdict verdict = resultstamp::Check(m_deckPath, m_runFiles[kZvo]);
    const bool unchanged = verdict == resultstamp::Verdict::Unknown && resultsHeld && !deckBefore.empty() &&
                           deckBefore == m_ownDeckPrint && ResultMatchesDeck(m_deckPath, m_runFiles[kZvo]);
    if (unchanged) resultstamp::Write(m_deckPath, m_runFiles[kZvo], m_deckModel);
    if (verdict == resultstamp::Verdict::Holds || unchanged)
        m_resultOutdated[kFormingResultsOutdated] = false;
    else
        DeleteRunFiles();
    if (HasBinderPart()) {
        if (const int code = WriteBinderDeckFile(); code != 0) {
            ShowDeckUnwritable();
            return code;
        }
        m_resultOutdated[kBinderDeckOutdated] = false;
        if (resultstamp::Check(m_runFiles[kBinderZvi], m_runFiles[kBinderZvo]) == resultstamp::Verdict::Holds)
            m_resultOutdated[kBinderResultsOutdated] = false;
    } else {
        // Without a binder the binder files of an earlier one no longer belong to the project.
        DeleteBinderRunFiles();
    }
    if (WriteSpringbackDeck() != 0) {
        ShowDeckUnwritable();
        return 1;
    }
    return 0;
}

void CDrevantoDoc::DeleteSolverWorkFiles(fs::file_time_type runStart)
{
    // The solver's base name is the deck's stem without trailing blanks. The
    // timestamps of new files may lag the clock by a tick: a second's margin.
    std::string stem = m_stem;
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    const std::string prefix = "zz_" + stem + "_";
    const fs::file_time_type since = runStart - std::chrono::seconds(1);
    std::error_code ec;
    const fs::path scratch = GetProgramPaths().scratchFolder;
    for (fs::directory_iterator it(scratch, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code timeError;
        const fs::file_time_type written = it->last_write_time(timeError);
        if (it->path().filename().string().rfind(prefix, 0) == 0 && !timeError && written >= since)
            DeleteIfExists(it->path());
    }
}

void CDrevantoDoc::DeleteSolverScratchFiles(ChildRun run, ChildRunner::Ending ending, fs::file_time_type runStart)
{
    DeleteSolverWorkFiles(runStart);
    // A cancelled springback run takes only its own result with it; the
    // forming results stay.
    if (run == ChildRun::Springback) {
        DeleteIfExists(m_runFiles[kSpo]);
        return;
    }
    DeleteIfExists(m_runFiles[kZvo]);
    resultstamp::Remove(m_runFiles[kZvo]);
    DeleteIfExists(m_runFiles[kJad]);
    DeleteIfExists(m_folder / "kolvex.log");
    DeleteIfExists(m_folder / (m_stem + ".dbg"));
    // The summary of a cancelled run, cut off or complete, is of no result:
    // the report would read its blank size.
    if (ending == ChildRunner::Ending::Cancelled) DeleteIfExists(m_runFiles[kSum]);
}

int CDrevantoDoc::RunSolver()
{
    std::string deck = m_deckPath.string();
    std::string tail = deck.size() >= 3 ? deck.substr(deck.size() - 3) : deck;
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    if (tail != "zvi") {
        ShowDocMessage(*this, kMsgSolverStart);
        return 1;
    }
    // The solver develops one sheet: the blanks of separate pieces could come
    // out on top of each other. Such a part is not solved; its pieces are named.
    if (m_partModel) {
        const std::vector<MeshPiece> pieces = PartPieces(*m_partModel->GetFePart());
        if (pieces.size() > 1) {
            if (m_ui) m_ui->MessageBox(PartInPiecesMessage(pieces, m_units), DocumentUi::kError);
            return kPartInPieces;
        }
    }
    if (!m_partModel || !m_partModel->GetMaterial(0)) {
        ShowDocMessage(*this, kMsgNoMaterial);
        return 602;
    }
    if (CheckConditionsAsChosen(*this) != 0) return kConditionsLeftOut;
    if (WriteDecks() != 0) return 1;
    PartModel& model = *m_partModel;
    if (!model.m_runInfo) model.CreateRunInfo();
    model.SetRunFileName(deck);
    const fs::path scratch = GetProgramPaths().scratchFolder;
    // The solver stops at its first step without its scratch folder.
    std::error_code ec;
    fs::create_directories(scratch, ec);
    const std::vector<std::string> argv = SolverCommandLine(m_solverPath.string(), deck, scratch.string());
    DeleteIfExists(m_runFiles[kZvo]);
    DeleteIfExists(m_runFiles[kJad]);
    resultstamp::Remove(m_runFiles[kZvo]);
    m_resultOutdated[kFormingResultsOutdated] = true;
    if (const int binder = RunBinderPreRun(scratch)) return binder;
    model.ClearPickedGeometry();

    m_state[kFormingResultsLoaded] = 0;
    m_state[kSpringbackResultsLoaded] = 0;
    if (RunAndJudge(*this, argv, ChildRun::Forming, kMsgSolverMissing, m_runFiles[kZvo], m_runFiles[kSum]) != 0)
        return 1;
    // A run that solved no step leaves the start of the development, which is
    // no developed blank: it is not taken as the result. A punch force that
    // could not be computed is said; the blank stands.
    const SolverRunNotes notes = ReadSolverRunNotes(m_runFiles[kSum]);
    if (!notes.noStepSolved.empty()) {
        if (GetUi())
            GetUi()->MessageBox(ShellString(kMsgSolveFailed.id) + "\nKolvex: " + notes.noStepSolved, DocumentUi::kError);
        DeleteIfExists(m_runFiles[kZvo]);
        return 1;
    }
    if (!notes.punchForceMissing.empty() && GetUi())
        GetUi()->MessageBox("Kolvex: " + notes.punchForceMissing, DocumentUi::kWarning);
    // The result remembers the deck it was solved from, and that deck's model.
    resultstamp::Write(m_deckPath, m_runFiles[kZvo], m_deckModel);
    m_resultOutdated[kFormingResultsOutdated] = false;
    return 0;
}

int CDrevantoDoc::RunForming(const std::function<int()>& solve)
{
    const int result = solve ? solve() : RunSolver();
    if (result == 0) {
        MarkChangesShown();
        m_appliedMeshOffset = 0.0f;
        m_undoKind = 0;
        MarkFormingResultsComputed();
        DeleteIfExists(m_folder / "kolvex.log");
    }
    AfterFormingRun(result == 0);
    return result;
}

int CDrevantoDoc::UpdateFormingResults()
{
    if (!FormingResultsCurrent()) {
        // The solve says only that it failed; a deck kept is told apart.
        m_deckKept = false;
        if (const int run = RunForming()) return m_deckKept ? kDeckKept : run;
    }
    return LoadResults();
}

int CDrevantoDoc::RunSpringbackSolver()
{
    if (WriteSpringbackDeck() != 0) {
        ShowDeckUnwritable();
        return 1;
    }
    const std::vector<std::string> argv = {GetProgramPaths().springbackSolver.string(), "-pspi",
                                           m_runFiles[kSpi].string()};
    // The command line as a shell would show it: program and deck in quotes.
    const std::size_t length = argv[0].size() + argv[2].size() + 11;
    if (length > 256) {
        ShowDocMessage(*this, kMsgCommandTooLong);
        return 1;
    }
    m_state[kSpringbackResultsLoaded] = 0;
    m_resultOutdated[kSpringbackResultsOutdated] = true;
    // The springback program writes no summary of its own.
    if (RunAndJudge(*this, argv, ChildRun::Springback, kMsgSpringbackMissing, m_runFiles[kSpo], fs::path()) != 0)
        return 1;
    resultstamp::Write(m_runFiles[kSpi], m_runFiles[kSpo]);
    m_state[kSpringbackOutdated] = 0;
    m_resultOutdated[kSpringbackResultsOutdated] = false;
    return 0;
}
