// The document's opening, translator and solver runs on bad input and on a
// cancel: the messages the user sees, nothing deleted that the user did not
// ask to delete, no stale result left. Child programs are small scripts in the
// test's program folder; the real solver makes one result file.
#include "ShellApplication.h"
#include "MonitoredChildRunner.h"
#include "ShellTestSupport.h"
#include "LinRecords.h"

#include "PartModelTestLines.h"

#include "ChildRunner.h"
#include "DisplayMesh.h"
#include "EscapeCancel.h"
#include "DxfWriter.h"
#include "FileSizeLimit.h"
#include "PartModel.h"
#include "Peers.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "PlateSolid.h"
#include "Polyline.h"
#include "BSplineSurface.h"
#include "LinGeometry.h"
#include "SurfaceFixtures.h"
#include "SurfaceModel.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "ResultData.h"
#include "ResultFEModel.h"
#include "ResultStamp.h"
#include "ShellStrings.h"
#include "RunProgram.h"
#include "UiDocView.h"
#include "UiMessageBox.h"
#include "WhenRunning.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(DREVANTO_SOURCE_DIR) / "examples";

// A flat plate of 2 x 2 quadrilaterals, 10 mm each.
const char* const kPlate =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,10.,0.,0.\nGRID,3,,20.,0.,0.\n"
    "GRID,4,,0.,10.,0.\nGRID,5,,10.,10.,0.\nGRID,6,,20.,10.,0.\n"
    "GRID,7,,0.,20.,0.\nGRID,8,,10.,20.,0.\nGRID,9,,20.,20.,0.\n"
    "CQUAD4,1,1,1,2,5,4\nCQUAD4,2,1,2,3,6,5\nCQUAD4,3,1,4,5,8,7\nCQUAD4,4,1,5,6,9,8\n"
    "ENDDATA\n";

void WriteScript(const fs::path& path, const std::string& body)
{
    WriteText(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
}

bool Shown(const RecordingUi& ui, const std::string& text)
{
    return std::find(ui.messages.begin(), ui.messages.end(), text) != ui.messages.end();
}

// A document in a test folder with a project opened from the plate mesh.
class DocRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        project = f.dir.path() / "project";
        fs::create_directories(project);
        ui.unitsChoice = 1;  // millimetre
        doc = std::make_unique<CDrevantoDoc>(f.Paths(), &ui);
        doc->SetChildRunner(&runner);
        doc->m_solverPath = f.Bin("kolvex");
        WriteText(project / "plate.nas", kPlate);
        ASSERT_EQ(doc->OpenModel(project / "plate.nas"), 0) << (ui.messages.empty() ? "" : ui.messages.back());
        // The plate is never solved: the decks need a material, any will do.
        QZVMaterial* steel = QZVMaterial::Create();
        steel->m_thickness = 0.03;
        doc->m_partModel->m_materials.push_back(steel);
        doc->m_partModel->GetFePart()->SetMaterial(steel);
    }

    // The real solver, and a steel the material law takes (named DC04 when asked).
    void SolveWithSteel(bool named)
    {
        doc->m_solverPath = testsupport::programPath("kolvex");
        QZVMaterial& steel = *doc->m_partModel->m_materials.back();
        steel.m_yieldStress = 21755.0;
        steel.m_n = 0.22;
        steel.m_r = 1.65;
        steel.m_K = 78000.0;
        if (named) steel.m_name = steel.m_secondName = "DC04";
    }

    // A run file as a run of the project leaves it: written and recorded.
    void LeftByARun(const fs::path& file, const std::string& text)
    {
        WriteText(file, text);
        doc->RecordProjectFiles({file});
    }

    ShellFolders f;
    RecordingUi ui;
    ui::MessageBoxRecorder boxes;
    fs::path project;
    MonitoredChildRunner runner;
    std::unique_ptr<CDrevantoDoc> doc;
};

TEST_F(DocRuns, BadInputKeepsTheModelItsNamesAndTheFiles)
{
    const PartModel* model = doc->m_partModel.get();
    WriteText(project / "notes.xyz", "x");
    WriteText(project / "crash.mod", "*KEYWORD\n");
    WriteText(project / "door.igs", "not read by the translator\n");
    // The translator keeps its arguments and writes nothing: on the door it
    // says why and fails, on the other part it ends normally without a word.
    WriteScript(f.Bin("VELQUOR"), "printf '%s\\n' \"$@\" > \"" + (f.dir.path() / "args.txt").string() +
                                      "\"\ncase \"$2\" in *door.igs) echo \"VELQUOR failed: $2: the LIN file or a "
                                      "work file cannot be created\"; exit 1;; esac\n");
    const fs::path odd = project / "it's a; part.igs";
    WriteText(odd, "not read either\n");
    fs::create_directory(project / "folder.igs");

    // Each refusal names the file and why: the box named neither.
    const struct {
        fs::path path;
        std::string message;
    } cases[] = {
        {project / "gone.igs", "Die Datei " + (project / "gone.igs").string() + " existiert nicht."},
        {project / "folder.igs",
         (project / "folder.igs").string() + " ist ein Ordner und keine Datei: öffnen Sie eine Datei darin."},
        {project / "notes.xyz", "Unbekannter Dateityp!"},
        {project / "crash.mod", "Unbekannter Dateityp!"},
        {project / "door.igs", "Geometriekonvertierung nicht erfolgreich!\nDer Übersetzer meldet: the LIN file or a "
                               "work file cannot be created"},
        {odd, "Geometriekonvertierung nicht erfolgreich!\nDer Übersetzer hat keine Geometriedatei geschrieben und "
              "nennt keinen Grund."},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        EXPECT_EQ(doc->OpenModel(c.path), 1) << c.path;
        EXPECT_TRUE(Shown(ui, c.message)) << c.path << ": " << (ui.messages.empty() ? "" : ui.messages.back());
        // Save would still write the plate under its own names.
        EXPECT_EQ(doc->m_partModel.get(), model);
        EXPECT_EQ(doc->m_deckPath, project / "plate.zvi");
        EXPECT_EQ(doc->m_inputKind, CDrevantoDoc::kInputNastran);
    }
    for (const char* kept : {"plate.nas", "notes.xyz", "crash.mod", "door.igs", "it's a; part.igs"})
        EXPECT_TRUE(fs::exists(project / kept)) << kept;
    // The file reached the translator under its own name, in the translation's
    // work folder, which went with the failed translation.
    std::istringstream args(ReadText(f.dir.path() / "args.txt"));
    std::string option, input;
    std::getline(args, option);
    std::getline(args, input);
    EXPECT_EQ(option, "-i");
    EXPECT_EQ(fs::path(input).filename(), odd.filename());
    EXPECT_EQ(fs::path(input).parent_path().parent_path(), project);
    EXPECT_TRUE(WorkFoldersIn(project).empty());

    fs::remove(f.Bin("VELQUOR"));
    ui.messages.clear();
    EXPECT_EQ(doc->OpenModel(project / "door.igs"), 1);
    EXPECT_TRUE(Shown(ui, "Kann Geometrieübersetzer nicht finden!"));
    EXPECT_TRUE(fs::exists(project / "door.igs"));
}

// The kind of a file is its extension, in any case: a NASTRAN mesh as ".Nas" or
// ".bdf", a LIN file as ".LIN", read under its own name (the name made from the
// stem, "PART.lin", missed it); a name that only ends in the letters is refused.
TEST_F(DocRuns, ExtensionsInAnyCaseOpenUnderTheirOwnNames)
{
    WriteText(project / "part.Nas", kPlate);
    WriteText(project / "part.bdf", kPlate);
    WriteText(project / "PART.LIN", PlatesLin(2));
    WriteText(project / "platenas", kPlate);
    for (const char* name : {"part.Nas", "part.bdf", "PART.LIN"}) {
        ui.messages.clear();
        EXPECT_EQ(doc->OpenModel(project / name), 0) << name << ": " << (ui.messages.empty() ? "" : ui.messages.back());
    }
    EXPECT_EQ(doc->m_linPath, project / "PART.LIN");
    ASSERT_NE(doc->m_partModel->m_geometry, nullptr);
    EXPECT_EQ(doc->m_partModel->m_geometry->surfaceCount, 2);
    ui.messages.clear();
    EXPECT_EQ(doc->OpenModel(project / "platenas"), 1);
    EXPECT_TRUE(Shown(ui, "Unbekannter Dateityp!"));
}

