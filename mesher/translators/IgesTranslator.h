// Entry of the IGES translation: turns an IGES file into a LIN geometry file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace translators {

// What a translation wrote: SURF records, LINE records (boundary lines
// included) and the surfaces left out after their messages.
struct IgesSummary {
  int surfaces = 0, lines = 0, skippedSurfaces = 0;
  int entitiesLeftOut = 0;   // entities of other kinds left out (no data, not read)
  int loopsLost = 0;         // surfaces written without some of their loops
  int faces = 0;             // trimmed and bounded surfaces and B-rep faces of the file
  int hidden = 0;            // surfaces of blank status 01 written into the blank outline "BLANKPAR"
  int matricesNotRotations = 0;  // matrices of form 0 or 1 that are no rotation, applied as written
  int loopsClosed = 0;           // loops open in the file, written closed straight across their gaps
  std::vector<std::string> named;  // each entity left out on one line, with why (LeftOutNames)
  // Sections holding another number of lines than the terminate record counts, no geometry missing.
  int sectionsMiscounted = 0;
  int leftOut() const { return skippedSurfaces + entitiesLeftOut + loopsLost; }
};

// What a summary names for the user, one line each as the translator program prints
// them (the desktop program reads them there), and whether the line is geometry lost: a
// matrix applied as written places what it places, nothing is left out.
struct SummaryLine {
  std::string text;
  bool lost = true;
};
std::vector<SummaryLine> summaryLines(const IgesSummary& s);

// Where the translation keeps its work files and "trans.msg", and the
// mesher's message writer for banners and one-line errors.
struct IgesEnv {
  std::filesystem::path workDir;                   // empty: the current folder
  std::function<void(std::string_view)> msgout;    // empty: messages dropped
  std::function<void(std::string_view)> conout;    // console lines; empty: standard output
  IgesSummary* summary = nullptr;                  // receives what was written
  bool writeEmpty = true;  // false: a run that wrote no SURF or LINE record keeps an older LIN file
  // The unit the file's numbers are in, written to the LIN file as they stand (25.4 for
  // inches): a loop's gap is judged in millimetres.
  double mmPerUnit = 1;
};

// IERR values of a translation.
enum IgesError {
  IGES_OK = 0,
  IGES_BINARY = 1,
  IGES_COMPRESSED = 2,
  IGES_NO_SECTION_LETTER = 3,
  IGES_TOO_MANY_ERRORS = 4,
  IGES_NO_FILE = 5,
  IGES_NO_OUTPUT = 6,   // the LIN file or a work file could not be created
};

// Translates the IGES file into the LIN file. IFAIL is 1 when a fatal error
// ended the run; IERR as above (a fatal read error leaves it 0). The LIN file is
// written through kestor::AtomicFile: a failed run leaves an older one as it was.
void IGESTRAN(int& IFAIL, int& IERR, const std::filesystem::path& igesFile,
              const std::filesystem::path& linFile, const IgesEnv& env = {});

// One status for callers: IERR when set, 9 for any other fatal end, else 0.
inline int igesStatus(int IFAIL, int IERR) { return IERR != 0 ? IERR : (IFAIL != 0 ? 9 : 0); }

}  // namespace translators
