// Each kind of change against each kind of result: which results the document
// still takes as current, and what the runs take in again.
#include "DocTestAccess.h"
#include "ShellTestSupport.h"

#include "PartModel.h"
#include "ResultData.h"
#include "ShellStrings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// A document whose forming, binder and springback results on disk match the part.
struct CurrentResults {
    CurrentResults() : doc(f.Paths())
    {
        doc.m_partModel = std::make_unique<PartModel>();
        DocTestAccess::Set(doc, CDrevantoDoc::kFormingResultsCurrent, true);
        DocTestAccess::Set(doc, CDrevantoDoc::kBinderResultsCurrent, true);
        DocTestAccess::Set(doc, CDrevantoDoc::kSpringbackOutdated, false);
    }
    PartModel& Model() { return *doc.m_partModel; }
    void Outdated(CDrevantoDoc::ResultOutdated which) { DocTestAccess::Outdated(doc)[which] = true; }

    ShellFolders f;
    CDrevantoDoc doc;
};

// Each kind of change, and whether the forming and the springback results
// still count as current after it.
struct Change {
    const char* change;
    std::function<void(CurrentResults&)> apply;
    bool forming, springback;
};

const std::vector<Change>& Changes()
{
    static const std::vector<Change> cases = {
        {"nothing", [](CurrentResults&) {}, true, true},
        {"conditions", [](CurrentResults& r) { r.doc.MarkConditionsChanged(); }, false, false},
        {"material", [](CurrentResults& r) { r.doc.MarkMaterialChanged(); }, false, false},
        {"orientation", [](CurrentResults& r) { r.doc.MarkOrientationChanged(); }, false, false},
        {"orientation changed and reset",
         [](CurrentResults& r) {
             r.doc.MarkOrientationChanged();
             r.doc.ClearOrientationChanged();
         },
         true, true},
        {"springback conditions", [](CurrentResults& r) { r.doc.MarkSpringbackOutdated(); }, true, false},
        {"material database", [](CurrentResults& r) { r.doc.MarkMaterialDatabaseEdited(); }, false, false},
        {"project saved as", [](CurrentResults& r) { r.doc.MarkFormingResultsNotCurrent(); }, false, false},
        {"forming results dropped", [](CurrentResults& r) { r.doc.DiscardFormingResults(); }, false, false},
        // A NASTRAN mesh was checked when it was read: the forming run goes again,
        // the springback results of the deck stay as they are.
        {"mesh checked on load",
         [](CurrentResults& r) { DocTestAccess::Set(r.doc, CDrevantoDoc::kMeshCheckedOnLoad, true); }, false, true},
        {"forming deck outdated", [](CurrentResults& r) { r.Outdated(CDrevantoDoc::kFormingDeckOutdated); }, false, true},
        {"forming result outdated", [](CurrentResults& r) { r.Outdated(CDrevantoDoc::kFormingResultsOutdated); }, false, true},
        {"springback deck outdated", [](CurrentResults& r) { r.Outdated(CDrevantoDoc::kSpringbackDeckOutdated); }, true, false},
        {"springback result outdated", [](CurrentResults& r) { r.Outdated(CDrevantoDoc::kSpringbackResultsOutdated); }, true, false},
        {"binder deck outdated, no binder", [](CurrentResults& r) { r.Outdated(CDrevantoDoc::kBinderDeckOutdated); }, true,
         true},
        {"binder result outdated, no binder", [](CurrentResults& r) { r.Outdated(CDrevantoDoc::kBinderResultsOutdated); }, true,
         true},
        {"binder deck outdated",
         [](CurrentResults& r) {
             r.Model().m_hasBinder = true;
             r.Outdated(CDrevantoDoc::kBinderDeckOutdated);
         },
         false, true},
        {"binder result outdated",
         [](CurrentResults& r) {
             r.Model().m_hasBinder = true;
             r.Outdated(CDrevantoDoc::kBinderResultsOutdated);
         },
         false, true},
        {"binder results not current",
         [](CurrentResults& r) {
             r.Model().m_hasBinder = true;
             DocTestAccess::Set(r.doc, CDrevantoDoc::kBinderResultsCurrent, false);
         },
         false, false},
        {"binder results not current, no binder",
         [](CurrentResults& r) { DocTestAccess::Set(r.doc, CDrevantoDoc::kBinderResultsCurrent, false); }, true,
         true},
        {"every result outdated", [](CurrentResults& r) { r.doc.InvalidateResults(); }, false, false},
        {"no part model", [](CurrentResults& r) { r.doc.m_partModel.reset(); }, true, false},
    };
    return cases;
}