// An IGES file whose unit flag says inches while its unit name says "MM" (or
// the other way round) is read in millimetres: inches are what a writer that
// sets no unit leaves standing. The open says so in a note; a file whose flag
// and name agree says nothing.
TEST_F(DocRuns, IgesUnitFlagAgainstItsNameIsReadInTheNamedUnit)
{
    WriteScript(f.Bin("VELQUOR"), "exec \"" + testsupport::programPath("VELQUOR").string() + "\" \"$@\"\n");
    const std::string cup = ReadText(kExamples / "round_cup.igs");
    const std::size_t unit = cup.find(",2,2HMM,"), record = cup.rfind('\n', unit) + 1;
    ASSERT_NE(unit, std::string::npos);
    // The global record with the flag and name given, its data columns kept at 72.
    auto withUnit = [&](const std::string& given) {
        std::string data = cup.substr(record, 72);
        data.replace(unit - record, 8, given);
        data.erase(data.find_last_not_of(' ') + 1);
        data.resize(72, ' ');
        return std::string(cup).replace(record, 72, data);
    };
    const struct {
        const char* name;
        std::string unit;
        int geometryUnits;
        bool noted;
    } cases[] = {{"agree.igs", ",2,2HMM,", 2, false},
                 {"inchflag.igs", ",1,2HMM,", 2, true},
                 {"inchname.igs", ",2,4HINCH,", 2, true},
                 {"inches.igs", ",1,4HINCH,", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(project / c.name, withUnit(c.unit));
        ASSERT_EQ(doc->OpenModel(project / c.name), 0) << (ui.messages.empty() ? "" : ui.messages.back());
        EXPECT_EQ(doc->m_geometryUnits, c.geometryUnits);
        ASSERT_EQ(doc->GetGeometryNotes().size(), c.noted ? 1u : 0u);
        if (c.noted)
            EXPECT_EQ(doc->GetGeometryNotes()[0].rfind("Die IGES-Datei nennt zwei Einheiten: die Einheitenkennung " +
                                                       c.unit.substr(1, 1) + " und den Einheitennamen \"",
                                                       0),
                      0u)
                << doc->GetGeometryNotes()[0];
    }
    // A file drawn in another unit is refused with its unit named: its numbers taken as
    // millimetres made a plate of 0.2 x 0.1 m one of 0.2 x 0.1 mm.
    const struct {
        const char* name;
        std::string unit;
        const char* said;
    } others[] = {{"metres.igs", ",6,1HM,", "in Metern gezeichnet (Einheitenkennung 6)"},
                  {"metresnamed.igs", ",1,1HM,", "in Metern gezeichnet (Einheitenkennung 6)"},
                  {"centimetres.igs", ",10,2HCM,", "in Zentimetern gezeichnet (Einheitenkennung 10)"}};
    for (const auto& c : others) {
        SCOPED_TRACE(c.name);
        WriteText(project / c.name, withUnit(c.unit));
        ui.messages.clear();
        EXPECT_NE(doc->OpenModel(project / c.name), 0);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_NE(ui.messages.back().find(c.said), std::string::npos) << ui.messages.back();
        EXPECT_FALSE(fs::exists(project / (fs::path(c.name).stem().string() + ".lin")));
    }
}

// Files under the names of the program's work files stay after an open: the
// one opened as the model, and one the program did not write.
TEST_F(DocRuns, OpenedFilesWithWorkFileNamesStay)
{
    for (const char* name : {"repair.nas", "velt.lin"}) {
        const fs::path path = project / name;
        if (fs::path(name).extension() == ".nas")
            WriteText(path, kPlate);
        else
            fs::copy_file(kExamples / "square_cup.igs", project / "cup.igs");
        if (fs::path(name).extension() == ".lin") {
            // A LIN file of the example part under the work file's name.
            WriteScript(f.Bin("VELQUOR"), "exec \"" + testsupport::programPath("VELQUOR").string() + "\" \"$@\"\n");
            ASSERT_EQ(doc->OpenModel(project / "cup.igs"), 0);
            fs::rename(project / "cup.lin", path);
        }
        WriteText(project / "velt.msg", "the user's notes\n");
        EXPECT_EQ(doc->OpenModel(path), 0) << name;
        EXPECT_TRUE(fs::exists(path)) << name;
        EXPECT_EQ(ReadText(project / "velt.msg"), "the user's notes\n") << name;
    }
}

TEST_F(DocRuns, ResultOfAnotherDeckIsOutdatedAndKept)
{
    // The example deck's result file beside the plate's deck.
    testsupport::RunOptions in;
    in.workDir = f.dir.path();
    fs::copy_file(kExamples / "square_cup.zvi", f.dir.path() / "square_cup.zvi");
    fs::create_directories(f.dir.path() / "Temp");
    const auto solved = testsupport::runProgram({testsupport::programPath("kolvex").string(), "-pzvi",
                                                 (f.dir.path() / "square_cup.zvi").string(), "-sd",
                                                 (f.dir.path() / "Temp").string()},
                                                in);
    ASSERT_TRUE(solved.ok()) << solved.describe();
    ASSERT_EQ(doc->WriteDecks(), 0);
    fs::copy_file(f.dir.path() / "square_cup.zvo", project / "plate.zvo");

    ASSERT_EQ(doc->OpenModel(project / "plate.zvi"), 0);
    EXPECT_TRUE(doc->IsOutdated(CDrevantoDoc::kFormingResultsOutdated));
    EXPECT_FALSE(doc->IsSet(CDrevantoDoc::kFormingResultsCurrent));
    ui.messages.clear();
    EXPECT_NE(doc->LoadResults(), 0);
    EXPECT_TRUE(Shown(ui, "ZVI passt nicht zu ZVO, Analyse wird automatisch neu ausgeführt."));
    EXPECT_FALSE(doc->IsSet(CDrevantoDoc::kFormingResultsLoaded));
    EXPECT_TRUE(fs::exists(project / "plate.zvo"));
    EXPECT_TRUE(fs::exists(project / "plate.zvi"));
}

// A part of separate pieces (the plate and a second plate above it, sharing
// no node, as the mesher leaves two plates of one file) is not developed: the
// solver is not started, the deck is not written, and the message names each piece.
// Results solved for such a part before, opened with their deck, are not
// current, so the result commands go to that refusal instead of showing blanks
// on top of each other; the plate's alone are.
TEST_F(DocRuns, PartOfSeparatePiecesIsNotSolved)
{
    const fs::path started = f.dir.path() / "started";
    WriteScript(f.Bin("kolvex"), "echo run > \"" + started.string() + "\"\n");
    auto solvedEarlier = [&](const char* what) {
        ASSERT_EQ(doc->WriteDecks(), 0) << what;
        LeftByARun(project / "plate.zvo", "result\n");
        ASSERT_TRUE(resultstamp::Write(project / "plate.zvi", project / "plate.zvo", project / "plate.nas")) << what;
        ASSERT_EQ(doc->OpenModel(project / "plate.zvi"), 0) << what;
    };
    solvedEarlier("one plate");
    EXPECT_TRUE(doc->FormingResultsCurrent());

    ASSERT_EQ(doc->OpenModel(project / "plate.nas"), 0);
    QZVFEModel& part = *doc->m_partModel->GetFePart();
    const int above[4] = {part.GetNodeCount() + 1, part.GetNodeCount() + 2, part.GetNodeCount() + 3,
                          part.GetNodeCount() + 4};
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{10.0, 0.0}, std::pair{10.0, 10.0}, std::pair{0.0, 10.0}})
        part.CreateNode(part.GetNodeCount() + 1, x / 25.4, y / 25.4, 5.0 / 25.4);
    part.CreateElement(1, part.GetElementCount() + 1, above);
    QZVMaterial* steel = QZVMaterial::Create();
    steel->m_thickness = 0.03;
    doc->m_partModel->m_materials.push_back(steel);
    part.SetMaterial(steel);
    const std::string deck = ReadText(project / "plate.zvi");
    ui.messages.clear();
    EXPECT_EQ(doc->UpdateFormingResults(), CDrevantoDoc::kPartInPieces);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string said = ui.messages.front();
    EXPECT_EQ(said.rfind("Das Teil besteht aus 2 getrennten Stücken", 0), 0u) << said;
    for (const char* piece : {"Stück 1: 4 Elemente, 400 mm², x 0.00 bis 20.00, y 0.00 bis 20.00, z 0.00 bis 0.00 mm",
                              "Stück 2: 1 Elemente, 100 mm², x 0.00 bis 10.00, y 0.00 bis 10.00, z 5.00 bis 5.00 mm"})
        EXPECT_NE(said.find(piece), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(started));
    EXPECT_EQ(ReadText(project / "plate.zvi"), deck);
    EXPECT_FALSE(doc->FormingResultsCurrent());

    solvedEarlier("two plates");
    EXPECT_FALSE(doc->FormingResultsCurrent());
    ui.messages.clear();
    EXPECT_EQ(doc->RunSolver(), CDrevantoDoc::kPartInPieces);
    EXPECT_EQ(ui.messages, std::vector<std::string>{said});
    EXPECT_FALSE(fs::exists(started));
}

// What the user switched on is what is solved: an active blank holder or draw
// bead without its line, or a pressure pad whose pick found no elements, would
// be left out of the deck; the solve is refused and each one named. Switched
// off, or with its line, it is no reason to refuse.
TEST_F(DocRuns, ActiveConditionsWithoutTheirLineOrElementsAreNotSolvedWithout)
{
    const fs::path started = f.dir.path() / "started";
    WriteScript(f.Bin("kolvex"), "echo run > \"" + started.string() + "\"\n");
    const std::string heading = "Die Berechnung wurde nicht gestartet: diese aktiven Prozessbedingungen kämen nicht in "
                                "die Berechnung und das Ergebnis gälte ohne sie:";
    const std::string whatToDo = "Legen Sie unter Prozessbedingungen die Linie fest bzw. wählen Sie die Elemente neu, "
                                 "oder schalten Sie die Bedingung aus oder löschen Sie sie.";
    struct Entity {
        int type;
        bool active;
        bool laid;  // the holder's line along the boundary
    };
    const struct {
        const char* what;
        std::vector<Entity> entities;
        std::vector<std::string> named;  // empty: solved
    } cases[] = {
        {"holder without line", {{QZV_ENTITY_BLANK_HOLDER, true, false}},
         {"Niederhalter #1 ist aktiv, hat aber keine Linie am Rand des Teils."}},
        {"holder switched off", {{QZV_ENTITY_BLANK_HOLDER, false, false}}, {}},
        {"holder with its line", {{QZV_ENTITY_BLANK_HOLDER, true, true}}, {}},
        {"second holder without line, bead and pad",
         {{QZV_ENTITY_BLANK_HOLDER, true, true}, {QZV_ENTITY_BLANK_HOLDER, true, false},
          {QZV_ENTITY_DRAW_BEAD, true, false}, {QZV_ENTITY_PRESSURE_PAD, true, false},
          {QZV_ENTITY_PRESSURE_PAD, false, false}},
         {"Niederhalter #2 ist aktiv, hat aber keine Linie am Rand des Teils.",
          "Ziehsicke #1 ist aktiv, hat aber keine Linie auf dem Teil.",
          "Druck #1 ist aktiv, aber seine Auswahl hat keine Elemente des Teils getroffen."}},
    };
    for (const auto& c : cases) {
        // Each case on the plate opened afresh.
        ASSERT_EQ(doc->OpenModel(project / "plate.nas"), 0) << c.what;
        QZVMaterial* steel = QZVMaterial::Create();
        steel->m_thickness = 0.03;
        doc->m_partModel->m_materials.push_back(steel);
        doc->m_partModel->GetFePart()->SetMaterial(steel);
        for (const Entity& e : c.entities) {
            QZVProcessEntity* entity = CreateProcessEntity(e.type, doc->m_partModel->GetFePart());
            doc->m_partModel->GetEntities()->Append(entity);
            if (e.laid) doc->SetActiveBlankHolder(entity, 4);
            entity->SetActive(e.active);
            ASSERT_EQ(entity->IsValid(), e.laid) << c.what;
        }
        fs::remove(started);
        fs::remove(project / "plate.zvi");
        ui.messages.clear();
        const int solved = doc->RunSolver();
        if (c.named.empty()) {
            EXPECT_TRUE(fs::exists(started)) << c.what;
            continue;
        }
        EXPECT_EQ(solved, CDrevantoDoc::kConditionsLeftOut) << c.what;
        EXPECT_FALSE(fs::exists(started)) << c.what;
        EXPECT_FALSE(fs::exists(project / "plate.zvi")) << c.what;
        std::string said = heading;
        for (const std::string& line : c.named) said += "\n" + line;
        EXPECT_EQ(ui.messages, std::vector<std::string>{said + "\n" + whatToDo}) << c.what;
    }
}

