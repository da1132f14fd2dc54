// Entry of the VDA-FS translation: turns a VDA-FS file into a LIN geometry file.
#pragma once

#include "IgesTranslator.h"
#include "LinStore.h"

#include <filesystem>

namespace translators {

// Where the translation keeps "trans.msg", its message writers and what it
// reports back: the same as for the IGES translation, plus the capacities of
// the LIN geometry store and of the statement work array.
struct VdaEnv : IgesEnv {
  LinLimits limits;
  int tempSize = 1000000;  // NASIZE: values of one statement
};

// IERR values of a translation.
enum VdaError {
  VDA_OK = 0,
  VDA_NO_PART = 1,     // no part name free, or the part table full
  VDA_INVALID = 2,     // the file is no valid VDA-FS file
  VDA_NO_FILE = 5,
  VDA_NO_OUTPUT = 6,   // the LIN file or "trans.msg" cannot be written
};

// Translates the VDA-FS file into the LIN file. IERR as above, IFAIL 1 with
// VDA_NO_PART. The LIN file is written through kestor::AtomicFile, and only
// when the translation succeeds.
void VDATRAN(int& IFAIL, int& IERR, const std::filesystem::path& vdaFile,
             const std::filesystem::path& linFile, const VdaEnv& env = {});

// The translation of the lines of a VDA-FS file into a store that may already
// hold parts, lines and surfaces (a second translation appends to it), then
// the LIN file of the store.
void VDAREAD(int& IFAIL, int& IERR, const std::vector<std::string>& lines, LinStore& store,
             const std::filesystem::path& linFile, const VdaEnv& env);

}  // namespace translators
