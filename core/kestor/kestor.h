// kestor: the small utility library of the console programs.
//
// gfInitialize keeps the program's name, version and arguments, sets the
// numeric locale, opens the log file and reads the user configuration file;
// gfSetOptions/gfGetOption match the command line; gfEpilog closes the log and
// ends the process. The library keeps one process-wide state.
#pragma once

#include <cstdio>
#include <string>

// Start-up. Returns 0, or the non-zero error state when start-up failed.
int gfInitialize(const char* program, const char* version, int argc, char** argv);

// Option list: option names each beginning with '-'; a name ending in '+'
// takes a value. Returns 0, or 1 for a missing list.
int gfSetOptions(const char* optionList);
// The stored value of an option (empty when it takes none), or null when the
// option was not given.
const char* gfGetOption(const char* name);

// The value of a key of the user configuration file, or null when absent.
const char* gfGetUserConfig(const char* key);

// 1 when the file opens for reading, else 0.
int gfFileExists(const char* path);
// Opens a file (fopen modes) and notes the call in the log.
std::FILE* gfOpenFile(const char* path, const char* mode);

// Writes a printf-style line to the log (nothing before gfInitialize).
void gfLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the process with the exit code after closing the log. Never returns.
[[noreturn]] void gfEpilog(int code, const char* text);
// Everything gfEpilog does except ending the process; returns the code.
int gfEpilogCore(int code, const char* text);

// Accessors of the state that gfInitialize built.
int gfDebugLevel();
const std::string& gfHomeFolder();
const std::string& gfLogPath();
const std::string& gfUserConfigPath();
const char* gfErrorText();  // last start-up error, empty when none

// Units table: rows of physical quantities, each with the internal unit of the
// solver first and the units a user may select through "units-<row name>".
enum GfUnitRow {
  GF_UNITS_LENGTH = 1,  // internal inch
  GF_UNITS_STRESS = 2,  // internal psi
  GF_UNITS_FORCE = 3,   // internal lbf (forces and weights)
  GF_UNITS_ENERGY = 4,  // internal in.lb
  GF_UNITS_STRAIN = 5,  // internal true strain
  GF_UNITS_ROWS = 5
};
// Value of a row given in the selected unit, in internal units.
double gfConvertToInternal(double value, int row);
// Internal value of a row in the selected unit.
double gfConvertFromInternal(double value, int row);
// Selects the unit of a row by its name ("mm", "MPa", "%", ...); 0 on success,
// 1 for an unknown row or unit name (the selection stays).
int gfSelectUnit(int row, const char* unitName);
// Name of the row ("length", ...) and of its selected unit; "" for a bad row.
const char* gfUnitRowName(int row);
const char* gfUnitName(int row);

// Test support: forgets every state of the library (closes the log). The home
// folder override replaces the folder of the program for the next start-up.
void gfResetForTesting(const char* homeOverride);
