// drevanto_headless run on a part once more: the deck it wrote for the part is
// the project's own whatever became of its results (a failed solve, results
// deleted) and wherever the project went (moved, copied, its model written
// anew in its place), and is written again. A deck written for a part of the
// same name elsewhere (the project copied or moved and given the part's next
// revision, or another part's deck copied or moved beside it) and what its
// stamp records are set aside whole as "<name>.earlier", said on a "note:"
// line, and the part is solved; a deck another program wrote, or one whose
// stamps are missing, stays as it is, and the run says why it stopped.
#include "ShellTestSupport.h"

#include "LinRecords.h"
#include "ProjectLock.h"
#include "ResultStamp.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "VdaPlates.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <gp.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kExampleDeck = fs::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.zvi";
constexpr const char* kQuestion = "wurde nicht von diesem Projekt geschrieben";
constexpr const char* kDeckKept = " beside the part was not written by this project from this part (another program's "
                                  "deck, or changed since it was written); it is kept and not overwritten. Move or "
                                  "rename it to solve the part here.";
constexpr const char* kOtherPartsNote = "note: Diese Dateien neben dem Teil wurden für das Teil ";

// A NASTRAN mesh of nx by ny quadrilaterals over 0 <= x <= width (50),
// -height / 2 <= y <= height / 2 (40), at the height z(y).
template <class Height>
std::string Mesh(int nx, int ny, Height z, double width = 50.0, double height = 40.0)
{
    std::ostringstream out;
    out << "BEGIN BULK\n";
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const double y = -height / 2 + height * j / ny;
            out << "GRID," << 1 + i + j * (nx + 1) << ",," << width * i / nx << ',' << y << ',' << z(y) << '\n';
        }
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int a = 1 + i + j * (nx + 1);
            out << "CQUAD4," << 1 + i + j * nx << ",1," << a << ',' << a + 1 << ',' << a + nx + 2 << ','
                << a + nx + 1 << '\n';
        }
    out << "ENDDATA\n";
    return out.str();
}

// A flat plate, which solves.
std::string Plate() { return Mesh(4, 4, [](double) { return 0.0; }); }

// A valley of two strips at 60 degrees from the flat: turned into its draw
// direction, no element faces it closely enough, and the solver refuses the
// part ("Cannot process this part with this tip angle").
std::string Valley() { return Mesh(2, 4, [](double y) { return std::sqrt(3.0) * std::fabs(y); }); }

testsupport::RunResult Headless(const fs::path& dir, const std::string& part, const std::string& size = {})
{
    testsupport::RunOptions in;
    in.workDir = dir;
    in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.string()}};
    std::vector<std::string> argv = {testsupport::programPath("drevanto_headless").string(), part};
    if (!size.empty()) argv.push_back(size);
    return testsupport::runProgram(argv, in);
}

}  // namespace

// Solved once, its results deleted (as a failed or cancelled solve leaves the
// deck): the run solves again. A solve that failed: the next run fails for the
// solver's reason again, not for the deck.
TEST(HeadlessRerun, TheProjectsOwnDeckIsWrittenAgain)
{
    testsupport::TempDir dir("headless-rerun");
    WriteText(dir / "plate.nas", Plate());
    const auto first = Headless(dir.path(), "plate.nas");
    ASSERT_EQ(first.exitCode, 0) << first.describe() << first.out;
    fs::remove(dir / "plate.zvo");
    fs::remove(dir / "plate.zvo.stamp");
    const auto again = Headless(dir.path(), "plate.nas");
    EXPECT_EQ(again.exitCode, 0) << again.describe() << again.out;
    EXPECT_EQ(again.err.find(kQuestion), std::string::npos) << again.err;
    EXPECT_TRUE(fs::exists(dir / "plate.zvo"));

    WriteText(dir / "valley.nas", Valley());
    for (const char* run : {"first", "again"}) {
        const auto failed = Headless(dir.path(), "valley.nas");
        EXPECT_EQ(failed.exitCode, 1) << run << ": " << failed.describe() << failed.out;
        EXPECT_NE(failed.err.find("the solver run failed: Fehler beim Berechnen des Teils! Kolvex: Cannot process "
                                  "this part with this tip angle"),
                  std::string::npos)
            << run << ": " << failed.err;
        EXPECT_EQ(failed.err.find(kQuestion), std::string::npos) << run << ": " << failed.err;
        EXPECT_TRUE(fs::exists(dir / "valley.zvi")) << run;
    }
}

