// What an open and a mesh read lose of a part's geometry, named line by line:
// the real translator and mesher run on damaged copies of the example cup and
// on small VDA-FS parts written here.
#include "ShellApplication.h"
#include "MonitoredChildRunner.h"
#include "ShellTestSupport.h"
#include "DocTestAccess.h"
#include "VdaPlates.h"

#include "LinGeometry.h"
#include "MeshCheckCounts.h"
#include "OccSurface.h"
#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "RunProgram.h"
#include "SurfaceFixtures.h"
#include "SurfaceModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSquareCup = fs::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.igs";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

bool IsRecord(const std::string& line, char section) { return line.size() >= 80 && line[72] == section; }

// The example square cup (18 trimmed surfaces, entities 144 on 128), changed line by line.
std::string SquareCup(const std::function<void(std::vector<std::string>&)>& change = {})
{
    std::vector<std::string> lines = Lines(ReadText(kSquareCup));
    if (change) change(lines);
    return Join(lines);
}

// The cup cut short after its first surface: the parameter data of the others is missing.
void CutAfterFirstSurface(std::vector<std::string>& lines)
{
    int seen = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (IsRecord(lines[i], 'P') && lines[i].rfind("144,", 0) == 0 && ++seen == 2) {
            lines.resize(i);
            return;
        }
}

// The first trimmed surface points at the file's first entity, which is no surface.
void BreakFirstFace(std::vector<std::string>& lines)
{
    for (std::string& l : lines)
        if (IsRecord(l, 'P') && l.rfind("144,", 0) == 0) {
            const std::size_t comma = l.find(',', 4);
            l = "144,1" + std::string(comma - 5, ' ') + l.substr(comma);  // the columns stay
            return;
        }
}

// The outline of the first trimmed surface left open: its composite curve of four
// sides in (u, v) without its last side.
void OpenFirstOutline(std::vector<std::string>& lines)
{
    for (std::string& l : lines)
        if (IsRecord(l, 'P') && l.rfind("102,4,11,13,15,17;", 0) == 0) {
            l.replace(0, 18, "102,3,11,13,15;   ");
            return;
        }
}

// The first count trimmed surfaces hidden (blank status 01).
void HideSurfaces(std::vector<std::string>& lines, int count)
{
    for (std::size_t i = 0; i + 1 < lines.size() && count > 0; ++i)
        if (IsRecord(lines[i], 'D') && lines[i].compare(0, 8, "     144") == 0 && IsRecord(lines[i + 1], 'D')) {
            lines[i].replace(64, 2, "01");
            ++i;
            --count;
        }
}

// The LIN text with the control nets of its surfaces first to last (from 1)
// larger than the mesher's tables, so that the mesher cannot read them.
std::string SurfacesUnreadable(const std::string& text, int first, int last)
{
    std::vector<std::string> lin = Lines(text);
    int surfaces = 0;
    for (std::size_t i = 0; i + 2 < lin.size(); ++i)
        if (lin[i].rfind("SURF", 0) == 0 && ++surfaces >= first && surfaces <= last) lin[i + 2].replace(0, 5, "99999");
    return Join(lin);
}

std::string SecondSurfaceUnreadable(const std::string& text) { return SurfacesUnreadable(text, 2, 2); }

// The numbers of a line "Das Netz bedeckt nur p % ... (meshed von geometry unit)."; false
// for another line.
bool MeshCover(const std::string& line, double& percent, double& meshed, double& geometry)
{
    return std::sscanf(line.c_str(), "Das Netz bedeckt nur %lf %% der Flächen der Geometrie (%lf von %lf", &percent,
                       &meshed, &geometry) == 3;
}

class DocGeometryLoss : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        project = f.dir.path() / "project";
        fs::create_directories(project);
        fs::create_symlink(testsupport::programPath("VELQUOR"), f.Bin("VELQUOR"));
        doc = std::make_unique<CDrevantoDoc>(f.Paths(), &ui);
        doc->SetChildRunner(&runner);
        doc->m_units = 2;
    }

    // Meshes the project's LIN file (or the given one) as the mesh step runs the
    // mesher, and reads the mesh; the mesher's exit status.
    int Mesh(const fs::path& lin = {})
    {
        const int exitCode = RunMesher(lin);
        EXPECT_EQ(doc->ReadMesherOutput(), 0);
        return exitCode;
    }

    // The mesher's run alone, in a work folder of the document's run on a copy
    // of the LIN file there; its exit status.
    int RunMesher(const fs::path& lin = {})
    {
        const fs::path work = DocTestAccess::NewMesherWork(*doc);
        fs::copy_file(lin.empty() ? doc->m_linPath : lin, work / "velt.lin");
        testsupport::RunOptions options;
        options.workDir = work;
        const testsupport::RunResult r = testsupport::runProgram(
            {testsupport::programPath("pellum"), "-q", "-l", (work / "velt.lin").string(), "-u", "5", "-s", "2"},
            options);
        EXPECT_TRUE(r.started) << r.describe();
        return r.exitCode;
    }

    ShellFolders f;
    RecordingUi ui;
    fs::path project;
    MonitoredChildRunner runner;
    std::unique_ptr<CDrevantoDoc> doc;
};

}  // namespace