TEST_F(DocRuns, FailedSolverRunsLeaveNoResult)
{
    // The solver writes beside its deck, its second argument.
    const std::string zvo = "${2%.zvi}.zvo", sum = "${2%.zvi}.sum";
    const struct {
        const char* what;
        std::string script;  // empty: no solver program
        const char* message;
    } cases[] = {
        // Ended by a signal: said, and the files it had only begun are not the project's.
        {"crash", "echo partial > \"" + zvo + "\"\nkill -SEGV $$\n",
         "Fehler beim Berechnen des Teils!\nDer Solver wurde durch das Signal SIGSEGV (11) beendet und hat kein "
         "Ergebnis geliefert."},
        {"killed", "for e in zvo sum jad dbg err out; do : > \"${2%.zvi}.$e\"; done\necho ' 40% complete'\n"
                   "kill -KILL $$\n",
         "Fehler beim Berechnen des Teils!\nDer Solver wurde durch das Signal SIGKILL (9) beendet und hat kein "
         "Ergebnis geliefert.\nDer Solver hat keine Protokolldatei (.sum) geschrieben und meldet: 40% complete"},
        {"exit status", "echo partial > \"" + zvo + "\"\nexit 3\n", "Fehler beim Berechnen des Teils!"},
        // Without a summary, the console's last words are the reason.
        {"error line", "echo partial > \"" + zvo + "\"\necho ' Error'\nsleep 5\n",
         "Fehler beim Berechnen des Teils!\nDer Solver hat keine Protokolldatei (.sum) geschrieben und meldet: Error"},
        {"empty result", ": > \"" + zvo + "\"\n", "Fehler beim Berechnen des Teils!"},
        {"missing program", "", "Kann den Forming Solver nicht finden!"},
        // The summary's failure layouts: the reason, its code line, the stage line.
        {"material check", "printf ' Maximum front width: 134\\n\\n\\n Wrong material data: n -1\\n  merror = 55\\n\\n"
                           " merror= 55\\n' > \"" + sum + "\"\nexit 55\n",
         "Fehler beim Berechnen des Teils!\nKolvex: Wrong material data: n -1 (merror 55)"},
        {"result field", "printf ' Error: a value cannot be written in its field:\\n the blank size\\n"
                         " Program Stopped with error in -outfrm-\\n merror= 2715\\n' > \"" + sum +
                         "\"\nexit 155\n",
         "Fehler beim Berechnen des Teils!\nKolvex: Error: a value cannot be written in its field: the blank size (merror 2715)"},
        // "Error" on the console ends the run at once; its reason stands in the summary.
        {"error line and its reason",
         "printf ' Error: a value cannot be written in its field:\\n the blank size\\n"
         " Program Stopped with error in -outfrm-\\n merror= 2715\\n' > \"" + sum +
             "\"\necho ' Error: a value cannot be written in its field:'\nsleep 20\n",
         "Fehler beim Berechnen des Teils!\nKolvex: Error: a value cannot be written in its field: the blank size (merror 2715)"},
    };
    for (const auto& c : cases) {
        fs::remove(f.Bin("kolvex"));
        if (!c.script.empty()) WriteScript(f.Bin("kolvex"), c.script);
        ui.messages.clear();
        boxes.Clear();
        EXPECT_EQ(doc->RunSolver(), 1) << c.what;
        // One box says it all, the failure with the solver's reason.
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(boxes.Count(), 0) << c.what;
        EXPECT_FALSE(fs::exists(project / "plate.zvo")) << c.what;
        EXPECT_TRUE(fs::exists(project / "plate.zvi")) << c.what;
        EXPECT_TRUE(fs::exists(project / "plate.nas")) << c.what;
        EXPECT_FALSE(doc->IsSet(CDrevantoDoc::kFormingResultsLoaded)) << c.what;
        EXPECT_TRUE(WorkFoldersIn(project).empty()) << c.what;
        // What a failed run's files take in says why; an empty one says nothing.
        const resultstamp::RunFiles recorded = resultstamp::RunFilesOf(project / "plate.zvi");
        for (const char* file : {"plate.sum", "plate.jad", "plate.dbg", "plate.err", "plate.out"}) {
            EXPECT_FALSE(fs::exists(project / file) && fs::file_size(project / file) == 0) << c.what << ": " << file;
            if (!fs::exists(project / file)) {
                EXPECT_EQ(recorded.prints.count(file), 0u) << c.what << ": " << file;
            }
        }
    }
}

// A run that ended well but solved no step wrote the part laid flat, which is
// no developed blank: the document says so and does not take it as the result.
// A punch force the solver could not compute is said; the blank stands. So does
// a blank whose outline is pinched: the solver's note is shown, and stays with
// the results as long as they are loaded.
TEST_F(DocRuns, SolverRunNotesReachTheUser)
{
    SolveWithSteel(false);
    doc->m_partModel->m_analysisControl.SetValue(26, -3);  // no step
    ui.messages.clear();
    EXPECT_EQ(doc->RunSolver(), 1);
    EXPECT_TRUE(Shown(ui, "Fehler beim Berechnen des Teils!\nKolvex: No step was solved (the deck asks for none): "
                          "the blank below is the start of the development, not a developed blank."))
        << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_FALSE(fs::exists(project / "plate.zvo"));
    EXPECT_TRUE(fs::exists(project / "plate.sum"));
    EXPECT_TRUE(doc->IsOutdated(CDrevantoDoc::kFormingResultsOutdated));

    doc->m_partModel->m_analysisControl.SetValue(26, 0);
    ui.messages.clear();
    ASSERT_EQ(doc->RunSolver(), 0) << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(doc->GetResultNotes().empty());
    // Read back beside a summary whose punch force is missing: the result's force is missing
    // too (the result file writes 0.000 for it), not zero.
    const std::string pinched = "the developed blank is pinched: its outer outline crosses itself near node 7 (at x "
                                "-2, y 0 in the blank, where sides of elements 9 and 3 cross) by 0.002371 in., 0.95 "
                                "% of the shortest element side there (0.25 in.), as where the edges of a slit or of a "
                                "hole come to lie on each other";
    {
        std::ofstream sum(project / "plate.sum", std::ios::app);
        sum << " --->Estimated Punch Force: not computed: element 2 has no normal at its node 3"
               " (it is degenerate in the part)\n";
        sum << " Note: " << pinched << "\n";
    }
    doc->RecordProjectFiles({project / "plate.sum"});  // as the solver would have written it
    EXPECT_TRUE(doc->GetResultNotes().empty());  // not loaded yet
    ASSERT_EQ(doc->LoadResults(), 0);
    EXPECT_EQ(doc->GetResultNotes(), std::vector<std::string>{"Kolvex: " + pinched});
    const auto* result = dynamic_cast<const ResultFEModel*>(doc->m_partModel->m_resultModel);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(std::isnan(result->m_punchForce));
    // Solved without the curved binder: nothing says one was used.
    EXPECT_FALSE(doc->ResultsOnBinder());
    EXPECT_EQ(ui.prompts[0], "");

    // The summary's line as the solver writes it when the part's normals cannot be formed.
    doc->m_solverPath = f.Bin("kolvex");
    WriteScript(f.Bin("kolvex"), "echo result > \"${2%.zvi}.zvo\"\nprintf '"
                                 " The calculated blank  size  is: .....       465.0000 sq. in.\\n\\n"
                                 " --->Estimated Punch Force: not computed: element 2 has no normal at its node 3"
                                 " (it is degenerate in the part)\\n' > \"${2%.zvi}.sum\"\n");
    ui.messages.clear();
    EXPECT_EQ(doc->RunSolver(), 0);
    EXPECT_TRUE(Shown(ui, ShellString(63369) + "\n\n" + ShellString(63353) +
                              "\n\nKolvex: The punch force could not be computed: element 2 has no normal at its "
                              "node 3 (it is degenerate in the part)"))
        << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_TRUE(fs::exists(project / "plate.zvo"));
    EXPECT_FALSE(doc->IsOutdated(CDrevantoDoc::kFormingResultsOutdated));

    WriteScript(f.Bin("kolvex"), "echo result > \"${2%.zvi}.zvo\"\nprintf '%s\\n' ' Note: " + pinched +
                                     "' '' ' The calculated blank  size  is: .....       465.0000 sq. in.' > "
                                     "\"${2%.zvi}.sum\"\n");
    ui.messages.clear();
    EXPECT_EQ(doc->RunSolver(), 0);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Kolvex: " + pinched});
    EXPECT_TRUE(fs::exists(project / "plate.zvo"));
}

