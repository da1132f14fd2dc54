// The desktop program's main job without its windows, through the document's
// own steps: the document opens a part, meshes it as the mesh panel does (at
// the part's automatic element sizes, or at the size given), turns it into its
// draw direction with the automatic tipping of the orientation panel, takes
// the starter database's DC04 as the material panel reads it and a blank
// holder along the part's outer boundary, brings the forming results up to
// date (deck, solver, results) as the result commands do, and exports the
// blank (IGES surface, DXF outline), the results (NASTRAN), the HTML report
// and the printed report (PDF) beside the part; both reports show the part's
// thickness with its colour bar, drawn off screen.
//
//   drevanto_headless <part.igs|.stp|.vda|.lin|.nas|.zvi> [element size in mm]
//
// Messages the document would show in a box go to standard error, and so do
// its yes/no questions, each answered no; every piece of geometry the open or
// the mesh lost is named on a line "lost: ...", what the open or the mesher
// read otherwise than the file says, losing nothing, on a line "note: ...",
// and so what the solver noted of the blank ("note: Kolvex: ..."), each
// entity the translator left out on a line "translator: ..." and the mesher's
// reasons for the surfaces it gave up on lines "mesher: ...". Results that
// stand but are not whole (a punch force the solver could not compute,
// elements whose thickness and strains are not the part's) are named on lines
// "to confirm: ...". A step that fails is named with its reason. A wait for
// another run's mark on the project (watched for its renewal) is said on a
// line "waiting: ..." as it begins.
// Exit status: 0 every step succeeded and nothing was lost; 1 a step failed
// (the step is named; another run holding the project, or taking it over while
// this one was stopped, is such a step); 2 a wrong command line; 3 every step
// succeeded but geometry was lost on the way, or the results are to be
// confirmed (among them, a part revised while the run worked on it).
#include "CDrevantoDoc.h"
#include "DisplayMesh.h"
#include "DocMessages.h"
#include "DocumentUi.h"
#include "HeadlessView.h"
#include "MaterialRecord.h"
#include "MesherMessages.h"
#include "MonitoredChildRunner.h"
#include "PartModel.h"
#include "PrintHooks.h"
#include "ProgramPaths.h"
#include "QZVProcessEntity.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "QZVProcessEntityList.h"
#include "ReportData.h"
#include "UiDocView.h"
#include "UiMessageBox.h"
#include "UiPrint.h"
#include "ViewPrinter.h"

#include <QApplication>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kInch = 25.4;
constexpr int kThicknessResult = 0;

// Tells on the console what the frame would show.
class ConsoleUi : public DocumentUi {
public:
    void SetPromptText(int, const std::string&) override {}
    void UpdateAllViews(long) override {}
    int MessageBox(const std::string& text, int style) override
    {
        // No one here to ask: a question is answered no, and is no step's reason.
        if (style & kYesNo) {
            std::string line = text;
            std::replace(line.begin(), line.end(), '\n', ' ');
            std::fprintf(stderr, "question, answered no: %s\n", line.c_str());
            return kNo;
        }
        std::fprintf(stderr, "message: %s\n", text.c_str());
        if (text == ShellString(kMsgUnitsUnreadable.id)) unitsUnreadable = true;
        lastMessage = text;
        std::replace(lastMessage.begin(), lastMessage.end(), '\n', ' ');
        return kOk;
    }
    // Files without units of their own (LIN, NASTRAN) are taken in millimetres.
    void RunUnitsDialog(int& unitIndex) override { unitIndex = 1; }
    bool PromptSaveFile(std::string&, const std::string&) override { return false; }
    int ShownPanel() const override { return -1; }
    void ReopenMeshPanel() override {}
    void ReopenMaterialPanel() override {}
    void CancelViewMode() override {}
    // A wait is said once as it begins; nobody here ends it.
    bool Waiting(const std::string& text) override
    {
        if (!text.empty() && text != waitSaid) std::fprintf(stderr, "waiting: %s\n", text.c_str());
        waitSaid = text;
        return true;
    }

    // The IGES file named no unit the document knows.
    bool unitsUnreadable = false;
    // The wait said last.
    std::string waitSaid;
    // The document's last message, one line: the reason of a step that failed.
    std::string lastMessage;
};

