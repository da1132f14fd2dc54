// Start-up, options, user configuration and log of the utility library.
#include "kestor.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

void gfSelectUnitsFromConfig();  // units.cpp

namespace {

// Both limits leave out the terminating null. Keys are cut by keyOf when stored and again when
// looked up, so a longer key still finds its entry.
constexpr std::size_t kKeyLength = 31;     // keys are compared over 31 characters
constexpr std::size_t kValueLength = 255;  // values hold up to 255 characters

// All that the functions here share, with no lock around it. A null log means logging is off, as
// before gfInitialize and after gfEpilogCore. The log may also be stderr, which is not the
// library's to close, so each fclose tests for it.
struct KestorState {
  std::string program;
  std::string version;
  std::vector<std::string> args;
  int debugLevel = 0;
  bool echoToStderr = false;
  std::string home;
  // Set by gfResetForTesting alone and left as it is by gfInitialize, so it holds for the start-up
  // that follows.
  std::string homeOverride;
  std::string logPath;
  std::FILE* log = nullptr;
  std::string configPath;
  std::vector<std::pair<std::string, std::string>> config;
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;
  int errorState = 0;
};

// Built on the first call, so it is ready even for code that runs before main.
KestorState& state() {
  static KestorState s;
  return s;
}

std::string dateTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%a %b %d %H:%M:%S %Y", &local);
  return buffer;
}

// Writes to stderr because its callers run before openLog. A second error replaces the text of the
// first; errorState stays 1 until the next gfInitialize or reset.
void recordError(const char* text) {
  KestorState& s = state();
  s.error = text;
  s.errorState = 1;
  std::fprintf(stderr, "%s\n", text);
}

// Changes only LC_NUMERIC, so that printf and number parsing use "0.5" and not "0,5", while the
// other locale categories stay as they were. A refused name changes nothing, so the next can be
// tried.
void setNumericLocale() {
  // The first locale with a decimal point that the system accepts.
  static const char* const kNames[] = {"C", "POSIX", "C.UTF-8", "en_US.UTF-8", "en_US"};
  for (const char* name : kNames) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) return;
  }
  recordError("English numeric locale not found");
}

std::string folderOf(const std::string& path) {
  fs::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// The home folder is the folder that holds the program itself.
bool findHome(const char* argv0) {
  KestorState& s = state();
  if (!s.homeOverride.empty()) {
    s.home = s.homeOverride;
    return true;
  }
  std::error_code ec;
  // On Linux this link leads to the running program however it was started; argv[0] is only the
  // fallback.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.empty()) {
    s.home = exe.parent_path().string();
    return true;
  }
  if (argv0 != nullptr && argv0[0] != '\0') {
    std::string name = argv0;
    // As in a shell, a name with a slash is a path from the current folder, and one without is
    // looked up in PATH.
    if (name.find('/') != std::string::npos) {
      fs::path p = fs::absolute(fs::path(name), ec);
      if (!ec && fs::exists(p, ec)) {
        s.home = folderOf(p.string());
        return true;
      }
    } else if (const char* path = std::getenv("PATH")) {
      std::string list = path;
      std::size_t start = 0;
      // With "/bin:/usr/bin" (13 characters) the passes cover 0 to 4 and 5 to 13; start then
      // becomes 14 and the loop ends. Empty entries are skipped by the end > start test.
      while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        fs::path candidate = fs::path(list.substr(start, end - start)) / name;
        if (end > start && fs::exists(candidate, ec)) {
          s.home = candidate.parent_path().string();
          return true;
        }
        start = end + 1;
      }
    }
  }
  return false;
}