TEST(DocResultsState, EachChangeAgainstEachResult)
{
    for (const Change& c : Changes()) {
        CurrentResults r;
        c.apply(r);
        EXPECT_EQ(r.doc.FormingResultsCurrent(), c.forming) << c.change;
        EXPECT_EQ(r.doc.SpringbackResultsCurrent(), c.springback) << c.change;
    }
}

// Forming results loaded, as the view shows them, after each kind of change:
// out of date where the change leaves them no longer the part's, said so in
// the status line's mark before the reasons to confirm them; saved under
// another name they are still the part's; dropped, none are shown.
TEST(DocResultsState, TheResultsShownAreOutOfDateAfterAChangeOfThePartsSetUp)
{
    using Shown = CDrevantoDoc::ShownResults;
    const std::map<std::string, Shown> otherwise = {
        {"project saved as", Shown::Current}, {"forming results dropped", Shown::None}, {"no part model", Shown::None}};
    SolverRunNotes notes;
    notes.resultsToConfirm = "Results to confirm: 2 of the 4 elements come out beyond what the sheet can take";
    notes.toConfirmCount = 2;
    notes.toConfirmOf = 4;
    notes.toConfirmNamed = {"1", "3"};
    for (const bool toConfirm : {false, true})
        for (const Change& c : Changes()) {
            SCOPED_TRACE(std::string(c.change) + (toConfirm ? ", to confirm" : ""));
            CurrentResults r;
            r.Model().m_results = new ResultData;
            DocTestAccess::Set(r.doc, CDrevantoDoc::kFormingResultsLoaded, true);
            DocTestAccess::SetLoadedCautions(r.doc, toConfirm ? ResultCautions(notes) : std::vector<ResultCaution>{});
            c.apply(r);
            const auto other = otherwise.find(c.change);
            const Shown expected =
                other != otherwise.end() ? other->second : (c.forming ? Shown::Current : Shown::OutOfDate);
            EXPECT_EQ(r.doc.ShownResultsState(), expected);
            const std::string outOfDate = expected == Shown::OutOfDate ? ShellString(kStrResultsOutOfDate) : "";
            const std::string reasons =
                toConfirm && expected != Shown::None ? "Zu prüfen: 2 von 4 Elementen jenseits der Blechgrenzen" : "";
            const std::string between = outOfDate.empty() || reasons.empty() ? "" : "   ";
            EXPECT_EQ(r.doc.ShownResultsMark(), outOfDate + between + reasons);
        }
}

// The frame's forming run takes the changes in; the springback results are
// computed again after it.
TEST(DocResultsState, AFormingRunTakesTheChangesIn)
{
    CurrentResults r;
    r.Model().m_hasBinder = true;
    r.doc.MarkConditionsChanged();
    r.doc.MarkMaterialChanged();
    r.doc.MarkOrientationChanged();
    r.doc.MarkMaterialDatabaseEdited();
    r.doc.AfterFormingRun(false);
    EXPECT_FALSE(r.doc.FormingResultsCurrent());
    for (int i = 0; i < CDrevantoDoc::kOutdatedCount; ++i)
        EXPECT_TRUE(r.doc.IsOutdated(static_cast<CDrevantoDoc::ResultOutdated>(i))) << i;
    EXPECT_TRUE(r.doc.IsOutdated(CDrevantoDoc::kFormingResultsOutdated));
    EXPECT_TRUE(r.doc.IsOutdated(CDrevantoDoc::kBinderResultsOutdated));

    r.doc.AfterFormingRun(true);
    r.doc.MarkFormingResultsComputed();
    r.doc.MarkChangesShown();
    EXPECT_TRUE(r.doc.FormingResultsCurrent());
    EXPECT_FALSE(r.doc.SpringbackResultsCurrent());
    EXPECT_TRUE(r.doc.IsSet(CDrevantoDoc::kSpringbackOutdated));
    EXPECT_FALSE(r.doc.IsSet(CDrevantoDoc::kSpringbackResultsLoaded));
    // The springback deck and result stay outdated until the springback run.
    EXPECT_TRUE(r.doc.IsOutdated(CDrevantoDoc::kSpringbackDeckOutdated));
    EXPECT_TRUE(r.doc.IsOutdated(CDrevantoDoc::kSpringbackResultsOutdated));
}