int Fail(const char* step, const std::string& reason = {})
{
    if (reason.empty())
        std::fprintf(stderr, "drevanto_headless: %s failed\n", step);
    else
        std::fprintf(stderr, "drevanto_headless: %s failed: %s\n", step, reason.c_str());
    return 1;
}

// The element size given on the command line in millimetres; 0 when it is no
// positive number.
double GivenSize(const char* text)
{
    char* end = nullptr;
    const double size = std::strtod(text, &end);
    return end != text && *end == '\0' && size > 0 && std::isfinite(size) ? size : 0.0;
}

// The starter database's DC04 (the program folder's "MaterialDB"), read and
// applied as the material panel does when the user chooses it; 0, or 1 with
// the reason.
int ApplyStarterSteel(CDrevantoDoc& doc, const ProgramPaths& paths, std::string& reason)
{
    const fs::path file = paths.programFolder / "MaterialDB" / "matprp.dc04";
    MaterialRecord record;
    record.SetTypeName("DC04");
    if (const int read = record.ReadPropertyFile(file, 1); read != MaterialRecord::kReadOk) {
        reason = (read == MaterialRecord::kCannotOpen ? "cannot open " : "cannot read the values of ") +
                 file.string();
        return 1;
    }
    if (doc.ApplyMaterialRecord(record, record.thickness, record.gradeName()) == 1) {
        reason = "the document has no part";
        return 1;
    }
    return 0;
}

// A blank holder along the whole outer boundary loop, as the process-condition
// panel puts it there, with its default force.
bool AddBlankHolder(CDrevantoDoc& doc)
{
    QZVProcessEntity* holder = CreateProcessEntity(QZV_ENTITY_BLANK_HOLDER, doc.m_partModel->GetFePart());
    doc.m_partModel->GetEntities()->Append(holder);
    doc.SetActiveBlankHolder(holder, 4);
    return holder->IsValid();
}

}  // namespace

// Why the run stopped before files under the project's names that the project
// did not write, or whose stamps are missing: the deck alone, or the files.
std::string KeptFilesStatement(const CDrevantoDoc& doc)
{
    const std::vector<fs::path>& unstamped = doc.KeptUnstampedFiles();
    std::vector<fs::path> files;
    for (const fs::path& file : doc.KeptFiles())
        if (std::find(unstamped.begin(), unstamped.end(), file) == unstamped.end()) files.push_back(file);
    auto names = [](const std::vector<fs::path>& list) {
        std::string text;
        for (const fs::path& file : list) text += (text.empty() ? "" : ", ") + file.string();
        return text;
    };
    std::string statement;
    if (files.size() == 1 && files.front() == doc.m_deckPath)
        statement = "the deck " + doc.m_deckPath.string() +
                    " beside the part was not written by this project from this part (another program's deck, or "
                    "changed since it was written); it is kept and not overwritten. Move or rename it to solve the "
                    "part here.";
    else if (files.size() == 1)
        statement = "the file " + files.front().string() +
                    " beside the part was not written by this project (the user's or another program's, or changed "
                    "since it was written); it is kept and not overwritten. Move or rename it to run the part here.";
    else if (!files.empty())
        statement = "the files " + names(files) +
                    " beside the part were not written by this project (the user's or another program's, or changed "
                    "since they were written); they are kept and not overwritten. Move or rename them to run the "
                    "part here.";
    if (!unstamped.empty()) {
        const bool one = unstamped.size() == 1;
        auto say = [one](const char* singular, const char* plural) { return std::string(one ? singular : plural); };
        statement += std::string(statement.empty() ? "" : " ") + say("the file ", "the files ") + names(unstamped) +
                     " beside the part " + say("begins", "begin") + " as this program writes such files, but " +
                     say("its stamp is", "their stamps are") +
                     " missing (no \".stamp\" file beside the deck or the result: left out of a copy or of version "
                     "control), so nothing shows for which part " + say("it was", "they were") + " written; " +
                     say("it is", "they are") + " kept and not overwritten. If " + say("it is", "they are") +
                     " this project's, put " + say("its stamp", "their stamps") + " back beside " +
                     say("it", "them") + "; otherwise move " + say("it", "them") +
                     " away, or answer yes in the desktop program, which sets " + say("it", "them") +
                     " aside as \"<name>.earlier\".";
    }
    return statement;
}