// Opens "<name>" in a folder of its own made under the shared temporary folder dir
// (mkdtemp, mode 0700), so no other user can take or foresee the log's path.
std::FILE* openPrivateLog(const char* dir, const std::string& name, std::string& path) {
  std::string pattern = (fs::path(dir) / (name + ".XXXXXX")).string();
  std::vector<char> folder(pattern.begin(), pattern.end());
  folder.push_back('\0');
  if (::mkdtemp(folder.data()) == nullptr) return nullptr;
  const std::string file = (fs::path(folder.data()) / name).string();
  // O_EXCL makes the call fail if anything, even a link, already has the name, so the log is a new
  // file.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "w");
  if (f == nullptr) {
    // When fdopen fails the descriptor is still open and the file exists. The file must go before
    // rmdir, which removes only an empty folder.
    if (fd >= 0) {
      ::close(fd);
      ::unlink(file.c_str());
    }
    ::rmdir(folder.data());
    return nullptr;
  }
  path = file;
  return f;
}

// Tries the home folder's "log" subfolder, which is not created here, then the current folder,
// then private folders under TMP and TEMP, and last stderr. An earlier log at either of the first
// two paths is emptied. Whatever happens, s.log is not null afterwards.
void openLog() {
  KestorState& s = state();
  std::string name = s.program + ".log";
  for (const std::string& path : {(fs::path(s.home) / "log" / name).string(), name}) {
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
      s.log = f;
      s.logPath = path;
      return;
    }
  }
  for (const char* var : {"TMP", "TEMP"}) {
    const char* dir = std::getenv(var);
    if (dir == nullptr || dir[0] == '\0') continue;
    std::string path;
    if (std::FILE* f = openPrivateLog(dir, name, path)) {
      s.log = f;
      s.logPath = path;
      return;
    }
  }
  std::fprintf(stderr, "Could not open log file '%s'.\n", name.c_str());
  s.log = stderr;
  s.logPath.clear();
}

std::string userName() {
  // Goes by the effective user id, so USER counts only when the system has no name for it. An
  // empty result makes gfInitialize skip the user's own file.
  if (struct passwd* pw = getpwuid(geteuid())) {
    if (pw->pw_name != nullptr && pw->pw_name[0] != '\0') return pw->pw_name;
  }
  if (const char* user = std::getenv("USER")) return user;
  return std::string();
}

std::string trim(const std::string& text) {
  std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return std::string();
  std::size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

std::string keyOf(const std::string& key) {
  return key.size() > kKeyLength ? key.substr(0, kKeyLength) : key;
}

// Fills s.config from "key = value" lines. On false the list is empty, so the caller can try
// another file without a mix of the two. It reports through gfLog, so the log has to be open
// first.
bool readConfig(const std::string& path) {
  KestorState& s = state();
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return false;
  s.configPath = path;
  std::string line;
  int c = 0;
  auto takeLine = [&]() {
    std::string text = trim(line);
    line.clear();
    if (text.empty() || text[0] == '#') return;
    // The first "=" splits the line, so "a = b=c" gives key "a" and value "b=c". Lines without
    // one, or starting with it, are passed over.
    std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return;
    std::string key = keyOf(trim(text.substr(0, eq)));
    std::string value = trim(text.substr(eq + 1));
    if (key.empty()) return;
    if (value.size() > kValueLength) {
      gfLog("gfInitialize: value of '%s' in '%s' cut to %zu characters\n", key.c_str(),
            path.c_str(), kValueLength);
      value.resize(kValueLength);
    }
    // A repeated key overwrites the earlier value, so the last line wins and keys stay unique.
    for (auto& entry : s.config) {
      if (entry.first == key) {
        entry.second = value;
        return;
      }
    }
    s.config.emplace_back(key, value);
  };
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') {
      takeLine();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  // Takes a last line that has no newline; after a final newline the line is empty and is ignored.
  takeLine();
  bool failed = std::ferror(f) != 0;  // for instance a folder of that name
  std::fclose(f);
  if (failed) {
    s.config.clear();
    s.configPath.clear();
    gfLog("gfInitialize: could not read '%s'\n", path.c_str());
    return false;
  }
  gfLog("gfInitialize: user configuration '%s', %zu keys\n", path.c_str(), s.config.size());
  return true;
}

}  // namespace