TEST_F(DocGeometryLoss, EveryLossOfTheOpenIsNamedBeforeMeshing)
{
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        std::vector<std::string> losses;
        bool opens;
        // The entities the translator names as left out, and the first of them
        // (shown under the counts, a dozen at most).
        std::size_t named = 0;
        std::string firstNamed = {};
    };
    const Case cases[] = {
        {"intact cup", "intact.igs", SquareCup(), {}, true},
        {"cup cut short after its first surface", "cut.igs", SquareCup(CutAfterFirstSurface),
         {"248 weitere Element(e) der Datei wurden bei der Übersetzung ausgelassen."}, true, 248,
         "LEFT OUT: ENTITY OF TYPE 144, D RECORD 29 (NO PARAMETER DATA AT P RECORD 26)"},
        {"a face the translator leaves out", "face.igs", SquareCup(BreakFirstFace),
         {"Nur 17 von 18 Flächen der Datei wurden übersetzt."}, true, 1,
         "LEFT OUT: ENTITY OF TYPE 144, D RECORD 3: THE SURF IN 142 IS NOT THE SURF IN 144; DATA ERROR ON P "
         "RECORD 3 TYPE 144; P SEQUENCE NUMBER : 3"},
        {"a face whose outline the file leaves open", "open.igs", SquareCup(OpenFirstOutline),
         {"1 Randkurve(n) der Datei waren offen und wurden mit einer Geraden über die Lücke geschlossen."}, true},
        {"VDA-FS file whose first surface is refused", "refused.vda",
         kRefusedVdaSurface + VdaPlate("S1", 0, 100),
         {"1 Fläche(n) der Datei konnten nicht übersetzt werden."}, true, 1,
         "LEFT OUT: SURF S0, RECORD 1 (SURFACE DATA ERROR)"},
        {"one surface hidden", "onehidden.igs", SquareCup([](auto& lines) { HideSurfaces(lines, 1); }),
         {"1 von 18 Flächen der Datei sind ausgeblendet (Blank-Status 01): sie gehören zur Platinenkontur "
          "BLANKPAR, die nicht vernetzt wird."},
         true},
        {"every surface hidden", "hidden.igs", SquareCup([](auto& lines) { HideSurfaces(lines, 18); }),
         {"Alle Flächen der Datei sind ausgeblendet (Blank-Status 01): sie gehören zur Platinenkontur BLANKPAR, "
          "die nicht vernetzt wird."},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(project / c.file, c.text);
        // A second open reads the LIN file the first left beside the part, and
        // names the same from its stamp.
        for (int open = 0; open < 2; ++open) {
            ui.messages.clear();
            EXPECT_EQ(doc->OpenModel(project / c.file), c.opens ? 0 : 1);
            EXPECT_EQ(doc->GetGeometryLosses(), c.losses);
            EXPECT_EQ(doc->GetTranslatorReasons().size(), c.named);
            // The user is told in one box, before anything is meshed; a failed open says nothing else.
            if (c.losses.empty()) {
                EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
                continue;
            }
            ASSERT_EQ(ui.messages.size(), 1u);
            const std::vector<std::string> box = Lines(ui.messages[0]);
            const std::size_t shown = std::min<std::size_t>(c.named, 12);
            ASSERT_EQ(box.size(), 2 + shown + (c.named > shown ? 1 : 0)) << ui.messages[0];
            EXPECT_EQ(box[0], "Achtung, dem Teil fehlt Geometrie:");
            EXPECT_EQ(box[1], c.losses[0]);
            if (c.named > 0) EXPECT_EQ(box[2], c.firstNamed);
            if (c.named > shown)
                EXPECT_EQ(box.back(), "... und " + std::to_string(c.named - shown) + " weitere ausgelassene Element(e).");
        }
    }
}

