// Runs of a project where it lies: in a folder deep enough that the work
// folder's name would carry the path a child program takes past its limit, and
// in a folder another run of the same project works in (this program or
// another, this machine or another sharing the folder). Child programs are
// small scripts in the test's program folder.
#include "ShellApplication.h"
#include "MonitoredChildRunner.h"
#include "ShellTestSupport.h"
#include "WhenRunning.h"

#include "PartModel.h"
#include "ProjectLock.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "ReportData.h"
#include "ResultStamp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace fs = std::filesystem;

// Named apart: the test files of this folder are built as one.
namespace projectruns {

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

std::string Messages(const RecordingUi& ui)
{
    std::string all;
    for (const std::string& m : ui.messages) all += m + " | ";
    return all;
}

// The plate opened as a project in a folder, with a material for its decks.
struct PlateProject {
    PlateProject(ShellFolders& f, const fs::path& folder, ChildRunner& runner)
        : folder(folder), doc(std::make_unique<CDrevantoDoc>(f.Paths(), &ui))
    {
        ui.unitsChoice = 1;
        doc->SetChildRunner(&runner);
        doc->m_solverPath = f.Bin("kolvex");
        if (!fs::exists(folder / "plate.nas")) WriteText(folder / "plate.nas", kPlate);
        opened = doc->OpenModel(folder / "plate.nas") == 0;
        if (!opened) return;
        QZVMaterial* steel = QZVMaterial::Create();
        steel->m_thickness = 0.03;
        doc->m_partModel->m_materials.push_back(steel);
        doc->m_partModel->GetFePart()->SetMaterial(steel);
    }

    fs::path folder;
    RecordingUi ui;
    std::unique_ptr<CDrevantoDoc> doc;
    bool opened = false;
};

class DocProjectRuns : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }

    ShellFolders f;
    MonitoredChildRunner runner;
};