// Prints the report as the desktop program's print command does, on a PDF
// printer, with the camera of the view; 0 printed with its picture, 2 printed
// without it, 1 not printed.
int PrintReport(CDrevantoDoc& doc, view::HeadlessView& view, const fs::path& pdf)
{
    view::ViewPrinter printer(doc, &view.Core());
    view::PrintHooks<ui::View> hooks;
    hooks.SetPrinter(&printer);
    std::error_code ec;
    fs::remove(pdf, ec);
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(QString::fromStdString(pdf.string()));
    ui::PrintJob::SetDefaultPrinter(&device);
    hooks.OnPrintReport(false);
    ui::PrintJob::SetDefaultPrinter(nullptr);
    if (!fs::exists(pdf, ec) || fs::file_size(pdf, ec) == 0) return 1;
    return printer.LastPicture().isNull() ? 2 : 0;
}

int main(int argc, char** argv)
{
    const double givenSize = argc == 3 ? GivenSize(argv[2]) : 0.0;
    if (argc < 2 || argc > 3 || (argc == 3 && givenSize == 0.0)) {
        std::fprintf(stderr, "usage: drevanto_headless <part> [element size in mm, a positive number]\n");
        return 2;
    }
    // Lines in the order they happen, also when both outputs go to one file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::App framework("Drevanto");
    ui::MessageBoxRecorder boxes;
    boxes.onBox = [](const ui::MessageBoxRecord& box) {
        std::fprintf(stderr, "message: %s\n", box.text.toStdString().c_str());
    };

    const fs::path part = fs::absolute(argv[1]);
    const ProgramPaths paths = ProgramPaths::ForRunningProgram();
    ConsoleUi ui;
    MonitoredChildRunner childRunner;
    CDrevantoDoc doc(paths, &ui);
    doc.SetChildRunner(&childRunner);
    doc.m_mesherPath = paths.mesher;
    doc.m_solverPath = paths.solver;
    const double mm = doc.m_units == 2 ? 1.0 : 1.0 / kInch;  // millimetre in the user's length unit
    const char* unit = doc.m_units == 2 ? "mm" : "in";

    // What the open and the mesh lost of the geometry, named once; the run goes on.
    bool lossesShown = false;
    auto lost = [&] { return !doc.GetGeometryLosses().empty(); };
    auto showLosses = [&] {
        if (lossesShown) return;
        lossesShown = true;
        for (const std::string& loss : doc.GetGeometryLosses()) std::printf("lost: %s\n", loss.c_str());
        // What the translator left out, each by name with why (trans.msg goes with its work folder).
        for (const std::string& name : doc.GetTranslatorReasons()) std::printf("translator: %s\n", name.c_str());
    };
    auto fail = [&](const char* step, const std::string& reason = std::string()) {
        showLosses();
        return Fail(step, reason.empty() ? ui.lastMessage : reason);
    };

    // A part whose project's files cannot all be named in its folder is
    // refused before anything is written, the mark of the run included.
    if (const std::string tooLong = CDrevantoDoc::ProjectNamesTooLongText(part); !tooLong.empty())
        return fail("open", tooLong);

    // One run of a project at a time: the job holds its part's project from
    // the open to the last export, and one that finds it held by another run
    // (here or on another machine sharing the folder) starts nothing.
    if (doc.HoldProject(part) != 0) return fail("taking the project");

    std::printf("== open %s\n", part.string().c_str());
    ui.lastMessage.clear();
    const int opened = doc.OpenModel(part);
    // What the open read otherwise than the file says, losing nothing.
    for (const std::string& note : doc.GetGeometryNotes()) std::printf("note: %s\n", note.c_str());
    if (opened != 0) return fail("open");
    // A part of unknown size is not solved at a size guessed for it.
    if (ui.unitsUnreadable)
        return fail("open", "the IGES file does not say in which unit of length the part is drawn (its unit "
                            "flag names none the program knows), so its size is unknown; write the file again "
                            "with millimetres or inches as its unit");
    doc.SetPathName(part.string());  // as the frame names its document
    if (doc.m_partModel->m_mesh == nullptr) {
        // The element sizes as the mesh panel hands them to the document
        // (inches): the size given (in millimetres) for every element, or the
        // part's automatic sizes, from its smallest to its largest element.
        const bool automatic = givenSize == 0.0;
        float minimum = static_cast<float>(givenSize / kInch), maximum = minimum;
        if (automatic) {
            minimum = static_cast<float>(doc.m_partModel->m_elementSize);
            maximum = static_cast<float>(doc.m_partModel->m_maxElementSize);
            if (!(minimum > 0) || !(maximum >= minimum))
                return fail("the automatic element size", "the part gives none; give an element size in mm");
        }
        const fs::path geometry = doc.m_linPath;
        if (!automatic)
            std::printf("== mesh %s, element size %g mm\n", geometry.filename().string().c_str(), minimum * kInch);
        else
            std::printf("== mesh %s, element size %g to %g mm (automatic)\n", geometry.filename().string().c_str(),
                        minimum * kInch, maximum * kInch);
        ui.lastMessage.clear();
        const std::size_t notesOfOpen = doc.GetGeometryNotes().size();
        const int meshed = doc.MeshPart(minimum, maximum, false);
        // No mesher started: the mesh step could not hand it the geometry, and said why.
        if (meshed != 0 && doc.LastMesherCommand().empty()) return fail("the mesh step");
        std::string command;
        for (const std::string& argument : doc.LastMesherCommand()) command += (command.empty() ? "" : " ") + argument;
        std::printf("mesher command: %s\n", command.c_str());
        // The mesher's own reasons for what it gave up, and the size to give
        // where the automatic sizes filled its tables.
        const MesherMessages said = ReadMesherMessages(doc.LastMesherMessages());
        // What the mesher read otherwise than it was given, losing nothing.
        for (const std::string& note : said.notes) std::printf("note: %s\n", note.c_str());
        // The project's files taken once the mesh showed the deck beside the part to be of it.
        for (std::size_t i = notesOfOpen; i < doc.GetGeometryNotes().size(); ++i)
            std::printf("note: %s\n", doc.GetGeometryNotes()[i].c_str());
        auto tellMesherReasons = [&] {
            for (const std::string& reason : said.reasons) std::printf("mesher: %s\n", reason.c_str());
            if (automatic && said.tableFull) {
                // The mesher names its sizes in millimetres, whatever the unit of its input.
                const double fitMm = said.fittingSize;
                if (fitMm > 0)
                    std::printf("mesher: the automatic element size is too small for the mesher's node table on "
                                "this part; give an element size of %g mm or more (drevanto_headless %s %g)\n",
                                fitMm, part.filename().string().c_str(), fitMm);
                else
                    std::printf("mesher: the automatic element size is too small for the mesher's node table on "
                                "this part; give a larger element size in mm\n");
            }
        };
        if (meshed != 0) {
            showLosses();
            tellMesherReasons();
            return Fail("the mesher", said.reasons.empty()
                                          ? "no mesh was made, and the mesher gave no reason (its messages: " +
                                                doc.MesherMessageFile().string() + ")"
                                          : "no mesh was made (the lines \"mesher:\" say why)");
        }
        doc.InstallNewMesh(minimum, maximum, false);
        doc.ShowNewMesh();
        if (lost()) tellMesherReasons();
    }
    showLosses();
    PartModel& model = *doc.m_partModel;
    std::printf("mesh: %d nodes, %d elements\n", model.m_mesh->GetNodeCount(), model.m_mesh->GetElementCount());

    // A part without a deck of its own has no draw direction yet: the automatic
    // tipping finds it, as the user does in the orientation panel before the
    // process conditions. A deck keeps the direction its user chose.
    if (doc.m_inputKind != CDrevantoDoc::kInputDeck) {
        ui.lastMessage.clear();
        doc.OrientOptimal();
        const CDrevantoDoc::DrawDirection& d = doc.m_drawDirection;
        if (!d.found)
            return fail("the automatic tipping",
                        ui.lastMessage.empty() ? "the part's elements give no draw direction: their normals cancel "
                                                 "out, as on a closed body, which has no open side to draw from"
                                               : ui.lastMessage);
        doc.MarkOrientationChanged();
        doc.InvalidateResults();
        std::printf("draw direction: %.6f %.6f %.6f (automatic tipping), %d undercut elements\n", d.x, d.y, d.z,
                    d.undercuts);
    }
    if (!model.GetMaterial(0)) {
        std::string reason;
        if (ApplyStarterSteel(doc, paths, reason) != 0) return Fail("the material", reason);
        std::printf("material: %s, %.2f mm\n", doc.m_materialName.c_str(), doc.m_materialThickness * kInch);
        doc.InvalidateResults();
    }
    if (!model.m_entities || model.m_entities->Count(QZV_ENTITY_BLANK_HOLDER) == 0) {
        if (!AddBlankHolder(doc)) {
            model.GetFePart()->BuildBoundaries();
            return Fail("the blank holder", model.GetFePart()->GetBoundaryCount() == 0
                                                ? "the part has no open boundary to hold: it is closed all round "
                                                  "(a body, or a cylinder or cone with its lid)"
                                                : "no holder line could be laid along the part's outer boundary");
        }
        std::printf("blank holder: along the outer boundary\n");
        doc.InvalidateResults();
    }

    // The solve and the exports write beside the part under the project's
    // names: a file there that the project did not write stays, and nothing
    // is run (all such files named at once).
    const CDrevantoDoc::HeadlessExports exports = doc.HeadlessExportFiles();
    std::vector<fs::path> written = exports.All();
    if (!doc.FormingResultsCurrent())
        for (const fs::path& file : doc.SolveFiles()) written.push_back(file);
    // What the steps set aside (files nothing shows to be this part's), named as it happens.
    std::size_t notesShown = doc.GetGeometryNotes().size();
    auto showNewNotes = [&] {
        for (; notesShown < doc.GetGeometryNotes().size(); ++notesShown) {
            std::string note = doc.GetGeometryNotes()[notesShown];
            std::replace(note.begin(), note.end(), '\n', ' ');
            std::printf("note: %s\n", note.c_str());
        }
    };
    const bool mayReplace = doc.MayReplaceProjectFiles(written);
    showNewNotes();
    if (!mayReplace) return fail("the solver run", KeptFilesStatement(doc));

    // The result commands' step: a deck opened with its own results is not
    // solved again unless the driver changed it.
    if (doc.FormingResultsCurrent()) {
        std::printf("== results of %s are current\n", doc.m_deckPath.string().c_str());
    } else {
        std::printf("== solve %s\n", doc.m_deckPath.string().c_str());
    }
    ui.lastMessage.clear();
    const int updated = doc.UpdateFormingResults();
    showNewNotes();
    if (updated == CDrevantoDoc::kDeckKept) return fail("the solver run", KeptFilesStatement(doc));
    if (updated == CDrevantoDoc::kPartInPieces)
        return fail("the solve", "the part is made of separate pieces that share no node (the message names them); "
                                 "its blank is developed as one sheet, and the blanks of separate pieces can lie over "
                                 "each other. Develop each piece on its own.");
    if (updated != 0) {
        // A mesh with holes where surfaces were lost often cannot be solved.
        const std::string why = ui.lastMessage.empty() ? std::string("the solver gave no reason") : ui.lastMessage;
        return fail("the solver run", lost() ? why + " (the mesh lacks geometry: the lines \"lost:\")" : why);
    }
    ui.lastMessage.clear();
    if (doc.ShowBlank() != 0) return fail("showing the blank");
    for (const std::string& note : doc.GetResultNotes()) std::printf("note: %s\n", note.c_str());

    // The blank's box from its outline, in the user's length unit.
    QZVFEModel& blank = *model.m_feBlank;
    std::vector<QZVNode*> outline;
    blank.BuildBoundaries();
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (int loop = 0; loop < blank.GetBoundaryCount(); ++loop) {
        if (blank.GetBoundaryLoopNodes(loop, outline) != 0) continue;
        for (const QZVNode* n : outline) {
            const double p[3] = {n->GetX(), n->GetY(), n->GetZ()};
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k] * kInch * mm), hi[k] = std::max(hi[k], p[k] * kInch * mm);
        }
    }
    // The blank's figures of the report (area 0 where the summary gave none).
    const ReportData::Shown figures = doc.EnsureReportData().InUnits(doc.m_units);
    // The weight as the reports give it: "N/A" without one (a material without density).
    const std::string shownWeight = ReportData::WeightText(doc.EnsureReportData().m_blankWeight, doc.m_units, 3);
    const std::string weight = shownWeight.empty() ? "N/A" : shownWeight + (doc.m_units == 2 ? " kg" : " lb");
    std::printf("blank size: %.2f x %.2f %s, area %.1f %s2, weight %s\n", hi[0] - lo[0], hi[1] - lo[1], unit,
                std::max(figures.area, 0.0), unit, weight.c_str());
    std::printf("blank box: %.12g %.12g %.12g %.12g %.12g %.12g\n", lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);

    // The raw outline of the blank (no smoothing), as drawn in the draw direction.
    doc.m_smoothingOptions.m_active = false;
    doc.m_exportOrientation = 0;
    const fs::path &igs = exports.blankIges, &dxf = exports.blankDxf, &nas = exports.resultsNastran,
                   &html = exports.report;
    ui.lastMessage.clear();
    // Nothing is written once another run took the project over (this one was
    // stopped for a while): its files are that run's.
    if (doc.ProjectStillHeld() != 0) return fail("keeping the project");
    // Each file written is the project's: the next run may write it again.
    const int igesWritten = doc.ExportBlankIges(igs, 55, 58, 0);
    doc.RecordProjectFiles({igs});
    if (igesWritten != 0) return fail("the blank's IGES export");
    const int dxfWritten = doc.ExportBlankDxf(dxf);
    doc.RecordProjectFiles({dxf});
    if (dxfWritten != 0) return fail("the blank's DXF export");
    const int nasWritten = doc.ExportResults(nas);
    doc.RecordProjectFiles({nas});
    if (nasWritten != 0) return fail("the results' NASTRAN export");
    // The report shows the part's thickness with its colour bar, drawn off
    // screen by a view of its own: the HTML's picture and the printed one.
    view::HeadlessView view(doc, 1024, 768);
    if (!view.Valid()) {
        std::fprintf(stderr, "no off-screen view for the report's picture: %s\n", view.Error().c_str());
        return fail("the report's picture");
    }
    doc.SetPictureSource(&view.Pictures());
    if (doc.ShowResult(kThicknessResult) != 0) return fail("showing the thickness");
    view.Paint();  // fits the camera to the result as the window does
    if (doc.ProjectStillHeld() != 0) return fail("keeping the project");
    const int reported = doc.SaveReport(html.string());
    doc.RecordProjectFiles({html, exports.reportPicture});
    if (reported == 1) return fail("the report");
    if (reported == 2)
        std::fprintf(stderr, "the report's picture was not written: %s\n", view.Pictures().Error().c_str());
    const fs::path& pdf = exports.printedReport;
    if (doc.ProjectStillHeld() != 0) return fail("keeping the project");
    const int printed = PrintReport(doc, view, pdf);
    doc.RecordProjectFiles({pdf});
    doc.SetPictureSource(nullptr);
    if (printed == 1) return fail("the printed report");
    std::printf("files:\n  deck %s\n  results %s\n  summary %s\n", doc.m_deckPath.string().c_str(),
                doc.m_runFiles[CDrevantoDoc::kZvo].string().c_str(), doc.m_runFiles[CDrevantoDoc::kSum].string().c_str());
    std::printf("  blank IGES %s\n  blank DXF %s\n  results NASTRAN %s\n  report %s%s\n", igs.string().c_str(),
                dxf.string().c_str(), nas.string().c_str(), html.string().c_str(),
                reported == 2 ? " (without picture)" : "");
    std::printf("  printed report %s%s\n", pdf.string().c_str(), printed == 2 ? " (without picture)" : "");
    if (reported == 2 || printed == 2) return Fail("the report's picture");
    // What the results lack, as the reports say it.
    const std::vector<ResultCaution>& cautions = doc.EnsureReportData().m_cautions;
    for (const ResultCaution& caution : cautions)
        std::printf("to confirm: %s\n", (caution.solver.empty() ? caution.said : caution.solver).c_str());
    if (lost()) {
        std::printf("finished, but the part lost geometry on the way (the lines \"lost:\")%s\n",
                    cautions.empty() ? "" : ", and the results are to be confirmed (the lines \"to confirm:\")");
        return 3;
    }
    if (!cautions.empty()) {
        std::printf("finished, but the results are to be confirmed (the lines \"to confirm:\")\n");
        return 3;
    }
    return 0;
}
