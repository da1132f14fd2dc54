// The user's files through the runs of a project, as a user goes: a project of
// the previous version opened in place and moved (its stamps in the old form,
// its LIN file beside the part holding the user's saved edits without a stamp),
// a project whose stamps are gone, a run cancelled or killed and run again, two
// projects "door" and "door_left" in one folder, the user's files under every
// name a run writes, and a deck named in upper case. Every file of the user's
// stays byte for byte, no project's own deck is refused, and no work folder is
// left. The real translator, mesher and solver run.
#include "ShellApplication.h"
#include "MonitoredChildRunner.h"
#include "ShellTestSupport.h"
#include "VdaPlates.h"
#include "WhenRunning.h"

#include "BSplineSurface.h"
#include "DocFiles.h"
#include "GeometryEdit.h"
#include "GeometryEditSelection.h"
#include "LinGeometry.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "PartModel.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "ResultStamp.h"
#include "RunFileContent.h"
#include "RunProgram.h"
#include "SurfaceModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Named apart: the test files of this folder are built as one.
namespace userfilesrun {

const fs::path kExamples = fs::path(DREVANTO_SOURCE_DIR) / "examples";
const std::string kUsers = "the user's own file\n";
const char* const kQuestion = "wurde nicht von diesem Projekt geschrieben";

void WriteScript(const fs::path& path, const std::string& body)
{
    WriteText(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
}

// The regular files of a folder (not its subfolders) with their content.
std::map<std::string, std::string> FilesIn(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadText(entry.path());
    return files;
}

// The files of the map as they stand now in the folder.
std::map<std::string, std::string> Now(const fs::path& folder, const std::map<std::string, std::string>& files)
{
    std::map<std::string, std::string> now;
    for (const auto& [name, text] : files) now[name] = fs::exists(folder / name) ? ReadText(folder / name) : "(gone)";
    return now;
}

// The stamps of a solved project as the previous version wrote them: the deck
// and its result name the model by its absolute path alone, and the LIN file
// beside the part has no stamp.
void StampsOfThePreviousVersion(const fs::path& folder, const std::string& stem, const fs::path& model)
{
    const fs::path deck = folder / (stem + ".zvi"), result = folder / (stem + ".zvo");
    const std::string deckLine = "deck " + resultstamp::Fingerprint(deck) + "\n";
    const std::string modelLine = "model " + model.string() + "\n";
    WriteText(resultstamp::StampOf(deck), deckLine + modelLine);
    WriteText(resultstamp::StampOf(result),
              deckLine + "result " + resultstamp::Fingerprint(result) + "\n" + modelLine);
    fs::remove(resultstamp::StampOf(folder / (stem + ".lin")));
}

// The geometry editor's edit of the given mode on the part's first surface
// (5: its inner loops removed, 8: its trimming removed); its message.
std::string EditFirstSurface(SurfaceModel& geometry, int mode)
{
    class Pick : public GeometryEditSelection {
    public:
        int GetMode() const override { return mode; }
        void SetMode(int) override { surfaces.clear(); }
        std::vector<ModelPoint*> GetPoints() const override { return {}; }
        std::vector<ModelCurve*> GetLines() const override { return {}; }
        std::vector<BSplineSurface*> GetSurfaces() const override { return surfaces; }
        void ClearSheetSideList() override {}
        void ResetPickBuffer() override {}
        int mode = 0;
        std::vector<BSplineSurface*> surfaces;
    };
    Pick pick;
    pick.mode = mode;
    pick.surfaces = {geometry.firstSurface};
    std::string message;
    ApplyGeometryEdit(geometry, pick, message);
    return message;
}

int LoopsOfFirstSurface(const SurfaceModel& geometry)
{
    int count = 0;
    for (const ModelCurve* c = geometry.firstSurface->firstLoop; c; c = c->next) ++count;
    return count;
}

// A part written before the program's files beside it, as a part exported from
// a CAD system is: its file an hour old.
void WrittenAnHourAgo(const fs::path& part)
{
    fs::last_write_time(part, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

std::string BlankSizeLine(const fs::path& summary)
{
    const std::string text = ReadText(summary);
    const std::size_t at = text.find("blank  size");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

class DocUserFilesRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        project = f.dir.path() / "project";
        fs::create_directories(project);
        fs::create_symlink(testsupport::programPath("VELQUOR"), f.Bin("VELQUOR"));
    }

    // The program started anew on the project: a document with the real programs.
    std::unique_ptr<CDrevantoDoc> Program()
    {
        auto doc = std::make_unique<CDrevantoDoc>(f.Paths(), &ui);
        doc->SetChildRunner(&runner);
        doc->m_mesherPath = testsupport::programPath("pellum");
        doc->m_solverPath = testsupport::programPath("kolvex");
        doc->m_units = 2;
        return doc;
    }

    // The part opened, meshed at 20 mm and given a steel: 0, or what failed.
    std::string OpenAndMesh(CDrevantoDoc& doc, const fs::path& part)
    {
        if (doc.OpenModel(part) != 0) return "open: " + LastMessage();
        if (doc.m_partModel->m_mesh == nullptr) {
            const float size = 20.0f / 25.4f;
            if (doc.MeshPart(size, size, false) != 0) return "mesh: " + LastMessage();
            doc.InstallNewMesh(size, size, false);
        }
        QZVMaterial* steel = QZVMaterial::Create();
        steel->m_thickness = 0.03;
        steel->m_yieldStress = 21755.0;
        steel->m_n = 0.22;
        steel->m_r = 1.65;
        steel->m_K = 78000.0;
        doc.m_partModel->m_materials.push_back(steel);
        doc.m_partModel->GetFePart()->SetMaterial(steel);
        return std::string();
    }

    // A cup project solved by this program, its translation holding the user's
    // edit (its last surface deleted and saved): the surfaces left.
    int SolvedCupWithAnEdit(const fs::path& folder)
    {
        fs::create_directories(folder);
        fs::copy_file(kExamples / "square_cup.igs", folder / "cup.igs");
        WrittenAnHourAgo(folder / "cup.igs");
        auto doc = Program();
        EXPECT_EQ(doc->OpenModel(folder / "cup.igs"), 0) << LastMessage();
        SurfaceModel& geometry = *doc->m_partModel->m_geometry;
        surface_model_remove_surface(geometry.lastSurface, &geometry.firstSurface, &geometry.lastSurface);
        --geometry.surfaceCount;
        EXPECT_EQ(doc->SaveGeometry(), 0) << LastMessage();
        const int surfaces = geometry.surfaceCount;
        EXPECT_EQ(OpenAndMesh(*doc, folder / "cup.igs"), "");
        EXPECT_EQ(doc->m_partModel->m_geometry->surfaceCount, surfaces);
        EXPECT_EQ(doc->RunSolver(), 0) << LastMessage();
        return surfaces;
    }

    std::string LastMessage() const { return ui.messages.empty() ? std::string() : ui.messages.back(); }
    bool Asked() const
    {
        for (const std::string& m : ui.messages)
            if (m.find(kQuestion) != std::string::npos) return true;
        return false;
    }

    ShellFolders f;
    RecordingUi ui;
    MonitoredChildRunner runner;
    fs::path project;
};

// A project of the previous version, opened where it was solved, moved, or sent
// on without its stamps: its saved geometry is read (said once, then stamped),
// its deck is its own and solved again without a question, and the next open
// says nothing more.
TEST_F(DocUserFilesRun, ProjectsOfThePreviousVersionKeepTheirDeckAndGeometry)
{
    const struct {
        const char* what;
        std::function<fs::path(const fs::path& folder)> after;  // the folder where the project is opened
        const char* projectNote;  // the note on the project's files taken, after "(": none when empty
    } cases[] = {
        {"in place",
         [](const fs::path& folder) {
             StampsOfThePreviousVersion(folder, "cup", folder / "cup.igs");
             return folder;
         },
         ""},
        {"moved",
         [](const fs::path& folder) {
             StampsOfThePreviousVersion(folder, "cup", folder / "cup.igs");
             fs::rename(folder, folder.parent_path() / "elsewhere");
             return folder.parent_path() / "elsewhere";
         },
         "ihre Vermerke stammen von einer früheren Version des Programms und nennen das Teil an seinem früheren "
         "Ort"},
        {"its stamps deleted",
         [](const fs::path& folder) {
             for (const auto& entry : fs::directory_iterator(folder))
                 if (entry.path().extension() == ".stamp") fs::remove(entry.path());
             return folder;
         },
         "sie haben keine Vermerke, und das Ergebnis wurde aus dieser Rechendatei berechnet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path written = f.dir.path() / c.what;
        const int edited = SolvedCupWithAnEdit(written);
        WriteText(written / "notes.txt", kUsers);
        const fs::path folder = c.after(written);
        const std::string twin = (folder / "cup.lin").string();
        const std::string saved = ReadText(folder / "cup.lin"), deck = ReadText(folder / "cup.zvi");

        for (int open = 1; open <= 2; ++open) {
            SCOPED_TRACE(open);
            ui.messages.clear();
            auto doc = Program();
            ASSERT_EQ(OpenAndMesh(*doc, folder / "cup.igs"), "");
            EXPECT_EQ(doc->m_partModel->m_geometry->surfaceCount, edited);
            std::vector<std::string> notes = doc->GetGeometryNotes();
            if (open == 1) {
                ASSERT_FALSE(notes.empty());
                EXPECT_EQ(notes.front().rfind("Die Datei " + twin + " trägt keinen Vermerk dieses Programms", 0), 0u)
                    << notes.front();
                EXPECT_EQ(notes.size(), std::string(c.projectNote).empty() ? 1u : 2u) << notes.back();
                if (notes.size() == 2) EXPECT_NE(notes[1].find(std::string("(") + c.projectNote), std::string::npos);
            } else {
                EXPECT_TRUE(notes.empty()) << notes.front();
            }
            EXPECT_EQ(ReadText(folder / "cup.lin"), saved);
            // The deck the project wrote, and the previous run's files, are replaced without a question.
            EXPECT_EQ(doc->RunSolver(), 0) << LastMessage();
            EXPECT_FALSE(Asked()) << LastMessage();
            EXPECT_EQ(ReadText(folder / "cup.zvi"), deck) << "the same part, the same deck";
            EXPECT_EQ(ReadText(folder / "notes.txt"), kUsers);
            EXPECT_TRUE(WorkFoldersIn(folder).empty());
        }
    }
}

// A LIN file beside the part that is no geometry of this part (another part's
// surfaces) or older than the part (the part written anew since) is not the
// user's saved geometry: the part is translated apart and the file stays, as
// before.
TEST_F(DocUserFilesRun, AnUnstampedLinFileOfOtherSurfacesOrOlderThanThePartStays)
{
    for (const char* what : {"other surfaces", "older than the part"}) {
        SCOPED_TRACE(what);
        const std::string kind = what;
        const fs::path folder = f.dir.path() / kind.substr(0, kind.find(' '));
        const int edited = SolvedCupWithAnEdit(folder);
        fs::remove(resultstamp::StampOf(folder / "cup.lin"));
        if (kind == "older than the part") {
            fs::last_write_time(folder / "cup.lin", fs::last_write_time(folder / "cup.igs") - std::chrono::hours(1));
        } else if (kind == "other surfaces") {
            // Another part's translation under the part's LIN name.
            fs::copy_file(kExamples / "round_cup.igs", folder / "round.igs");
            auto doc = Program();
            ASSERT_EQ(doc->OpenModel(folder / "round.igs"), 0);
            fs::copy_file(folder / "round.lin", folder / "cup.lin", fs::copy_options::overwrite_existing);
        }
        const std::string text = ReadText(folder / "cup.lin");
        auto doc = Program();
        ASSERT_EQ(doc->OpenModel(folder / "cup.igs"), 0);
        EXPECT_EQ(doc->m_partModel->m_geometry->surfaceCount, edited + 1) << "the part as it is";
        ASSERT_EQ(doc->GetGeometryNotes().size(), 1u);
        EXPECT_NE(doc->GetGeometryNotes()[0].find("wurde nicht gelesen"), std::string::npos);
        EXPECT_EQ(doc->GetGeometryNotes()[0].find("gespeicherte Geometrie"), std::string::npos);
        EXPECT_EQ(ReadText(folder / "cup.lin"), text);
    }
}

// The trimmed plate (100 x 50 mm, a hole of 20 mm) as an earlier version left
// it beside its part: its LIN file without a stamp, written after the part,
// holding what the geometry editor saved (the hole's loops removed, the
// trimming removed, a free line added), or the part's translation as another
// translator version drew it (its loops' points placed otherwise). An edit is
// read as the part's saved geometry, said once; the translation without an
// edit is not read, said once in its own words; the next open says nothing;
// the file stays byte for byte either way.
TEST_F(DocUserFilesRun, AnEarlierVersionsLinFileIsReadWhereItHoldsAnEdit)
{
    const auto edit = [](int mode) { return [mode](SurfaceModel& geometry) { return EditFirstSurface(geometry, mode); }; };
    const auto loops = LoopsOfFirstSurface;
    const struct {
        const char* what;
        std::function<std::string(SurfaceModel&)> change;
        bool edited;
    } cases[] = {
        {"the hole's loops removed", edit(5), true},
        {"the trimming removed", edit(8), true},
        {"a free line added",
         [](SurfaceModel& geometry) {
             auto* line = new ModelCurve;
             for (const float x : {10.0f, 90.0f}) {
                 auto* p = new ModelPoint;
                 p->x = x;
                 p->y = 25.0f;
                 model_curve_append_point(p, line);
                 ++line->pointCount;
             }
             surface_model_append_curve(line, &geometry);
             return std::string();
         },
         true},
        {"the translation drawn otherwise",
         [](SurfaceModel& geometry) {
             // Each loop's points moved along it by a tenth of a side.
             for (ModelCurve* c = geometry.firstSurface->firstLoop; c; c = c->next)
                 for (ModelPoint* p = c->first; p; p = p->next) p->u += p->u > 0.0f && p->u < 100.0f ? 0.1f : 0.0f;
             return std::string();
         },
         false},
    };
    const fs::path plate = fs::path(DREVANTO_SOURCE_DIR) / "fuzz" / "corpus" / "iges_reader_fuzzer" / "trimmed_plate.igs";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = f.dir.path() / c.what;
        fs::create_directories(folder);
        fs::copy_file(plate, folder / "plate.igs");
        WrittenAnHourAgo(folder / "plate.igs");
        const fs::path twin = folder / "plate.lin";
        int translatedLoops = 0, savedLoops = 0, savedLines = 0;
        {
            auto doc = Program();
            ASSERT_EQ(doc->OpenModel(folder / "plate.igs"), 0) << LastMessage();
            SurfaceModel& geometry = *doc->m_partModel->m_geometry;
            translatedLoops = loops(geometry);
            ASSERT_EQ(c.change(geometry), "");
            savedLoops = loops(geometry);
            savedLines = geometry.curveCount;
            // Saved as the earlier version saved it: no stamp.
            ASSERT_EQ(doc->SaveGeometry(), 0) << LastMessage();
            fs::remove(resultstamp::StampOf(twin));
        }
        ASSERT_EQ(translatedLoops, 2) << "the outline and the hole";
        const std::string text = ReadText(twin);
        for (int open = 1; open <= 2; ++open) {
            SCOPED_TRACE(open);
            auto doc = Program();
            ASSERT_EQ(doc->OpenModel(folder / "plate.igs"), 0) << LastMessage();
            const SurfaceModel& geometry = *doc->m_partModel->m_geometry;
            EXPECT_EQ(loops(geometry), c.edited ? savedLoops : translatedLoops);
            EXPECT_EQ(geometry.curveCount, c.edited ? savedLines : 0);
            const std::vector<std::string> notes = doc->GetGeometryNotes();
            if (open == 1) {
                ASSERT_EQ(notes.size(), 1u);
                const std::string said = c.edited ? " trägt keinen Vermerk dieses Programms"
                                                  : " neben dem Teil ist eine Übersetzung dieses Teils durch eine "
                                                    "frühere Version des Programms und enthält keine Änderungen";
                EXPECT_EQ(notes[0].rfind("Die Datei " + twin.string() + said, 0), 0u) << notes[0];
                EXPECT_EQ(notes[0].find("keine unveränderte"), std::string::npos) << notes[0];
            } else {
                EXPECT_TRUE(notes.empty()) << notes.front();
            }
            EXPECT_EQ(ReadText(twin), text);
            EXPECT_TRUE(WorkFoldersIn(folder).empty());
        }
    }
}

// A LIN file beside a CAD part without a stamp, whose time does not tell
// whether it was written after the part (both of one time, as a copied
// folder, a checkout or an unpacked archive has them), holding the part with a
// surface or a hole less: the user's edit as an earlier version saved it, or
// that version's translation of the part before it gained them. It is read,
// what it lacks of the part's translation is named as a loss on every open,
// and it is stamped as the part's saved geometry only on the user's yes; then
// every open reads it without a word. The file stays byte for byte.
TEST_F(DocUserFilesRun, AnUnstampedLinFileOfUnclearTimeIsSavedGeometryOnlyOnTheUsersWord)
{
    const auto lastSurfaceDeleted = [](SurfaceModel& geometry) {
        const int id = geometry.lastSurface->id;
        surface_model_remove_surface(geometry.lastSurface, &geometry.firstSurface, &geometry.lastSurface);
        --geometry.surfaceCount;
        return "Der Datei %s fehlen 1 Fläche(n) der Übersetzung von %s: SURF " + std::to_string(id);
    };
    const struct {
        const char* part;
        std::function<void(const fs::path& part)> write;
        std::function<std::string(SurfaceModel&)> edit;  // the loss it makes ("%s" the file, "%s" the part)
    } cases[] = {
        {"cup.igs", [](const fs::path& part) { fs::copy_file(kExamples / "square_cup.igs", part); },
         lastSurfaceDeleted},
        {"plates.vda",
         [](const fs::path& part) { WriteText(part, VdaPlate("S1", 0, 100) + VdaPlate("S2", 100, 120)); },
         lastSurfaceDeleted},
        {"plate.stp",
         [](const fs::path& part) {
             fs::copy_file(fs::path(DREVANTO_SOURCE_DIR) / "app/shell/tests/data/earlier_project/stp/part.stp", part);
         },
         [](SurfaceModel& geometry) {
             EXPECT_EQ(EditFirstSurface(geometry, 5), "");
             return std::string("In der Datei %s haben 1 Fläche(n) der Übersetzung von %s andere Randkurven: SURF 1");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        const fs::path folder = f.dir.path() / c.part;
        fs::create_directories(folder);
        const fs::path part = folder / c.part, twin = fs::path(part).replace_extension(".lin");
        c.write(part);
        std::string lacks;
        int surfaces = 0, loops = 0;
        {
            auto doc = Program();
            ASSERT_EQ(doc->OpenModel(part), 0) << LastMessage();
            SurfaceModel& geometry = *doc->m_partModel->m_geometry;
            lacks = c.edit(geometry);
            surfaces = geometry.surfaceCount;
            loops = LoopsOfFirstSurface(geometry);
            ASSERT_EQ(doc->SaveGeometry(), 0) << LastMessage();
            fs::remove(resultstamp::StampOf(twin));
        }
        char loss[1024];
        std::snprintf(loss, sizeof loss, lacks.c_str(), twin.c_str(), c.part);
        const std::string lost = loss;
        const auto time = fs::file_time_type::clock::now() - std::chrono::hours(1);
        fs::last_write_time(part, time);
        fs::last_write_time(twin, time);
        const std::string text = ReadText(twin);
        for (const DocumentUi::Answer answer : {DocumentUi::kNo, DocumentUi::kNo, DocumentUi::kYes, DocumentUi::kNo}) {
            const bool confirmed = fs::exists(resultstamp::StampOf(twin));
            SCOPED_TRACE(confirmed ? "stamped" : answer == DocumentUi::kYes ? "answered yes" : "answered no");
            ui.messages.clear();
            ui.answer = answer;
            auto doc = Program();
            ASSERT_EQ(doc->OpenModel(part), 0) << LastMessage();
            const SurfaceModel& geometry = *doc->m_partModel->m_geometry;
            EXPECT_EQ(geometry.surfaceCount, surfaces);
            EXPECT_EQ(LoopsOfFirstSurface(geometry), loops);
            const std::size_t asked = std::count_if(ui.messages.begin(), ui.messages.end(), [&](const std::string& m) {
                return m.rfind("Die Datei " + twin.string() + " neben dem Teil trägt keinen Vermerk dieses Programms, "
                               "und ihre Zeit sagt nicht",
                               0) == 0 &&
                       m.find("\n" + lost + "\n") != std::string::npos;
            });
            EXPECT_EQ(asked, confirmed ? 0u : 1u) << ::testing::PrintToString(ui.messages);
            const bool saved = confirmed || answer == DocumentUi::kYes;
            EXPECT_EQ(doc->GetGeometryLosses(), saved ? std::vector<std::string>() : std::vector<std::string>{lost});
            EXPECT_TRUE(doc->GetGeometryNotes().empty()) << doc->GetGeometryNotes().front();
            EXPECT_EQ(fs::exists(resultstamp::StampOf(twin)), saved);
            EXPECT_EQ(ReadText(twin), text);
            EXPECT_TRUE(WorkFoldersIn(folder).empty());
        }
    }
}

// A project of the previous version (in place, copied, its stamps gone, or a
// deck of the user's opened) with the user's own files under the names its
// runs write: only what its runs wrote is taken as the project's; the user's
// files are named in the solve's one question and, answered no, every file
// stays byte for byte and nothing is written.
TEST_F(DocUserFilesRun, AnEarlierProjectTakesOnlyWhatItsRunsWrote)
{
    const fs::path solved = f.dir.path() / "solved";
    fs::create_directories(solved);
    fs::copy_file(kExamples / "square_cup.igs", solved / "cup.igs");
    int nodes = 0, elements = 0;
    {
        auto doc = Program();
        ASSERT_EQ(OpenAndMesh(*doc, solved / "cup.igs"), "");
        ASSERT_EQ(doc->RunSolver(), 0) << LastMessage();
        nodes = doc->m_partModel->GetFePart()->GetNodeCount();
        elements = doc->m_partModel->GetFePart()->GetElementCount();
    }
    // The summary and the status file say what the takeover reads of the run's deck.
    const runfilecontent::RunRecord summary = runfilecontent::ReadSummary(solved / "cup.sum");
    EXPECT_EQ(summary.deckName, "cup.zvi");
    EXPECT_EQ(summary.resultName, "cup.zvo");
    EXPECT_EQ(std::make_pair(summary.nodes, summary.elements), std::make_pair(nodes, elements));
    const runfilecontent::RunRecord status = runfilecontent::ReadStatus(solved / "cup.jad");
    EXPECT_EQ(std::make_pair(status.nodes, status.elements), std::make_pair(nodes, elements));
    // What the run wrote begins as the takeover knows its kind: the writers and the
    // table of beginnings agree.
    int known = 0;
    for (const auto& entry : fs::directory_iterator(solved)) {
        const std::string ending = entry.path().filename().string().substr(3);
        if (ending == ".zvo" || ending == ".sum" || ending == ".jad" || ending == ".spi") {
            EXPECT_TRUE(runfilecontent::BeginsAsWritten(entry.path(), "cup")) << entry.path();
            ++known;
        }
    }
    EXPECT_GT(known, 0);
    const std::vector<std::string> users = {"cup.err", "cup.out", "cup.dbg", "cup.spo", "cup-binder.zvi",
                                            "cup_blank.dxf", "cup_report.pdf"};
    const struct {
        const char* what;
        std::function<fs::path(const fs::path& folder)> opened;  // the file opened
    } cases[] = {
        {"in place",
         [&](const fs::path& folder) {
             StampsOfThePreviousVersion(folder, "cup", folder / "cup.igs");
             return folder / "cup.igs";
         }},
        {"copied",
         [&](const fs::path& folder) {
             StampsOfThePreviousVersion(folder, "cup", solved / "cup.igs");
             return folder / "cup.igs";
         }},
        {"its stamps deleted",
         [](const fs::path& folder) {
             for (const auto& entry : fs::directory_iterator(folder))
                 if (entry.path().extension() == ".stamp") fs::remove(entry.path());
             return folder / "cup.igs";
         }},
        {"a deck of the user's opened",
         [](const fs::path& folder) {
             for (const auto& entry : fs::directory_iterator(folder))
                 if (entry.path().extension() == ".stamp") fs::remove(entry.path());
             return folder / "cup.zvi";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = f.dir.path() / c.what;
        fs::copy(solved, folder, fs::copy_options::recursive);
        const fs::path opened = c.opened(folder);
        for (const std::string& name : users) WriteText(folder / name, kUsers);
        const std::map<std::string, std::string> before = FilesIn(folder);

        ui.messages.clear();
        auto doc = Program();
        ASSERT_EQ(OpenAndMesh(*doc, opened), "");
        for (const std::string& note : doc->GetGeometryNotes())
            for (const std::string& name : users) EXPECT_EQ(note.find(name), std::string::npos) << note;
        ui.answer = DocumentUi::kNo;
        ui.messages.clear();
        EXPECT_NE(doc->RunSolver(), 0);
        ASSERT_EQ(ui.messages.size(), 1u);
        const std::string question = ui.messages.front();
        EXPECT_EQ(question.rfind("Diese Dateien wurden nicht von diesem Projekt geschrieben:\n", 0), 0u) << question;
        // Exports are the headless program's to ask for; no run writes notes of the user's (".err", ".out").
        for (const std::string& name : users) {
            const bool exported = name.find('_') != std::string::npos;
            const bool notes = fs::path(name).extension() == ".err" || fs::path(name).extension() == ".out";
            EXPECT_EQ(question.find((folder / name).string()) != std::string::npos, !exported && !notes) << name;
        }
        EXPECT_FALSE(doc->MayReplaceProjectFiles(doc->HeadlessExportFiles().All()));
        EXPECT_EQ(doc->KeptFiles(), (std::vector<fs::path>{folder / "cup_blank.dxf", folder / "cup_report.pdf"}));
        std::map<std::string, std::string> after = FilesIn(folder);
        // The open stamps the project's own files; nothing else is written.
        for (auto it = after.begin(); it != after.end();)
            it = fs::path(it->first).extension() == ".stamp" && !before.count(it->first) ? after.erase(it) : std::next(it);
        for (const auto& [name, text] : before)
            if (fs::path(name).extension() != ".stamp") EXPECT_EQ(after[name], text) << name;
        EXPECT_TRUE(WorkFoldersIn(folder).empty());
    }
}

// A deck and result without stamps beside the part, of another mesh (the
// shipped example's deck beside its part, meshed otherwise): nothing shows for
// which part they were written, so the solve asks, saying that their stamps
// are missing, and, answered no, writes and deletes nothing.
TEST_F(DocUserFilesRun, AnUnstampedDeckOfAnotherMeshIsNotTaken)
{
    const std::vector<std::string> names = {"square_cup.igs", "square_cup.zvi", "square_cup.zvo",
                                            "square_cup.jad", "square_cup.spi", "square_cup.sum"};
    for (const std::string& name : names) fs::copy_file(kExamples / name, project / name);
    const std::map<std::string, std::string> before = FilesIn(project);
    ui.answer = DocumentUi::kNo;
    auto doc = Program();
    ASSERT_EQ(OpenAndMesh(*doc, project / "square_cup.igs"), "");
    for (const std::string& note : doc->GetGeometryNotes())
        EXPECT_EQ(note.find("Als Dateien dieses Projekts"), std::string::npos) << note;
    EXPECT_NE(doc->RunSolver(), 0);
    // One question naming the deck and its run files.
    EXPECT_NE(LastMessage().find("fehlen die Vermerke"), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find((project / "square_cup.zvi").string() + " \u2192 square_cup.zvi.earlier"),
              std::string::npos)
        << LastMessage();
    EXPECT_EQ(Now(project, before), before);
    for (const std::string& name : names) EXPECT_FALSE(fs::exists(resultstamp::StampOf(project / name))) << name;
}

// The user's files under every name a run of the project writes or deletes:
// the run asks once, naming them; answered no, nothing is written and every
// file stays; answered yes, the part is solved. A log of the user's named as
// the solver's stays either way: the solver logs in its own folder; and so do
// the user's notes under names no run writes (".err", ".out"), never asked for.
TEST_F(DocUserFilesRun, TheUsersFilesUnderTheRunsNamesAreAskedFor)
{
    fs::copy_file(kExamples / "square_cup.igs", project / "part.igs");
    const std::vector<std::string> named = {"part.spo", "part.dbg", "part-binder.zvi", "part-binder.zvo",
                                            "part.spi", "part.jad", "part.sum",        "part.zvo"};
    const std::vector<std::string> unwritten = {"kolvex.log", "trans.msg", "velt.msg", "part.err", "part.out",
                                                "part-binder.err", "part-binder.out"};
    for (const std::string& name : named) WriteText(project / name, kUsers);
    for (const std::string& name : unwritten) WriteText(project / name, kUsers);
    for (const char* name : {"part_blank.dxf", "part_report.pdf"}) WriteText(project / name, kUsers);
    const std::map<std::string, std::string> before = FilesIn(project);

    auto doc = Program();
    ASSERT_EQ(OpenAndMesh(*doc, project / "part.igs"), "");
    ui.answer = DocumentUi::kNo;
    ui.messages.clear();
    EXPECT_EQ(doc->RunSolver(), 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string question = ui.messages.front();
    EXPECT_EQ(question.rfind("Diese Dateien wurden nicht von diesem Projekt geschrieben:\n", 0), 0u) << question;
    for (const std::string& name : named)
        EXPECT_NE(question.find((project / name).string() + "\n"), std::string::npos) << name;
    for (const std::string& name : unwritten) EXPECT_EQ(question.find(name), std::string::npos) << name;
    EXPECT_EQ(Now(project, before), before);
    EXPECT_FALSE(fs::exists(project / "part.zvi"));
    // The exports drevanto_headless writes are asked for by the same rule.
    EXPECT_FALSE(doc->MayReplaceProjectFiles(doc->HeadlessExportFiles().All()));
    EXPECT_EQ(doc->KeptFiles(), (std::vector<fs::path>{project / "part_blank.dxf", project / "part_report.pdf"}));
    EXPECT_EQ(Now(project, before), before);
    EXPECT_TRUE(WorkFoldersIn(project).empty());

    ui.answer = DocumentUi::kYes;
    ASSERT_EQ(doc->RunSolver(), 0) << LastMessage();
    EXPECT_NE(ReadText(project / "part.zvo"), kUsers);
    for (const std::string& name : unwritten) EXPECT_EQ(ReadText(project / name), kUsers) << name;
    // Solved again, the project's own files are replaced without a question; the notes stay.
    ui.messages.clear();
    ASSERT_EQ(doc->RunSolver(), 0) << LastMessage();
    EXPECT_FALSE(Asked()) << LastMessage();
    for (const std::string& name : unwritten) EXPECT_EQ(ReadText(project / name), kUsers) << name;
    EXPECT_TRUE(WorkFoldersIn(project).empty());
}

// Two projects in one folder, "door" and "door_left", and a "door" in another
// folder: door's solve cancelled takes nothing of the others', and leaves no
// work folder; run again, it solves. The program's own scratch folder is not
// touched.
TEST_F(DocUserFilesRun, ProjectsOfOneFolderKeepApartWhenARunIsCancelled)
{
    const fs::path elsewhere = f.dir.path() / "elsewhere";
    for (const fs::path& part : {project / "door.igs", project / "door_left.igs", elsewhere / "door.igs"}) {
        fs::create_directories(part.parent_path());
        fs::copy_file(kExamples / "square_cup.igs", part);
    }
    for (const fs::path& part : {project / "door_left.igs", elsewhere / "door.igs"}) {
        auto doc = Program();
        ASSERT_EQ(OpenAndMesh(*doc, part), "");
        ASSERT_EQ(doc->RunSolver(), 0) << LastMessage();
    }
    const fs::path scratch = f.dir.path() / "Temp";
    fs::create_directories(scratch);
    WriteText(scratch / "zz_door_1015302", "another run\n");
    std::map<std::string, std::string> others = FilesIn(project);
    const std::map<std::string, std::string> elsewhereBefore = FilesIn(elsewhere);
    ASSERT_TRUE(others.count("door_left.zvo"));

    // The solver writes beside its deck (its second argument), into its scratch
    // folder (its fourth) and its log into its current folder, then runs on.
    const fs::path started = f.dir.path() / "started";
    WriteScript(f.Bin("slow-kolvex"), "for e in zvo jad dbg sum; do echo run > \"${2%.zvi}.$e\"; done\n"
                                      "echo run > \"$4/zz_door_1015302\"\necho run > kolvex.log\necho run > \"" +
                                          started.string() + "\"\necho ' 5% complete'\nsleep 20\n");
    auto doc = Program();
    ASSERT_EQ(OpenAndMesh(*doc, project / "door.igs"), "");
    doc->m_solverPath = f.Bin("slow-kolvex");
    {
        runtest::WhenRunning cancel([&] { return fs::exists(started); },
                                    [](proc::EscapeCancel& run) { run.RequestCancel(); });
        EXPECT_EQ(doc->RunSolver(), 1);
    }
    EXPECT_EQ(LastMessage(), "Berechnung wurde abgebrochen!");
    others.erase("door.lin");
    others.erase("door.lin.stamp");
    EXPECT_EQ(Now(project, others), others);
    EXPECT_EQ(FilesIn(elsewhere), elsewhereBefore);
    EXPECT_EQ(ReadText(scratch / "zz_door_1015302"), "another run\n");
    for (const char* file : {"door.zvo", "door.jad", "door.dbg", "door.sum", "kolvex.log"})
        EXPECT_FALSE(fs::exists(project / file)) << file;
    EXPECT_TRUE(WorkFoldersIn(project).empty());

    // Run again, it solves.
    doc->m_solverPath = testsupport::programPath("kolvex");
    EXPECT_EQ(doc->RunSolver(), 0) << LastMessage();
    EXPECT_TRUE(fs::exists(project / "door.zvo"));
    EXPECT_EQ(Now(project, others), others);
    EXPECT_TRUE(WorkFoldersIn(project).empty());
}

// A run killed while the mesher or the solver ran leaves its work folder: the
// next open of the project clears it, not the user's folder of the same name
// pattern, and the part solves.
TEST_F(DocUserFilesRun, WorkFoldersOfAKilledRunGoAtTheNextOpen)
{
    fs::copy_file(kExamples / "square_cup.igs", project / "cup.igs");
    const testsupport::RunResult killed =
        testsupport::runProgram({WORK_FOLDER_CHILD, project.string(), "cup", "solve"});
    ASSERT_EQ(killed.signal, SIGKILL) << killed.describe();
    ASSERT_EQ(WorkFoldersIn(project).size(), 1u);
    fs::create_directories(project / ".cup-mesh-mine00");
    WriteText(project / ".cup-mesh-mine00" / "velt.lin", kUsers);

    auto doc = Program();
    ASSERT_EQ(OpenAndMesh(*doc, project / "cup.igs"), "");
    EXPECT_EQ(WorkFoldersIn(project), std::vector<fs::path>{project / ".cup-mesh-mine00"});
    EXPECT_EQ(doc->RunSolver(), 0) << LastMessage();
    EXPECT_EQ(WorkFoldersIn(project), std::vector<fs::path>{project / ".cup-mesh-mine00"});
    EXPECT_EQ(ReadText(project / ".cup-mesh-mine00" / "velt.lin"), kUsers);
}

// A deck named in upper case is solved under a name the solver takes, as the
// same deck in lower case: the same blank; its run files take the deck's stem.
// So is a deck in a folder so deep that its path is near the solver's limit of
// 255 characters, which the work folder's name would carry beyond it. Each
// summary names the project's deck, not the work folder's.
TEST_F(DocUserFilesRun, ADeckNamedInUpperCaseOrInADeepFolderIsSolved)
{
    const fs::path lower = f.dir.path() / "lower";
    fs::path deep = f.dir.path();
    const std::size_t depth = 240 - std::string("/square_cup.zvi").size();
    while (deep.string().size() < depth)
        deep /= std::string(std::min<std::size_t>(50, depth - deep.string().size() - 1), 'd');
    for (const fs::path& folder : {lower, deep}) {
        fs::create_directories(folder);
        fs::copy_file(kExamples / "square_cup.zvi", folder / "square_cup.zvi");
    }
    ASSERT_EQ((deep / "square_cup.zvi").string().size(), 240u);
    fs::copy_file(kExamples / "square_cup.zvi", project / "SQUARE_CUP.ZVI");
    for (const fs::path& deck : {lower / "square_cup.zvi", project / "SQUARE_CUP.ZVI", deep / "square_cup.zvi"}) {
        auto doc = Program();
        ASSERT_EQ(doc->OpenModel(deck), 0) << LastMessage();
        EXPECT_EQ(doc->RunSolver(), 0) << deck << ": " << LastMessage();
        EXPECT_NE(ReadText(doc->m_runFiles[CDrevantoDoc::kSum]).find(" Kolv_3D Input File :  " + deck.string() + "\n"),
                  std::string::npos)
            << deck;
        EXPECT_TRUE(WorkFoldersIn(deck.parent_path()).empty()) << deck;
    }
    EXPECT_TRUE(fs::exists(project / "SQUARE_CUP.zvo"));
    EXPECT_FALSE(BlankSizeLine(lower / "square_cup.sum").empty());
    for (const fs::path& summary : {project / "SQUARE_CUP.sum", deep / "square_cup.sum"})
        EXPECT_EQ(BlankSizeLine(summary), BlankSizeLine(lower / "square_cup.sum")) << summary;
    EXPECT_FALSE(fs::exists(project / "SQUARE_CUP.ZVI.zvi"));
}

// A deck that asks for the results of the development's steps (control slot
// 29) has them beside it as the project's: run again, nothing is asked; a
// deck that no longer asks for them leaves them as they are.
TEST_F(DocUserFilesRun, TheStepsResultsComeBesideTheDeck)
{
    fs::copy_file(kExamples / "square_cup.zvi", project / "cup.zvi");
    auto doc = Program();
    ASSERT_EQ(doc->OpenModel(project / "cup.zvi"), 0) << LastMessage();
    doc->m_partModel->m_analysisControl.SetValue(29, 1);
    const std::vector<fs::path> steps = {project / "cupStep1.zvo", project / "cupStep2.zvo"};
    EXPECT_EQ(doc->StepFiles(), steps);
    const auto prints = [&] {
        std::vector<std::string> now;
        for (const fs::path& step : steps) now.push_back(resultstamp::Fingerprint(step));
        return now;
    };
    for (int run = 0; run < 2; ++run) {
        ui.messages.clear();
        ASSERT_EQ(doc->RunSolver(), 0) << LastMessage();
        EXPECT_FALSE(Asked());
        for (const fs::path& step : steps) EXPECT_TRUE(IsNonEmptyFile(step)) << step;
    }
    EXPECT_FALSE(fs::exists(project / "cupStep3.zvo"));
    EXPECT_TRUE(WorkFoldersIn(project).empty());

    const std::vector<std::string> solved = prints();
    doc->m_partModel->m_analysisControl.SetValue(29, 0);
    ASSERT_EQ(doc->RunSolver(), 0) << LastMessage();
    EXPECT_FALSE(Asked());
    EXPECT_EQ(prints(), solved);
}

}  // namespace userfilesrun