// The forming run of the result commands, the desktop's and the headless
// program's one path: after a run that succeeded every change is taken in and
// the forming results count as current, the springback results are computed
// again; after a failed run every result is outdated.
TEST(DocResultsState, AfterARun)
{
    for (const Change& c : Changes()) {
        if (c.forming) continue;
        for (const int solved : {0, 1}) {
            CurrentResults r;
            c.apply(r);
            int runs = 0;
            EXPECT_EQ(r.doc.RunForming([&] {
                ++runs;
                return solved;
            }),
                      solved)
                << c.change;
            EXPECT_EQ(runs, 1);
            EXPECT_EQ(r.doc.FormingResultsCurrent(), solved == 0) << c.change << ", run " << solved;
            EXPECT_FALSE(r.doc.SpringbackResultsCurrent()) << c.change << ", run " << solved;
            EXPECT_EQ(r.doc.IsOutdated(CDrevantoDoc::kFormingResultsOutdated), solved != 0) << c.change;
            EXPECT_TRUE(r.doc.IsOutdated(CDrevantoDoc::kSpringbackResultsOutdated)) << c.change;
        }
    }
}

// A refused open leaves the project still open as it was: the prompt bar
// shows the figures of its blank again (the view set them), and its model and
// names stay. Each way an open is refused.
TEST(DocResultsState, ARefusedOpenLeavesTheOpenProjectsFigures)
{
    namespace fs = std::filesystem;
    ShellFolders f;
    RecordingUi ui;
    ui.unitsChoice = 1;
    CDrevantoDoc doc(f.Paths(), &ui);
    const fs::path folder = f.dir / "project";
    fs::create_directories(folder);
    WriteText(folder / "plate.nas",
              "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,10.,0.,0.\nGRID,3,,10.,10.,0.\nGRID,4,,0.,10.,0.\n"
              "CQUAD4,1,1,1,2,3,4\nENDDATA\n");
    ASSERT_EQ(doc.OpenModel(folder / "plate.nas"), 0);
    const PartModel* open = doc.m_partModel.get();
    // An IGES file drawn in metres: the round cup with its unit flag and name set so.
    std::string metres = ReadText(fs::path(DREVANTO_SOURCE_DIR) / "examples" / "round_cup.igs");
    const std::size_t unit = metres.find(",2,2HMM,"), record = metres.rfind('\n', unit) + 1;
    ASSERT_NE(unit, std::string::npos);
    // The global record's data columns kept at 72.
    std::string data = metres.substr(record, 72);
    data.replace(unit - record, 8, ",6,1HM,");
    data.resize(72, ' ');
    WriteText(folder / "metres.igs", metres.replace(record, 72, data));
    WriteText(folder / "notes.xyz", "x");
    WriteText(folder / "broken.nas", "BEGIN BULK\nGRID,1,,zero\nENDDATA\n");
    fs::create_directories(folder / "folder.igs");
    const struct {
        const char* what;
        fs::path path;
        const char* said;  // in the refusal's message
    } refusals[] = {
        {"an IGES file in metres", folder / "metres.igs", "in Metern gezeichnet"},
        {"no such file", folder / "gone.igs", "existiert nicht"},
        {"a folder", folder / "folder.igs", "ist ein Ordner"},
        {"a file of no model type", folder / "notes.xyz", ""},
        {"an unreadable mesh", folder / "broken.nas", ""},
    };
    const std::string area = "Fläche: 400.000mm², Umfang: 80.000mm, Gewicht: N/A", cut = "Zuschnitt: 400.000mm²";
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.what);
        // The view shows the blank's figures.
        doc.SetStatusText(area, 0);
        doc.SetStatusText(cut, 1);
        ui.messages.clear();
        EXPECT_NE(doc.OpenModel(c.path), 0);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_NE(ui.messages.front().find(c.said), std::string::npos) << ui.messages.front();
        EXPECT_EQ(doc.StatusText(0), area);
        EXPECT_EQ(doc.StatusText(1), cut);
        EXPECT_EQ(ui.prompts[0], area);
        EXPECT_EQ(ui.prompts[1], cut);
        EXPECT_EQ(doc.m_partModel.get(), open);
        EXPECT_EQ(doc.m_deckPath, folder / "plate.zvi");
    }
    // An open that succeeds shows the new part without the old one's figures.
    ASSERT_EQ(doc.OpenModel(folder / "plate.nas"), 0);
    EXPECT_EQ(doc.StatusText(0), "");
    EXPECT_EQ(doc.StatusText(1), "");
}

}  // namespace