// A deck beside the part that another program wrote (the example cup's, no
// stamp), or another part's deck changed since it was written: kept, the run
// stops and says why. Another part's deck copied here with its stamp: set
// aside whole with its stamp, said, and the part is solved.
TEST(HeadlessRerun, AnotherProgramsDeckStaysAnotherPartsGoesAside)
{
    testsupport::TempDir other("headless-other-part");
    WriteText(other / "plate.nas", Mesh(3, 3, [](double) { return 0.0; }));
    const auto solved = Headless(other.path(), "plate.nas");
    ASSERT_EQ(solved.exitCode, 0) << solved.describe() << solved.out;

    const struct {
        const char* what;
        fs::path deck, stamp;
        bool changed;     // a line added to the deck since it was written
        const char* kept;  // why the run stopped; none: the deck went aside
    } cases[] = {
        {"another program's", kExampleDeck, {}, false,
         " beside the part begins as this program writes such files, but its stamp is missing"},
        {"another part's, changed since", other / "plate.zvi", other / "plate.zvi.stamp", true, kDeckKept},
        {"another part's", other / "plate.zvi", other / "plate.zvi.stamp", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir("headless-foreign-deck");
        WriteText(dir / "plate.nas", Plate());
        fs::copy_file(c.deck, dir / "plate.zvi");
        if (c.changed) WriteText(dir / "plate.zvi", ReadText(dir / "plate.zvi") + "$ the user's line\n");
        if (!c.stamp.empty()) fs::copy_file(c.stamp, dir / "plate.zvi.stamp");
        const std::string deck = ReadText(dir / "plate.zvi");
        const auto run = Headless(dir.path(), "plate.nas");
        if (c.kept) {
            EXPECT_EQ(run.exitCode, 1) << run.describe() << run.out;
            EXPECT_NE(run.err.find("drevanto_headless: the solver run failed: the ") , std::string::npos) << run.err;
            EXPECT_NE(run.err.find((dir / "plate.zvi").string() + c.kept), std::string::npos) << run.err;
            EXPECT_EQ(ReadText(dir / "plate.zvi"), deck);
            EXPECT_FALSE(fs::exists(dir / "plate.zvo"));
            continue;
        }
        EXPECT_EQ(run.exitCode, 0) << run.describe() << run.out << run.err;
        EXPECT_EQ(run.err.find("question"), std::string::npos) << run.err;
        EXPECT_NE(run.out.find(std::string(kOtherPartsNote) + (other / "plate.nas").string()), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find((dir / "plate.zvi").string() + " \u2192 plate.zvi.earlier"), std::string::npos)
            << run.out;
        EXPECT_EQ(ReadText(dir / "plate.zvi.earlier"), deck);
        EXPECT_EQ(ReadText(dir / "plate.zvi.earlier.stamp"), ReadText(c.stamp));
        EXPECT_NE(ReadText(dir / "plate.zvi"), deck);
        EXPECT_TRUE(fs::exists(dir / "plate.zvo"));
    }
}

// The project's folder moved, or copied to another name, with its part: the run
// there takes the deck for its own and solves. So does the part written anew in
// its place (a model exported again under its name).
TEST(HeadlessRerun, AMovedOrCopiedProjectKeepsItsDeck)
{
    testsupport::TempDir root("headless-moved");
    fs::create_directories(root / "project");
    WriteText(root / "project" / "plate.nas", Plate());
    const auto solved = Headless(root / "project", "plate.nas");
    ASSERT_EQ(solved.exitCode, 0) << solved.describe() << solved.out;
    fs::copy(root / "project", root / "copy", fs::copy_options::recursive);
    fs::rename(root / "project", root / "moved");

    const struct {
        const char* what;
        const char* folder;
        std::string model;  // the part written anew before the run, when given
    } cases[] = {
        {"moved", "moved", {}},
        {"copied", "copy", {}},
        {"moved and solved there, its part then written anew", "moved", Mesh(5, 5, [](double) { return 0.0; })},
    };
    for (const auto& c : cases) {
        const fs::path dir = root / c.folder;
        if (!c.model.empty()) WriteText(dir / "plate.nas", c.model);
        const std::string deck = ReadText(dir / "plate.zvi");
        const auto run = Headless(dir, "plate.nas");
        EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.describe() << run.out;
        EXPECT_EQ(run.err.find(kQuestion), std::string::npos) << c.what << ": " << run.err;
        EXPECT_TRUE(fs::exists(dir / "plate.zvo")) << c.what;
        if (!c.model.empty()) {
            EXPECT_NE(ReadText(dir / "plate.zvi"), deck) << c.what;
        }
    }
}

namespace {

// A flat plate of width x height mm in the format's file ("igs", "stp", "vda",
// "lin", "nas"); VDA-FS plates are 40 mm high whatever the height given.
void WritePlate(const fs::path& file, const std::string& format, double width, double height)
{
    if (format == "igs" || format == "stp") {
        const TopoDS_Shape plate = BRepBuilderAPI_MakeFace(gp_Pln(gp::Origin(), gp::DZ()), 0, width, 0, height).Shape();
        if (format == "igs") {
            IGESControl_Controller::Init();
            Interface_Static::SetCVal("write.iges.unit", "MM");
            IGESControl_Writer writer("MM", 0);
            writer.AddShape(plate);
            writer.ComputeModel();
            ASSERT_TRUE(writer.Write(file.c_str()));
        } else {
            STEPControl_Writer writer;
            ASSERT_EQ(writer.Transfer(plate, STEPControl_AsIs), IFSelect_RetDone);
            ASSERT_EQ(writer.Write(file.c_str()), IFSelect_RetDone);
        }
    } else if (format == "vda") {
        WriteText(file, VdaPlate("S1", 0, width));
    } else if (format == "lin") {
        // PlatesLin draws its plates 100 mm wide.
        ASSERT_EQ(width, 100.0);
        WriteText(file, PlatesLin(1, 0, height));
    } else {
        WriteText(file, Mesh(10, static_cast<int>(height / 10), [](double) { return 0.0; }, width, height));
    }
}

// The regular files of a folder with their content.
std::map<std::string, std::string> FilesOf(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadText(entry.path());
    return files;
}

// Every file the folder held before a run is there afterwards byte for byte,
// or whole under the name it was set aside under ("<name>.earlier", a stamp
// beside it as "<name>.earlier.stamp"), which the run's output names; but for
// the files the project's own runs wrote (own), which a run writes anew.
void ExpectKeptOrSetAside(const fs::path& dir, const std::map<std::string, std::string>& before, const std::string& out,
                          const std::set<std::string>& own = {})
{
    const std::map<std::string, std::string> after = FilesOf(dir);
    const std::string stampEnding = ".stamp";
    for (const auto& [name, text] : before) {
        SCOPED_TRACE(name);
        if (own.count(name) || (after.count(name) && after.at(name) == text)) continue;
        const bool stamp = name.size() > stampEnding.size() &&
                           name.compare(name.size() - stampEnding.size(), stampEnding.size(), stampEnding) == 0;
        const std::string aside =
            stamp ? name.substr(0, name.size() - stampEnding.size()) + ".earlier" + stampEnding : name + ".earlier";
        EXPECT_EQ(after.count(aside) ? after.at(aside) : "(gone)", text);
        if (!stamp) {
            EXPECT_NE(out.find((dir / name).string() + " \u2192 " + aside), std::string::npos) << out;
        }
    }
}

// The files a run wrote or rewrote in the folder (none set aside): the project's own from then on.
std::set<std::string> WrittenBy(const std::map<std::string, std::string>& before, const fs::path& dir)
{
    std::set<std::string> written;
    for (const auto& [name, text] : FilesOf(dir))
        if (name.find(".earlier") == std::string::npos && (!before.count(name) || before.at(name) != text))
            written.insert(name);
    return written;
}

std::size_t SetAsideCount(const fs::path& dir)
{
    std::size_t count = 0;
    for (const auto& [name, text] : FilesOf(dir)) count += name.find(".earlier") != std::string::npos ? 1 : 0;
    return count;
}

std::string BlankOf(double width, double height)
{
    char line[64];
    std::snprintf(line, sizeof line, "blank size: %.2f x %.2f mm,", width, height);
    return line;
}

}  // namespace

// The next revision of a part, put into a copy of its solved project, is solved
// there as in the project's own folder, in every format, without a question:
// nothing in the folder tells the copied project from another part's files,
// so the deck and what its runs wrote, written for the part where it was,
// go aside whole ("<name>.earlier", said on a "note:" line) and the deck is
// written anew; run again, nothing more is set aside. The user's files there
// and the original project stay byte for byte. (Which deck is the project's
// does not hang on the format: the copy run again, and the project moved and
// then given its next revision, are run in one.)
TEST(HeadlessRerun, ANewRevisionInACopiedOrMovedProjectIsSolvedInEveryFormat)
{
    const struct {
        const char* format;
        double width, height, revisedWidth, revisedHeight;
    } formats[] = {
        {"igs", 100, 60, 100, 70}, {"stp", 100, 60, 100, 70}, {"vda", 100, 40, 120, 40},
        {"lin", 100, 60, 100, 70}, {"nas", 100, 60, 100, 70},
    };
    // The user's files beside the part: notes under a name no run writes, and others.
    const std::map<std::string, std::string> users = {{"part.err", "the user's notes\n"},
                                                      {"drawing notes.txt", "the user's own file\n"}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        testsupport::TempDir root("headless-revision");
        const std::string part = std::string("part.") + f.format;
        const fs::path v1 = root / "v1";
        fs::create_directories(v1);
        WritePlate(v1 / part, f.format, f.width, f.height);
        for (const auto& [name, text] : users) WriteText(v1 / name, text);
        const auto solved = Headless(v1, part);
        ASSERT_EQ(solved.exitCode, 0) << solved.describe() << solved.out << solved.err;
        ASSERT_NE(solved.out.find(BlankOf(f.width, f.height)), std::string::npos) << solved.out;

        const bool walk = std::string(f.format) == "nas";
        for (const char* row : {"copied, its part written anew before it is solved there",
                                "moved, its part written anew before it is solved there"}) {
            SCOPED_TRACE(row);
            if (!walk && std::string(row).rfind("moved", 0) == 0) continue;
            const bool copied = std::string(row).rfind("copied", 0) == 0;
            const fs::path dir = root / (copied ? "v2" : "moved");
            const std::map<std::string, std::string> original = copied ? FilesOf(v1) : users;
            if (copied)
                fs::copy(v1, dir, fs::copy_options::recursive);
            else
                fs::rename(v1, dir);
            WritePlate(dir / part, f.format, f.revisedWidth, f.revisedHeight);
            const std::string deck = ReadText(dir / "part.zvi");

            // A CAD part's translation, stamped as the unedited translation of
            // the part it came from, is written anew for the revised part.
            std::set<std::string> own;
            if (std::string(f.format) != "lin" && std::string(f.format) != "nas") own = {"part.lin", "part.lin.stamp"};
            for (const char* run : {"first", "again"}) {
                SCOPED_TRACE(run);
                const std::map<std::string, std::string> before = FilesOf(dir);
                const std::size_t setAside = SetAsideCount(dir);
                const auto there = Headless(dir, part);
                EXPECT_EQ(there.exitCode, 0) << there.describe() << there.out << there.err;
                EXPECT_EQ(there.err.find("question"), std::string::npos) << there.err;
                EXPECT_NE(there.out.find(BlankOf(f.revisedWidth, f.revisedHeight)), std::string::npos)
                    << there.out;
                EXPECT_NE(ReadText(dir / "part.zvi"), deck);
                ExpectKeptOrSetAside(dir, before, there.out, own);
                own = WrittenBy(before, dir);
                for (const auto& [name, text] : users) EXPECT_EQ(ReadText(dir / name), text) << name;
                if (std::string(run) == "first") {
                    EXPECT_NE(there.out.find(kOtherPartsNote), std::string::npos) << there.out;
                    EXPECT_EQ(ReadText(dir / "part.zvi.earlier"), deck);
                } else {
                    EXPECT_EQ(there.out.find(kOtherPartsNote), std::string::npos) << there.out;
                    EXPECT_EQ(SetAsideCount(dir), setAside);
                }
                EXPECT_TRUE(WorkFoldersIn(dir).empty());
                if (!copied || !walk) break;
            }
            if (copied) {
                EXPECT_EQ(FilesOf(v1), original);
            }
        }
    }
}

// Another part's project beside a part of the same name, as the user brings
// it: in folder O a part is solved; folder N holds another part under that
// name, and O's deck with its stamp and one export, with its stamp and the
// summary, or with the stamps and the results are copied there (cp -a) or
// moved (mv). The run in N develops N's part without a question (exit 0), and
// every file N and O held before it is there afterwards byte for byte, or
// whole as "<name>.earlier" named on a "note:" line; run again, nothing more
// goes aside.
static void AnotherPartsFilesGoAside(const std::vector<std::string>& formats, bool movedToo)
{
    const struct {
        const char* what;
        std::vector<std::string> files;
    } carried[] = {
        {"its deck with its stamp and one export", {"part.zvi", "part.zvi.stamp", "part_blank.dxf"}},
        {"its deck with its stamp and the summary", {"part.zvi", "part.zvi.stamp", "part.sum"}},
        {"its deck and results with their stamps", {"part.zvi", "part.zvi.stamp", "part.zvo", "part.zvo.stamp"}},
    };
    for (const std::string& format : formats) {
        SCOPED_TRACE(format);
        testsupport::TempDir root("headless-other-parts");
        const std::string part = "part." + format;
        // O's part: 80 mm wide (VDA-FS plates are 40 mm high), 50 mm high; N's: 100 x 60.
        const double width = 100, height = format == "vda" ? 40 : 60;
        const fs::path solvedO = root / "solved";
        fs::create_directories(solvedO);
        WritePlate(solvedO / part, format, format == "lin" ? 100 : 80, format == "vda" ? 40 : 50);
        const auto solved = Headless(solvedO, part, "10");
        ASSERT_EQ(solved.exitCode, 0) << solved.describe() << solved.out << solved.err;
        for (const auto& c : carried)
            for (const bool moved : {false, true}) {
                if (moved && !movedToo) continue;
                SCOPED_TRACE(std::string(c.what) + (moved ? ", moved" : ", copied"));
                const fs::path o = root / "O", n = root / "N";
                fs::remove_all(o);
                fs::remove_all(n);
                fs::copy(solvedO, o, fs::copy_options::recursive);
                fs::create_directories(n);
                WritePlate(n / part, format, width, height);
                WriteText(n / "part.err", "the user's notes\n");
                for (const std::string& name : c.files) {
                    if (moved)
                        fs::rename(o / name, n / name);
                    else
                        fs::copy_file(o / name, n / name);
                }
                const std::map<std::string, std::string> inO = FilesOf(o);
                std::set<std::string> own;
                for (const char* run : {"first", "again"}) {
                    SCOPED_TRACE(run);
                    const std::map<std::string, std::string> inN = FilesOf(n);
                    const std::size_t setAside = SetAsideCount(n);
                    const auto there = Headless(n, part, "10");
                    EXPECT_EQ(there.exitCode, 0) << there.describe() << there.out << there.err;
                    EXPECT_EQ(there.err.find("question"), std::string::npos) << there.err;
                    EXPECT_NE(there.out.find(BlankOf(width, height)), std::string::npos) << there.out;
                    ExpectKeptOrSetAside(n, inN, there.out, own);
                    own = WrittenBy(inN, n);
                    EXPECT_EQ(FilesOf(o), inO);
                    if (std::string(run) == "first") {
                        // The part where the deck was written, as its stamp names it.
                        EXPECT_NE(there.out.find(kOtherPartsNote + (solvedO / part).string()), std::string::npos)
                            << there.out;
                        for (const std::string& name : c.files)
                            EXPECT_TRUE(fs::exists(n / (name.find(".stamp") == std::string::npos
                                                            ? name + ".earlier"
                                                            : name.substr(0, name.size() - 6) + ".earlier.stamp")))
                                << name;
                    } else {
                        EXPECT_EQ(SetAsideCount(n), setAside);
                        EXPECT_EQ(there.out.find(kOtherPartsNote), std::string::npos) << there.out;
                    }
                    // Run again once per format: what the first run wrote is the project's.
                    if (moved || &c != &carried[0]) break;
                }
            }
    }
}

// (The document's rule does not hang on the format: every row in NASTRAN, the
// copied rows in IGES.)
TEST(HeadlessRerun, AnotherPartsDeckCopiedOrMovedBesideAPartOfItsNameGoesAside)
{
    AnotherPartsFilesGoAside({"nas"}, true);
    AnotherPartsFilesGoAside({"igs"}, false);
}

// A solved project copied without its stamps (left out of version control)
// and given its part's next revision: nothing shows for which part its files
// were written. Every run stops before writing anything and says that their
// stamps are missing and how to go on, not that another wrote them; every
// file stays byte for byte.
TEST(HeadlessRerun, AProjectCopiedWithoutItsStampsSaysTheyAreMissing)
{
    for (const std::string format : {"nas", "igs"}) {
        SCOPED_TRACE(format);
        testsupport::TempDir root("headless-unstamped");
        const std::string part = "part." + format;
        fs::create_directories(root / "v1");
        WritePlate(root / "v1" / part, format, 100, 60);
        const auto solved = Headless(root / "v1", part);
        ASSERT_EQ(solved.exitCode, 0) << solved.describe() << solved.out << solved.err;
        const fs::path dir = root / "v2";
        fs::create_directories(dir);
        for (const auto& entry : fs::directory_iterator(root / "v1"))
            if (entry.is_regular_file() && entry.path().extension() != ".stamp")
                fs::copy_file(entry.path(), dir / entry.path().filename());
        WritePlate(dir / part, format, 100, 70);
        const std::map<std::string, std::string> before = FilesOf(dir);
        for (const char* run : {"first", "again"}) {
            SCOPED_TRACE(run);
            const auto there = Headless(dir, part);
            EXPECT_EQ(there.exitCode, 1) << there.describe() << there.out;
            EXPECT_NE(there.err.find("question, answered no: Zu diesen Dateien neben dem Teil fehlen die Vermerke"),
                      std::string::npos)
                << there.err;
            EXPECT_NE(there.err.find((dir / "part.zvi").string() + " \u2192 part.zvi.earlier"), std::string::npos)
                << there.err;
            EXPECT_EQ(there.err.find(kQuestion), std::string::npos) << there.err;
            EXPECT_NE(there.err.find("beside the part begin as this program writes such files, but their stamps are "
                                     "missing"),
                      std::string::npos)
                << there.err;
            EXPECT_NE(there.err.find("put their stamps back beside them"), std::string::npos) << there.err;
            std::map<std::string, std::string> after = FilesOf(dir);
            // The open stamps the translation it reads; nothing else is written.
            after.erase("part.lin.stamp");
            EXPECT_EQ(after, before);
            EXPECT_TRUE(WorkFoldersIn(dir).empty());
        }
    }
}

// Stamps written before named the model by its absolute path alone: the deck's
// own stamp, or a result's stamp where the deck has none. Where the project
// stands, they still tell its deck.
TEST(HeadlessRerun, StampsWrittenBeforeStillTellTheDeck)
{
    testsupport::TempDir root("headless-stamps-before");
    fs::create_directories(root / "project");
    WriteText(root / "project" / "plate.nas", Plate());
    const auto solved = Headless(root / "project", "plate.nas");
    ASSERT_EQ(solved.exitCode, 0) << solved.describe() << solved.out;

    for (const bool byResult : {false, true}) {
        const char* what = byResult ? "the result's stamp" : "the deck's stamp";
        const fs::path dir = root / (byResult ? "by-result" : "by-deck");
        fs::copy(root / "project", dir, fs::copy_options::recursive);
        fs::remove(dir / "plate.zvi.stamp");
        fs::remove(dir / "plate.zvo.stamp");
        const std::string deckLine = "deck " + resultstamp::Fingerprint(dir / "plate.zvi") + "\n";
        const std::string modelLine = "model " + (dir / "plate.nas").string() + "\n";
        if (byResult)
            WriteText(dir / "plate.zvo.stamp",
                      deckLine + "result " + resultstamp::Fingerprint(dir / "plate.zvo") + "\n" + modelLine);
        else
            WriteText(dir / "plate.zvi.stamp", deckLine + modelLine);
        const auto run = Headless(dir, "plate.nas");
        EXPECT_EQ(run.exitCode, 0) << what << ": " << run.describe() << run.out;
        EXPECT_EQ(run.err.find(kQuestion), std::string::npos) << what << ": " << run.err;
    }
}

// An IGES part solved, its folder then moved with the user's files in it: the
// run there reads the translation the first left (no note of a file not read),
// takes the deck for its own, solves to the same blank, and leaves every file
// of the user's as it was.
TEST(HeadlessRerun, AMovedCadProjectKeepsItsTranslationDeckAndTheUsersFiles)
{
    testsupport::TempDir root("headless-moved-cad");
    fs::create_directories(root / "project");
    fs::copy_file(fs::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.igs", root / "project" / "cup.igs");
    for (const char* name : {"velt.lin", "velt-mesh.lin", "velt.msg", "trans.msg", "cup.igs.txt"})
        WriteText(root / "project" / name, "the user's own file\n");
    const auto solved = Headless(root / "project", "cup.igs");
    ASSERT_EQ(solved.exitCode, 0) << solved.describe() << solved.out;
    auto blank = [](const std::string& out) {
        const std::size_t at = out.find("blank size:");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    ASSERT_FALSE(blank(solved.out).empty()) << solved.out;

    fs::rename(root / "project", root / "moved");
    const fs::path dir = root / "moved";
    const std::string translation = ReadText(dir / "cup.lin");
    const auto run = Headless(dir, "cup.igs");
    EXPECT_EQ(run.exitCode, 0) << run.describe() << run.out;
    EXPECT_EQ(run.err.find("question"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("note:"), std::string::npos) << run.out;
    EXPECT_EQ(blank(run.out), blank(solved.out));
    EXPECT_EQ(ReadText(dir / "cup.lin"), translation);
    for (const char* name : {"velt.lin", "velt-mesh.lin", "velt.msg", "trans.msg", "cup.igs.txt"})
        EXPECT_EQ(ReadText(dir / name), "the user's own file\n") << name;
    EXPECT_TRUE(WorkFoldersIn(dir).empty());
}

// A project another run holds (here the test's own process, as the desktop
// program solving it): the job is told the project is in use and starts
// nothing, not even the open's translation or stamps; the holder's files stay.
// Let go, the job runs.
TEST(HeadlessRerun, AProjectInUseIsLeftToItsRun)
{
    testsupport::TempDir dir("headless-in-use");
    WriteText(dir / "plate.nas", Plate());
    WriteText(dir / "plate.zvo", "the other run's result\n");
    {
        const ProjectLock held(dir.path(), "plate");
        ASSERT_EQ(held.GetState(), ProjectLock::State::Held);
        const auto refused = Headless(dir.path(), "plate.nas");
        EXPECT_EQ(refused.exitCode, 1) << refused.describe() << refused.out;
        EXPECT_NE(refused.err.find("drevanto_headless: taking the project failed: Das Projekt " +
                                   (dir / "plate").string() +
                                   " wird gerade von einem anderen Lauf bearbeitet (Prozess " +
                                   std::to_string(::getpid()) + " auf diesem Rechner)."),
                  std::string::npos)
            << refused.err;
        EXPECT_EQ(refused.out.find("== open"), std::string::npos) << refused.out;
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename() != "registry.ini") files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{ProjectLock::MarkName("plate"), "plate.nas", "plate.zvo"}));
        EXPECT_EQ(ReadText(dir / "plate.zvo"), "the other run's result\n");
    }
    fs::remove(dir / "plate.zvo");
    const auto again = Headless(dir.path(), "plate.nas");
    EXPECT_EQ(again.exitCode, 0) << again.describe() << again.out;
    EXPECT_FALSE(fs::exists(dir / ProjectLock::MarkName("plate")));
}

// The previous version's project in every format (LIN, IGES, STEP, VDA-FS,
// NASTRAN) as its drevanto_headless left it at an element size of 20 mm
// (app/shell/tests/data/earlier_project), moved here and run again at that
// size beside files of the user's that begin as the program's (the example's
// deck as the binder deck, a summary, a PDF); the NASTRAN project without its
// stamps; the IGES project beside the user's notes under names no run writes.
// (The document's tests run each of these in every format.) Each run solves
// without a question (exit 0). Every file before the run is there afterwards
// byte for byte, under its own name or set aside as "<name>.earlier" (said on
// the console), but for the project's own deck, result, summary, status file
// and springback deck, which the run writes anew.
TEST(HeadlessRerun, AnEarlierVersionsProjectSolvesAgainInEveryFormat)
{
    const fs::path earlier = fs::path(DREVANTO_SOURCE_DIR) / "app" / "shell" / "tests" / "data" / "earlier_project";
    const std::pair<const char*, const char*> formats[] = {
        {"lin", "part.lin"}, {"igs", "part.igs"}, {"stp", "part.stp"}, {"vda", "part.vda"}, {"nas", "part.nas"}};
    const struct {
        const char* what;
        std::vector<std::string> formats;
        std::function<void(const fs::path&)> change;
        std::vector<std::string> users;  // the user's files that begin as the program's
    } cases[] = {
        {"its stamps deleted",
         {"nas"},
         [](const fs::path& dir) {
             for (const auto& entry : fs::directory_iterator(dir))
                 if (entry.path().extension() == ".stamp") fs::remove(entry.path());
         },
         {}},
        {"beside the user's notes",
         {"igs"},
         [](const fs::path& dir) {
             for (const char* name : {"part.err", "part.out"}) WriteText(dir / name, "the user's notes\n");
         },
         {}},
        {"beside the user's files that begin as the program's",
         {"lin", "igs", "stp", "vda", "nas"},
         [](const fs::path& dir) {
             fs::copy_file(kExampleDeck, dir / "part-binder.zvi");
             WriteText(dir / "part.sum", " Kolv_3D version number:  the user's notes of another job\n");
             // Qt begins every PDF it writes alike.
             WriteText(dir / "part_report.pdf", "%PDF-1.4\n%\xc3\xa2\xc3\xa3\n1 0 obj\n<<\n/Title (the user's page)\n");
         },
         {"part-binder.zvi", "part.sum", "part_report.pdf"}},
    };
    const std::set<std::string> projects = {"part.zvi", "part.zvo", "part.sum", "part.jad", "part.spi"};
    for (const auto& c : cases)
        for (const auto& [format, part] : formats) {
            if (std::find(c.formats.begin(), c.formats.end(), format) == c.formats.end()) continue;
            SCOPED_TRACE(std::string(c.what) + ", " + format);
            testsupport::TempDir dir("headless-earlier");
            fs::copy(earlier / format, dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            c.change(dir.path());
            std::map<std::string, std::string> before;
            for (const auto& entry : fs::directory_iterator(dir.path()))
                if (entry.path().extension() != ".stamp")
                    before[entry.path().filename().string()] = ReadText(entry.path());
            testsupport::RunOptions in;
            in.workDir = dir.path();
            in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.path().string()}};
            const auto run =
                testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), part, "20"}, in);
            EXPECT_EQ(run.exitCode, 0) << run.describe() << run.out << run.err;
            EXPECT_EQ(run.err.find(kQuestion), std::string::npos) << run.err;
            for (const auto& [name, text] : before) {
                SCOPED_TRACE(name);
                const bool users = std::find(c.users.begin(), c.users.end(), name) != c.users.end();
                if (ReadText(dir / name) == text || (projects.count(name) && !users)) continue;
                EXPECT_EQ(ReadText(dir / (name + ".earlier")), text);
                EXPECT_NE(run.err.find((dir / name).string() + " \u2192 " + name + ".earlier\n"), std::string::npos)
                    << run.err;
            }
            for (const std::string& name : c.users) EXPECT_TRUE(fs::exists(dir / (name + ".earlier"))) << name;
            EXPECT_TRUE(WorkFoldersIn(dir.path()).empty());
        }
}