// A LIN file opened as such says by its own PART BLANKPAR record which surfaces are the
// blank outline, never meshed: a note, not a loss. The translator's LIN file of the cup
// with one surface hidden (blank status 01, written into BLANKPAR) opens with the note; with
// every surface hidden nothing is left to open.
TEST_F(DocGeometryLoss, ALinFilesBlankOutlineIsNoLoss)
{
    struct Case {
        int hidden;
        int opened;
        std::vector<std::string> losses, notes;
    };
    const Case cases[] = {
        {1, 0, {}, {"1 von 18 Flächen der Datei gehören zur Platinenkontur BLANKPAR, die nicht vernetzt wird."}},
        {18, 1,
         {"Alle Flächen der Datei gehören zur Platinenkontur BLANKPAR, die nicht vernetzt wird: dem Teil bleibt keine "
          "Fläche."},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hidden);
        const fs::path work = f.dir.path() / ("translate" + std::to_string(c.hidden));
        fs::create_directories(work);
        WriteText(work / "cup.igs", SquareCup([&](auto& lines) { HideSurfaces(lines, c.hidden); }));
        testsupport::RunOptions options;
        options.workDir = work;
        const testsupport::RunResult r =
            testsupport::runProgram({testsupport::programPath("VELQUOR"), "-i", (work / "cup.igs").string()}, options);
        ASSERT_TRUE(r.started) << r.describe();
        ASSERT_NE(ReadText(work / "cup.lin").find("PART BLANKPAR"), std::string::npos) << r.out;
        fs::copy_file(work / "cup.lin", project / ("outline" + std::to_string(c.hidden) + ".lin"));
        ui.messages.clear();
        EXPECT_EQ(doc->OpenModel(project / ("outline" + std::to_string(c.hidden) + ".lin")), c.opened);
        EXPECT_EQ(doc->GetGeometryLosses(), c.losses);
        EXPECT_EQ(doc->GetGeometryNotes(), c.notes);
    }
    // Named BLANKPARK, read as BLANKPAR by its first eight characters: the open that
    // fails says so.
    std::string renamed = ReadText(project / "outline18.lin");
    for (std::size_t at = 0; (at = renamed.find("PART BLANKPAR", at)) != std::string::npos; at += 14)
        renamed.replace(at, 13, "PART BLANKPARK");
    WriteText(project / "renamed.lin", renamed);
    ui.messages.clear();
    EXPECT_EQ(doc->OpenModel(project / "renamed.lin"), 1);
    EXPECT_EQ(doc->GetGeometryLosses(), cases[1].losses);
    ASSERT_EQ(doc->GetGeometryNotes().size(), 1u);
    EXPECT_NE(doc->GetGeometryNotes()[0].find("'PART BLANKPARK': a part's name is read as its first 8 characters: "
                                              "BLANKPAR"),
              std::string::npos)
        << doc->GetGeometryNotes()[0];
}

TEST_F(DocGeometryLoss, MeshShortOfItsGeometryIsNamedBeforeSolving)
{
    // Two plates of 4000 and 4800 mm² after a surface the translator refuses.
    WriteText(project / "plates.vda", kRefusedVdaSurface + VdaPlate("S1", 0, 100) + VdaPlate("S2", 100, 120));
    ASSERT_EQ(doc->OpenModel(project / "plates.vda"), 0);
    const std::vector<std::string> opened = {"1 Fläche(n) der Datei konnten nicht übersetzt werden."};
    EXPECT_EQ(doc->GetGeometryLosses(), opened);

    // The whole part meshed: nothing more lost, nothing more shown.
    ui.messages.clear();
    EXPECT_EQ(Mesh(), 0);
    EXPECT_EQ(doc->GetGeometryLosses(), opened);
    EXPECT_TRUE(ui.messages.empty());

    // The mesher cannot read the second plate (its control net is larger than its tables).
    WriteText(doc->m_folder / "short.lin", SecondSurfaceUnreadable(ReadText(doc->m_linPath)));
    EXPECT_EQ(Mesh(doc->m_folder / "short.lin"), 3);
    const fs::path messageFile = doc->MesherMessageFile();
    // The geometry's area is its surfaces' area within their loops, 8800 mm².
    const std::vector<std::string>& losses = doc->GetGeometryLosses();
    ASSERT_EQ(losses.size(), 3u);
    EXPECT_EQ(losses[0], opened[0]);
    EXPECT_EQ(losses[1], "1 Fläche(n) konnten nicht vernetzt werden und fehlen im Netz.");
    EXPECT_EQ(losses[2], "Das Netz bedeckt nur 45.5 % der Flächen der Geometrie (4000 von 8800 mm²).");
    // The box before solving names what the mesh lost, the mesher's reasons
    // under their count; the open told the rest. The reasons are all in the
    // box, so the mesher's message file goes with its other work files.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Achtung, dem Teil fehlt Geometrie:\n" + losses[1] +
                                  "\nSURF RECORD 2 NOT READ: B-SPLINE RECORDS NOT READABLE\n" + losses[2]);
    EXPECT_FALSE(fs::exists(messageFile));
    EXPECT_FALSE(fs::exists(messageFile.parent_path()));

    // In inches the areas keep three digits: 6.2 of the 13.5 in² (not "6 von 14").
    doc->m_units = 1;
    EXPECT_EQ(Mesh(doc->m_folder / "short.lin"), 3);
    EXPECT_NE(doc->GetGeometryLosses().back().find("(6.2 von 13.6 in²)"), std::string::npos)
        << doc->GetGeometryLosses().back();
    doc->m_units = 2;

    // A new mesh of the whole part takes the old mesh's lines away; the open's stay.
    EXPECT_EQ(Mesh(), 0);
    EXPECT_EQ(doc->GetGeometryLosses(), opened);
}

