// What the headless program refuses, it refuses by name and reason: a path that
// is a folder or names nothing, a STEP part that names instances not in it, and a
// part in a folder it may not write into,
// where the translation and the mesh work in folders of their own beside the
// part. Nothing is written there and the part stays as it was.
#include "LinRecords.h"
#include "ShellTestSupport.h"

#include "RunProgram.h"
#include "StepText.h"

#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Writer.hxx>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kExampleParts = fs::path(DREVANTO_SOURCE_DIR) / "examples";
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// drevanto_headless on the part, its registry in the folder given; where the
// test runs with rights that pass over folder permissions (root), without them.
testsupport::RunResult HeadlessOn(const fs::path& part, const fs::path& registry, bool asOwner)
{
    std::vector<std::string> argv;
    if (!asOwner) argv = {kSetpriv, "--bounding-set=-dac_override,-dac_read_search"};
    argv.push_back(testsupport::programPath("drevanto_headless").string());
    argv.push_back(part.string());
    testsupport::RunOptions in;
    in.workDir = registry;
    in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", registry.string()}};
    return testsupport::runProgram(argv, in);
}

}  // namespace

TEST(HeadlessRefusals, FolderOrNothingIsNamed)
{
    testsupport::TempDir dir("headless-refusals");
    fs::create_directory(dir / "part.igs");
    const struct {
        fs::path path;
        std::string said;
    } cases[] = {
        {dir / "part.igs", (dir / "part.igs").string() + " ist ein Ordner und keine Datei"},
        {dir / "gone.igs", "Die Datei " + (dir / "gone.igs").string() + " existiert nicht."},
    };
    for (const auto& c : cases) {
        const auto run = HeadlessOn(c.path, dir.path(), true);
        EXPECT_EQ(run.exitCode, 1) << run.describe();
        EXPECT_NE(run.err.find("drevanto_headless: open failed: " + c.said), std::string::npos) << run.err;
    }
}

TEST(HeadlessRefusals, FolderThatCannotBeWrittenIsNamedWithWhy)
{
    testsupport::TempDir dir("headless-readonly");
    const fs::path folder = dir / "parts";
    fs::create_directory(folder);
    fs::copy_file(kExampleParts / "round_cup.igs", folder / "cup.igs");
    WriteText(folder / "plates.lin", PlatesLin(2));
    ::chmod(folder.c_str(), 0555);
    const bool asOwner = ::access(folder.c_str(), W_OK) != 0;
    if (!asOwner && ::access(kSetpriv, X_OK) != 0) {
        ::chmod(folder.c_str(), 0755);
        GTEST_SKIP() << "the test's rights pass over folder permissions and " << kSetpriv << " is missing";
    }
    const struct {
        const char* part;
        std::string said;
    } cases[] = {
        {"cup.igs", "open failed: Geometriekonvertierung nicht erfolgreich! In den Ordner " + folder.string() +
                        " kann nicht geschrieben werden (Permission denied): das Teil wird dort in einem "
                        "Arbeitsordner übersetzt."},
        {"plates.lin", "the mesh step failed: Fehler beim Schreiben der Geometrie! In den Ordner " + folder.string() +
                           "/ kann nicht geschrieben werden (Permission denied): das Teil wird dort in einem "
                           "Arbeitsordner vernetzt."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        const auto run = HeadlessOn(folder / c.part, dir.path(), asOwner);
        EXPECT_EQ(run.exitCode, 1) << run.describe() << run.out;
        EXPECT_NE(run.err.find("drevanto_headless: " + c.said), std::string::npos) << run.err;
    }
    ::chmod(folder.c_str(), 0755);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"cup.igs", "plates.lin"}));
    EXPECT_EQ(ReadText(folder / "plates.lin"), PlatesLin(2));
}

