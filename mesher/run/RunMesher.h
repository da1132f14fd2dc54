// The mesher's command line and run driver.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace pellum {

struct Mesher;
class MesherParts;

struct Options {
  char kind = '\0';      // 'i', 'l', 'v' or none
  std::string file;      // input file name
  float size = 0;        // uniform size, or the maximum size of "-v"
  float minsize = 0;
  float chord = 0;
  int unit = 0;
  int mode = -1;
  std::string folder;    // the input file's folder, with its trailing separator
  bool usage = false;    // print the usage text and end
  std::string refused;   // with usage: what of the command line is refused, where it is one thing
  bool alt = false;      // "-a": mesh through the alternative driver MESH_ALT
};

// The usage text, line by line.
extern const char* const kUsage;

// parse_options: the command line (without the program name) into option values,
// the size mode and the input folder.  A command line that cannot be taken as it
// stands (a value missing, a "-v" value without two commas, a file name of 256
// characters or more) sets `usage`.
Options parse_options(const std::vector<std::string>& args);

// Leading number of a text: white space skipped, the longest valid decimal prefix, 0
// when there is none.
float leadingNumber(const std::string& s);

// SET_QCRIT: quality criteria from the size mode and the sizes.
void SET_QCRIT(Mesher& m);

// RUN_MESHER: the whole run after the command line.  Returns true when "velt.dat" was
// written.
bool RUN_MESHER(Mesher& m, const Options& o, MesherParts& parts);

// The program: command line to exit status; console lines go to `con`.  The run
// calls the program's own parts unless `parts` names others.
int pellumMain(const std::vector<std::string>& args, std::FILE* con = stdout,
               MesherParts* parts = nullptr);

}  // namespace pellum
