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
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVFeText.h"
#include "QZVMaterial.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "QZVZviBasicBCWriter.h"
#include "ResultStamp.h"
#include "SolverSummary.h"
#include "WorkFolder.h"
#include "ZviDeckDifference.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the solver or the springback program in its work folder and judges the
// run by its result file there, by how it ended and by its summary: a run that
// crashed or stopped on an error leaves no result. 0 the result stands, 1 failed
// (said in one box: a signal that ended the program, named with the program,
// the sentence's subject; the solver's own reason from its summary when it
// gave one, else from its console when it wrote no summary) or cancelled (said
// by the run). console: the last part of what the program said.
int RunAndJudge(CDrevantoDoc& doc, const std::vector<std::string>& argv, CDrevantoDoc::ChildRun run,
                const DocMessage& missing, const DocMessage& program, WorkFolder& work, const fs::path& result,
                const fs::path& summary, const std::string& console)
{
    int exitCode = -1;
    const int ended = doc.RunChildProgram(argv, run, &exitCode, &work);
    if (ended < 0) {
        ShowDocMessage(doc, missing);
        return 1;
    }
    if (ended == 1) return 1;
    std::string reason = summary.empty() ? std::string() : SolverFailureReason(summary);
    if (ended == 0 && exitCode == 0 && IsNonEmptyFile(result) && reason.empty()) return 0;
    if (reason.empty() && !summary.empty() && !IsNonEmptyFile(summary)) {
        const std::string said = SolverConsoleReason(console);
        if (!said.empty()) reason = FormatDocMessage(kMsgSolverConsoleSays, said.c_str());
    }
    if (const int signal = ended == 0 ? ChildRunner::SignalOf(exitCode) : 0)
        reason = CDrevantoDoc::EndedBySignalText(ShellString(program.id), signal) +
                 (reason.empty() ? std::string() : "\n" + reason);
    if (reason.empty() || !doc.GetUi())
        ShowDocMessage(doc, kMsgSolveFailed);
    else
        doc.GetUi()->MessageBox(ShellString(kMsgSolveFailed.id) + "\n" + reason, DocumentUi::kError);
    return 1;
}

// The files of a failed run that say nothing: those it left empty in its work
// folder (a program killed before it wrote them) go, so that none is taken
// as the project's.
void DropEmptyOutputs(const fs::path& work, const std::vector<fs::path>& files)
{
    for (const fs::path& file : files) {
        const fs::path here = work / file.filename();
        std::error_code ec;
        if (fs::is_regular_file(fs::symlink_status(here, ec)) && fs::file_size(here, ec) == 0 && !ec)
            fs::remove(here, ec);
    }
}

// The open project held for one run of the document, let go when the run ends.
class RunHold {
public:
    explicit RunHold(CDrevantoDoc& doc) : m_doc(doc)
    {
        m_code = doc.TakeProjectForRun(m_took);
        // Held by the document from before (drevanto_headless's whole job): still its own.
        if (m_code == 0) m_code = doc.ProjectStillHeld();
    }
    ~RunHold()
    {
        if (m_took) m_doc.EndProjectRun();
    }
    RunHold(const RunHold&) = delete;
    RunHold& operator=(const RunHold&) = delete;
    // 0, or kProjectInUse (said): another run holds the project, or took it over.
    int Code() const { return m_code; }

private:
    CDrevantoDoc& m_doc;
    bool m_took = false;
    int m_code = 0;
};

// The text of a deck of the part with the chosen entities and lines (and its
// data where asked); the forming deck also carries the mesh-generation values.
// Throws the writer's exceptions.
template <class Writer>
std::string DeckTextOf(const PartModel& model, const QZVProcessEntityList* entities, const std::vector<Polyline*>& lines,
                       bool meshValues, QZVZviData* data)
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
    std::string text = writer.WriteToText();
    if (data) *data = writer.GetData();
    return text;
}