// Results the solver marks (elements beyond what the sheet can take, a punch
// force it could not compute) are said in one box after the run, on the status
// bar when they are loaded and in the reports, from the run's summary: after
// the project is saved and opened again too. A failed run leaves none, and the
// run after it says its own.
TEST_F(DocRuns, ResultsToConfirmAreSaidAndOutliveSavingAndReopening)
{
    SolveWithSteel(true);
    ASSERT_EQ(doc->RunSolver(), 0) << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    doc->AfterFormingRun(true);
    doc->MarkFormingResultsComputed();
    EXPECT_TRUE(doc->EnsureReportData().m_cautions.empty());
    // The summary's marks as the solver writes them.
    const std::string marks =
        " --->Results to confirm: 2 of the 4 elements come out beyond what the sheet can take (turned over in the "
        "blank, or thinned below a fifth or thickened above twice the sheet): their thickness and strains are not a "
        "formed part's, and the blank beside them is to be confirmed\n"
        " element 1: turned over in the blank; thickness 0.0038 to 0.709 of the sheet\n"
        " element 3: thinned below a fifth of the sheet; thickness 0.103 to 0.835 of the sheet\n\n";
    const std::string said = "Kolvex: Results to confirm: 2 of the 4 elements come out beyond what the sheet can take "
                             "(turned over in the blank, or thinned below a fifth or thickened above twice the sheet): "
                             "their thickness and strains are not a formed part's, and the blank beside them is to be "
                             "confirmed (elements 1, 3)";
    {
        std::string summary = ReadText(project / "plate.sum");
        const std::size_t end = summary.find(" Kolv_3D Output File");
        ASSERT_NE(end, std::string::npos) << summary;
        LeftByARun(project / "plate.sum", summary.insert(end, marks));
    }
    const auto told = [&](const char* when) {
        ASSERT_EQ(doc->LoadResults(), 0) << when;
        EXPECT_EQ(ui.prompts[0], "Zu prüfen: 2 von 4 Elementen jenseits der Blechgrenzen") << when;
        ASSERT_EQ(doc->LoadedResultCautions().size(), 1u) << when;
        EXPECT_EQ(doc->LoadedResultCautions()[0].said.rfind("Ergebnisse zu prüfen: 2 von 4 Elementen", 0), 0u) << when;
        ASSERT_EQ(doc->EnsureReportData().m_cautions.size(), 1u) << when;
        EXPECT_EQ(doc->EnsureReportData().m_cautions[0].solver, said) << when;
        // The blank stands beside them.
        EXPECT_GT(doc->EnsureReportData().m_blankArea, 0.0) << when;
        const fs::path report = project / "marked_report.html";
        ASSERT_NE(doc->SaveReport(report.string()), 1) << when;  // written, with or without its picture
        const std::string html = ReadText(report);
        const std::size_t title = html.find("Zu prüfen:");
        EXPECT_NE(title, std::string::npos) << when << "\n" << html;
        EXPECT_NE(html.find("(elements 1, 3)", title), std::string::npos) << when << "\n" << html;
    };
    told("loaded");
    ASSERT_EQ(doc->WriteDecks(), 0);
    ASSERT_EQ(doc->OpenModel(project / "plate.zvi"), 0);
    ASSERT_TRUE(doc->FormingResultsCurrent());
    told("saved and opened again");

    // Another part opened without results says nothing of this one's.
    const fs::path other = f.dir.path() / "other";
    fs::create_directories(other);
    WriteText(other / "plate.nas", kPlate);
    ASSERT_EQ(doc->OpenModel(other / "plate.nas"), 0);
    EXPECT_FALSE(doc->FormingResultsCurrent());
    EXPECT_TRUE(doc->LoadedResultCautions().empty());
    ASSERT_EQ(doc->OpenModel(project / "plate.zvi"), 0);
    told("opened once more");

    // A run that fails has no figures and nothing to confirm.
    WriteScript(f.Bin("kolvex"),
                "printf ' Wrong element data: x\\n  merror = 53\\n\\n merror= 53\\n' > \"${2%.zvi}.sum\"\nexit 53\n");
    doc->m_solverPath = f.Bin("kolvex");
    doc->m_partModel->GetMaterial(0)->m_n = 0.23;
    doc->MarkMaterialChanged();
    ui.messages.clear();
    EXPECT_EQ(doc->RunSolver(), 1);
    doc->AfterFormingRun(false);
    EXPECT_TRUE(doc->LoadedResultCautions().empty());
    EXPECT_TRUE(doc->EnsureReportData().m_cautions.empty());
    EXPECT_EQ(doc->EnsureReportData().m_blankArea, 0.0);

    // The run after it says its own marks, with the punch force it lacks, in one box.
    const fs::path written = f.dir.path() / "marked.sum";
    WriteText(written, " The calculated blank  size  is: .....       465.0000 sq. in.\n\n"
                       " --->Estimated Punch Force: not computed: element 2 has no normal at its node 3"
                       " (it is degenerate in the part)\n\n" + marks);
    WriteScript(f.Bin("kolvex"), "echo result > \"${2%.zvi}.zvo\"\ncp \"" + written.string() + "\" \"${2%.zvi}.sum\"\n");
    ui.messages.clear();
    EXPECT_EQ(doc->RunSolver(), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    // In the user's words first, then the solver's lines.
    const std::string box = ui.messages[0];
    const std::string solver = "\n\nKolvex: The punch force could not be computed: element 2 has no normal at its node "
                               "3 (it is degenerate in the part)\n" + said;
    EXPECT_EQ(box.rfind(ShellString(63369) + "\n\n" + ShellString(63353) +
                            "\n\nErgebnisse zu prüfen: 2 von 4 Elementen gehen über das hinaus",
                        0),
              0u)
        << box;
    EXPECT_EQ(box.substr(box.size() - std::min(box.size(), solver.size())), solver) << box;
    EXPECT_NE(box.find("(Elemente 1, 3).\n\nKolvex: "), std::string::npos) << box;
}

// Saving keeps the results solved from the deck it writes again; reopening
// finds them current; a changed part's deck takes them away. The springback
// result is kept by the same rule.
TEST_F(DocRuns, SavingAnUnchangedPartKeepsItsResults)
{
    SolveWithSteel(true);
    ASSERT_EQ(doc->RunSolver(), 0) << (ui.messages.empty() ? "" : ui.messages.back());
    doc->AfterFormingRun(true);
    doc->MarkFormingResultsComputed();
    WriteScript(f.Bin("zrb"), "echo springback > \"${2%.spi}.spo\"\n");
    ASSERT_EQ(doc->RunSpringbackSolver(), 0);
    const std::string result = ReadText(project / "plate.zvo");
    const auto runFilesKept = [&](const char* when) {
        for (const char* kept : {"plate.zvo", "plate.sum", "plate.jad", "plate.spo"})
            EXPECT_TRUE(fs::exists(project / kept)) << when << ": " << kept;
        EXPECT_EQ(ReadText(project / "plate.zvo"), result) << when;
        EXPECT_TRUE(doc->FormingResultsCurrent()) << when;
        EXPECT_TRUE(doc->SpringbackResultsCurrent()) << when;
    };
    ui.messages.clear();
    ASSERT_EQ(doc->WriteDecks(), 0);
    runFilesKept("saved");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();

    // Opened again, the results are there at once, and saving keeps them again.
    ASSERT_EQ(doc->OpenModel(project / "plate.zvi"), 0);
    runFilesKept("reopened");
    EXPECT_EQ(doc->LoadResults(), 0);
    ASSERT_EQ(doc->WriteDecks(), 0);
    runFilesKept("reopened and saved");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();

    // A deck of another content outdates them: on open (its node and element
    // counts still those of the result) and on save.
    const std::string deck = ReadText(project / "plate.zvi");
    const std::size_t at = deck.rfind("0.22");
    ASSERT_NE(at, std::string::npos);
    WriteText(project / "plate.zvi", deck.substr(0, at) + "0.23" + deck.substr(at + 4));
    ASSERT_EQ(doc->OpenModel(project / "plate.zvi"), 0);
    EXPECT_TRUE(doc->IsOutdated(CDrevantoDoc::kFormingResultsOutdated));
    EXPECT_FALSE(doc->FormingResultsCurrent());
    WriteText(project / "plate.zvi", deck);
    ASSERT_EQ(doc->OpenModel(project / "plate.zvi"), 0);
    ASSERT_TRUE(doc->FormingResultsCurrent());
    doc->m_partModel->GetMaterial(0)->m_n = 0.25;
    doc->MarkMaterialChanged();
    ASSERT_EQ(doc->WriteDecks(), 0);
    for (const char* gone : {"plate.zvo", "plate.sum", "plate.jad", "plate.spo"})
        EXPECT_FALSE(fs::exists(project / gone)) << gone;
    EXPECT_TRUE(doc->IsOutdated(CDrevantoDoc::kFormingResultsOutdated));
    EXPECT_TRUE(doc->IsOutdated(CDrevantoDoc::kSpringbackResultsOutdated));
}

// A material without a name: once the project is opened again it is shown as
// "no description", and the deck written then is the very deck that was
// solved, so the results stay, are current at once and stay after saving.
TEST_F(DocRuns, UnnamedMaterialKeepsItsResultsThroughReopenAndSave)
{
    SolveWithSteel(false);
    const QZVMaterial& steel = *doc->m_partModel->m_materials.back();
    ASSERT_TRUE(steel.m_name.ToStdString().empty() && steel.m_secondName.ToStdString().empty());
    ASSERT_EQ(doc->RunSolver(), 0) << (ui.messages.empty() ? "" : ui.messages.back());
    doc->AfterFormingRun(true);
    doc->MarkFormingResultsComputed();
    ASSERT_EQ(doc->WriteDecks(), 0);
    const std::string solved = ReadText(project / "plate.zvi");
    const std::string result = ReadText(project / "plate.zvo");

    ASSERT_EQ(doc->OpenModel(project / "plate.zvi"), 0);
    EXPECT_EQ(doc->m_materialName, "no description");
    EXPECT_TRUE(doc->FormingResultsCurrent());
    ui.messages.clear();
    ASSERT_EQ(doc->WriteDecks(), 0);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(ReadText(project / "plate.zvi"), solved);
    for (const char* kept : {"plate.zvo", "plate.sum", "plate.jad"})
        EXPECT_TRUE(fs::exists(project / kept)) << kept;
    EXPECT_EQ(ReadText(project / "plate.zvo"), result);
    EXPECT_TRUE(doc->FormingResultsCurrent());
    EXPECT_EQ(doc->LoadResults(), 0);
    EXPECT_EQ(doc->m_materialName, "no description");
}

// A deck of the same name that this project did not write (another part's
// beside the one opened) is replaced only when the user says so; any other
// answer keeps it.
TEST_F(DocRuns, ForeignDeckIsReplacedOnlyWhenTheUserSaysSo)
{
    fs::copy_file(kExamples / "square_cup.zvi", project / "plate.zvi");
    // Its stamp holds for another content: no file without a stamp, which a yes sets aside.
    WriteText(project / "plate.zvi.stamp", "deck 0-0000000000000000\n");
    const std::string foreign = ReadText(project / "plate.zvi");
    const std::string question = "Die Datei " + (project / "plate.zvi").string() +
                                 " wurde nicht von diesem Projekt geschrieben.\nSoll sie überschrieben werden?";
    for (const int answer : {int(DocumentUi::kNo), int(DocumentUi::kOk)}) {
        ui.answer = answer;
        ui.messages.clear();
        EXPECT_EQ(doc->WriteDecks(), CDrevantoDoc::kDeckKept) << answer;
        EXPECT_EQ(ui.messages, std::vector<std::string>{question}) << answer;
        EXPECT_EQ(ReadText(project / "plate.zvi"), foreign) << answer;
        EXPECT_EQ(doc->RunSolver(), 1) << answer;
        EXPECT_EQ(ReadText(project / "plate.zvi"), foreign) << answer;
    }
    // A question whose yes writes over a file of the user's: Enter answers "Nein".
    ASSERT_FALSE(ui.styles.empty());
    EXPECT_EQ(ui.styles.back(), DocumentUi::kWarning | DocumentUi::kYesNo | DocumentUi::kDefaultNo);
    ui.answer = DocumentUi::kYes;
    ui.messages.clear();
    ASSERT_EQ(doc->WriteDecks(), 0);
    EXPECT_EQ(ui.messages, std::vector<std::string>{question});
    EXPECT_NE(ReadText(project / "plate.zvi"), foreign);
    // One file of the user's the solve would delete (the solver writes its own
    // anew): the question says so, and "Nein" keeps it.
    WriteText(project / "plate.dbg", "the user's notes\n");
    ui.answer = DocumentUi::kNo;
    ui.messages.clear();
    ui.styles.clear();
    EXPECT_EQ(doc->RunSolver(), 1);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Die Datei " + (project / "plate.dbg").string() +
                                                    " wurde nicht von diesem Projekt geschrieben.\nSoll sie "
                                                    "gelöscht bzw. überschrieben werden?"});
    EXPECT_EQ(ui.styles, std::vector<int>{DocumentUi::kWarning | DocumentUi::kYesNo | DocumentUi::kDefaultNo});
    EXPECT_EQ(ReadText(project / "plate.dbg"), "the user's notes\n");
    fs::remove(project / "plate.dbg");
    ui.answer = DocumentUi::kYes;
    // The project's own deck now: written again without a question.
    ui.messages.clear();
    ASSERT_EQ(doc->WriteDecks(), 0);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    // Changed on disk by someone else, it is asked for again.
    WriteText(project / "plate.zvi", foreign);
    ui.answer = DocumentUi::kNo;
    EXPECT_EQ(doc->WriteDecks(), CDrevantoDoc::kDeckKept);
    EXPECT_EQ(ui.messages, std::vector<std::string>{question});
    // The model a deck was solved from, opened again (a job run once more): the deck is the project's.
    LeftByARun(project / "plate.zvo", "result\n");
    ASSERT_TRUE(resultstamp::Write(project / "plate.zvi", project / "plate.zvo", project / "plate.nas"));
    ASSERT_EQ(doc->OpenModel(project / "plate.nas"), 0);
    QZVMaterial* steel = QZVMaterial::Create();
    steel->m_thickness = 0.03;
    doc->m_partModel->m_materials.push_back(steel);
    ui.messages.clear();
    EXPECT_EQ(doc->WriteDecks(), 0);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

