/*
 * Takes the solver from its command line to its exit status. Built-in defaults give way to the
 * user configuration and then to command line options; the deck and result paths are completed and
 * checked, and one analysis runs on a fresh Solver. Helpers that refuse the input end the process
 * themselves, so the code after them can rely on what they checked.
 */
#include "run/Entry.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "kestor.h"
#include "run/Driver.h"

namespace kolvex {

namespace {

constexpr std::size_t kMaxPath = 255;

void crash_handler(int signal) {
  // Only async-signal-safe calls here.
  char text[64];
  int n = std::snprintf(text, sizeof text, "  Error\n  Program Exit Signal %d\n", signal);
  if (n > 0) {
    ssize_t written = write(STDOUT_FILENO, text, static_cast<std::size_t>(n));
    (void)written;
  }
  // _exit runs no exit handlers and flushes no stdio buffers, which the interrupted code may have
  // left half changed.
  _exit(1);
}

[[noreturn]] void print_banner(const char* version) {
  std::printf("Kolv-3D  version %s\n", version);
  std::printf("QZV forming simulation, one-step blank development\n");
  std::fflush(stdout);
  gfEpilog(1, "");
}

bool endsWithSeparator(const std::string& folder) {
  return !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
}

// A folder value: a separator is appended unless it is empty or already ends in one.
void takeFolder(std::string& folder, const char* value, const char* complaint) {
  std::string v = value;
  if (!v.empty() && !endsWithSeparator(v)) {
    folder = v + "/";
  } else {
    std::printf("%s", complaint);
    folder = v;
  }
}

void takeRam(int& ram, const char* value, const char* complaint) {
  // atoi gives 0 for text that starts with no number, so such a value is refused like 0 and ram
  // stays as it was.
  int v = std::atoi(value);
  if (v < 1) {
    std::printf("%s", complaint);
  } else {
    ram = v;
  }
}

[[noreturn]] void refusePath(const std::string& path) {
  std::printf("The path is too long (at most %zu characters): %s\n", kMaxPath, path.c_str());
  std::fflush(stdout);
  gfEpilog(1, "");
}

}  // namespace

std::string path_base_name(const std::string& path) {
  // The folder is cut off first, so that a dot in a folder name is not taken for the extension:
  // runs.old/part.v2.zvi gives part.v2.
  std::size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

void add_extension(std::string& path, const char* extension) {
  const std::size_t n = std::strlen(extension);
  // The comparison is case-sensitive: part.ZVI becomes part.ZVI.zvi.
  if (path.size() > 3 && path.size() >= n && path.compare(path.size() - n, n, extension) == 0) return;
  path += extension;
}

void blank_pad(char* text, int length) {
  if (text == nullptr || length < 2) return;
  // The search stops at length, so a field filled to its end without a terminator is left
  // unchanged.
  int k = static_cast<int>(strnlen(text, static_cast<std::size_t>(length)));
  for (; k < length; ++k) text[k] = ' ';
}

int exit_status(int merror) {
  // Larger codes do not fit the exit status: 70 passes through, while 711 becomes
  // kStatusCodeInSummary.
  if (merror >= 0 && merror < 128) return merror;
  return kStatusCodeInSummary;
}

void solver_start(int argc, char** argv) {
  std::signal(SIGSEGV, crash_handler);

  if (gfInitialize("kolvex", "5.0", argc, argv) != 0) {
    std::fprintf(stderr, "Errors during initialization.\n");
    std::exit(1);
  }
  gfSetOptions("-pzvi+-pzvo+-ram+-sd+");

  const std::string version = "8.2 for TORSANE";
  int ram = 16384;
  std::string folder = "./";

  // The command line is read after the configuration so that it wins; a refused option leaves the
  // configured value standing.
  if (const char* v = gfGetUserConfig("solver-ram")) takeRam(ram, v, "invalid configuration value for ram\n");
  if (const char* v = gfGetOption("-ram")) takeRam(ram, v, "invalid command line value for ram\n");
  if (const char* v = gfGetUserConfig("solver-directory")) {
    takeFolder(folder, v, "invalid configuration value for solver directory\n");
  }
  if (const char* v = gfGetOption("-sd")) takeFolder(folder, v, "invalid command line value for solver directory\n");

  const char* deckOption = gfGetOption("-pzvi");
  if (deckOption == nullptr) print_banner(version.c_str());
  std::string deck = deckOption;
  add_extension(deck, ".zvi");
  // The added extension counts towards the limit: 251 characters without it still pass, 252 do
  // not.
  if (deck.size() > kMaxPath) refusePath(deck);

  if (gfFileExists(deck.c_str()) == 0) {
    std::printf("Could not find file %s\n", deck.c_str());
    std::printf("If you are running Kolv-3D from a UNIX system please ensure that\n");
    std::printf("the ZVI file extension is in all lowercase characters.\n");
    std::fflush(stdout);
    gfEpilog(1, "");
  }

  std::string result;
  if (const char* v = gfGetOption("-pzvo")) {
    result = v;
    add_extension(result, ".zvo");
  } else {
    result = deck;
    // The deck path ends in .zvi by now, so changing its last letter gives .zvo.
    result.back() = 'o';
  }
  if (result.size() > kMaxPath) refusePath(result);
  if (folder.size() > kMaxPath) refusePath(folder);
  std::string base = path_base_name(deck);

  RunArguments run;
  run.ram = ram;
  run.deckPath = deck;
  run.baseName = base;
  run.resultPath = result;
  run.solverFolder = folder;
  run.version = version;
  run.reclFlag = 1;
  int merror = 1;
  {
    // The inner scope destroys the Solver before std::exit, which would not run the destructors of
    // local objects.
    Solver s;
    s.con.attachConsole();
    merror = 1;
    main(s, merror, run);
  }
  std::fflush(stdout);
  std::exit(exit_status(gfEpilogCore(merror, "")));
}

}  // namespace kolvex
