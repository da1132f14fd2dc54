// Which model a stamp tells the deck to be of: a project moved or copied with
// its model, or its model written anew in its place, keeps its deck; a project
// moved or copied and its model then written anew there, and another part's
// deck beside a model of the same name, are of the model elsewhere, run files
// beside or not (nothing tells them apart); a deck changed since it was
// written, or of a model of another name, is of none. Stamps written before
// name the model by its absolute path alone, and still tell the deck where it
// was written.
#include "ResultStamp.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

using resultstamp::DeckOwner;
constexpr DeckOwner kThis = DeckOwner::ThisModel, kElsewhere = DeckOwner::ModelElsewhere, kNone = DeckOwner::None;

const char* const kModel = "$ the part\nBEGIN BULK\nENDDATA\n";
const char* const kOtherModel = "$ another part of the same name\nBEGIN BULK\nENDDATA\n";

// Whether the project was solved before it was moved or copied: its runs' files
// (a summary recorded in the deck's stamp, or the result with its stamp) stand
// beside the deck.
enum SolvedBefore { kUnsolved, kRunFilesBeside, kResultBeside };

// A project in the folder: the model "part.nas" and the deck "part.zvi" written from it.
void WriteProject(const fs::path& folder)
{
    fs::create_directories(folder);
    WriteText(folder / "part.nas", kModel);
    WriteText(folder / "part.zvi", "the deck\n");
}

// The project's deck and its stamp alone copied beside another part of the
// same name: the folder where that part is opened.
fs::path DeckAndStampBesideAnotherPart(const fs::path& root)
{
    fs::create_directories(root / "other");
    WriteText(root / "other" / "part.nas", kOtherModel);
    for (const char* file : {"part.zvi", "part.zvi.stamp"}) fs::copy_file(root / "project" / file, root / "other" / file);
    return root / "other";
}

}  // namespace