// The deck this project wrote for its part is its own whatever became of its
// results: the part opened again (as the program run once more does) solves
// after a failed, a cancelled or an unsolved save, its results deleted, or its
// deck opened and saved in between, without the question. A deck another part
// wrote (copied here with its stamp) goes aside whole, said, and the part is
// solved; a deck changed outside is still asked for.
TEST_F(DocRuns, ProjectsOwnDeckIsItsOwnWhateverBecameOfItsResults)
{
    // What the second run finds of the deck: its own, another part's, or one it asks for.
    enum DeckFound { kOwn, kSetAside, kAsked };
    const fs::path started = f.dir.path() / "started";
    // The deck is the solver's second argument.
    const std::string solves = "echo result > \"${2%.zvi}.zvo\"\n";
    const struct {
        const char* what;
        std::function<void(CDrevantoDoc&, const fs::path&)> before;  // the first run, in the part's folder
        DeckFound found;
    } cases[] = {
        {"a failed solve",
         [&](CDrevantoDoc& d, const fs::path&) {
             WriteScript(f.Bin("kolvex"), "echo partial > \"${2%.zvi}.zvo\"\nexit 3\n");
             EXPECT_EQ(d.RunSolver(), 1);
         },
         kOwn},
        {"a cancelled solve",
         [&](CDrevantoDoc& d, const fs::path& folder) {
             // The scratch folder is the solver's fourth argument.
             WriteScript(f.Bin("kolvex"), "echo run > \"$4/zz_1.tmp\"\necho run > \"" + started.string() +
                                              "\"\necho ' 5% complete'\nsleep 20\n");
             runtest::WhenRunning cancel([&] { return fs::exists(started); },
                                         [](proc::EscapeCancel& run) { run.RequestCancel(); });
             EXPECT_EQ(d.RunSolver(), 1);
             EXPECT_TRUE(fs::exists(folder / "plate.zvi"));
         },
         kOwn},
        {"its results deleted",
         [&](CDrevantoDoc& d, const fs::path& folder) {
             WriteScript(f.Bin("kolvex"), solves);
             ASSERT_EQ(d.RunSolver(), 0);
             fs::remove(folder / "plate.zvo");
             fs::remove(folder / "plate.zvo.stamp");
         },
         kOwn},
        {"saved without a solve", [](CDrevantoDoc& d, const fs::path&) { ASSERT_EQ(d.WriteDecks(), 0); }, kOwn},
        {"solved, then its deck opened, changed and saved",
         [&](CDrevantoDoc& d, const fs::path& folder) {
             WriteScript(f.Bin("kolvex"), solves);
             ASSERT_EQ(d.RunSolver(), 0);
             ASSERT_EQ(d.OpenModel(folder / "plate.zvi"), 0);
             d.m_partModel->GetMaterial(0)->m_n = 0.25;
             d.MarkMaterialChanged();
             ASSERT_EQ(d.WriteDecks(), 0);
         },
         kOwn},
        {"another part's deck, copied here with its stamp",
         [&](CDrevantoDoc& d, const fs::path& folder) {
             const fs::path other = folder / "other";
             fs::create_directories(other);
             // Another part of the same name: its file holds another content.
             WriteText(other / "plate.nas", std::string("$ another part of the same name\n") + kPlate);
             ASSERT_EQ(d.OpenModel(other / "plate.nas"), 0);
             QZVMaterial* thicker = QZVMaterial::Create();
             thicker->m_thickness = 0.04;
             d.m_partModel->m_materials.push_back(thicker);
             d.m_partModel->GetFePart()->SetMaterial(thicker);
             ASSERT_EQ(d.WriteDecks(), 0);
             for (const char* file : {"plate.zvi", "plate.zvi.stamp"})
                 fs::copy_file(other / file, folder / file, fs::copy_options::overwrite_existing);
         },
         kSetAside},
        {"its deck changed outside",
         [&](CDrevantoDoc& d, const fs::path& folder) {
             ASSERT_EQ(d.WriteDecks(), 0);
             std::ofstream(folder / "plate.zvi", std::ios::app) << "* changed\n";
         },
         kAsked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = f.dir.path() / c.what;
        fs::create_directories(folder);
        WriteText(folder / "plate.nas", kPlate);
        // One program run on the part, and another.
        auto run = [&] {
            auto d = std::make_unique<CDrevantoDoc>(f.Paths(), &ui);
            d->SetChildRunner(&runner);
            d->m_solverPath = f.Bin("kolvex");
            EXPECT_EQ(d->OpenModel(folder / "plate.nas"), 0);
            QZVMaterial* steel = QZVMaterial::Create();
            steel->m_thickness = 0.03;
            d->m_partModel->m_materials.push_back(steel);
            d->m_partModel->GetFePart()->SetMaterial(steel);
            return d;
        };
        c.before(*run(), folder);
        const std::string deck = ReadText(folder / "plate.zvi");
        WriteScript(f.Bin("kolvex"), solves);
        ui.messages.clear();
        const std::unique_ptr<CDrevantoDoc> again = run();
        const std::string question = "Die Datei " + (folder / "plate.zvi").string() +
                                     " wurde nicht von diesem Projekt geschrieben.\nSoll sie überschrieben werden?";
        if (c.found == kOwn) {
            EXPECT_EQ(again->RunSolver(), 0) << (ui.messages.empty() ? "" : ui.messages.back());
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            EXPECT_TRUE(fs::exists(folder / "plate.zvo"));
        } else if (c.found == kSetAside) {
            EXPECT_EQ(again->RunSolver(), 0) << (ui.messages.empty() ? "" : ui.messages.back());
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].rfind("Diese Dateien neben dem Teil wurden für das Teil " +
                                               (folder / "other" / "plate.nas").string(),
                                           0),
                      0u)
                << ui.messages[0];
            EXPECT_NE(ui.messages[0].find((folder / "plate.zvi").string() + " \u2192 plate.zvi.earlier"),
                      std::string::npos)
                << ui.messages[0];
            EXPECT_EQ(ReadText(folder / "plate.zvi.earlier"), deck);
            EXPECT_EQ(ReadText(folder / "plate.zvi.earlier.stamp"), ReadText(folder / "other" / "plate.zvi.stamp"));
            EXPECT_TRUE(fs::exists(folder / "plate.zvo"));
        } else {
            EXPECT_EQ(again->RunSolver(), 1);
            EXPECT_EQ(ui.messages, std::vector<std::string>{question});
            EXPECT_EQ(ReadText(folder / "plate.zvi"), deck);
        }
    }
}

// Esc during the solver run: the solver is ended, then its work folder goes
// with everything the run wrote there (its scratch files, as the solver names
// them, its log, result, summary and status), and only then is the cancel
// said; the deck and the part stay, and the scratch files of other projects'
// runs in the program's scratch folder are not touched.
TEST_F(DocRuns, CancelledSolveDeletesItsRunFilesBeforeItIsSaid)
{
    const fs::path scratch = f.dir.path() / "Temp";
    fs::create_directories(scratch);
    const std::vector<fs::path> others = {scratch / "zz_door_1015302", scratch / "zz_plate2_1015302",
                                          scratch / "zz_plate_1015302"};
    for (const fs::path& other : others) WriteText(other, "another run\n");
    const fs::path pid = f.dir.path() / "solver.pid", started = f.dir.path() / "started";
    // The solver writes beside its deck (its second argument), its scratch
    // files into its scratch folder (the fourth) and its log into its current folder.
    WriteScript(f.Bin("kolvex"), "echo $$ > \"" + pid.string() + "\"\nfor e in zvo jad dbg sum; do echo run > "
                                     "\"${2%.zvi}.$e\"; done\necho run > kolvex.log\n"
                                     "for n in 2 3 12; do echo run > \"$4/zz_plate_101530$n\"; done\n"
                                     "echo run > \"" + started.string() + "\"\necho ' 5% complete'\nsleep 20\n");
    runtest::WhenRunning cancel([&] { return fs::exists(started); },
                                [](proc::EscapeCancel& run) { run.RequestCancel(); });
    std::vector<std::string> leftAtTheMessage;
    bool solverRanAtTheMessage = true;
    ui.onMessage = [&](const std::string&) {
        solverRanAtTheMessage = ::kill(std::stoi(ReadText(pid)), 0) == 0;
        for (const fs::path& folder : WorkFoldersIn(project)) leftAtTheMessage.push_back(folder.string());
        for (const char* file : {"plate.zvo", "plate.jad", "plate.dbg", "plate.sum", "kolvex.log"})
            if (fs::exists(project / file)) leftAtTheMessage.push_back(file);
    };
    EXPECT_EQ(doc->RunSolver(), 1);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Berechnung wurde abgebrochen!"});
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(solverRanAtTheMessage);
    EXPECT_TRUE(leftAtTheMessage.empty()) << leftAtTheMessage.front();
    for (const fs::path& other : others) EXPECT_EQ(ReadText(other), "another run\n") << other;
    EXPECT_TRUE(fs::exists(project / "plate.zvi"));
    EXPECT_TRUE(fs::exists(project / "plate.nas"));
    EXPECT_FALSE(doc->IsSet(CDrevantoDoc::kFormingResultsLoaded));
}

// The springback program is not part of the build: its absence is said. A
// cancelled springback run takes only its own result; the forming result stays.
TEST_F(DocRuns, SpringbackRunMissingOrCancelled)
{
    ASSERT_EQ(doc->WriteDecks(), 0);
    LeftByARun(project / "plate.zvo", "forming result\n");
    ui.messages.clear();
    EXPECT_EQ(doc->RunSpringbackSolver(), 1);
    EXPECT_TRUE(Shown(ui, "Kann den Solver für Rückfederung nicht finden!"));

    // The program writes its result beside its deck, in its work folder.
    const fs::path started = f.dir.path() / "started";
    WriteScript(f.Bin("zrb"), "echo run > \"${2%.spi}.spo\"\necho run > \"" + started.string() + "\"\nsleep 20\n");
    runtest::WhenRunning cancel([&] { return fs::exists(started); },
                                [](proc::EscapeCancel& run) { run.RequestCancel(); });
    EXPECT_EQ(doc->RunSpringbackSolver(), 1);
    EXPECT_FALSE(fs::exists(project / "plate.spo"));
    EXPECT_TRUE(WorkFoldersIn(project).empty());
    EXPECT_EQ(ReadText(project / "plate.zvo"), "forming result\n");
    EXPECT_TRUE(fs::exists(project / "plate.spi"));
}