// The springback program is handed its deck by name in its work folder. The
// command line as the build before built it (the program and the project's
// deck in quotes) was refused past 256 characters: a project just inside runs
// (its work folder's name had carried it past), one just outside is refused
// as before.
TEST_F(DocProjectRuns, SpringbackInADeepFolder)
{
    const fs::path args = f.dir / "args.txt";
    WriteScript(f.Bin("zrb"), "printf '%s|%s\\n' \"$*\" \"$(pwd)\" > \"" + args.string() +
                                  "\"\necho springback > \"${2%.spi}.spo\"\n");
    const std::size_t program = f.Bin("zrb").string().size();
    const struct {
        std::size_t command;  // the program, the project's deck, quotes and "-pspi"
        bool runs;
    } cases[] = {{200, true}, {255, true}, {256, true}, {257, false}, {300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The deck "<folder>/plate.spi": 10 characters after the folder.
        const fs::path folder = FolderOfLength(f.dir / ("p" + std::to_string(c.command)), c.command - 11 - program - 10);
        ASSERT_EQ(folder.string().size(), c.command - 11 - program - 10);
        PlateProject project(f, folder, runner);
        ASSERT_TRUE(project.opened) << Messages(project.ui);
        ASSERT_EQ(program + (folder / "plate.spi").string().size() + 11, c.command);
        fs::remove(args);
        const int ran = project.doc->RunSpringbackSolver();
        if (c.runs) {
            EXPECT_EQ(ran, 0) << Messages(project.ui);
            EXPECT_TRUE(project.ui.messages.empty()) << Messages(project.ui);
            EXPECT_EQ(ReadText(folder / "plate.spo"), "springback\n");
            // Its deck by name, its current folder the work folder beside the project's files.
            const std::string said = ReadText(args);
            EXPECT_EQ(said.substr(0, said.find('|')), "-pspi plate.spi");
            EXPECT_EQ(fs::path(said.substr(said.find('|') + 1, said.size() - said.find('|') - 2)).parent_path(),
                      folder);
            EXPECT_EQ(resultstamp::Check(folder / "plate.spi", folder / "plate.spo"), resultstamp::Verdict::Holds);
        } else {
            EXPECT_EQ(ran, 1);
            EXPECT_EQ(project.ui.messages,
                      std::vector<std::string>{"Pfad- und Dateiname zu lang. Bitte nennen Sie die Datei um oder "
                                               "speichern Sie die Datei in einer höheren Verzeichnisebene."});
            EXPECT_FALSE(fs::exists(args));
            EXPECT_FALSE(fs::exists(folder / "plate.spo"));
        }
        EXPECT_TRUE(WorkFoldersIn(folder).empty());
    }
}

// A folder so deep that the project's file names would pass the document's
// 999 characters: the open is refused and says so with the lengths, in every
// format (it said "Kann die Datei nicht öffnen!" alone); a folder just inside
// opens.
TEST_F(DocProjectRuns, AProjectPathTooLongIsRefusedWithItsLength)
{
    // "<folder>/plate-binder.zvi": 17 characters after the folder.
    for (const std::size_t length : {982u, 983u}) {
        SCOPED_TRACE(length);
        const fs::path folder = FolderOfLength(f.dir / std::to_string(length), length);
        ASSERT_EQ(folder.string().size(), length);
        for (const char* name : {"plate.nas", "plate.lin"}) {
            SCOPED_TRACE(name);
            WriteText(folder / name, std::string(name) == "plate.nas" ? kPlate : "");
            RecordingUi ui;
            CDrevantoDoc doc(f.Paths(), &ui);
            const int opened = doc.OpenModel(folder / name);
            if (length + 17 <= CDrevantoDoc::kMaxPath) {
                if (std::string(name) == "plate.nas") EXPECT_EQ(opened, 0) << Messages(ui);
                continue;
            }
            EXPECT_EQ(opened, 1);
            EXPECT_EQ(ui.messages,
                      std::vector<std::string>{"Kann die Datei nicht öffnen!\nDer Pfad des Projekts ist zu lang: seine "
                                               "Datei plate-binder.zvi hätte einen Pfad von 1000 Zeichen, das Programm "
                                               "nimmt höchstens 999. Legen Sie das Projekt in einen Ordner mit "
                                               "kürzerem Pfad oder kürzen Sie seinen Namen."});
        }
    }
}

// Two runs of one project at once, in two documents: the second is told that
// the project is in use and writes nothing; the first takes its result in
// as a run alone does.
TEST_F(DocProjectRuns, SecondRunOfAProjectInUseWritesNothing)
{
    const fs::path folder = f.dir / "shared";
    fs::create_directories(folder);
    PlateProject first(f, folder, runner), second(f, folder, runner);
    ASSERT_TRUE(first.opened && second.opened);
    // The first run's solver writes its files and waits until the second run
    // has tried; a second solver run (which no run should start) writes its
    // own and ends at once.
    const fs::path started = f.dir / "started", tried = f.dir / "tried";
    WriteScript(f.Bin("kolvex"), "if [ -e \"" + started.string() + "\" ]; then\n"
                                 "  for e in zvo sum jad; do echo second > \"${2%.zvi}.$e\"; done\n  exit 0\nfi\n"
                                 "for e in zvo sum jad; do echo first > \"${2%.zvi}.$e\"; done\n"
                                 "echo run > \"" + started.string() + "\"\n"
                                 "while [ ! -e \"" + tried.string() + "\" ]; do sleep 0.05; done\n");
    const std::string mark = (folder / ProjectLock::MarkName("plate")).string();
    const std::string inUse = "Das Projekt " + (folder / "plate").string() +
                              " wird gerade von einem anderen Lauf bearbeitet (Prozess " + std::to_string(::getpid()) +
                              " auf diesem Rechner). Warten Sie, bis er beendet ist, und starten Sie dann erneut.";
    struct Tried {
        const char* what;
        int code;
    };
    std::vector<Tried> codes;
    std::vector<std::string> filesWhileTried;
    runtest::WhenRunning meanwhile([&] { return fs::exists(started); }, [&](proc::EscapeCancel&) {
        const auto before = fs::last_write_time(folder / "plate.zvi");
        codes.push_back({"solve", second.doc->RunSolver()});
        codes.push_back({"decks", second.doc->WriteDecks()});
        codes.push_back({"springback", second.doc->RunSpringbackSolver()});
        codes.push_back({"results", second.doc->UpdateFormingResults()});
        EXPECT_EQ(fs::last_write_time(folder / "plate.zvi"), before);
        for (const auto& entry : fs::directory_iterator(folder))
            filesWhileTried.push_back(entry.path().filename().string());
        WriteText(tried, "");
    });
    ASSERT_EQ(first.doc->RunSolver(), 0) << Messages(first.ui);
    EXPECT_TRUE(first.ui.messages.empty()) << Messages(first.ui);
    ASSERT_EQ(codes.size(), 4u);
    for (const Tried& t : codes) EXPECT_EQ(t.code, CDrevantoDoc::kProjectInUse) << t.what;
    EXPECT_EQ(second.ui.messages, std::vector<std::string>(4, inUse));
    // Nothing of the second run's beside the project while the first ran: no
    // work folder, no spring-back deck or result.
    EXPECT_TRUE(std::find(filesWhileTried.begin(), filesWhileTried.end(), ProjectLock::MarkName("plate")) !=
                filesWhileTried.end());
    EXPECT_EQ(std::count_if(filesWhileTried.begin(), filesWhileTried.end(),
                            [](const std::string& n) { return n.rfind(".plate-", 0) == 0; }),
              1);  // the first run's work folder
    EXPECT_TRUE(std::find(filesWhileTried.begin(), filesWhileTried.end(), "plate.spo") == filesWhileTried.end());
    // The first run's result stands, the project's own; the mark is gone.
    EXPECT_EQ(ReadText(folder / "plate.zvo"), "first\n");
    EXPECT_EQ(ReadText(folder / "plate.sum"), "first\n");
    EXPECT_EQ(resultstamp::Check(folder / "plate.zvi", folder / "plate.zvo"), resultstamp::Verdict::Holds);
    EXPECT_FALSE(fs::exists(mark));
    EXPECT_TRUE(WorkFoldersIn(folder).empty());

    // The project free again, the second document solves it.
    WriteScript(f.Bin("kolvex"), "echo second > \"${2%.zvi}.zvo\"\n");
    second.ui.messages.clear();
    EXPECT_EQ(second.doc->RunSolver(), 0) << Messages(second.ui);
    EXPECT_EQ(ReadText(folder / "plate.zvo"), "second\n");
}

// A project another machine works in (its mark names that machine) is not
// taken while that run may still go. A mark of the version before, never
// renewed, can be judged only there: the user is told which machine and
// process, and which file to delete when nothing runs there any more;
// deleted, the project runs here.
TEST_F(DocProjectRuns, ProjectInUseOnAnotherMachine)
{
    const fs::path folder = f.dir / "shared";
    fs::create_directories(folder);
    PlateProject project(f, folder, runner);
    ASSERT_TRUE(project.opened);
    WriteScript(f.Bin("kolvex"), "echo here > \"${2%.zvi}.zvo\"\n");
    const fs::path mark = folder / ProjectLock::MarkName("plate");
    const std::string other = "drevanto project in use\nstem plate\nhost workstation-7\npid 4242\n";
    WriteText(mark, other);
    EXPECT_EQ(project.doc->RunSolver(), CDrevantoDoc::kProjectInUse);
    EXPECT_EQ(project.ui.messages,
              std::vector<std::string>{"Das Projekt " + (folder / "plate").string() +
                                       " wird gerade von einem anderen Lauf bearbeitet (Prozess 4242 auf dem Rechner "
                                       "workstation-7). Warten Sie, bis er beendet ist, und starten Sie dann erneut. "
                                       "Läuft dort nichts mehr an diesem Projekt, löschen Sie die Datei " +
                                       mark.string() + "."});
    EXPECT_EQ(ReadText(mark), other);
    EXPECT_FALSE(fs::exists(folder / "plate.zvi"));
    EXPECT_FALSE(fs::exists(folder / "plate.zvo"));

    fs::remove(mark);
    project.ui.messages.clear();
    EXPECT_EQ(project.doc->RunSolver(), 0) << Messages(project.ui);
    EXPECT_EQ(ReadText(folder / "plate.zvo"), "here\n");

    // A mark of another system is watched for its renewal period and a
    // margin (the user told what the run waits for), never judged by its time
    // against this clock: renewed meanwhile, its run goes on; not renewed, it
    // is taken over, and what its run left beside the project goes with it.
    const std::string plate = (folder / "plate").string();
    const std::string renewed = "drevanto project in use\nstem plate\nhost workstation-7\npid 4242\n"
                                "boot 0b5e55ed-0000-4000-8000-000000000000\nrenewed every 1 s\n";
    const fs::path left = folder / ".plate-solve-Ab12Cd", another = folder / ".plate-solve-Ef34Gh";
    const auto leave = [](const fs::path& work, long pid) {
        fs::create_directories(work);
        WriteText(work / ".drevanto-work", "drevanto work folder\nstem plate\nhost workstation-7\npid " +
                                               std::to_string(pid) + "\n");
        WriteText(work / "velt.dat", "scratch\n");
    };
    const std::string watching = "Der Vermerk " + mark.string() + " nennt einen Lauf des Projekts " + plate +
                                 " (Prozess 4242 auf dem Rechner workstation-7), den dieses System nicht sehen kann. "
                                 "Es wird bis zu 2 s gewartet, ob er seinen Vermerk erneuert: tut er es nicht, läuft er "
                                 "nicht mehr, und dieser Lauf übernimmt das Projekt. Esc bricht das Warten ab.";
    {
        SCOPED_TRACE("renewed while watched");
        fs::remove(folder / "plate.zvo");
        project.ui.messages.clear();
        WriteText(mark, renewed);
        std::atomic<bool> stop{false};
        std::thread holder([&] {
            while (!stop) {
                fs::last_write_time(mark, fs::file_time_type::clock::now());
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        const int solved = project.doc->RunSolver();
        stop = true;
        holder.join();
        EXPECT_EQ(solved, CDrevantoDoc::kProjectInUse);
        // Seen renewed at the watch's first look, half a second in.
        EXPECT_EQ(project.ui.messages,
                  std::vector<std::string>{"Das Projekt " + plate + " wird gerade von einem anderen Lauf bearbeitet "
                                           "(Prozess 4242 auf dem Rechner workstation-7): er hat seinen Vermerk " +
                                           mark.string() + " erneuert, während dieser Lauf 1 s darauf wartete. Warten "
                                           "Sie, bis er beendet ist, und starten Sie dann erneut."});
        EXPECT_EQ(project.ui.waits, (std::vector<std::string>{watching, ""}));
        EXPECT_EQ(ReadText(mark), renewed);
        EXPECT_FALSE(fs::exists(folder / "plate.zvo"));
    }
    {
        SCOPED_TRACE("not renewed while watched, its time a day ahead of this clock");
        project.ui.messages.clear();
        project.ui.waits.clear();
        WriteText(mark, renewed);
        fs::last_write_time(mark, fs::file_time_type::clock::now() + std::chrono::hours(24));
        leave(left, 4242);
        leave(another, 999);
        EXPECT_EQ(project.doc->RunSolver(), 0) << Messages(project.ui);
        EXPECT_EQ(project.ui.waits, (std::vector<std::string>{watching, ""}));
        EXPECT_EQ(ReadText(folder / "plate.zvo"), "here\n");
        EXPECT_FALSE(fs::exists(mark));
        // The taken-over run's work folder goes; another run's of that machine stays.
        EXPECT_FALSE(fs::exists(left));
        EXPECT_TRUE(fs::exists(another / "velt.dat"));
        fs::remove_all(another);
    }
    {
        SCOPED_TRACE("a folder in the mark's place");
        project.ui.messages.clear();
        fs::create_directory(mark);
        EXPECT_EQ(project.doc->RunSolver(), CDrevantoDoc::kProjectInUse);
        EXPECT_EQ(project.ui.messages,
                  std::vector<std::string>{"Das Projekt " + plate + " kann nicht als in Bearbeitung vermerkt werden: "
                                           "wo der Vermerk " + mark.string() + " stehen muss, steht ein Ordner. Ohne "
                                           "Vermerk könnten zwei Läufe zugleich dieselben Dateien schreiben; es wird "
                                           "nichts gestartet. Entfernen oder verschieben Sie es, und starten Sie dann "
                                           "erneut."});
        EXPECT_TRUE(fs::is_directory(mark));
        fs::remove(mark);
    }
}

// The part's file revised while the solver works on the part as opened: the
// results stand, said to belong to the part as it was, in the solve's box of
// cautions and in the report's cautions; a part left as it was says nothing.
TEST_F(DocProjectRuns, APartRevisedDuringTheSolveIsSaid)
{
    const fs::path folder = f.dir / "revised";
    fs::create_directories(folder);
    PlateProject project(f, folder, runner);
    ASSERT_TRUE(project.opened);
    const fs::path part = folder / "plate.nas";
    const std::string said = "Die Datei " + part.string() + " des Teils wurde geändert, während der Lauf daran "
                             "arbeitete: die Ergebnisse gehören zum Teil, wie es vorher war, nicht zur Datei, wie sie "
                             "jetzt ist. Öffnen Sie das Teil neu und rechnen Sie es erneut.";
    WriteScript(f.Bin("kolvex"), "echo plate > \"${2%.zvi}.zvo\"\n");
    ASSERT_EQ(project.doc->RunSolver(), 0) << Messages(project.ui);
    EXPECT_TRUE(project.ui.messages.empty()) << Messages(project.ui);
    EXPECT_TRUE(project.doc->PartChangedCaution().empty());

    // The next revision saved over the part while the solver runs.
    WriteScript(f.Bin("kolvex"), "echo plate > \"${2%.zvi}.zvo\"\necho '$ revised' >> \"" + part.string() + "\"\n");
    project.doc->InvalidateResults();
    ASSERT_EQ(project.doc->RunSolver(), 0) << Messages(project.ui);
    ASSERT_EQ(project.ui.messages.size(), 1u) << Messages(project.ui);
    EXPECT_NE(project.ui.messages[0].find(said), std::string::npos) << project.ui.messages[0];
    EXPECT_EQ(ReadText(folder / "plate.zvo"), "plate\n");
    const std::vector<ResultCaution>& cautions = project.doc->EnsureReportData().m_cautions;
    EXPECT_TRUE(std::any_of(cautions.begin(), cautions.end(), [&](const ResultCaution& c) { return c.said == said; }));
}

}  // namespace projectruns