// Clears what an earlier call left, then sets the locale, debug level, home folder, log and
// configuration in that order: the log path needs the home folder, and reading the configuration
// needs the log. Returns 0, or 1 after a recorded error.
int gfInitialize(const char* program, const char* version, int argc, char** argv) {
  KestorState& s = state();
  s.program = program != nullptr ? program : "";
  s.version = version != nullptr ? version : "";
  s.args.clear();
  for (int i = 0; i < argc && argv != nullptr; ++i) s.args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  s.error.clear();
  s.errorState = 0;
  s.config.clear();
  s.options.clear();
  s.configPath.clear();

  setNumericLocale();

  s.debugLevel = 0;
  s.echoToStderr = false;
  if (const char* debug = std::getenv("QZVDEBUG")) {
    s.debugLevel = std::atoi(debug);
    // Ten or more adds the echo to stderr: 12 means echo with level 2, while 7 means level 7
    // without it. Text that is no number gives 0.
    if (s.debugLevel >= 10) {
      s.echoToStderr = true;
      s.debugLevel -= 10;
    }
  }

  if (!findHome(argc > 0 && argv != nullptr ? argv[0] : nullptr)) {
    recordError("TORSANE_3D directory not found");
  }
  // A missing locale stops the start here too, with no log opened and no configuration read.
  if (s.errorState != 0) return s.errorState;

  openLog();
  gfLog("ZUREZAV start Log from '%s' - Debug Option=%d - %s\n", s.program.c_str(), s.debugLevel,
        dateTimeText().c_str());
  gfLog("version %s, home folder '%s'\n", s.version.c_str(), s.home.c_str());

  std::string user = userName();
  bool read = false;
  // The user's file replaces default.cfg as a whole; keys missing from it are not looked up there.
  if (!user.empty()) read = readConfig((fs::path(s.home) / (user + ".cfg")).string());
  if (!read) read = readConfig((fs::path(s.home) / "default.cfg").string());
  if (!read) gfLog("gfInitialize: no user configuration file in '%s'\n", s.home.c_str());

  // Comes after both reading attempts, so gfGetUserConfig already answers from the file that was
  // read.
  gfSelectUnitsFromConfig();
  return s.errorState;
}

// Looks for the listed options among the arguments that gfInitialize stored, so it has to run
// after it. Returns 1 for a null list and 0 otherwise, whether or not an option was found.
int gfSetOptions(const char* optionList) {
  KestorState& s = state();
  if (optionList == nullptr) return 1;
  // Split the list into names: blanks and commas separate them, and "+-" joins two.
  std::vector<std::string> names;
  std::string current;
  auto flush = [&]() {
    if (!current.empty()) names.push_back(current);
    current.clear();
  };
  // "-o+-v, -h" gives "-o+", "-v" and "-h": the "-" after a "+" starts a new name, and the "+"
  // stays with the name before it.
  for (const char* p = optionList; *p != '\0'; ++p) {
    char c = *p;
    if (c == ' ' || c == '\t' || c == ',') {
      flush();
    } else if (c == '-' && !current.empty() && current.back() == '+') {
      flush();
      current.push_back(c);
    } else {
      current.push_back(c);
    }
  }
  flush();

  for (const std::string& entry : names) {
    // A trailing "+" marks an option that takes the next argument as its value; it is not part of
    // the stored name.
    bool takesValue = entry.size() > 1 && entry.back() == '+';
    std::string name = takesValue ? entry.substr(0, entry.size() - 1) : entry;
    if (name.empty()) continue;
    // Starts at 1 to pass over the program's name. The first argument that begins with the
    // option's name is taken, and the break ends the search there.
    for (std::size_t i = 1; i < s.args.size(); ++i) {
      if (s.args[i].compare(0, name.size(), name) != 0) continue;
      std::string value;
      // With no argument left the value stays empty, but the option is still stored as given.
      if (takesValue && i + 1 < s.args.size()) value = s.args[i + 1];
      bool stored = false;
      for (auto& option : s.options) {
        if (option.first == name) {
          option.second = value;
          stored = true;
        }
      }
      if (!stored) s.options.emplace_back(name, value);
      gfLog("option %s = '%s'\n", name.c_str(), value.c_str());
      break;
    }
  }
  return 0;
}