// A trim area goes into the springback deck only and comes back from it when
// the project is opened again; without that deck it is gone and the
// springback deck is outdated.
TEST_F(DocRuns, SpringbackConditionReopenedFromItsDeck)
{
    PartModel& model = *doc->m_partModel;
    QZVFEModel& part = *model.GetFePart();
    auto* trim = CreateProcessEntity(QZV_ENTITY_TRIM_AREA, &part);
    model.GetEntities()->Append(trim);
    Polyline* line = model.CreateEntityPolyline(trim);
    const double w = part.GetNode(8)->GetX(), h = part.GetNode(8)->GetY();
    AddVertices(part, *line, {{0.25 * w, 0.25 * h}, {0.75 * w, 0.25 * h}, {0.75 * w, 0.75 * h}, {0.25 * w, 0.75 * h}});
    model.MapEntityToMesh(line, trim);
    // A springback constraint along the left edge goes into the springback deck too.
    auto* held = CreateProcessEntity(QZV_ENTITY_SPRINGBACK_CONSTRAINT, &part);
    model.GetEntities()->Append(held);
    Polyline* edge = model.CreateEntityPolyline(held);
    AddVertices(part, *edge, {{0.0, 0.0}, {0.0, h}});
    model.MapEntityToMesh(edge, held);
    ASSERT_TRUE(held->IsValid());
    ASSERT_EQ(doc->WriteDecks(), 0);
    EXPECT_FALSE(doc->IsOutdated(CDrevantoDoc::kFormingDeckOutdated));
    EXPECT_FALSE(doc->IsOutdated(CDrevantoDoc::kSpringbackDeckOutdated));
    EXPECT_TRUE(doc->IsOutdated(CDrevantoDoc::kFormingResultsOutdated));

    auto reopened = [&] {
        EXPECT_EQ(doc->OpenModel(project / "plate.zvi"), 0) << (ui.messages.empty() ? "" : ui.messages.back());
        return doc->m_partModel->m_entities ? doc->m_partModel->m_entities->Count(QZV_ENTITY_TRIM_AREA) : 0;
    };
    ASSERT_EQ(reopened(), 1);
    const PartModel& again = *doc->m_partModel;
    const QZVProcessEntity* read = again.m_entities->GetNth(QZV_ENTITY_TRIM_AREA, 0);
    ASSERT_NE(read->GetPolyline(), nullptr);
    EXPECT_GE(read->GetPolyline()->GetVertexCount(), 4);
    ASSERT_EQ(again.m_entities->Count(QZV_ENTITY_SPRINGBACK_CONSTRAINT), 1);
    EXPECT_TRUE(again.m_entities->GetNth(QZV_ENTITY_SPRINGBACK_CONSTRAINT, 0)->IsValid());
    EXPECT_FALSE(doc->IsOutdated(CDrevantoDoc::kSpringbackDeckOutdated));
    EXPECT_TRUE(doc->IsOutdated(CDrevantoDoc::kSpringbackResultsOutdated));
    EXPECT_TRUE(doc->IsOutdated(CDrevantoDoc::kFormingResultsOutdated));

    fs::remove(project / "plate.spi");
    EXPECT_EQ(reopened(), 0);
    EXPECT_TRUE(doc->IsOutdated(CDrevantoDoc::kSpringbackDeckOutdated));
}

// Saving the decks over old ones: a deck that cannot be written keeps the old
// deck and its results.
TEST_F(DocRuns, DeckThatCannotBeWrittenKeepsTheOldOne)
{
    ASSERT_EQ(doc->WriteDecks(), 0);
    const std::string deck = ReadText(project / "plate.zvi");
    LeftByARun(project / "plate.zvo", "result of the old deck\n");
    ui.messages.clear();
    {
        // A full disk after 100 bytes of any file.
        testsupport::FileSizeLimit full(100);
        EXPECT_NE(doc->WriteDecks(), 0);
    }
    // The deck writer's reason follows the message.
    EXPECT_TRUE(Shown(ui, "Fehler beim Schreiben der ZVI Datei!\nFile error: " + (project / "plate.zvi").string() +
                              ": cannot be written"))
        << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_EQ(ReadText(project / "plate.zvi"), deck);
    EXPECT_EQ(ReadText(project / "plate.zvo"), "result of the old deck\n");
    EXPECT_TRUE(doc->IsOutdated(CDrevantoDoc::kFormingDeckOutdated));
}

}  // namespace

namespace {

// The example deck solved by the real solver: results by extension, blank by format.
TEST_F(DocRuns, ExportsChooseTheirWriterByTheName)
{
    doc->m_solverPath = testsupport::programPath("kolvex");
    fs::copy_file(kExamples / "square_cup.zvi", project / "cup.zvi");
    ASSERT_EQ(doc->OpenModel(project / "cup.zvi"), 0);
    ASSERT_EQ(doc->RunSolver(), 0) << (ui.messages.empty() ? "" : ui.messages.back())
                                   << (boxes.Count() ? boxes.Last().text.toStdString() : "");
    ASSERT_EQ(doc->LoadResults(), 0);
    EXPECT_EQ(doc->ExportResults(project / "result.txt"), 1);
    EXPECT_FALSE(fs::exists(project / "result.txt"));
    ASSERT_EQ(doc->ExportResults(project / "result.MOD"), 0);
    EXPECT_EQ(ReadText(project / "result.MOD").rfind("*KEYWORD", 0), 0u);
    ASSERT_EQ(doc->ExportResults(project / "result.nas"), 0);
    EXPECT_NE(ReadText(project / "result.nas").find("CQUAD4"), std::string::npos);

    doc->m_smoothingOptions.m_active = false;
    EXPECT_EQ(doc->ExportBlankIges(project / "blank.igs", 54, 58, 0), 0);
    EXPECT_EQ(doc->ExportBlankDxf(project / "blank.dxf"), 0);
    EXPECT_NE(ReadText(project / "blank.dxf").find("POLYLINE"), std::string::npos);
    EXPECT_EQ(ReadText(project / "blank.dxf").find("\n  8\n1\n"), std::string::npos);
    // With the standard cut: the smallest rectangle on layer 1.
    doc->m_includeStandardCut = 1;
    EXPECT_EQ(doc->ExportBlankDxf(project / "blank.dxf"), 0);
    EXPECT_NE(ReadText(project / "blank.dxf").find("\n  8\n1\n"), std::string::npos);

    // Smoothing on: the smoothed outline, B-splines as the preliminary chains,
    // lines and arcs as the chains fitted in the band.
    doc->m_includeStandardCut = 0;
    ASSERT_EQ(doc->ExportBlankDxf(project / "raw.dxf"), 0);
    doc->m_smoothingOptions.m_active = true;
    const struct {
        int entity;
        const char* curve;  // an IGES entity the outline must hold
    } kinds[] = {{0, "126,"}, {1, "110,"}, {2, "100,"}};
    for (const auto& k : kinds) {
        doc->m_smoothingOptions.m_entityKind = k.entity;
        const fs::path iges = project / ("smooth" + std::to_string(k.entity) + ".igs");
        ASSERT_EQ(doc->ExportBlankIges(iges, 54, 58, 0), 0) << k.entity;
        EXPECT_NE(ReadText(iges).find(k.curve), std::string::npos) << k.entity;
        // The surface form trims a plane by the outer loop.
        EXPECT_EQ(doc->ExportBlankIges(project / "surface.igs", 55, 58, 0), 0) << k.entity;
        EXPECT_NE(ReadText(project / "surface.igs").find("144,"), std::string::npos) << k.entity;
        EXPECT_EQ(doc->ExportBlankDxf(project / ("smooth" + std::to_string(k.entity) + ".dxf")), 0) << k.entity;
    }
    doc->m_smoothingOptions.m_entityKind = 2;
    doc->m_smoothingOptions.m_tolerancePlus = doc->m_smoothingOptions.m_toleranceMinus = 0.02;  // about 0.5 mm

    DREVANTO_REQUIRE_PEER(testsupport::Peer::PythonEzdxf);
    ASSERT_EQ(doc->ExportBlankDxf(project / "smooth.dxf"), 0);
    const double band = 0.02 * blank_unit_factor(doc->m_units);
    const auto probe = testsupport::runProgram({testsupport::kPython,
                                                (fs::path(DREVANTO_SOURCE_DIR) / "app/shell/tests/outline_band_probe.py").string(),
                                                (project / "smooth.dxf").string(), (project / "raw.dxf").string()});
    ASSERT_TRUE(probe.ok()) << probe.describe();
    auto field = [&](const std::string& key) {
        const std::size_t at = probe.out.find(key + " ");
        return at == std::string::npos ? -1.0 : std::stod(probe.out.substr(at + key.size() + 1));
    };
    EXPECT_EQ(field("AUDIT"), 0) << probe.out;
    EXPECT_GT(field("VERTICES"), 4) << probe.out;
    EXPECT_LE(field("OUTWARD"), band * 1.001) << probe.out;
    EXPECT_LE(field("INWARD"), band * 1.001) << probe.out;
    std::cout << probe.out;
}

}  // namespace

namespace {

// The example deck solved and loaded: one strain-direction segment per
// element, and one draw-in line per boundary node (edges of one element)
// from the blank node of the result file, at the blank display level, to
// the part node; the cup draws its edge in, so some lines have length.
TEST_F(DocRuns, ResultLoadBuildsStrainDirectionsAndDrawInLines)
{
    doc->m_solverPath = testsupport::programPath("kolvex");
    fs::copy_file(kExamples / "square_cup.zvi", project / "cup.zvi");
    ASSERT_EQ(doc->OpenModel(project / "cup.zvi"), 0);
    ASSERT_EQ(doc->RunSolver(), 0) << (ui.messages.empty() ? "" : ui.messages.back());
    ASSERT_EQ(doc->LoadResults(), 0);
    const PartModel& model = *doc->m_partModel;
    const QZVFEModel& part = *model.m_fePart;
    ASSERT_EQ(model.m_feBinder, nullptr);
    ASSERT_NE(model.m_strainDirectionDisplay, nullptr);
    EXPECT_EQ(model.m_strainDirectionDisplay->starts.size(), static_cast<std::size_t>(part.GetElementCount()));

    std::map<std::pair<const QZVNode*, const QZVNode*>, int> edgeUse;
    for (int e = 0; e < part.GetElementCount(); ++e) {
        const QZVElement& element = *part.GetElement(e);
        const int n = element.GetNodeCount();
        for (int k = 0; k < n; ++k) {
            const QZVNode* a = element.GetNode(k);
            const QZVNode* b = element.GetNode((k + 1) % n);
            ++edgeUse[{std::min(a, b), std::max(a, b)}];
        }
    }
    std::set<const QZVNode*> boundary;
    for (const auto& [edge, uses] : edgeUse)
        if (uses == 1) boundary.insert({edge.first, edge.second});
    ASSERT_NE(model.m_drawInDisplay, nullptr);
    const LineSetDisplay& lines = *model.m_drawInDisplay;
    ASSERT_EQ(lines.starts.size(), boundary.size());
    ASSERT_EQ(lines.ends.size(), boundary.size());
    const double level = model.GetBlankDisplayLevel();
    std::size_t line = 0, drawnIn = 0;
    for (int i = 0; i < part.GetNodeCount(); ++i) {
        const QZVNode* node = part.GetNode(i);
        if (!boundary.count(node)) continue;
        const float* blank = model.m_results->nodes[static_cast<std::size_t>(i)]->blank;
        const auto& start = lines.starts[line];
        const auto& end = lines.ends[line];
        EXPECT_NEAR(start[0], blank[0], 1e-6) << i;
        EXPECT_NEAR(start[1], blank[1], 1e-6) << i;
        EXPECT_EQ(start[2], level) << i;
        EXPECT_EQ(end, (std::array<double, 3>{node->GetX(), node->GetY(), node->GetZ()})) << i;
        drawnIn += std::hypot(start[0] - end[0], start[1] - end[1]) > 0.01;
        ++line;
    }
    EXPECT_GT(drawnIn, boundary.size() / 2);
}

}  // namespace