TEST(ResultStamp, TellsTheProjectsOwnDeckWhereverTheProjectWent)
{
    const struct {
        const char* what;
        // What became of the project written in root / "project": the folder
        // where the part is opened again.
        std::function<fs::path(const fs::path& root)> after;
        DeckOwner owner;
        const char* model = "part.nas";  // the model opened there
        SolvedBefore solved = kUnsolved;
    } cases[] = {
        {"as written", [](const fs::path& root) { return root / "project"; }, kThis},
        {"the folder moved",
         [](const fs::path& root) {
             fs::rename(root / "project", root / "moved");
             return root / "moved";
         },
         kThis},
        {"the folder copied",
         [](const fs::path& root) {
             fs::copy(root / "project", root / "copy", fs::copy_options::recursive);
             return root / "copy";
         },
         kThis},
        {"its model written anew in its place",
         [](const fs::path& root) {
             WriteText(root / "project" / "part.nas", kOtherModel);
             return root / "project";
         },
         kThis},
        {"the folder moved and its model written anew",
         [](const fs::path& root) {
             fs::rename(root / "project", root / "moved");
             WriteText(root / "moved" / "part.nas", kOtherModel);
             return root / "moved";
         },
         kElsewhere},
        // The next revision of the part put into a copy of the project, or
        // into the project moved, its runs' files with the deck or not.
        {"the folder copied and its model written anew, the project's run files with it",
         [](const fs::path& root) {
             fs::copy(root / "project", root / "copy", fs::copy_options::recursive);
             WriteText(root / "copy" / "part.nas", kOtherModel);
             return root / "copy";
         },
         kElsewhere, "part.nas", kRunFilesBeside},
        {"the folder moved and its model written anew, the project's result with it",
         [](const fs::path& root) {
             fs::rename(root / "project", root / "moved");
             WriteText(root / "moved" / "part.nas", kOtherModel);
             return root / "moved";
         },
         kElsewhere, "part.nas", kResultBeside},
        {"the folder copied and its model written anew, the run file changed since",
         [](const fs::path& root) {
             fs::copy(root / "project", root / "copy", fs::copy_options::recursive);
             WriteText(root / "copy" / "part.nas", kOtherModel);
             WriteText(root / "copy" / "part.sum", "the user's summary\n");
             return root / "copy";
         },
         kElsewhere, "part.nas", kRunFilesBeside},
        {"the deck changed since",
         [](const fs::path& root) {
             WriteText(root / "project" / "part.zvi", "the deck, changed\n");
             return root / "project";
         },
         kNone},
        {"deck and stamp copied beside another part of the same name",
         DeckAndStampBesideAnotherPart,
         kElsewhere},
        {"deck and stamp of a solved project copied beside another part of the same name",
         DeckAndStampBesideAnotherPart,
         kElsewhere, "part.nas", kRunFilesBeside},
        {"another model opened beside it",
         [](const fs::path& root) {
             WriteText(root / "project" / "plate.nas", kModel);
             return root / "project";
         },
         kNone, "plate.nas", kRunFilesBeside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir root("result-stamp");
        const fs::path project = root / "project";
        WriteProject(project);
        ASSERT_TRUE(resultstamp::MarkDeck(project / "part.zvi", project / "part.nas"));
        if (c.solved == kRunFilesBeside) {
            WriteText(project / "part.sum", " Kolv_3D version number: this run\n");
            ASSERT_TRUE(resultstamp::RecordRunFiles(project / "part.zvi", {project / "part.sum"}));
        } else if (c.solved == kResultBeside) {
            WriteText(project / "part.zvo", "the result\n");
            ASSERT_TRUE(resultstamp::Write(project / "part.zvi", project / "part.zvo", project / "part.nas"));
        }
        const fs::path folder = c.after(root.path());
        const fs::path deck = folder / "part.zvi";
        EXPECT_EQ(resultstamp::OwnerOf(deck, folder / c.model, folder / "part.zvo"), c.owner);
        // What the deck's stamp records is of the model elsewhere as the deck is.
        EXPECT_EQ(resultstamp::RecordsModelElsewhere(deck, folder / c.model), c.owner == kElsewhere);
        // The deck opened names the model where the project is now.
        if (c.owner == kThis) {
            EXPECT_EQ(resultstamp::DeckModel(deck), folder / "part.nas");
        }
    }
}

// A project known by its result's stamp (saved before decks had a stamp of
// their own), or by stamps that name the model only by its absolute path: in
// a project moved or copied since, the model of that name beside the stamp,
// unless the path named still holds a file of another content.
TEST(ResultStamp, TheResultsStampAndStampsWrittenBeforeTellTheDeck)
{
    const struct {
        const char* what;
        bool byResult;  // the result's stamp tells, the deck has none
        bool before;    // the stamp names the model by its absolute path alone
        bool moved;     // the folder moved since
        bool own;
        const char* left = nullptr;  // the model's content at the place the stamps name (none: no file)
        const char* here = nullptr;  // another content of the model where the project is now
    } cases[] = {
        {"the deck's stamp written before", false, true, false, true},
        {"the deck's stamp written before, the folder moved", false, true, true, true},
        {"the result's stamp written before", true, true, false, true},
        {"the result's stamp written before, the folder moved", true, true, true, true},
        {"the result's stamp, the folder moved", true, false, true, true},
        {"the deck's stamp written before, the folder copied", false, true, true, true, kModel},
        {"the deck's stamp written before, copied beside another part of the name", false, true, true, false,
         kModel, kOtherModel},
        {"the result's stamp written before, copied beside another part of the name", true, true, true, false,
         kModel, kOtherModel},
        // Nothing tells this from the deck copied beside another part: asked for.
        {"the deck's stamp written before, moved, another part in its old place", false, true, true, false,
         kOtherModel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir root("result-stamp");
        fs::path folder = root / "project";
        WriteProject(folder);
        WriteText(folder / "part.zvo", "the result\n");
        const std::string deckLine = "deck " + resultstamp::Fingerprint(folder / "part.zvi") + "\n";
        const std::string modelLine = "model " + (folder / "part.nas").string() + "\n";
        if (!c.byResult && c.before) WriteText(folder / "part.zvi.stamp", deckLine + modelLine);
        if (c.byResult && c.before)
            WriteText(folder / "part.zvo.stamp",
                      deckLine + "result " + resultstamp::Fingerprint(folder / "part.zvo") + "\n" + modelLine);
        if (c.byResult && !c.before) {
            ASSERT_TRUE(resultstamp::Write(folder / "part.zvi", folder / "part.zvo", folder / "part.nas"));
        }
        if (c.moved) {
            fs::rename(folder, root / "moved");
            folder = root / "moved";
            if (c.left) {
                fs::create_directories(root / "project");
                WriteText(root / "project" / "part.nas", c.left);
            }
            if (c.here) WriteText(folder / "part.nas", c.here);
        }
        const fs::path deck = folder / "part.zvi", result = folder / "part.zvo";
        EXPECT_EQ(resultstamp::OwnerOf(deck, folder / "part.nas", result) == kThis, c.own);
        if (c.own) {
            EXPECT_EQ(c.byResult ? resultstamp::ModelOf(deck, result) : resultstamp::DeckModel(deck),
                      folder / "part.nas");
        }
    }
}

// The files an earlier version's runs may have written, kept apart in the
// deck's stamp when the project was taken over: they stay through the deck's
// stamp written anew and the run files recorded, until the project writes
// one of them (it is the project's then) or it goes (set aside).
TEST(ResultStamp, AnEarlierVersionsFilesAreKeptApartUntilTheProjectWritesThem)
{
    testsupport::TempDir root("result-stamp");
    const fs::path folder = root / "project";
    WriteProject(folder);
    const fs::path deck = folder / "part.zvi", summary = folder / "part.sum", report = folder / "my part_report.pdf";
    WriteText(summary, " Kolv_3D version number: an earlier run\n");
    WriteText(report, "%PDF-1.4\nan earlier report\n");
    ASSERT_TRUE(resultstamp::MarkDeck(deck, folder / "part.nas"));
    ASSERT_TRUE(resultstamp::RecordEarlierFiles(deck, {summary, report}));
    const std::map<std::string, std::string> earlier = {{"part.sum", resultstamp::Fingerprint(summary)},
                                                        {"my part_report.pdf", resultstamp::Fingerprint(report)}};
    EXPECT_EQ(resultstamp::RunFilesOf(deck).earlier, earlier);
    EXPECT_TRUE(resultstamp::RunFilesOf(deck).recorded);
    EXPECT_TRUE(resultstamp::RunFilesOf(deck).prints.empty());

    // The deck written anew: its stamp keeps them.
    WriteText(deck, "the deck written anew\n");
    ASSERT_TRUE(resultstamp::MarkDeck(deck, folder / "part.nas"));
    EXPECT_EQ(resultstamp::RunFilesOf(deck).earlier, earlier);
    EXPECT_EQ(resultstamp::DeckModel(deck), folder / "part.nas");

    // A run writes the summary: the project's now, no earlier version's.
    WriteText(summary, " Kolv_3D version number: this run\n");
    ASSERT_TRUE(resultstamp::RecordRunFiles(deck, {summary}));
    EXPECT_EQ(resultstamp::RunFilesOf(deck).prints,
              (std::map<std::string, std::string>{{"part.sum", resultstamp::Fingerprint(summary)}}));
    EXPECT_EQ(resultstamp::RunFilesOf(deck).earlier,
              (std::map<std::string, std::string>{{"my part_report.pdf", resultstamp::Fingerprint(report)}}));

    // The report set aside: no longer there, no longer kept apart.
    fs::rename(report, folder / "my part_report.pdf.earlier");
    ASSERT_TRUE(resultstamp::RecordEarlierFiles(deck, {report}));
    EXPECT_TRUE(resultstamp::RunFilesOf(deck).earlier.empty());
    EXPECT_EQ(resultstamp::RunFilesOf(deck).prints.size(), 1u);
}
