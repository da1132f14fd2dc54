// The user's files through the document's sequences, as a user goes: a part
// opened (with a loss and without), opened again, saved, saved under another
// name (onto a file of the user's only on a yes), meshed, opened again, changed under its name and opened again, beside
// files of the user's that share its stem or a work file's name. Every file of
// the user's stays byte for byte as it was, the file read short of a surface is
// never written over, each loss is named on every open, and a CAD file changed
// under its name is read as it now is. The real translator and mesher run.
#include "ShellApplication.h"
#include "MonitoredChildRunner.h"
#include "LinPartNames.h"
#include "LinRecords.h"
#include "ShellTestSupport.h"
#include "VdaPlates.h"

#include "LinGeometry.h"
#include "PartModel.h"
#include "RunProgram.h"
#include "StepText.h"
#include "SurfaceFixtures.h"
#include "SurfaceModel.h"

#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Writer.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Named apart: the test files of this folder are built as one.
namespace userfiles {

const fs::path kExamples = fs::path(DREVANTO_SOURCE_DIR) / "examples";
const std::string kUsers = "the user's own file\n";

// A piece 65 mm wide, bent over 130 mm to a height of 15 mm, whose u runs far
// from zero as CAD systems write it (1437351.88 to 1437358.38 in a real part;
// the model's floats step by 0.125 there), trimmed by a slanted pentagon given
// in 3-D and in (u, v).
std::string FarPieceLin()
{
    const double o = 1437351.88;
    std::string t = "VELT DATA (LARGE FORMAT)\nPART P1\nSURF      1\n    1    1    2     0\n    1    2    1    2    1\n";
    t += LinRow({o, o, o + 6.5}) + LinRow({o + 6.5}) + LinRow({0, 0, 0}) + LinRow({13, 13, 13});
    t += LinRow({0, 0, 0}) + LinRow({65, 0, 0}) + LinRow({0, 65, 30}) + LinRow({65, 65, 30}) + LinRow({0, 130, 0}) +
         LinRow({65, 130, 0});
    t += LinRow({o, o + 6.5}) + LinRow({0, 13});
    const double corners[6][2] = {{0.5, 0.5}, {6.0, 1.5}, {5.5, 9.0}, {3.0, 12.5}, {0.7, 8.0}, {0.5, 0.5}};
    std::vector<std::array<double, 2>> loop;
    for (int side = 0; side < 5; ++side)
        for (int k = 0; k < 8; ++k) {
            const double step = k / 8.0;
            loop.push_back({corners[side][0] + step * (corners[side + 1][0] - corners[side][0]),
                            corners[side][1] + step * (corners[side + 1][1] - corners[side][1])});
        }
    loop.push_back(loop.front());
    t += "LINE      1\n";
    for (const auto& p : loop) {
        const double s = p[1] / 13.0;
        t += LinRow({10.0 * p[0], 130.0 * s, 60.0 * s * (1.0 - s)});
    }
    t += "LINE      2\n";
    for (const auto& p : loop) t += LinRow({o + p[0], p[1], 0});
    return t;
}

// An example part as STEP, through Open CASCADE.
void WriteStep(const fs::path& iges, const fs::path& step)
{
    IGESControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(iges.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    STEPControl_Writer writer;
    ASSERT_EQ(writer.Transfer(reader.OneShape(), STEPControl_AsIs), IFSelect_RetDone);
    ASSERT_EQ(writer.Write(step.c_str()), IFSelect_RetDone);
}

int SurfacesIn(const fs::path& lin)
{
    SurfaceModel model;
    std::string error;
    return read_lin_file(lin, 1, 2, &model, &error) == 0 ? model.surfaceCount : -1;
}

bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

// A part of the table: the file opened, how it is written and changed, and the
// files of the user's beside it.
struct Case {
    const char* what;
    const char* part;
    std::function<void(const fs::path& folder)> write;   // the part and the user's files beside it
    std::function<void(const fs::path& folder)> change;  // the part replaced by another under its name
    bool translated;         // a CAD file: the translator runs
    bool userTwin;           // a LIN file of the user's stands beside the CAD file: translated apart
    bool lossy;              // the model lacks some of the file it was read from
    const char* lossStart;   // the start of a loss line each open names
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

const char* const kReaderLoss = "Aus der Geometriedatei nicht übernommen: ";
const char* const kVdaLoss = "1 Fläche(n) der Datei konnten nicht übersetzt werden.";

class DocUserFiles : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        EnsureApplication();
        project = f.dir.path() / "project";
        fs::create_directories(project);
        // The real translator, each run counted.
        WriteText(f.Bin("VELQUOR"), "#!/bin/sh\necho run >> \"" + runs.string() + "\"\nexec \"" +
                                        testsupport::programPath("VELQUOR").string() + "\" \"$@\"\n");
        fs::permissions(f.Bin("VELQUOR"), fs::perms::owner_all);
        ui.unitsChoice = 1;  // a LIN file is in millimetres
        doc = std::make_unique<CDrevantoDoc>(f.Paths(), &ui);
        doc->SetChildRunner(&runner);
        doc->m_mesherPath = testsupport::programPath("pellum");
        doc->m_units = 2;
    }

    // The user's files in the project folder as they stand now.
    std::map<fs::path, std::string> UserFiles(const std::vector<fs::path>& besides) const
    {
        std::map<fs::path, std::string> files;
        for (const fs::path& p : besides) files[p] = ReadText(p);
        return files;
    }

    int TranslatorRuns() const
    {
        const std::string text = ReadText(runs);
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    std::string LastMessage() const { return ui.messages.empty() ? std::string() : ui.messages.back(); }

    ShellFolders f;
    RecordingUi ui;
    MonitoredChildRunner runner;
    fs::path project;
    fs::path runs = f.dir.path() / "translator-runs";
    std::unique_ptr<CDrevantoDoc> doc;
};

TEST_P(DocUserFiles, SequencesKeepTheUsersFilesAndNameEachLoss)
{
    const Case& c = GetParam();
    c.write(project);
    // Files of the user's under the names of the program's work files.
    for (const char* name : {"velt.lin", "velt-mesh.lin", "velt.dat", "velt.msg", "trans.msg", "qzvvelt.log"})
        WriteText(project / name, kUsers);
    WriteText(project / "other.lin", PlatesLin(2));
    const fs::path part = project / c.part;
    std::vector<fs::path> users;
    for (const auto& e : fs::directory_iterator(project)) users.push_back(e.path());
    std::map<fs::path, std::string> before = UserFiles(users);
    auto expectKept = [&](const char* step) {
        EXPECT_EQ(UserFiles(users), before) << step;
        EXPECT_TRUE(WorkFoldersIn(project).empty()) << step;
    };

    // Open, and open again: the same losses each time; the translation the
    // first open left beside the part is read again, unless the user's file
    // stands there.
    ASSERT_EQ(doc->OpenModel(part), 0) << LastMessage();
    const std::vector<std::string> losses = doc->GetGeometryLosses();
    const int surfaces = doc->m_partModel->m_geometry->surfaceCount;
    EXPECT_GT(surfaces, 0);
    EXPECT_EQ(!losses.empty(), c.lossStart != nullptr) << ::testing::PrintToString(losses);
    if (c.lossStart) EXPECT_TRUE(HasLineStarting(losses, c.lossStart)) << ::testing::PrintToString(losses);
    EXPECT_EQ(HasLineStarting(doc->GetGeometryNotes(), "Die Datei " + (project / "cup.lin").string()), c.userTwin)
        << ::testing::PrintToString(doc->GetGeometryNotes());
    EXPECT_EQ(TranslatorRuns(), c.translated ? 1 : 0);
    expectKept("open");
    ASSERT_EQ(doc->OpenModel(part), 0) << LastMessage();
    EXPECT_EQ(doc->GetGeometryLosses(), losses);
    EXPECT_EQ(doc->m_partModel->m_geometry->surfaceCount, surfaces);
    EXPECT_EQ(TranslatorRuns(), c.translated ? (c.userTwin ? 2 : 1) : 0);
    expectKept("open again");

    // Save, and Yes to the save question on close: the file read short of a
    // surface is not written over, and the user is told what it would lose; the
    // user's LIN file beside a CAD part is written over only on a yes.
    ui.messages.clear();
    ui.answer = DocumentUi::kNo;
    const int saved = doc->SaveGeometry();
    if (c.lossy || c.userTwin) {
        EXPECT_EQ(saved, CDrevantoDoc::kGeometryKept);
        ASSERT_EQ(ui.messages.size(), 1u);
        if (c.lossy) {
            const std::string heading = "Die Datei " + doc->m_linPath.string() +
                                        " wurde beim Öffnen nicht vollständig übernommen. Gespeichert fehlte ihr:\n";
            EXPECT_EQ(LastMessage().rfind(heading, 0), 0u) << LastMessage();
            EXPECT_NE(LastMessage().find("\n" + losses.front() + "\n"), std::string::npos) << LastMessage();
            ui.answer = DocumentUi::kYes;
            EXPECT_EQ(doc->SaveGeometry(), CDrevantoDoc::kGeometrySaveAs);
        } else {
            EXPECT_NE(LastMessage().find("wurde nicht von diesem Projekt geschrieben"), std::string::npos);
        }
    } else {
        EXPECT_EQ(saved, 0) << LastMessage();
        // A LIN file opened and read whole is the file Save writes: the part as read.
        if (!c.translated) {
            EXPECT_EQ(SurfacesIn(part), surfaces);
            before[part] = ReadText(part);
        }
    }
    expectKept("save");

    // Save As onto a file of the user's (another LIN file, the LIN file beside
    // the CAD part): no writes nothing and the project keeps its name; yes
    // writes the model into it and names the project so.
    std::vector<fs::path> usersLin = {project / "other.lin"};
    if (c.userTwin) usersLin.push_back(project / "cup.lin");
    for (const fs::path& target : usersLin) {
        SCOPED_TRACE(target.filename().string());
        const std::string pathName = doc->GetPathName();
        ui.messages.clear();
        ui.answer = DocumentUi::kNo;
        EXPECT_EQ(doc->SaveGeometryAs(target), CDrevantoDoc::kGeometryKept);
        EXPECT_EQ(ui.messages, std::vector<std::string>{"Die Datei " + target.string() +
                                                        " wurde nicht von diesem Projekt geschrieben.\n"
                                                        "Soll sie überschrieben werden?"});
        EXPECT_EQ(doc->GetPathName(), pathName);
        expectKept("save as onto the user's file, no");
    }
    ui.answer = DocumentUi::kYes;
    ASSERT_EQ(doc->SaveGeometryAs(project / "other.lin"), 0) << LastMessage();
    EXPECT_EQ(SurfacesIn(project / "other.lin"), surfaces);
    EXPECT_EQ(doc->GetPathName(), (project / "other.lin").string());
    before[project / "other.lin"] = ReadText(project / "other.lin");
    expectKept("save as onto the user's file, yes");

    // Save As: another name takes the model whole; the file read short of a
    // surface, chosen again, is refused.
    ui.answer = DocumentUi::kNo;
    ASSERT_EQ(doc->SaveGeometryAs(project / "copy.lin"), 0) << LastMessage();
    EXPECT_EQ(SurfacesIn(project / "copy.lin"), surfaces);
    EXPECT_EQ(doc->SaveGeometry(), 0);  // the file it wrote, saved again without a question
    if (c.lossy) EXPECT_EQ(doc->SaveGeometryAs(part), CDrevantoDoc::kGeometryKept);
    expectKept("save as");
    fs::remove(project / "copy.lin");

    // A mesh through the document's mesh step, and the part opened again.
    ASSERT_EQ(doc->OpenModel(part), 0) << LastMessage();
    ASSERT_EQ(doc->MeshPart(20.0f / 25.4f, 20.0f / 25.4f, false), 0) << LastMessage();
    EXPECT_GT(doc->m_partModel->m_mesh->GetElementCount(), 0);
    expectKept("mesh");
    ASSERT_EQ(doc->OpenModel(part), 0) << LastMessage();
    EXPECT_EQ(doc->GetGeometryLosses(), losses);
    expectKept("reopen");

    // The part changed under its name: read as it now is.
    if (!c.change) return;
    const int before_runs = TranslatorRuns();
    c.change(project);
    ASSERT_EQ(doc->OpenModel(part), 0) << LastMessage();
    EXPECT_NE(doc->m_partModel->m_geometry->surfaceCount, surfaces);
    EXPECT_EQ(TranslatorRuns(), before_runs + 1);
    users.erase(std::remove(users.begin(), users.end(), part), users.end());
    std::map<fs::path, std::string> kept = before;
    kept.erase(part);
    EXPECT_EQ(UserFiles(users), kept);
    EXPECT_TRUE(WorkFoldersIn(project).empty());
}

const Case kCases[] = {
    {"LinReadWhole", "part.lin", [](const fs::path& d) { WriteText(d / "part.lin", PlatesLin(3)); }, nullptr, false,
     false, false, nullptr},
    {"LinWithARefusedSurface", "part.lin", [](const fs::path& d) { WriteText(d / "part.lin", PlatesLin(3, 2)); },
     nullptr, false, false, true, kReaderLoss},
    {"IgesBesideTheUsersLin", "cup.igs",
     [](const fs::path& d) {
         fs::copy_file(kExamples / "square_cup.igs", d / "cup.igs");
         WriteText(d / "cup.lin", PlatesLin(2));
     },
     [](const fs::path& d) {
         fs::copy_file(kExamples / "round_cup.igs", d / "cup.igs", fs::copy_options::overwrite_existing);
     },
     true, true, false, nullptr},
    {"StepBesideTheUsersIges", "cup.stp",
     [](const fs::path& d) {
         WriteStep(kExamples / "square_cup.igs", d / "cup.stp");
         fs::copy_file(kExamples / "round_cup.igs", d / "cup.igs");
     },
     [](const fs::path& d) { WriteStep(kExamples / "round_cup.igs", d / "cup.stp"); }, true, false, false, nullptr},
    {"VdaWithASurfaceNotTranslated", "plates.vda",
     [](const fs::path& d) {
         WriteText(d / "plates.vda", kRefusedVdaSurface + VdaPlate("S1", 0, 100) + VdaPlate("S2", 100, 120));
     },
     [](const fs::path& d) {
         WriteText(d / "plates.vda", VdaPlate("S1", 0, 100) + VdaPlate("S2", 100, 120) + VdaPlate("S3", 220, 50));
     },
     true, false, false, kVdaLoss},
};

INSTANTIATE_TEST_SUITE_P(Parts, DocUserFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

class DocTranslationKept : public DocUserFiles {};

// A translation whose surface the reader refuses: the open names the loss and
// leaves the translation as the translator wrote it (its prepared geometry is
// not written back without the surface), and every later open, reading the
// translation kept, names it again. Save does not write it over.
TEST_F(DocTranslationKept, ASurfaceTheReaderRefusesIsNamedOnEveryOpen)
{
    fs::copy_file(kExamples / "square_cup.igs", project / "door.igs");
    const std::string translation = PlatesLin(3, 2);
    WriteText(f.dir.path() / "translation.lin", translation);
    WriteText(f.Bin("VELQUOR"), "#!/bin/sh\necho run >> \"" + runs.string() + "\"\ncp \"" +
                                    (f.dir.path() / "translation.lin").string() +
                                    "\" \"${2%.igs}.lin\"\necho '3 surface(s) and 0 line(s) written'\n");
    for (int open = 1; open <= 2; ++open) {
        SCOPED_TRACE(open);
        ASSERT_EQ(doc->OpenModel(project / "door.igs"), 0) << LastMessage();
        EXPECT_EQ(doc->m_partModel->m_geometry->surfaceCount, 2);
        ASSERT_EQ(doc->GetGeometryLosses().size(), 1u);
        EXPECT_EQ(doc->GetGeometryLosses()[0].rfind(std::string(kReaderLoss) + "surface 2 ", 0), 0u)
            << doc->GetGeometryLosses()[0];
        EXPECT_EQ(ReadText(project / "door.lin"), translation);
        EXPECT_EQ(TranslatorRuns(), 1);
    }
    ui.answer = DocumentUi::kNo;
    EXPECT_EQ(doc->SaveGeometry(), CDrevantoDoc::kGeometryKept);
    EXPECT_EQ(ReadText(project / "door.lin"), translation);
}

class DocPartNames : public DocUserFiles {};

// A part named near the blank outline's, as a writer writes names, is a part of its own:
// read whole on every open, and Save writes the model over the file. The outline's own
// part is not in the model, and a PART record no writer writes near the outline's is a
// loss: Save keeps the file as it is, on every open.
TEST_F(DocPartNames, SaveOverTheFileOfAPartNamedNearTheOutline)
{
    using testsupport::PartRecordVerdict;
    const fs::path part = project / "part.lin";
    for (const testsupport::PartRecordCase& c : testsupport::kPartRecordsNearTheOutline) {
        SCOPED_TRACE(c.record);
        std::string text = PlatesLin(3);
        text.insert(text.find("SURF     3"), std::string(c.record) + "\n");
        WriteText(part, text);
        const bool outline = c.verdict == PartRecordVerdict::Outline || c.verdict == PartRecordVerdict::OutlineCut;
        const bool whole = c.verdict == PartRecordVerdict::Part || c.verdict == PartRecordVerdict::NearOutline;
        for (int open = 1; open <= 2; ++open) {
            SCOPED_TRACE(open);
            ASSERT_EQ(doc->OpenModel(part), 0) << LastMessage();
            EXPECT_EQ(doc->m_partModel->m_geometry->surfaceCount, outline ? 2 : 3);
            EXPECT_EQ(doc->GetGeometryLosses().empty(), c.verdict != PartRecordVerdict::Damaged)
                << ::testing::PrintToString(doc->GetGeometryLosses());
            ui.messages.clear();
            ui.answer = DocumentUi::kNo;
            EXPECT_EQ(doc->SaveGeometry(), whole ? 0 : CDrevantoDoc::kGeometryKept) << LastMessage();
            EXPECT_EQ(ui.messages.size(), whole ? 0u : 1u) << LastMessage();
            // Written, the file holds the model: every surface, in the model's part.
            EXPECT_EQ(SurfacesIn(part), outline ? 2 : 3);
            if (!whole) EXPECT_EQ(ReadText(part), text);
        }
    }
}

// Every open of a part gives it the same geometry: its translation, kept beside
// it as the translator wrote it, prepared for meshing the same way each time.
// The prepared geometry was written back over the translation and prepared once
// more at the next open: a real part whose parameters lie far from zero had
// four times its loop points by its second open, and meshed otherwise.
TEST_F(DocTranslationKept, EveryOpenGivesThePartTheSameGeometry)
{
    fs::copy_file(kExamples / "square_cup.igs", project / "piece.igs");
    WriteText(f.dir.path() / "translation.lin", FarPieceLin());
    const std::string translation = ReadText(f.dir.path() / "translation.lin");
    WriteText(f.Bin("VELQUOR"), "#!/bin/sh\necho run >> \"" + runs.string() + "\"\ncp \"" +
                                    (f.dir.path() / "translation.lin").string() +
                                    "\" \"${2%.igs}.lin\"\necho '1 surface(s) and 0 line(s) written'\n");
    std::string first;
    for (int open = 1; open <= 3; ++open) {
        SCOPED_TRACE(open);
        ASSERT_EQ(doc->OpenModel(project / "piece.igs"), 0) << LastMessage();
        ASSERT_EQ(write_lin_file(f.dir.path() / "opened.lin", 2, 1, doc->m_partModel->m_geometry), 0);
        const std::string opened = ReadText(f.dir.path() / "opened.lin");
        if (open == 1) first = opened;
        EXPECT_EQ(opened, first);
        EXPECT_EQ(ReadText(project / "piece.lin"), translation);
    }
    EXPECT_EQ(TranslatorRuns(), 1);
}

// Geometry saved over a part's translation is what the next open of the part
// reads, while the part stays as it was translated. Once the part changes under
// its name, it is translated anew and the saved geometry stays, named in a note.
TEST_F(DocTranslationKept, SavedGeometryHoldsUntilThePartChanges)
{
    fs::copy_file(kExamples / "square_cup.igs", project / "cup.igs");
    ASSERT_EQ(doc->OpenModel(project / "cup.igs"), 0) << LastMessage();
    SurfaceModel& geometry = *doc->m_partModel->m_geometry;
    const int whole = geometry.surfaceCount;
    surface_model_remove_surface(geometry.lastSurface, &geometry.firstSurface, &geometry.lastSurface);
    --geometry.surfaceCount;
    ASSERT_EQ(doc->SaveGeometry(), 0) << LastMessage();
    ASSERT_EQ(doc->OpenModel(project / "cup.igs"), 0) << LastMessage();
    EXPECT_EQ(doc->m_partModel->m_geometry->surfaceCount, whole - 1);
    EXPECT_TRUE(doc->GetGeometryNotes().empty());
    EXPECT_EQ(TranslatorRuns(), 1);

    const std::string saved = ReadText(project / "cup.lin");
    fs::copy_file(kExamples / "round_cup.igs", project / "cup.igs", fs::copy_options::overwrite_existing);
    ASSERT_EQ(doc->OpenModel(project / "cup.igs"), 0) << LastMessage();
    EXPECT_EQ(TranslatorRuns(), 2);
    EXPECT_NE(doc->m_partModel->m_geometry->surfaceCount, whole - 1);
    EXPECT_EQ(doc->GetGeometryNotes(),
              std::vector<std::string>{"Die Datei " + (project / "cup.lin").string() +
                                       " hält die gespeicherte Geometrie einer früheren Fassung des Teils und wurde "
                                       "nicht gelesen: das Teil wurde neu übersetzt. Die Datei bleibt unverändert."});
    EXPECT_EQ(ReadText(project / "cup.lin"), saved);
    // Saving the new part over it is the user's to allow.
    ui.answer = DocumentUi::kNo;
    EXPECT_EQ(doc->SaveGeometry(), CDrevantoDoc::kGeometryKept);
    EXPECT_EQ(ReadText(project / "cup.lin"), saved);
    ui.answer = DocumentUi::kYes;
    EXPECT_EQ(doc->SaveGeometry(), 0);
    ASSERT_EQ(doc->OpenModel(project / "cup.igs"), 0) << LastMessage();
    EXPECT_EQ(TranslatorRuns(), 2);
    EXPECT_TRUE(doc->GetGeometryNotes().empty());
}

class DocDamagedStep : public DocUserFiles {};

// A STEP part whose shapes name an instance not in the file (a vertex's point
// gone) is refused on open with the file and the instances named; the program
// lives on, the translator does not run and the user's files stay as they were.
TEST_F(DocDamagedStep, IsRefusedWithTheInstancesNamed)
{
    WriteStep(kExamples / "square_cup.igs", f.dir.path() / "sound.stp");
    const testsupport::StepDamage damage = testsupport::DamageStepInstance(ReadText(f.dir.path() / "sound.stp"), "CARTESIAN_POINT", false, "VERTEX_POINT");
    ASSERT_FALSE(damage.text.empty());
    const fs::path part = project / "cup.stp";
    WriteText(part, damage.text);
    WriteText(project / "cup.igs", kUsers);
    const std::map<fs::path, std::string> before = UserFiles({part, project / "cup.igs"});
    EXPECT_NE(doc->OpenModel(part), 0);
    EXPECT_EQ(LastMessage(), "Geometriekonvertierung nicht erfolgreich!\n" + part.string() +
                                 ": the STEP file is damaged, its shapes are not read: #" +
                                 std::to_string(damage.referrer) + " refers to #" + std::to_string(damage.label) +
                                 ", which is not in the file");
    EXPECT_EQ(TranslatorRuns(), 0);
    EXPECT_EQ(UserFiles({part, project / "cup.igs"}), before);
    EXPECT_FALSE(fs::exists(project / "cup.lin"));
    EXPECT_TRUE(WorkFoldersIn(project).empty());
}

}  // namespace userfiles