namespace {

// A springback result as the springback program leaves it, read onto the
// working part; one of another part is refused with its message.
TEST_F(DocRuns, SpringbackResultsOnTheWorkingPart)
{
    ASSERT_EQ(doc->WriteDecks(), 0);
    std::string spo = "*** zvi control lines\n9 4 2 1 0 0 0 0 0 0\n*** Springback displacements\n9\n";
    for (int node = 1; node <= 9; ++node) spo += std::to_string(node) + (node == 5 ? " 0 0 0.25\n" : " 0 0 0\n");
    WriteText(project / "plate.spo", "*** zvi control lines\n8 4 2 1 0 0 0 0 0 0\n*** Springback displacements\n8\n");
    ui.messages.clear();
    EXPECT_NE(doc->LoadSpringbackResults(), 0);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(doc->IsSet(CDrevantoDoc::kSpringbackResultsLoaded));

    WriteText(project / "plate.spo", spo);
    ASSERT_EQ(doc->LoadSpringbackResults(), 0);
    const PartModel& model = *doc->m_partModel;
    ASSERT_NE(model.m_feSpringbackResult, nullptr);
    const QZVPoint3D& centre = *model.m_feSpringbackResult->GetNode(4);
    EXPECT_NEAR(centre.GetZ() - model.m_fePart->GetNode(4)->GetZ(), 0.25, 1e-12);
    EXPECT_EQ(doc->MoveSpringbackPart(0, 0, 1), 0);
    EXPECT_EQ(doc->ExportSpringbackMesh(project / "plate_sb.txt"), 1);
    EXPECT_EQ(doc->ExportSpringbackMesh(project / "plate_sb.nas"), 0);
    EXPECT_NE(ReadText(project / "plate_sb.nas").find("GRID"), std::string::npos);
}

}  // namespace

namespace {

// Esc during the translation: its half-written LIN file goes with its work
// folder, so that the next open translates again; the input and the model stay.
TEST_F(DocRuns, CancelledTranslationLeavesNoLinFile)
{
    WriteText(project / "door.igs", "an IGES part\n");
    const fs::path started = f.dir.path() / "started";
    WriteScript(f.Bin("VELQUOR"), "echo 'SURF 1' > \"${2%.igs}.lin\"\ntouch \"" + started.string() +
                                      "\"\necho '  10 % WORK COMPLETE'\nsleep 20\n");
    runtest::WhenRunning cancel([&] { return fs::exists(started); },
                                [](proc::EscapeCancel& run) { run.RequestCancel(); });
    const PartModel* model = doc->m_partModel.get();
    EXPECT_EQ(doc->OpenModel(project / "door.igs"), 1);
    // After the units box of the stand-in file, the cancel is said once, by the document.
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "Übersetzung wurde abgebrochen!");
    EXPECT_EQ(std::count(ui.messages.begin(), ui.messages.end(), ui.messages.back()), 1);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(fs::exists(project / "door.lin"));
    EXPECT_TRUE(WorkFoldersIn(project).empty());
    EXPECT_TRUE(fs::exists(project / "door.igs"));
    EXPECT_EQ(doc->m_partModel.get(), model);
    EXPECT_EQ(doc->m_deckPath, project / "plate.zvi");
}

}  // namespace

namespace {

TEST_F(DocRuns, ConditionPromptByEntityAndPickMode)
{
    const std::string add = "Wählen Sie Punkte auf dem Modell um die Prozessbedingungen zu definieren.";
    const std::string remove = "Selektieren Sie die Punkte der Prozessbedingung, die Sie löschen möchten.";
    const std::string move = "Bitte picken und ziehen Sie den Punkt der Prozessbedingung, den Sie verschieben möchten.";
    const struct {
        int type, pickMode;
        std::string prompt;
    } cases[] = {
        {QZV_ENTITY_DRAW_BEAD, 0, add},      {QZV_ENTITY_DRAW_BEAD, 1, remove},  {QZV_ENTITY_PRESSURE_PAD, 2, move},
        {QZV_ENTITY_DRAW_BEAD, 6, ""},       {QZV_ENTITY_CONSTRAINT, 7, add},    {QZV_ENTITY_CONSTRAINT, 2, ""},
        {QZV_ENTITY_SPRINGBACK_CONSTRAINT, 1, remove}, {QZV_ENTITY_BLANK_HOLDER, 0, ""},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QZVProcessEntity> entity(CreateProcessEntity(c.type, doc->m_partModel->GetFePart()));
        doc->m_activeEntity = entity.get();
        doc->m_pickMode = c.pickMode;
        ui.prompts[0] = "old";
        doc->ShowConditionPrompt();
        EXPECT_EQ(ui.prompts[0], c.prompt) << c.type << " " << c.pickMode;
    }
    doc->m_activeEntity = nullptr;
}

}  // namespace

namespace {

// A plate of 3 x 3 quadrilaterals without the middle one: one hole.
std::string HoledPlate()
{
    std::string text = "BEGIN BULK\n";
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            text += "GRID," + std::to_string(4 * j + i + 1) + ",," + std::to_string(10 * i) + ".," +
                    std::to_string(10 * j) + ".,0.\n";
    int id = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1) continue;
            const int a = 4 * j + i + 1;
            text += "CQUAD4," + std::to_string(++id) + ",1," + std::to_string(a) + "," + std::to_string(a + 1) + "," +
                    std::to_string(a + 5) + "," + std::to_string(a + 4) + "\n";
        }
    return text + "ENDDATA\n";
}

TEST_F(DocRuns, HolesFoundAndMeshRepaired)
{
    EXPECT_EQ(doc->FindHoles(), 0);
    EXPECT_EQ(ui.prompts[0], "");
    // Opening repairs a NASTRAN mesh (the hole filled): the holed mesh goes in directly.
    WriteText(project / "holed.nas", HoledPlate());
    ASSERT_TRUE(PutDeckMesh(*doc, project / "holed.nas"));
    EXPECT_EQ(doc->FindHoles(), 1);
    EXPECT_EQ(ui.prompts[0], "Klicken Sie auf die Markierung um nicht zu füllende Ausschnitte zu deseletieren.");
    // The repair fills it; the finite-element part follows the repaired mesh.
    ASSERT_EQ(doc->RepairMesh(), 0);
    EXPECT_FALSE(doc->IsSet(CDrevantoDoc::kHolesFound));
    EXPECT_EQ(ui.prompts[0], "");
    EXPECT_TRUE(doc->IsSet(CDrevantoDoc::kMeshCheckedOnLoad));
    EXPECT_GT(doc->m_partModel->m_mesh->GetElementCount(), 8);
    EXPECT_EQ(doc->m_partModel->m_fePart->GetElementCount(), doc->m_partModel->m_mesh->GetElementCount());
}

}  // namespace

namespace {

// A tilted cup goes back into its draw direction: its height again.
TEST_F(DocRuns, AutomaticOrientationUndoesATilt)
{
    fs::copy_file(kExamples / "square_cup.zvi", project / "cup.zvi");
    ASSERT_EQ(doc->OpenModel(project / "cup.zvi"), 0);
    auto height = [&] { return doc->m_partModel->m_fePart->GetHeight(); };
    const double upright = height();
    doc->RotateByAngles(25.0, 10.0, 0.0);
    ASSERT_GT(height(), 1.5 * upright);
    doc->OrientOptimal();
    EXPECT_NEAR(height(), upright, 0.01 * upright);
}

}  // namespace

namespace {

// A runner that records the runs and answers each with the scripted result.
class ScriptedRunner : public ChildRunner {
public:
    Result RunChild(const std::vector<std::string>& argv, Kind kind, const fs::path&) override
    {
        runs.push_back({argv, kind});
        return next;
    }
    std::vector<std::pair<std::vector<std::string>, Kind>> runs;
    Result next;
};

}  // namespace

// Every child run goes through the document's runner: the solver's command
// line reaches it, a cancel it reports takes the run's own files, and without a
// runner the program is reported missing.
TEST_F(DocRuns, ChildRunsGoThroughTheDocumentsRunner)
{
    ScriptedRunner scripted;
    doc->SetChildRunner(&scripted);
    ASSERT_EQ(doc->WriteDecks(), 0);
    LeftByARun(project / "plate.zvo", "run\n");
    scripted.next.started = true;
    scripted.next.ending = ChildRunner::Ending::Cancelled;
    EXPECT_EQ(doc->RunSolver(), 1);
    ASSERT_EQ(scripted.runs.size(), 1u);
    EXPECT_EQ(scripted.runs[0].first.at(0), doc->m_solverPath.string());
    EXPECT_EQ(scripted.runs[0].second, ChildRunner::Kind::Solving);
    EXPECT_FALSE(fs::exists(project / "plate.zvo"));
    EXPECT_TRUE(fs::exists(project / "plate.zvi"));

    doc->SetChildRunner(nullptr);
    ui.messages.clear();
    EXPECT_EQ(doc->RunSolver(), 1);
    EXPECT_TRUE(Shown(ui, "Kann den Forming Solver nicht finden!"));
    EXPECT_EQ(scripted.runs.size(), 1u);
}

// A mesher run that writes no mesh is named as a failed mesh with the mesher's
// own reasons, or how it ended and where its messages are, never as a file that
// cannot be opened; its messages stay for the user and the console.
TEST_F(DocRuns, MesherThatMadeNoMeshIsNamedWithItsReasons)
{
    doc->m_mesherPath = f.Bin("pellum");
    doc->m_geometryUnits = 2;
    const std::string heading = "Die Vernetzung ist fehlgeschlagen: der Vernetzer hat kein Netz erzeugt.";
    const struct {
        const char* what;
        std::string script;
        std::string shown;  // "@" for the message file
    } cases[] = {
        {"reasons named",
         "printf ' SURFACE     3 TOO LARGE FOR THE NODE TABLE AT SIZE 1.5; SIZE 2.41 WOULD FIT\\n"
         " SURFACES NOT MESHED:     1\\n' > velt.msg\n",
         heading + "\nSURFACE 3 TOO LARGE FOR THE NODE TABLE AT SIZE 1.5; SIZE 2.41 WOULD FIT"
                   "\nSURFACES NOT MESHED: 1"},
        {"no reason, an exit code",
         "echo '   100 % WORK COMPLETE' > velt.msg\nexit 3\n",
         heading + "\nDer Vernetzer endete mit dem Code 3."
                   "\nDer Vernetzer nennt keinen Grund; seine Meldungen stehen in @."},
    };
    fs::path lastFolder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteScript(doc->m_mesherPath, c.script);
        ui.messages.clear();
        EXPECT_EQ(doc->MeshPart(0.1f, 0.1f, false), 1);
        // The messages stay in the run's work folder; the next run's folder replaces it.
        const fs::path messageFile = doc->MesherMessageFile();
        EXPECT_EQ(messageFile.parent_path().parent_path(), project);
        if (!lastFolder.empty()) EXPECT_FALSE(fs::exists(lastFolder));
        lastFolder = messageFile.parent_path();
        std::string shown = c.shown;
        if (const std::size_t at = shown.find('@'); at != std::string::npos)
            shown.replace(at, 1, messageFile.string());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], shown);
        std::ifstream kept(messageFile);
        EXPECT_EQ(doc->LastMesherMessages(), std::string(std::istreambuf_iterator<char>(kept), {}));
    }
}

