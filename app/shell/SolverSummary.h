// What a solver run's summary says of a failure: the solver writes "merror="
// into its summary when it stopped on an error, after the lines that say why.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Empty when the summary reports no error (or cannot be read); otherwise
// "Kolvex: <message> (merror <code>)".
std::string SolverFailureReason(const std::filesystem::path& summary);

// What a solver that wrote no summary said last on its console: its last
// non-blank lines (at most three), trimmed and joined by blanks; empty when it
// said nothing.
std::string SolverConsoleReason(const std::string& console);

// What the summary of a run that ended well says of its results.
struct SolverRunNotes {
    // The solver solved no step (the deck asked for none): the blank it wrote
    // is the start of the development, not a developed blank. Its line, or empty.
    std::string noStepSolved;
    // The punch force could not be computed: its line, with the reason, or empty.
    std::string punchForceMissing;
    // Some elements came out beyond what the sheet can take (turned over in
    // the blank, or thinned or thickened past the sheet's bounds): the
    // thickness and strains there are not a formed part's, and the blank is to
    // be confirmed. The line that says so, with the first five elements the
    // summary names and how many more there are, or empty.
    std::string resultsToConfirm;
    // The development still turned when the solver took its last step: its
    // blank, thickness and strains are not yet the part's. Its line, or empty.
    std::string stoppedShort;
    // The blank was laid onto the curved binder ("Curved binder analysis").
    bool curvedBinder = false;
    // The developed blank's outline crosses itself by a pinch, within the
    // development's approximation: the solver's note, where it crosses and how
    // deep ("the developed blank is pinched: ..."), or empty.
    std::string pinchedOutline;

    // The figures of those lines, where they give them (0 or empty where not):
    // how many elements are beyond what the sheet can take, of how many, the
    // first five labels named and how many more; after how many steps the
    // development stopped short and the share of the part's area its last step
    // turned (per cent, as written).
    int toConfirmCount = 0, toConfirmOf = 0;
    std::vector<std::string> toConfirmNamed;
    long toConfirmMore = 0;
    int stoppedSteps = 0;
    std::string stoppedShare;
};
SolverRunNotes ReadSolverRunNotes(const std::filesystem::path& summary);

// The summary names the deck and the result as the solver was handed them
// ("Kolv_3D Input File :", "Kolv_3D Output File:"). A run in a work folder is
// handed their names there, which mean nothing once the folder is gone: those
// two lines are made to name the project's deck and result. Nothing else of the
// summary changes; where it holds neither line or cannot be read or rewritten it
// stays as the solver wrote it (false).
bool NameProjectFilesInSummary(const std::filesystem::path& summary, const std::string& deckGiven,
                               const std::filesystem::path& deck, const std::string& resultGiven,
                               const std::filesystem::path& result);
