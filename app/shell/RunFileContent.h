// What a file under one of a project's run-file or export names holds when the
// solver or this program wrote it. A project of an earlier version records no
// run files in its deck's stamp; taken over, a file beside its deck is its own
// where it shows itself written for the project's deck (a summary or status
// file naming and counting the deck); one that merely begins as the program
// begins a file of that name may be the earlier runs' or a copy of the user's,
// and one that does not is the user's ("part_report.pdf" of another program, a
// note in "part.dbg"): neither is deleted or written over unasked.
#pragma once

#include <filesystem>
#include <string>

namespace runfilecontent {

// Whether the file, named "<stem><ending>" beside the deck, begins as the
// program writes a file of that ending (projectfiles::kProjectNames, each
// entry's beginning: the solver's results, summaries and status files, the
// decks and the debug file, which echoes the deck, the curved binder's
// geometry, the exports). A name of no entry (".err", ".out": nothing of the
// program writes them; another stem), an entry without a beginning (the
// springback result, the part's LIN file), or a file that cannot be read: false.
bool BeginsAsWritten(const std::filesystem::path& file, const std::string& stem);

// The counts and names a solver's summary or status file gives of the run's
// deck: the deck's and the result's file names (a summary names both, with
// the folder they were in), and its nodes and elements. A count not given is
// -1, a name not given empty.
struct RunRecord {
    std::string deckName, resultName;
    int nodes = -1, elements = -1;
};
// The summary's lines " Kolv_3D Input File :", " Kolv_3D Output File:",
// " Maximum number of nodes:" and " Maximum number of elements:".
RunRecord ReadSummary(const std::filesystem::path& summary);
// The status file's lines "0 1804 The number of Elements ... = n" and
// "0 1805 The number of Nodes ... = n".
RunRecord ReadStatus(const std::filesystem::path& status);

}  // namespace runfilecontent