// Writes a deck's text over its file in one step; throws as the writer does.
void CommitDeck(const fs::path& path, const std::string& text)
{
    if (path.empty()) throw QZVExceptionFile("empty deck file name");
    fetext::CommitFile(path, text);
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

std::string CDrevantoDoc::FormingDeckText(QZVZviData* data)
{
    PartModel& model = *m_partModel;
    if (m_state[kDeckConditions]) {
        model.ApplyMaterials();
        m_state[kDeckConditions] = 0;
    }
    model.PrepareAnalysisControl();
    // Lines of no entity (section lines too) and the entities the forming
    // deck carries; the springback deck takes the others.
    const std::vector<Polyline*> merged = MergeLineLists(&model.m_conditionLines, &model.m_sectionLines);
    const std::vector<Polyline*> lines = model.CollectFreeLines(&merged);
    const SharedEntityList entities = CopyWritableEntities(model.m_entities);
    model.CollectMaterials();
    return DeckTextOf<QZVZviBasicBCWriter>(model, entities.get(), lines, true, data);
}

std::string CDrevantoDoc::SpringbackDeckText(QZVZviData* data)
{
    PartModel& model = *m_partModel;
    model.PrepareAnalysisControl();
    std::string text;
    try {
        const std::vector<Polyline*> merged = MergeLineLists(&model.m_conditionLines, &model.m_sectionLines);
        const std::vector<Polyline*> lines = model.CollectEntityLines(&merged);
        model.CollectMaterials();
        // Trimmed-off elements lose their material for the springback deck only.
        if (model.GetEntities()->IsActive(QZV_ENTITY_TRIM_AREA)) model.ResetEntityMaterials();
        text = DeckTextOf<QZVZviSpringbackBCWriter>(model, model.GetEntities(), lines, false, data);
    } catch (...) {
        model.ApplyMaterials();
        throw;
    }
    model.ApplyMaterials();
    return text;
}

int CDrevantoDoc::WriteFormingDeck()
{
    m_deckWriteFailure.clear();
    if (!m_partModel || !m_partModel->GetMaterial(0)) return 1;
    try {
        CommitDeck(m_deckPath, FormingDeckText());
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
    try {
        // Written over the old deck in one step.
        CommitDeck(m_runFiles[kSpi], SpringbackDeckText());
    } catch (const std::exception& e) {
        m_deckWriteFailure = e.what();
        return 1;
    }
    RecordProjectFiles({m_runFiles[kSpi]});
    // The springback result stays only when it was solved from this very deck.
    if (resultstamp::Check(m_runFiles[kSpi], m_runFiles[kSpo]) == resultstamp::Verdict::Holds) {
        m_resultOutdated[kSpringbackResultsOutdated] = false;
    } else {
        DeleteProjectFiles({m_runFiles[kSpo]});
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

std::vector<fs::path> CDrevantoDoc::FormingRunFiles() const
{
    return {m_runFiles[kZvo], m_runFiles[kJad], m_runFiles[kSum], m_runFiles[kSpo]};
}

std::vector<fs::path> CDrevantoDoc::BinderRunFiles() const
{
    return {m_runFiles[kBinderZvi], m_runFiles[kBinderZvo], m_runFiles[kBinderJad], m_runFiles[kBinderSum]};
}

void CDrevantoDoc::DeleteRunFiles()
{
    DeleteProjectFiles(FormingRunFiles());
    for (RunFile f : {kZvo, kSpo}) resultstamp::Remove(m_runFiles[f]);
}

void CDrevantoDoc::DeleteBinderRunFiles()
{
    DeleteProjectFiles(BinderRunFiles());
    resultstamp::Remove(m_runFiles[kBinderZvo]);
}

std::vector<fs::path> CDrevantoDoc::FilesWritingTheDecksDeletes()
{
    std::vector<fs::path> files, stamped;
    if (!m_partModel || !m_partModel->GetMaterial(0)) return files;
    try {
        if (PlanDeckSave().results == DeckSave::Results::Go) {
            files = FormingRunFiles();
            stamped = {m_runFiles[kZvo], m_runFiles[kSpo]};
        } else if (resultstamp::CheckPrint(resultstamp::FingerprintOfText(SpringbackDeckText()), m_runFiles[kSpo]) !=
                   resultstamp::Verdict::Holds) {
            files = {m_runFiles[kSpo]};
            stamped = files;
        }
    } catch (const std::exception&) {
        // A deck that cannot be written deletes nothing: the save says why it failed.
        return {};
    }
    if (!HasBinderPart()) {
        for (const fs::path& file : BinderRunFiles()) files.push_back(file);
        stamped.push_back(m_runFiles[kBinderZvo]);
    }
    std::vector<fs::path> deleted = OwnProjectFiles(files);
    std::error_code ec;
    for (const fs::path& result : stamped)
        if (fs::exists(fs::symlink_status(resultstamp::StampOf(result), ec)))
            deleted.push_back(resultstamp::StampOf(result));
    return deleted;
}

namespace {

// The files writing the decks writes or deletes: the decks (the springback and
// binder decks among the run files) and the run files of the old decks.
std::vector<fs::path> DeckFiles(const fs::path& deck, const std::array<fs::path, CDrevantoDoc::kRunFileCount>& run)
{
    std::vector<fs::path> files = {deck};
    files.insert(files.end(), run.begin(), run.end());
    return files;
}

}  // namespace

std::vector<fs::path> CDrevantoDoc::SolveFiles() const
{
    std::vector<fs::path> files = DeckFiles(m_deckPath, m_runFiles);
    files.push_back(DebugFile());
    for (const fs::path& step : StepFiles()) files.push_back(step);
    return files;
}

CDrevantoDoc::DeckSave CDrevantoDoc::PlanDeckSave()
{
    DeckSave plan;
    QZVZviData data;
    plan.formingText = FormingDeckText(&data);
    const fs::path& result = m_runFiles[kZvo];
    if (resultstamp::CheckPrint(resultstamp::FingerprintOfText(plan.formingText), result) ==
        resultstamp::Verdict::Holds)
        return plan;
    // Results solved from the deck on disk (their stamp says so, or, solved
    // before results had a stamp, the document took them as current and they
    // repeat its control lines), where the new deck repeats it but for its
    // section lines, lines the solver does not read: they belong to the new
    // deck too. The deck on disk is one as this program writes it, so that no
    // value the results were solved from is rounded otherwise.
    const resultstamp::Verdict onDisk = resultstamp::Check(m_deckPath, result);
    const bool resultsOfDeckOnDisk =
        onDisk == resultstamp::Verdict::Holds ||
        (onDisk == resultstamp::Verdict::Unknown && !m_resultOutdated[kFormingResultsOutdated] &&
         ResultMatchesDeck(m_deckPath, result));
    if (resultsOfDeckOnDisk) {
        int status = 0;
        const QZVZviData written(m_deckPath, status);
        if (status == 0 && CompareDecks(written, data) != DeckDifference::Solved &&
            resultstamp::FingerprintOfText(NormalDeckText(written)) == resultstamp::Fingerprint(m_deckPath)) {
            plan.results = DeckSave::Results::Restamp;
            return plan;
        }
    }
    plan.results = DeckSave::Results::Go;
    return plan;
}

int CDrevantoDoc::WriteDecks()
{
    if (!m_partModel || !m_partModel->GetMaterial(0)) {
        ShowDocMessage(*this, kMsgNoMaterial);
        return 1;
    }
    if (CheckWeldedBlanks(*this, false) != 0) return 1;
    // No other run writes the project's files meanwhile.
    const RunHold hold(*this);
    if (hold.Code() != 0) return hold.Code();
    // The deck and the run files of the old deck are the project's, or the user lets them go.
    m_deckKept = !MayReplaceProjectFiles(DeckFiles(m_deckPath, m_runFiles));
    if (m_deckKept) return kDeckKept;
    // The deck replaces its old file in one step, so a failed write keeps the
    // old deck. The run files of the old deck go once the new one stands,
    // unless they were solved from a deck of the very same content, or of the
    // same content but for its section lines: saving an unchanged part, or
    // its section lines, keeps its results.
    DeckSave plan;
    m_deckWriteFailure.clear();
    try {
        plan = PlanDeckSave();
        CommitDeck(m_deckPath, plan.formingText);
    } catch (const std::exception& e) {
        m_deckWriteFailure = e.what();
        InvalidateResults();
        ShowDeckUnwritable();
        return 1;
    }
    InvalidateResults();
    m_ownDeckPrint = resultstamp::Fingerprint(m_deckPath);
    // The deck says which model it was written from, so that the project knows
    // it for its own when opened again, with or without results.
    resultstamp::MarkDeck(m_deckPath, m_deckModel);
    m_resultOutdated[kFormingDeckOutdated] = false;
    if (plan.results == DeckSave::Results::Restamp) resultstamp::Write(m_deckPath, m_runFiles[kZvo], m_deckModel);
    if (plan.results == DeckSave::Results::Go)
        DeleteRunFiles();
    else
        m_resultOutdated[kFormingResultsOutdated] = false;
    if (HasBinderPart()) {
        if (const int code = WriteBinderDeckFile(); code != 0) {
            ShowDeckUnwritable();
            return code;
        }
        RecordProjectFiles({m_runFiles[kBinderZvi]});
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
    m_deckState.MatchFile();
    // A welded blank whose points enclose no element is not in the deck: said by name.
    ShowWeldedBlanksNotSaved(*this);
    return 0;
}

int CDrevantoDoc::RunSolver()
{
    // Until this solve asks about the project's files, it kept none.
    m_deckKept = false;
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
    if (CheckWeldedBlanks(*this, true) != 0) return kWeldedBlanksLeftOut;
    // One run of the project at a time: another run (of this program or
    // another, here or on another machine) holding it is said, and nothing is
    // asked or written.
    const RunHold hold(*this);
    if (hold.Code() != 0) return hold.Code();
    // Every file of the project's the run writes or deletes, asked for at once.
    m_deckKept = !MayReplaceProjectFiles(SolveFiles());
    if (m_deckKept) return 1;
    if (WriteDecks() != 0) return 1;
    PartModel& model = *m_partModel;
    if (!model.m_runInfo) model.CreateRunInfo();
    model.SetRunFileName(deck);
    m_resultOutdated[kFormingResultsOutdated] = true;
    if (const int binder = RunBinderPreRun()) return binder;
    model.ClearPickedGeometry();

    // The solver works in a folder of its own: its deck there under the name it
    // takes (the stem and ".zvi" in lower case, whatever the deck's own name),
    // with the binder's deck and result it reads beside it, its scratch files,
    // its log and every file it writes, which come beside the project's deck
    // once the run has ended by itself. The folder is its current folder, and
    // it is handed the deck's name alone: the path it takes is no longer than
    // the project's deck path, whatever the folder's name adds.
    WorkFolder run(m_folder, m_stem, "solve");
    if (!run.Made()) {
        if (m_ui)
            m_ui->MessageBox(ShellString(kMsgSolverStart.id) + "\n" +
                                 FormatDocMessage(kMsgFolderUnwritableSolve, m_folder.string().c_str(),
                                                  run.Reason().c_str()),
                             DocumentUi::kError);
        return 1;
    }
    const fs::path work = run.Path();
    const fs::path deckHere = run.Link(m_deckPath, m_stem + ".zvi");
    bool linked = !deckHere.empty();
    std::error_code ec;
    for (RunFile f : {kBinderZvi, kBinderZvo})
        if (linked && fs::is_regular_file(m_runFiles[f], ec)) linked = !run.Link(m_runFiles[f]).empty();
    if (!linked) {
        if (m_ui) m_ui->MessageBox(ShellString(kMsgSolverStart.id) + "\n" + run.Error(), DocumentUi::kError);
        return 1;
    }
    // Its scratch files go into its current folder, the work folder.
    const std::string deckName = deckHere.filename().string();
    const std::vector<std::string> argv = SolverCommandLine(m_solverPath.string(), deckName, ".");
    // The old run's files go, as the solver's start replaced them beside its deck.
    const std::vector<fs::path> messages = {m_runFiles[kSum], m_runFiles[kJad], DebugFile()};
    // What the run writes for the deck: its messages, the steps' results the
    // deck asks for, the result last.
    std::vector<fs::path> outputs = messages;
    for (const fs::path& step : StepFiles()) outputs.push_back(step);
    outputs.push_back(m_runFiles[kZvo]);
    if (const int held = ProjectStillHeld()) return held;
    DeleteProjectFiles(outputs);
    resultstamp::Remove(m_runFiles[kZvo]);
    m_state[kFormingResultsLoaded] = 0;
    m_state[kSpringbackResultsLoaded] = 0;
    const fs::path result = work / m_runFiles[kZvo].filename(), summary = work / m_runFiles[kSum].filename();
    const int judged = RunAndJudge(*this, argv, ChildRun::Forming, kMsgSolverMissing, kMsgSolverSubject, run, result,
                                   summary, m_solverOutput);
    // Taken over while the solver ran (this run stopped for a while): the
    // project's files are the other run's now, and nothing of this one's comes beside them.
    if (const int held = ProjectStillHeld()) return held;
    // The summary names the deck and result as the project has them, not as
    // they were named in the work folder.
    NameProjectFilesInSummary(summary, deckName, m_deckPath, result.filename().string(), m_runFiles[kZvo]);
    // A run that solved no step leaves the start of the development, which is
    // no developed blank: it is not taken as the result. A punch force that
    // could not be computed, and results to confirm, are said; the blank stands.
    const SolverRunNotes notes = ReadSolverRunNotes(summary);
    if (judged == 0 && !notes.noStepSolved.empty() && GetUi())
        GetUi()->MessageBox(ShellString(kMsgSolveFailed.id) + "\nKolvex: " + notes.noStepSolved, DocumentUi::kError);
    // The run's files come beside the deck, its result last; a run that ended
    // without a result leaves its summary and messages, which say why.
    std::string failure;
    if (judged != 0 || !notes.noStepSolved.empty()) {
        DropEmptyOutputs(work, messages);
        TakeRunOutputs(work, messages, failure);
        return 1;
    }
    if (TakeRunOutputs(work, outputs, failure) != 0) {
        if (m_ui) m_ui->MessageBox(ShellString(kMsgSolveFailed.id) + "\n" + failure, DocumentUi::kError);
        DeleteProjectFiles({m_runFiles[kZvo]});
        return 1;
    }
    // Results that stand with something to know of them: said in one box, in
    // the user's words with the solver's lines below; the part revised on disk
    // while it was solved among them (the results are of the part as opened).
    const std::string cautions = CautionsMessage(RunCautions(notes));
    if (!cautions.empty() && GetUi()) GetUi()->MessageBox(cautions, DocumentUi::kWarning);
    if (!notes.pinchedOutline.empty() && GetUi())
        GetUi()->MessageBox("Kolvex: " + notes.pinchedOutline, DocumentUi::kInformation);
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
    const RunHold hold(*this);
    if (hold.Code() != 0) return hold.Code();
    if (!MayReplaceProjectFiles({m_runFiles[kSpi], m_runFiles[kSpo]})) return 1;
    if (WriteSpringbackDeck() != 0) {
        ShowDeckUnwritable();
        return 1;
    }
    // The command line as a shell would show it, program and deck in quotes,
    // with the project's deck: the springback program is handed no longer one.
    const std::string program = GetProgramPaths().springbackSolver.string();
    if (program.size() + m_runFiles[kSpi].string().size() + 11 > 256) {
        ShowDocMessage(*this, kMsgCommandTooLong);
        return 1;
    }
    // In a folder of its own, as the forming solver: its deck there under the
    // project's name, handed by that name alone in its current folder (the
    // path it takes is no longer than the project's deck path, whatever the
    // folder's name adds), its result taken from there.
    WorkFolder run(m_folder, m_stem, "springback");
    const fs::path deckHere = run.Made() ? run.Link(m_runFiles[kSpi], m_stem + ".spi") : fs::path();
    if (deckHere.empty()) {
        if (m_ui)
            m_ui->MessageBox(ShellString(kMsgSolverStart.id) + "\n" +
                                 (run.Made() ? run.Error()
                                             : FormatDocMessage(kMsgFolderUnwritableSolve, m_folder.string().c_str(),
                                                                run.Reason().c_str())),
                             DocumentUi::kError);
        return 1;
    }
    const std::vector<std::string> argv = {program, "-pspi", deckHere.filename().string()};
    m_state[kSpringbackResultsLoaded] = 0;
    m_resultOutdated[kSpringbackResultsOutdated] = true;
    // The springback program writes no summary of its own.
    const fs::path result = run.Path() / m_runFiles[kSpo].filename();
    if (RunAndJudge(*this, argv, ChildRun::Springback, kMsgSpringbackMissing, kMsgSpringbackSubject, run, result,
                    fs::path(), m_solverOutput) != 0)
        return 1;
    if (const int held = ProjectStillHeld()) return held;
    std::string failure;
    if (TakeRunOutputs(run.Path(), {m_runFiles[kSpo]}, failure) != 0) {
        if (m_ui) m_ui->MessageBox(ShellString(kMsgSolveFailed.id) + "\n" + failure, DocumentUi::kError);
        return 1;
    }
    resultstamp::Write(m_runFiles[kSpi], m_runFiles[kSpo]);
    m_state[kSpringbackOutdated] = 0;
    m_resultOutdated[kSpringbackResultsOutdated] = false;
    return 0;
}