// Null means the option was not given, an empty string that it came without a value. The name may
// carry its "+" or not. The pointer goes into the stored option, so it must not be kept past a
// later gfSetOptions or gfInitialize.
const char* gfGetOption(const char* name) {
  if (name == nullptr) return nullptr;
  std::string key = name;
  if (!key.empty() && key.back() == '+') key.pop_back();
  for (const auto& option : state().options) {
    if (option.first == key) return option.second.c_str();
  }
  return nullptr;
}

const char* gfGetUserConfig(const char* key) {
  if (key == nullptr) return nullptr;
  std::string wanted = keyOf(key);
  for (const auto& entry : state().config) {
    if (entry.first == wanted) return entry.second.c_str();
  }
  return nullptr;
}

std::FILE* gfOpenFile(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  std::FILE* f = std::fopen(path, mode);
  gfLog("gfOpenFile('%s', '%s') %s\n", path, mode, f != nullptr ? "opened" : "failed");
  return f;
}

// Tests by opening for reading, so a file the user may not read counts as absent.
int gfFileExists(const char* path) {
  std::FILE* f = gfOpenFile(path, "r");
  if (f == nullptr) return 0;
  // A folder opens for reading on Linux but is no file.
  struct stat info {};
  bool folder = fstat(fileno(f), &info) == 0 && S_ISDIR(info.st_mode);
  std::fclose(f);
  return folder ? 0 : 1;
}

// Does nothing without a log, so it can be called at any time.
void gfLog(const char* format, ...) {
  KestorState& s = state();
  if (s.log == nullptr) return;
  va_list args;
  va_start(args, format);
  if (s.echoToStderr && s.log != stderr) {
    va_list copy;
    // vfprintf uses up the argument list, so the echo works on a copy and leaves the original for
    // the log.
    va_copy(copy, args);
    std::vfprintf(stderr, format, copy);
    va_end(copy);
  }
  std::vfprintf(s.log, format, args);
  va_end(args);
  // Flushed on each call, so the lines written so far survive a crash.
  std::fflush(s.log);
}

// Closes the log and returns the code without ending the program. A second call finds the log null
// and skips that part.
int gfEpilogCore(int code, const char* text) {
  KestorState& s = state();
  if (s.log != nullptr) {
    gfLog("exit code %d\n", code);
    gfLog("ZUREZAV end of Log from '%s' - Debug Option=%d - %s\n", s.program.c_str(), s.debugLevel,
          dateTimeText().c_str());
    if (s.log != stderr) std::fclose(s.log);
    s.log = nullptr;
  }
  // Code 0 or below stays silent unless a debug level is set.
  if (s.debugLevel > 0 || code > 0) {
    if (text != nullptr && text[0] != '\0') {
      std::fprintf(stderr, "%d, '%s'.\n", code, text);
    } else {
      std::fprintf(stderr, "%d, 'exit'.\n", code);
    }
  }
  std::fflush(stdout);
  std::fflush(stderr);
  return code;
}

void gfEpilog(int code, const char* text) {
  std::exit(gfEpilogCore(code, text));
}

int gfDebugLevel() { return state().debugLevel; }
const std::string& gfHomeFolder() { return state().home; }
const std::string& gfLogPath() { return state().logPath; }
const std::string& gfUserConfigPath() { return state().configPath; }
const char* gfErrorText() { return state().error.c_str(); }

void gfResetForTesting(const char* homeOverride) {
  KestorState& s = state();
  // Closed before the state is replaced, since the assignment would lose the handle.
  if (s.log != nullptr && s.log != stderr) std::fclose(s.log);
  s = KestorState();
  // Has to follow the assignment, which would wipe it; findHome then takes this folder before
  // looking anywhere else.
  if (homeOverride != nullptr) s.homeOverride = homeOverride;
  for (int row = 1; row <= GF_UNITS_ROWS; ++row) gfSelectUnit(row, nullptr);
}