// A STEP part whose vertex has lost its point ended the program inside the STEP
// reader; it is refused: exit 1, the file and the instances named on the
// console, nothing written beside the part.
TEST(HeadlessRefusals, DamagedStepPartIsRefusedByNumber)
{
    testsupport::TempDir dir("headless-damaged-step");
    const fs::path folder = dir / "parts";
    fs::create_directory(folder);
    IGESControl_Reader reader;
    ASSERT_EQ(reader.ReadFile((kExampleParts / "round_cup.igs").c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    STEPControl_Writer writer;
    ASSERT_EQ(writer.Transfer(reader.OneShape(), STEPControl_AsIs), IFSelect_RetDone);
    ASSERT_EQ(writer.Write((dir / "sound.stp").c_str()), IFSelect_RetDone);
    const testsupport::StepDamage damage = testsupport::DamageStepInstance(ReadText(dir / "sound.stp"), "CARTESIAN_POINT", false, "VERTEX_POINT");
    ASSERT_FALSE(damage.text.empty());
    WriteText(folder / "cup.stp", damage.text);
    const auto run = HeadlessOn(folder / "cup.stp", dir.path(), true);
    EXPECT_EQ(run.exitCode, 1) << run.describe() << run.out;
    EXPECT_NE(run.err.find("drevanto_headless: open failed: Geometriekonvertierung nicht erfolgreich! " +
                           (folder / "cup.stp").string() + ": the STEP file is damaged, its shapes are not read: #" +
                           std::to_string(damage.referrer) + " refers to #" + std::to_string(damage.label) +
                           ", which is not in the file"),
              std::string::npos)
        << run.err;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"cup.stp"});
    EXPECT_EQ(ReadText(folder / "cup.stp"), damage.text);
}

// A part whose name leaves no room for its project's files (the longest, the
// binder's result set aside with its stamp, "<stem>-binder.zvo.earlier-99.stamp",
// is 28 characters past the stem; the file system takes 255): refused at the
// open in every format, the limit named, nothing written (the run's mark
// neither). A name one shorter runs in every format, each of its files named
// within the limit. (A stem of 236 stopped the translation with advice to
// copy the part into a writable folder, or wrote deck, results and blank and
// then failed the report without a reason.)
TEST(HeadlessRefusals, APartNameTooLongForItsProjectIsRefusedBeforeAnythingIsWritten)
{
    const fs::path earlier = fs::path(DREVANTO_SOURCE_DIR) / "app" / "shell" / "tests" / "data" / "earlier_project";
    testsupport::TempDir dir("headless-long-name");
    for (const char* format : {"lin", "igs", "stp", "vda", "nas"}) {
        for (const std::size_t length : {227u, 228u}) {
            SCOPED_TRACE(std::string(format) + ", " + std::to_string(length));
            const fs::path folder = dir / (format + std::to_string(length));
            fs::create_directories(folder);
            const std::string stem(length, 'p');
            const fs::path part = folder / (stem + "." + format);
            fs::copy_file(earlier / format / (std::string("part.") + format), part);
            testsupport::RunOptions in;
            in.workDir = dir.path();
            in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.path().string()}};
            const std::string program = testsupport::programPath("drevanto_headless").string();
            const auto run = testsupport::runProgram({program, part.string(), "20"}, in);
            std::vector<std::string> left;
            for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
            if (length == 227) {
                EXPECT_EQ(run.exitCode, 0) << run.describe() << run.out << run.err;
                EXPECT_TRUE(fs::is_regular_file(folder / (stem + "_report.pdf")));
                for (const std::string& name : left) EXPECT_LE(name.size(), 255u) << name;
                continue;
            }
            EXPECT_EQ(run.exitCode, 1) << run.describe() << run.out;
            EXPECT_NE(run.err.find("drevanto_headless: open failed: Der Name des Teils ist zu lang für die Dateien "
                                   "seines Projekts: die Datei " + stem +
                                   "-binder.zvo.earlier-99.stamp hätte einen Namen von 256 Zeichen, ein Dateiname "
                                   "in diesem Ordner hat höchstens 255. Kürzen Sie den Namen des Teils auf höchstens "
                                   "227 Zeichen.\n"),
                      std::string::npos)
                << run.err;
            EXPECT_EQ(run.out.find("== open"), std::string::npos) << run.out;
            EXPECT_EQ(left, std::vector<std::string>{part.filename().string()});
        }
    }
}