// The mesh step cuts a surface along the knot line where it bends before writing it for
// the mesher, which lays its elements out across such a line and folds them there.
TEST_F(DocRuns, MeshStepCutsWhereASurfaceBendsAtAKnotLine)
{
    doc->m_mesherPath = f.Bin("pellum");
    WriteScript(doc->m_mesherPath, "exit 0\n");
    delete doc->m_partModel->m_geometry;
    doc->m_partModel->m_geometry = new SurfaceModel;
    surface_model_append_surface(fixtures::kinked_plate(60), doc->m_partModel->m_geometry);
    doc->MeshPart(1.0f, 1.0f, false);
    SurfaceModel written;
    std::string error;
    ASSERT_EQ(read_lin_file(doc->MesherGeometryPath(), 1, 2, &written, &error), 0) << error;
    EXPECT_EQ(written.surfaceCount, 2);
}

// The mesh step cuts the surfaces too large for the mesher's node table at the largest
// size, in the geometry's units: a small bent face (its parameters far from zero) is
// written in pieces at 0.046 mm, at that one size and in the range from 0.0046 mm alike,
// and whole at 0.46 mm, meshed in that order. The part keeps its face whole: each mesh
// cuts it anew (the pieces of the first had stayed in the part, and a mesh at another
// size cut those again).
TEST_F(DocRuns, MeshStepCutsForTheNodeTableAtTheLargestSize)
{
    doc->m_mesherPath = f.Bin("pellum");
    WriteScript(doc->m_mesherPath, "exit 0\n");
    doc->m_geometryUnits = 2;
    const float inch = 25.4f;
    const struct {
        float minSize, maxSize;
        bool cut;
    } cases[] = {{0.046f / inch, 0.046f / inch, true}, {0.0046f / inch, 0.046f / inch, true},
                 {0.46f / inch, 0.46f / inch, false}};
    delete doc->m_partModel->m_geometry;
    doc->m_partModel->m_geometry = new SurfaceModel;
    surface_model_append_surface(fixtures::bent_piece(1437351.88), doc->m_partModel->m_geometry);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minSize * inch);
        doc->MeshPart(c.minSize, c.maxSize, false);
        SurfaceModel written;
        std::string error;
        ASSERT_EQ(read_lin_file(doc->MesherGeometryPath(), 1, 2, &written, &error), 0) << error;
        EXPECT_EQ(written.surfaceCount > 1, c.cut) << written.surfaceCount;
        EXPECT_EQ(doc->m_partModel->m_geometry->surfaceCount, 1);
    }
}

// The mesher meshes the geometry the mesh step writes, the part's edits
// included, never a "velt.lin" that stands in the model folder (the user's, or
// an earlier step's). A geometry that cannot be written (a full disk) stops the
// mesh with its message before any mesher starts, leaves no work folder behind,
// and keeps the part's mesh and its unsaved edits; a "velt.lin" of the folder
// stays as it is.
TEST_F(DocRuns, MesherMeshesOnlyTheGeometryTheMeshStepWrote)
{
    const DisplayMesh* mesh = doc->m_partModel->m_mesh;
    ASSERT_NE(mesh, nullptr);
    doc->m_mesherPath = f.Bin("pellum");
    const fs::path meshed = f.dir.path() / "meshed.lin";
    // The LIN file follows "-l"; the mesher keeps what it was given and makes no mesh.
    WriteScript(doc->m_mesherPath, "while [ \"$1\" != -l ]; do shift; done\ncp \"$2\" \"" + meshed.string() + "\"\n");
    doc->m_geometryUnits = 2;
    delete doc->m_partModel->m_geometry;
    doc->m_partModel->m_geometry = new SurfaceModel;
    surface_model_append_surface(fixtures::kinked_plate(60), doc->m_partModel->m_geometry);
    const std::string stale = "VELT DATA (LARGE FORMAT) \nPART STALE\n";
    const fs::path velt = doc->m_folder / "velt.lin";
    WriteText(velt, stale);
    doc->m_geometryState.Edit();
    EXPECT_EQ(doc->MeshPart(1.0f, 1.0f, false), 1);
    SurfaceModel given;
    std::string error;
    ASSERT_EQ(read_lin_file(meshed, 1, 2, &given, &error), 0) << error;
    EXPECT_EQ(given.surfaceCount, 2);  // the kinked plate, cut at its kink

    WriteText(velt, stale);
    fs::remove(meshed);
    ui.messages.clear();
    {
        testsupport::FileSizeLimit full(100);
        EXPECT_EQ(doc->MeshPart(1.0f, 1.0f, false), 1);
    }
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Fehler beim Schreiben der Geometrie!"});
    EXPECT_EQ(ReadText(velt), stale);
    EXPECT_TRUE(WorkFoldersIn(project).empty());
    EXPECT_FALSE(fs::exists(meshed));
    EXPECT_TRUE(doc->LastMesherCommand().empty());
    EXPECT_EQ(doc->m_partModel->m_mesh, mesh);
    EXPECT_EQ(mesh->GetElementCount(), 4);
    EXPECT_TRUE(doc->m_geometryState.DiffersFromFile());
}

// A model whose own LIN file is "velt.lin" (opened as such, or an IGES file
// "velt.igs" translated) keeps its file: the mesh step writes the pieces for
// the mesher into its run's work folder. They had replaced the part's faces in
// its own file, and the next open read and cut the pieces again.
TEST_F(DocRuns, ModelOpenedAsTheMeshersWorkFileKeepsIt)
{
    SurfaceModel plate;
    surface_model_append_surface(fixtures::kinked_plate(60), &plate);
    ASSERT_EQ(write_lin_file(project / "velt.lin", 2, 1, &plate), 0);
    const std::string own = ReadText(project / "velt.lin");
    ASSERT_EQ(doc->OpenModel(project / "velt.lin"), 0) << (ui.messages.empty() ? "" : ui.messages.back());
    doc->m_mesherPath = f.Bin("pellum");
    const fs::path meshed = f.dir.path() / "meshed.lin";
    WriteScript(doc->m_mesherPath, "while [ \"$1\" != -l ]; do shift; done\ncp \"$2\" \"" + meshed.string() + "\"\n");
    EXPECT_EQ(doc->MeshPart(1.0f, 1.0f, false), 1);  // the stand-in makes no mesh
    EXPECT_EQ(ReadText(project / "velt.lin"), own);
    SurfaceModel given;
    std::string error;
    ASSERT_EQ(read_lin_file(meshed, 1, 2, &given, &error), 0) << error;
    EXPECT_EQ(given.surfaceCount, 2);
    ASSERT_EQ(doc->OpenModel(project / "velt.lin"), 0);
    EXPECT_EQ(doc->m_partModel->m_geometry->surfaceCount, 1);
    EXPECT_FALSE(fs::exists(project / "velt-mesh.lin"));
}

// An edit, then a mesh, as the user goes: the plate solid opened from its LIN
// file loses its edge faces, and the real mesher meshes the two sheet sides
// alone, at one size and again at another. The part's own file keeps its six
// faces until the edit is saved; saved and opened again, the part meshes as
// before, and no work file is left in the folder.
TEST_F(DocRuns, EditedGeometryIsWhatTheMesherMeshes)
{
    SurfaceModel solid;
    fixtures::append_plate_solid(solid);
    const fs::path lin = project / "solid.lin";
    ASSERT_EQ(write_lin_file(lin, 2, 1, &solid), 0);
    ASSERT_EQ(doc->OpenModel(lin), 0) << (ui.messages.empty() ? "" : ui.messages.back());
    doc->m_mesherPath = testsupport::programPath("pellum");
    PartModel& model = *doc->m_partModel;
    model.m_materials.push_back(QZVMaterial::Create());
    model.m_materials.back()->m_thickness = 2.0;
    doc->SetEditTool(9);  // the edge faces, found by the sheet's thickness
    doc->ApplyEditTool();
    ASSERT_EQ(model.m_geometry->surfaceCount, 2);
    ASSERT_TRUE(doc->m_geometryState.DiffersFromFile());

    // Every element lies on one of the two sides, 2 mm apart: none on an edge
    // face, whose centres lie between them.
    auto expectSidesOnly = [&](float size) {
        SCOPED_TRACE(size);
        ui.messages.clear();
        ASSERT_EQ(doc->MeshPart(size / 25.4f, size / 25.4f, false), 0)
            << (ui.messages.empty() ? "" : ui.messages.back());
        doc->InstallNewMesh(size / 25.4f, size / 25.4f, false);
        doc->ShowNewMesh();
        const DisplayMesh& mesh = *doc->m_partModel->m_mesh;
        ASSERT_GT(mesh.GetElementCount(), 0);
        double left = 1e30, right = -1e30;
        for (int e = 0; e < mesh.GetElementCount(); ++e) {
            left = std::min(left, mesh.GetElementCentre(e)[0]);
            right = std::max(right, mesh.GetElementCentre(e)[0]);
        }
        const double mm = (right - left) / (100.0 - size);  // the mesh's unit, from the centres' span
        int top = 0, bottom = 0, onEdgeFaces = 0;
        for (int e = 0; e < mesh.GetElementCount(); ++e) {
            const double z = mesh.GetElementCentre(e)[2] / mm;
            (z > 1.9 ? top : z < 0.1 ? bottom : onEdgeFaces) += 1;
        }
        EXPECT_GT(top, 0);
        EXPECT_GT(bottom, 0);
        EXPECT_EQ(onEdgeFaces, 0);
        for (const char* work : {"velt.lin", "velt-mesh.lin", "velt.dat"})
            EXPECT_FALSE(fs::exists(project / work)) << work;
    };
    expectSidesOnly(5.0f);
    const int coarse = doc->m_partModel->m_mesh->GetElementCount();
    expectSidesOnly(4.0f);
    EXPECT_GT(doc->m_partModel->m_mesh->GetElementCount(), coarse);

    SurfaceModel own;
    std::string error;
    ASSERT_EQ(read_lin_file(lin, 1, 2, &own, &error), 0) << error;
    EXPECT_EQ(own.surfaceCount, 6);
    EXPECT_TRUE(doc->m_geometryState.DiffersFromFile());

    ASSERT_EQ(doc->WriteGeometryFile(lin), 0);
    ASSERT_EQ(doc->OpenModel(lin), 0) << (ui.messages.empty() ? "" : ui.messages.back());
    ASSERT_EQ(doc->m_partModel->m_geometry->surfaceCount, 2);
    expectSidesOnly(5.0f);
    EXPECT_EQ(doc->m_partModel->m_mesh->GetElementCount(), coarse);
}
