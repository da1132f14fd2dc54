// Every name a project derives from its part's stem: the deck, the files the
// solver, the springback program and the binder's run write beside it, the
// steps' results, the debug file, the binder's geometry, the part's LIN file,
// the exports drevanto_headless writes, the mark of a run and the work folders
// of the runs. One table, read by the document's file names, the clean-up of a
// run's old files, the takeover of an earlier project (what shows a file to be
// its runs'), the content rule of RunFileContent, the set-aside, the stamps
// and the length check. A new file of the project's is a new row here.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace projectfiles {

// How the program's own file of a name begins: its first bytes, or for a deck
// a line within its head (the header lines a deck carries come first). Empty
// text: no rule (nothing tells such a file from another by its beginning).
struct Beginning {
    std::string_view text;
    bool withinHead = false;
};

inline constexpr std::string_view kDeckControl = "**********BLOCK II - Control Line";
inline constexpr std::string_view kResultBegins = " comment lines\n";
inline constexpr std::string_view kSummaryBegins = " Kolv_3D version number:";
inline constexpr std::string_view kStatusBegins = "0 1788 Welcome to Kolvex";

// What shows a file of the name, beside a project of an earlier version that
// recorded no run files, to have been written by that project's runs (the
// takeover reads it; see CDrevantoDoc::TakeProjectFiles).
enum class Shown {
    Nothing,           // nothing more than its beginning: kept apart, set aside when replaced
    OwnDeck,           // the deck itself: its stamp, or without one the part's very mesh
    ResultOfDeck,      // its stamp written for it, or without a stamp it repeats the deck's control lines
    StampedResult,     // its stamp written for it
    BinderDeck,        // the binder result's stamp ties it to that result
    SpringbackDeck,    // its result's stamp ties it, or it holds the deck's very mesh
    StepResult,        // it repeats the deck's control lines
    SummaryOfDeck,     // a summary naming the deck and the result, counting the deck
    StatusOfDeck,      // a status file counting the deck
    SummaryOfBinder,   // a summary counting the binder deck
    StatusOfBinder,    // a status file counting the binder deck
};

// Which step writes files of the name.
enum class Group {
    Deck,            // the forming deck (Save, the solve)
    Solve,           // the solver's run of the forming deck
    Springback,      // the springback deck and the springback program's run
    Binder,          // the binder's deck and its pre-run
    BinderGeometry,  // the curved binder's LIN file
    Debug,           // the solver's debug file
    Step,            // a development step's result (where the deck asks for them)
    Geometry,        // the part's LIN file: its translation or saved geometry (its own stamp)
    Export,          // drevanto_headless's exports beside the part
    Mark,            // the mark of the run holding the project (hidden)
    WorkFolder,      // a run's work folder (hidden; the six letters mkdtemp makes)
};

// The document's slots of its run files (CDrevantoDoc::RunFile, same order).
enum RunSlot { kNoSlot = -1, kJadSlot = 0, kSumSlot, kZvoSlot, kSpiSlot, kSpoSlot, kBinderZviSlot, kBinderJadSlot,
               kBinderSumSlot, kBinderZvoSlot, kRunSlotCount };

struct ProjectName {
    const char* what;         // in words
    std::string_view hidden;  // "." before the stem of a hidden name, else empty
    std::string_view ending;  // what follows the stem
    Group group;
    RunSlot slot;             // the document's run-file slot, kNoSlot for none
    Beginning begins;
    Shown shown;
    bool stamped;             // a stamp ("<name>.stamp") stands beside a file of the name
    bool setAside;            // a file of the name may go aside as "<name>.earlier" ("-2" to "-99")
    bool kept;                // the document keeps its path (at most CDrevantoDoc::kMaxPath characters)
};