// What the mesher reads otherwise than it was given, losing nothing (a surface
// number given twice), is passed on in a box of its own and is no loss; a mesh
// without notes shows none.
TEST_F(DocGeometryLoss, MesherNotesArePassedOn)
{
    WriteText(project / "plates.vda", VdaPlate("S1", 0, 100) + VdaPlate("S2", 100, 120));
    ASSERT_EQ(doc->OpenModel(project / "plates.vda"), 0);
    // The second surface's SURF record numbered as the first's.
    std::string twice = ReadText(doc->m_linPath);
    const std::size_t first = twice.find("\nSURF"), second = twice.find("\nSURF", first + 1);
    ASSERT_NE(second, std::string::npos);
    const std::size_t end = twice.find('\n', first + 1);
    twice.replace(second, twice.find('\n', second + 1) - second, twice.substr(first, end - first));
    WriteText(doc->m_folder / "twice.lin", twice);
    ui.messages.clear();
    EXPECT_EQ(Mesh(doc->m_folder / "twice.lin"), 0);
    EXPECT_TRUE(doc->GetGeometryLosses().empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Hinweise des Vernetzers zur Geometrie (es fehlt keine Geometrie):\nSURFACE NUMBER 1 "
                              "GIVEN TWICE, ON SURF RECORDS 1 AND 2 OF TWO DIFFERENT SURFACES: THE MESH GIVES THE "
                              "ELEMENTS OF BOTH THAT NUMBER");
    ui.messages.clear();
    EXPECT_EQ(Mesh(), 0);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

// More reasons than a box lists: the first dozen under the count, a line for
// the rest, which stay in the mesher's message file in its run's folder until the
// next mesh.
TEST_F(DocGeometryLoss, MesherReasonsBeyondTheBoxStayInTheMessageFile)
{
    std::string plates;
    for (int i = 0; i < 15; ++i) plates += VdaPlate("S" + std::to_string(i + 1), 10.0 * i, 10);
    WriteText(project / "plates.vda", plates);
    ASSERT_EQ(doc->OpenModel(project / "plates.vda"), 0);
    WriteText(doc->m_folder / "short.lin", SurfacesUnreadable(ReadText(doc->m_linPath), 2, 15));
    ui.messages.clear();
    EXPECT_EQ(Mesh(doc->m_folder / "short.lin"), 3);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::vector<std::string> box = Lines(ui.messages[0]);
    // The heading, the count, 12 of the 14 surfaces named, the line for the rest, the area.
    ASSERT_EQ(box.size(), 16u) << ui.messages[0];
    EXPECT_EQ(box[1], "14 Fläche(n) konnten nicht vernetzt werden und fehlen im Netz.");
    EXPECT_EQ(box[2], "SURF RECORD 2 NOT READ: B-SPLINE RECORDS NOT READABLE");
    const fs::path messages = doc->MesherMessageFile();
    EXPECT_EQ(box[14], "... und 2 weitere; alle stehen in " + messages.string() + ".");
    EXPECT_EQ(box[15].rfind("Das Netz bedeckt nur", 0), 0u) << box[15];
    ASSERT_TRUE(fs::exists(messages));
    EXPECT_NE(ReadText(messages).find("SURF RECORD    15 NOT READ"), std::string::npos);
    // The headless program prints the losses alone, the reasons on lines of their own.
    EXPECT_EQ(doc->GetGeometryLosses().size(), 2u);

    // A whole mesh: no reasons, and the message file goes.
    EXPECT_EQ(Mesh(), 0);
    EXPECT_TRUE(doc->GetGeometryLosses().empty());
    EXPECT_FALSE(fs::exists(messages));
}

// A surface record the part gives twice (the same surface, the same boundary)
// is meshed once and counted once: the second is no loss, and the area the mesh
// must cover holds that face once. A surface of its own lying on another (the
// same plate with its (u, v) turned, as a plate folded onto another gives it) is
// a second face: the one left out is a face the mesh lacks, counted, named and
// measured in the area it must cover.
TEST_F(DocGeometryLoss, SurfaceGivenTwiceCountsOnceAFaceOnAnotherIsLost)
{
    doc->m_mesherPath = testsupport::programPath("pellum");
    struct Case {
        const char* name;
        bool turned;       // the copy's (u, v) turned: a surface of its own on the same place
        const char* said;  // how the mesher names the copy left out
        // At 5 mm: what the mesh lacks (none, or the faces and the share of the area).
        std::vector<std::string> losses;
    };
    const Case cases[] = {
        {"the same plate twice", false, "SURFACE     3 DUPLICATES SURFACE     1, LEFT OUT", {}},
        {"a plate lying on another", true,
         "SURFACE     3 LIES ON SURFACE     1, TWO FACES ON ONE PLACE MESHED AS ONE, LEFT OUT",
         {"1 Fläche(n) konnten nicht vernetzt werden und fehlen im Netz.",
          "Das Netz bedeckt nur 68.7 % der Flächen der Geometrie (8800 von 12800 mm²)."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Plates of 4000 and 4800 mm², and the first again.
        const std::string file = std::string(c.turned ? "turned" : "same") + ".vda";
        WriteText(project / file, VdaPlate("S1", 0, 100) + VdaPlate("S2", 100, 120) + VdaPlate("S3", 0, 100, c.turned));
        ASSERT_EQ(doc->OpenModel(project / file), 0);
        EXPECT_TRUE(doc->GetGeometryLosses().empty()) << doc->GetGeometryLosses().front();

        // The second plate lost (the mesher cannot read its record, so the copy is its
        // second surface): the mesh covers the first plate of the 8800 mm² (of 12,800
        // where the copy is a face of its own, also lost).
        WriteText(doc->m_folder / "short.lin", SecondSurfaceUnreadable(ReadText(doc->m_linPath)));
        EXPECT_EQ(Mesh(doc->m_folder / "short.lin"), 3);
        std::vector<std::string> losses = doc->GetGeometryLosses();
        ASSERT_EQ(losses.size(), 2u);
        EXPECT_EQ(losses[0], std::string(c.turned ? "2" : "1") + " Fläche(n) konnten nicht vernetzt werden und fehlen im Netz.");
        double percent = 0, meshed = 0, geometry = 0;
        const double whole = c.turned ? 12800 : 8800;
        ASSERT_TRUE(MeshCover(losses[1], percent, meshed, geometry)) << losses[1];
        EXPECT_NEAR(meshed, 4000, 1);
        EXPECT_NEAR(geometry, whole, 0.5) << losses[1];
        EXPECT_NEAR(percent, 100 * 4000 / whole, 1.0) << losses[1];

        // Meshed as the mesh panel does, at 5 mm: the lines of the short mesh go.
        ui.messages.clear();
        ASSERT_EQ(doc->MeshPart(5.0f / 25.4f, 5.0f / 25.4f, false), 0);
        EXPECT_NE(doc->LastMesherMessages().find(c.said), std::string::npos) << doc->LastMesherMessages();
        EXPECT_EQ(doc->GetGeometryLosses(), c.losses);
        EXPECT_EQ(ui.messages.empty(), c.losses.empty());
    }
}

// Two faces lying on each other of which the mesher meshes neither: the mesh
// lacks both, each named with the other, and the area it must cover holds both.
TEST_F(DocGeometryLoss, FacesOnEachOtherNotMeshedAreBothLost)
{
    // Plates of 4000 and 4800 mm², and the first again, turned.
    WriteText(project / "twice.vda", VdaPlate("S1", 0, 100) + VdaPlate("S2", 100, 120) + VdaPlate("S3", 0, 100, true));
    ASSERT_EQ(doc->OpenModel(project / "twice.vda"), 0);
    // The second plate meshed alone, and the mesher's list as it closes a run in
    // which neither the first plate nor the one lying on it is meshed.
    const std::string lin = ReadText(doc->m_linPath);
    WriteText(doc->m_folder / "second.lin", SurfacesUnreadable(SurfacesUnreadable(lin, 1, 1), 3, 3));
    EXPECT_EQ(RunMesher(doc->m_folder / "second.lin"), 3);
    const std::string copy1 = "SURFACE 1 NOT MESHED: 3 OVERLAPPING ELEMENT PAIRS; LIES ON SURFACE 3, NEITHER MESHED";
    const std::string copy3 = "SURFACE 3 NOT MESHED: MESH 2.2 % SHORT OF ITS BOUNDARY; LIES ON SURFACE 1, NEITHER MESHED";
    WriteText(doc->MesherMessageFile(),
              "SURFACE     1:     3 OVERLAPPING ELEMENT PAIRS\nSKIP SURFACE     1 NOT MESHED\n"
              " SURFACES NOT MESHED:           2\n"
              " SURFACE     1 NOT MESHED: 3 OVERLAPPING ELEMENT PAIRS; LIES ON SURFACE     3, NEITHER MESHED\n"
              " SURFACE     3 NOT MESHED: MESH 2.2 % SHORT OF ITS BOUNDARY; LIES ON SURFACE     1, NEITHER MESHED\n");
    ui.messages.clear();
    ASSERT_EQ(doc->ReadMesherOutput(), 0);
    const std::vector<std::string> losses = {
        "2 Fläche(n) konnten nicht vernetzt werden und fehlen im Netz.",
        "Das Netz bedeckt nur 37.5 % der Flächen der Geometrie (4800 von 12800 mm²)."};
    EXPECT_EQ(doc->GetGeometryLosses(), losses);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Achtung, dem Teil fehlt Geometrie:\n" + losses[0] + "\n" + copy1 + "\n" + copy3 + "\n" +
                                  losses[1]);
}

// A strip whose net doubles back is meshed in its layers, which lie on each other
// as the surface does: the mesher names the fold, and neither it nor the area
// the layers cover is a loss. Folded flat, its layers a two-thousandth of a
// millimetre apart, the layers' borders lie on each other, each with nodes of its
// own: the mesh is not joined there, and the mesh check's hanging nodes say so.
TEST_F(DocGeometryLoss, FoldIsNoLossButLayersLyingOnEachOtherUnjoinedAre)
{
    doc->m_mesherPath = testsupport::programPath("pellum");
    // The net of fixtures::folded_strip, out to 30 and back, the way back `apart` above the way out.
    auto strip = [](double apart) {
        const std::array<std::array<double, 2>, 6> net = {
            {{0, 0}, {6, 0}, {14, 0}, {30, 0}, {10, apart}, {16, 1.2 * apart}}};
        std::vector<fixtures::Pole> poles;
        for (const auto& [x, y] : net)
            for (const double z : {0.0, 10.0}) poles.push_back({x, y, z, 1});
        return fixtures::with_natural_loop(
            fixtures::make_surface(1, 3, {0, 0, 1, 1}, {0, 0, 0, 0, 0.25, 0.5, 1, 1, 1, 1}, poles));
    };
    const struct {
        const char* name;
        BSplineSurface* surface;
        bool joined;
    } cases[] = {
        {"its layers a few tenths apart", fixtures::folded_strip(), true},
        {"folded flat", strip(0.0005), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceModel model;
        surface_model_append_surface(c.surface, &model);
        model.UpdateBounds();
        ASSERT_EQ(write_lin_file(project / "strip.lin", 2, 1, &model), 0);
        ASSERT_EQ(doc->OpenModel(project / "strip.lin"), 0);
        ui.messages.clear();
        ASSERT_EQ(doc->MeshPart(1.5f / 25.4f, 1.5f / 25.4f, false), 0);
        EXPECT_NE(doc->LastMesherMessages().find("FOLDS BACK ONTO SURFACE"), std::string::npos)
            << doc->LastMesherMessages();
        const std::vector<std::string>& losses = doc->GetGeometryLosses();
        if (c.joined) {
            EXPECT_TRUE(losses.empty()) << losses.front();
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            continue;
        }
        ASSERT_EQ(losses.size(), 1u);
        int nodes = 0;
        ASSERT_EQ(std::sscanf(losses[0].c_str(), "Das Netz hängt an %d Knoten nicht zusammen", &nodes), 1)
            << losses[0];
        EXPECT_EQ(nodes, doc->m_checkCounts.GetCount(kMeshCheckHangingNodeKind));
        EXPECT_GT(nodes, 0);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], "Achtung, dem Teil fehlt Geometrie:\n" + losses[0]);
    }
}

// The mesh check runs on the mesh the mesher wrote: a quad beside two of half
// its height (their common node lies on its side) and, on its other side, a
// wall below it and a sheet lying on it, all three on that side.
TEST_F(DocGeometryLoss, MeshNotJoinedIsNamedWithTheMeshChecksFindings)
{
    WriteText(project / "plate.vda", VdaPlate("S1", 0, 10));  // 400 mm², less than the mesh
    ASSERT_EQ(doc->OpenModel(project / "plate.vda"), 0);
    EXPECT_EQ(RunMesher(), 0);
    WriteText(doc->MesherMessageFile().parent_path() / "velt.dat",
              "BEGIN BULK\n"
              "GRID,1,,0.,0.,0.\nGRID,2,,10.,0.,0.\nGRID,3,,10.,20.,0.\nGRID,4,,0.,20.,0.\n"
              "GRID,5,,20.,0.,0.\nGRID,6,,20.,10.,0.\nGRID,7,,20.,20.,0.\nGRID,8,,10.,10.,0.\n"
              "GRID,9,,6.,0.,0.\nGRID,10,,6.,20.,0.\nGRID,11,,0.,0.,-10.\nGRID,12,,0.,20.,-10.\n"
              "CQUAD4,1,1,1,2,3,4\nCQUAD4,2,1,2,5,6,8\nCQUAD4,3,1,8,6,7,3\n"
              "CQUAD4,4,1,1,9,10,4\nCQUAD4,5,1,11,1,4,12\n"
              "ENDDATA\n");
    ui.messages.clear();
    ASSERT_EQ(doc->ReadMesherOutput(), 0);
    // Node 8 on the quad's side, the sheet's corners 9 and 10 on its others.
    const std::vector<std::string> losses = {
        "Das Netz hängt an 3 Knoten nicht zusammen: sie liegen auf der Seite eines Elements, ohne dessen Knoten zu "
        "sein (Netzkontrolle: Hanging Node).",
        "An 1 Kante(n) des Netzes liegen zwei ihrer mehr als zwei Elemente aufeinander: das Netz liegt dort doppelt "
        "(Netzkontrolle: Bifurcation)."};
    EXPECT_EQ(doc->GetGeometryLosses(), losses);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Achtung, dem Teil fehlt Geometrie:\n" + losses[0] + "\n" + losses[1]);
    // The mesh panel's list holds the check of this mesh.
    EXPECT_EQ(doc->m_checkCounts.GetCount(kMeshCheckHangingNodeKind), 3);
    EXPECT_EQ(doc->m_checkCounts.GetCount(5), 1);

    // The mesh the mesher wrote, joined: nothing more is named.
    EXPECT_EQ(RunMesher(), 0);
    ASSERT_EQ(doc->ReadMesherOutput(), 0);
    EXPECT_TRUE(doc->GetGeometryLosses().empty()) << doc->GetGeometryLosses().front();
    EXPECT_EQ(doc->m_checkCounts.GetCount(kMeshCheckHangingNodeKind), 0);
}

// A deck of two plates apart, 30 x 20 mm of six quads and 10 x 10 mm of one
// beside it: the repair on load deletes the small plate (Multiple Mesh), and
// that is named with its elements, area and box; a deck of the large plate
// alone loses nothing. The repair's rule stays: the part keeps one plate. The
// mesh panel's repair names a plate it deletes the same way.
TEST_F(DocGeometryLoss, PlateTheRepairOnLoadDeletesIsNamed)
{
    const std::string large =
        "GRID,1,,0.,0.,0.\nGRID,2,,10.,0.,0.\nGRID,3,,20.,0.,0.\nGRID,4,,30.,0.,0.\n"
        "GRID,5,,0.,10.,0.\nGRID,6,,10.,10.,0.\nGRID,7,,20.,10.,0.\nGRID,8,,30.,10.,0.\n"
        "GRID,9,,0.,20.,0.\nGRID,10,,10.,20.,0.\nGRID,11,,20.,20.,0.\nGRID,12,,30.,20.,0.\n"
        "CQUAD4,1,1,1,2,6,5\nCQUAD4,2,1,2,3,7,6\nCQUAD4,3,1,3,4,8,7\n"
        "CQUAD4,4,1,5,6,10,9\nCQUAD4,5,1,6,7,11,10\nCQUAD4,6,1,7,8,12,11\n";
    const std::string small = "GRID,21,,50.,0.,5.\nGRID,22,,60.,0.,5.\nGRID,23,,60.,10.,5.\nGRID,24,,50.,10.,5.\n"
                              "CQUAD4,21,1,21,22,23,24\n";
    const std::string dropped = "Die Netzreparatur hat ein Stück des Netzes gelöscht, das mit dem größten Stück "
                                "keine Elementseite teilt (Netzkontrolle: Multiple Mesh): 1 Element(e), 100 mm², "
                                "x 50.00 bis 60.00, y 0.00 bis 10.00, z 5.00 bis 5.00 mm.";
    const struct {
        const char* file;
        std::string deck;
        std::vector<std::string> losses;
    } cases[] = {
        {"two.nas", "BEGIN BULK\n" + large + small + "ENDDATA\n", {dropped}},
        {"one.nas", "BEGIN BULK\n" + large + "ENDDATA\n", {}},
    };
    ui.unitsChoice = 1;  // millimetre
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteText(project / c.file, c.deck);
        ui.messages.clear();
        ASSERT_EQ(doc->OpenModel(project / c.file), 0);
        EXPECT_EQ(doc->GetGeometryLosses(), c.losses);
        EXPECT_EQ(doc->m_partModel->m_mesh->GetElementCount(), 6);
        if (c.losses.empty()) {
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0], "Achtung, dem Teil fehlt Geometrie:\n" + dropped);
        }
    }
    // The mesh panel's repair of a mesh of both plates deletes the small one too, and names it.
    ASSERT_TRUE(PutDeckMesh(*doc, project / "two.nas"));
    ui.messages.clear();
    ASSERT_EQ(doc->RepairMesh(), 0);
    EXPECT_EQ(doc->m_partModel->m_mesh->GetElementCount(), 6);
    EXPECT_EQ(doc->GetGeometryLosses(), std::vector<std::string>{dropped});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Achtung, dem Teil fehlt Geometrie:\n" + dropped);
}

