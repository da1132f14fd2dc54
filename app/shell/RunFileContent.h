// What a file under one of a project's run-file or export names holds when the
// solver or this program wrote it. A project of an earlier version records no
// run files in its deck's stamp; taken over, only the files beside its deck
// that begin as the program begins a file of that name are its own, so that a
// file of the user's under such a name ("part.err", "part_report.pdf", a note
// in "part.dbg") is asked for as in a fresh project and never deleted or
// written over unasked.
#pragma once

#include <filesystem>
#include <string>

namespace runfilecontent {

// Whether the file, named "<stem><ending>" beside the deck, begins as the
// program writes a file of that ending:
//   ".zvo", "-binder.zvo", "Step1.zvo" to "Step4.zvo"   the solver's result
//   ".sum", "-binder.sum"                               the solver's summary
//   ".jad", "-binder.jad"                               the solver's status file
//   ".spi", "-binder.zvi", ".dbg"                       a deck (the debug file echoes the deck)
//   "-binder.lin"                                       the curved binder's geometry
//   "_blank.igs", "_blank.dxf", "_res.nas",
//   "_report.html", "_report.jpg", "_report.pdf"        the exports
// Every other ending (".err", ".out": nothing of the program writes them), a
// name not of the stem, or a file that cannot be read: false.
bool BeginsAsWritten(const std::filesystem::path& file, const std::string& stem);

}  // namespace runfilecontent