inline constexpr ProjectName kProjectNames[] = {
    // The solver's files (solver/base/RunFiles, results/ResultFile) and the decks
    // (QZVZviWriter); the debug file repeats the deck's lines.
    {"the forming deck", "", ".zvi", Group::Deck, kNoSlot, {kDeckControl, true}, Shown::OwnDeck, true, true, true},
    {"the solver's status file", "", ".jad", Group::Solve, kJadSlot, {kStatusBegins}, Shown::StatusOfDeck, false, true,
     true},
    {"the solver's summary", "", ".sum", Group::Solve, kSumSlot, {kSummaryBegins}, Shown::SummaryOfDeck, false, true,
     true},
    {"the forming result", "", ".zvo", Group::Solve, kZvoSlot, {kResultBegins}, Shown::ResultOfDeck, true, true, true},
    {"the springback deck", "", ".spi", Group::Springback, kSpiSlot, {kDeckControl, true}, Shown::SpringbackDeck, false,
     true, true},
    {"the springback result", "", ".spo", Group::Springback, kSpoSlot, {}, Shown::StampedResult, true, true, true},
    {"the binder's deck", "", "-binder.zvi", Group::Binder, kBinderZviSlot, {kDeckControl, true}, Shown::BinderDeck,
     false, true, true},
    {"the binder run's status file", "", "-binder.jad", Group::Binder, kBinderJadSlot, {kStatusBegins},
     Shown::StatusOfBinder, false, true, true},
    {"the binder run's summary", "", "-binder.sum", Group::Binder, kBinderSumSlot, {kSummaryBegins},
     Shown::SummaryOfBinder, false, true, true},
    {"the binder's result", "", "-binder.zvo", Group::Binder, kBinderZvoSlot, {kResultBegins}, Shown::StampedResult,
     true, true, true},
    {"the solver's debug file", "", ".dbg", Group::Debug, kNoSlot, {kDeckControl, true}, Shown::Nothing, false, true,
     true},
    {"the result of step 1", "", "Step1.zvo", Group::Step, kNoSlot, {kResultBegins}, Shown::StepResult, false, true,
     true},
    {"the result of step 2", "", "Step2.zvo", Group::Step, kNoSlot, {kResultBegins}, Shown::StepResult, false, true,
     true},
    {"the result of step 3", "", "Step3.zvo", Group::Step, kNoSlot, {kResultBegins}, Shown::StepResult, false, true,
     true},
    {"the result of step 4", "", "Step4.zvo", Group::Step, kNoSlot, {kResultBegins}, Shown::StepResult, false, true,
     true},
    // The curved binder's geometry (QZVLINWriter) and the part's LIN file
    // (the translation, or the geometry saved; TranslationStamp).
    {"the binder's geometry", "", "-binder.lin", Group::BinderGeometry, kNoSlot,
     {"VELT DATA (LARGE FORMAT) \nPART Binder Geometry \n"}, Shown::Nothing, false, true, true},
    {"the part's LIN file", "", ".lin", Group::Geometry, kNoSlot, {}, Shown::Nothing, true, false, true},
    // The exports: the blank's IGES (IgesFile), the blank's DXF, the NASTRAN
    // results (QZVNastranWriter), the report page (HtmlWriter), its picture
    // and the printed report as Qt writes them.
    {"the blank's IGES file", "", "_blank.igs", Group::Export, kNoSlot, {"Drevanto blank and geometry export "},
     Shown::Nothing, false, true, false},
    {"the blank's DXF file", "", "_blank.dxf", Group::Export, kNoSlot,
     {"  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n"}, Shown::Nothing, false, true, false},
    {"the results as NASTRAN", "", "_res.nas", Group::Export, kNoSlot, {"$ NASTRAN bulk data written by Drevanto\n"},
     Shown::Nothing, false, true, false},
    {"the report", "", "_report.html", Group::Export, kNoSlot,
     {"<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n<STYLE type = \"text/css\"> \n"},
     Shown::Nothing, false, true, false},
    {"the report's picture", "", "_report.jpg", Group::Export, kNoSlot,
     {std::string_view("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20)}, Shown::Nothing,
     false, true, false},
    {"the printed report", "", "_report.pdf", Group::Export, kNoSlot,
     {"%PDF-1.4\n%\xc3\xa2\xc3\xa3\n1 0 obj\n<<\n/Title ("}, Shown::Nothing, false, true, false},
    // The mark of the run holding the project (ProjectLock::MarkName) and the
    // runs' work folders (WorkFolder), "XXXXXX" the letters mkdtemp makes.
    {"the mark of the run holding the project", ".", ".drevanto-in-use", Group::Mark, kNoSlot, {}, Shown::Nothing,
     false, false, false},
    {"the translation's work folder", ".", "-translation-XXXXXX", Group::WorkFolder, kNoSlot, {}, Shown::Nothing,
     false, false, false},
    {"the mesher's work folder", ".", "-mesh-XXXXXX", Group::WorkFolder, kNoSlot, {}, Shown::Nothing, false, false,
     false},
    {"the solver's work folder", ".", "-solve-XXXXXX", Group::WorkFolder, kNoSlot, {}, Shown::Nothing, false, false,
     false},
    {"the springback program's work folder", ".", "-springback-XXXXXX", Group::WorkFolder, kNoSlot, {},
     Shown::Nothing, false, false, false},
    {"the binder run's work folder", ".", "-binder-run-XXXXXX", Group::WorkFolder, kNoSlot, {}, Shown::Nothing, false,
     false, false},
};

// What the stamps and the set-aside add to a name.
inline constexpr std::string_view kStampEnding = ".stamp";
inline constexpr std::string_view kAsideEnding = ".earlier";
inline constexpr int kAsideNames = 99;

// The entry whose ending follows the stem in the file name given; nullptr
// where none does (another stem, another ending).
const ProjectName* NameOf(const std::string& fileName, const std::string& stem);
// The entry of a run-file slot.
const ProjectName& OfSlot(RunSlot slot);

// The file of the entry for the stem in the folder (empty folder: the name alone).
std::filesystem::path FileOf(const std::filesystem::path& folder, const std::string& stem, const ProjectName& name);

// The n-th name a file goes aside under: "<file>.earlier", "<file>.earlier-2" ...
std::filesystem::path AsideName(const std::filesystem::path& file, int n);

// The longest name a project of the stem may put into its folder, over every
// entry with the stamps, the set-aside names, the atomic writer's temporary
// names (kestor::AtomicFile: ".<name>.XXXXXX") and the work folders' letters:
// the file system's limit on one name is checked against it before anything
// of the project is written.
std::string LongestName(const std::string& stem);
// The longest path of a file whose path the document keeps (see
// ProjectName::kept), for the stem in the folder ("" or ending in a separator).
std::string LongestKeptPath(const std::string& folder, const std::string& stem);

}  // namespace projectfiles