// A cone's wall in two halves whose trim loops start at the apex twice, as CAD systems
// write it: (2, L) and then (0, L), one place in space, a side of the (u, v) domain.
// Through the document's mesh step at its automatic sizes, as drevanto_headless meshes
// it, the cone is whole and its area Open CASCADE's (BRepGProp on the same surfaces,
// whose loops run round their whole parameter domains). The subdivision's boundary records dropped the second apex point, each half's
// loop cut across its domain from (2, L) to (0, 0), and the mesh held a third of the cone.
TEST_F(DocGeometryLoss, ConeWhoseLoopsStartAtTheApexTwiceIsMeshedWhole)
{
    doc->m_mesherPath = testsupport::programPath("pellum");
    SurfaceModel cone;
    double reference = 0.0;
    for (int half : {0, 1}) {
        BSplineSurface* s = fixtures::half_cone(60, 150, half);
        reference += fixtures::occ_area(s);
        surface_model_append_surface(s, &cone);
    }
    cone.UpdateBounds();
    // The wall's area, pi r L.
    ASSERT_NEAR(reference, M_PI * 60 * std::hypot(60.0, 150.0), 1.0);
    ASSERT_EQ(write_lin_file(project / "cone.lin", 2, 1, &cone), 0);
    ASSERT_EQ(doc->OpenModel(project / "cone.lin"), 0);
    PartModel& model = *doc->m_partModel;
    ASSERT_EQ(doc->MeshPart(static_cast<float>(model.m_elementSize), static_cast<float>(model.m_maxElementSize), false),
              0);
    EXPECT_TRUE(doc->GetGeometryLosses().empty()) << doc->GetGeometryLosses().front();
    double area = 0.0;
    for (const QZVElement* e : model.GetFePart()->GetElements()) area += e->GetArea();
    EXPECT_NEAR(area * 25.4 * 25.4, reference, 0.01 * reference);
}

TEST_F(DocGeometryLoss, ExampleCupMeshedWithoutLoss)
{
    fs::copy_file(kSquareCup, project / "cup.igs");
    ASSERT_EQ(doc->OpenModel(project / "cup.igs"), 0);
    EXPECT_EQ(Mesh(), 0);
    EXPECT_TRUE(doc->GetGeometryLosses().empty()) << doc->GetGeometryLosses().front();
}
