/*
 * Opens and closes the files of a run, derives their names from the deck path, and writes the
 * messages about failures, time and progress. The summary is opened first because later failures
 * are reported in it, with a pointer to it on the console. The open and close functions hand their
 * result back in merror, where 0 means success. Progress lines take the time since s.start and go
 * to the status file, and outside convergence mode to the console as well.
 */
#include "base/RunFiles.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

#include "base/DeckRecords.h"

namespace kolvex {

// Replaces the last three characters and keeps the dot: "job.zvi" with "sum" gives "job.sum". A
// path under three characters gives the ending alone.
std::string replace_ending(const std::string& deckPath, const char* ending) {
  std::string path = trimRight(deckPath);
  if (path.size() < 3) return ending;
  return path.substr(0, path.size() - 3) + ending;
}

std::string summary_path(const std::string& deckPath) { return replace_ending(deckPath, "sum"); }

// Drops four characters, the dot included, so "job.zvi" gives "job"; a shorter path gives an empty
// stem.
std::string deck_stem(const std::string& deckPath) {
  std::string path = trimRight(deckPath);
  return path.size() >= 4 ? path.substr(0, path.size() - 4) : std::string();
}

namespace {

// An existing file without any write permission is read-only, also for a
// user who could write it anyway.
bool isReadOnly(const std::string& path) {
  struct stat info {};
  // A missing file is not read-only, so the run can go on to create it.
  if (stat(path.c_str(), &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) return false;
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

}  // namespace

void open_failure(Solver& s, const std::string& what, const std::string& why) {
  s.con.empty();
  s.con.free("Error: " + what + " " + why);
  s.con.empty();
  // Without a summary file the usual hint to look there would mislead, so the console gets its own
  // closing message.
  if (!s.sum.isOpen()) {
    s.con.free("Kolvex was stopped: there is no summary file");
    return;
  }
  s.sum.empty();
  s.sum.free("Error: " + what);
  s.sum.free(why);
  s.sum.empty();
  stop_console(s);
}

// Stops at the first failure, leaving the files opened so far open. The deck is opened before the
// result file is created, so a wrong deck path ends the run before the result file is touched.
void open_run_files(Solver& s, int& merror) {
  merror = 0;
  int status = s.sum.create(summary_path(s.deckPath));
  if (status != 0) {
    merror = status;
    open_failure(s, "the summary file cannot be written:", s.sum.error());
    return;
  }
  status = s.jad.create(replace_ending(s.deckPath, "jad"));
  if (status != 0) {
    merror = status;
    open_failure(s, "the status file cannot be written:", s.jad.error());
    return;
  }
  status = s.deck.open(trimRight(s.deckPath));
  if (status != 0) {
    merror = status;
    open_failure(s, "the deck cannot be read:", full_path(trimRight(s.deckPath)) + ": " + std::strerror(status));
    return;
  }
  std::string result = trimRight(s.resultPath);
  // Tested before create, so that a write-protected result gets its own code and advice instead of
  // a general open error.
  if (isReadOnly(result)) {
    merror = kErrReadOnlyResult;
    s.sum.empty();
    s.sum.free("Error: output file already exists as READ-ONLY.");
    s.sum.free("Please rename the file or change file properties.");
    s.sum.free("TORSANE3D was stopped.");
    s.sum.empty();
    return;
  }
  status = s.res.create(result);
  if (status != 0) {
    merror = status;
    open_failure(s, "the result file cannot be written:", s.res.error());
    return;
  }
  status = s.dbg.create(replace_ending(s.deckPath, "dbg"));
  if (status != 0) {
    merror = status;
    open_failure(s, "the debug file cannot be written:", s.dbg.error());
    return;
  }
}

// For "job.zvi" these are "job-binder.zvi" and "job-binder.zvo". Both are inputs that must already
// exist, hence open and not create.
void open_binder_files(Solver& s, int& merror, const std::string& deckPath) {
  merror = 0;
  std::string stem = deck_stem(deckPath);
  std::string binderDeck = stem + "-binder.zvi";
  if (s.bdeck.open(binderDeck) != 0) {
    s.sum.free("Error: Failed to open -binder.zvi file");
    s.sum.free("     Make sure the file  " + binderDeck + "  exists");
    merror = 30;
    return;
  }
  std::string binderResult = stem + "-binder.zvo";
  if (s.bres.open(binderResult) != 0) {
    s.sum.free("Error: Failed to open -binder.zvo file");
    s.sum.free("     Make sure the file  " + binderResult + "  exists");
    merror = 31;
    return;
  }
}

void close_run_files(Solver& s, int& merror) {
  s.deck.close();
  // The loop goes on after a failed close, so each listed file gets its close call. The summary is
  // not in the list, since write_failure still writes to it.
  for (RunFile* file : {&s.res, &s.step[1], &s.step[2], &s.step[3], &s.step[4], &s.dbg}) {
    if (!file->close()) write_failure(s, *file, merror);
  }
}

void write_failure(Solver& s, const RunFile& file, int& merror) {
  report_failure(s, {"Error: a file could not be written", file.error()}, " merror =", kErrWriteFile);
  // The first error of the run stays in merror; a failed write does not hide it.
  if (merror == 0) merror = kErrWriteFile;
}

// The status file gets level, code and text, the console only the text.
void status_line(Solver& s, int level, int code, const std::string& text, bool consoleCopy) {
  s.jad.line(std::to_string(level) + " " + fmtI(code, 4) + " " + text);
  if (consoleCopy) s.con.free(text);
}

void stop_console(Solver& s) { s.con.free("Kolvex was stopped: Please check the summary file"); }

// Does not set merror; that is left to the caller.
void report_failure(Solver& s, std::initializer_list<std::string> lines, const char* codeLabel, int code) {
  s.sum.empty();
  for (const std::string& line : lines) s.sum.free(line);
  s.sum.free(codeLabel + freeI(code));
  s.sum.empty();
  stop_console(s);
}

DateTime now_datetime() {
  struct timeval tv {};
  gettimeofday(&tv, nullptr);
  std::time_t t = tv.tv_sec;
  std::tm local{};
  localtime_r(&t, &local);
  DateTime d;
  // struct tm counts years from 1900 and months from 0. The zone is kept in minutes east of UTC,
  // so UTC+1 gives 60.
  d.year = local.tm_year + 1900;
  d.month = local.tm_mon + 1;
  d.day = local.tm_mday;
  d.zone = static_cast<int>(local.tm_gmtoff / 60);
  d.hour = local.tm_hour;
  d.minute = local.tm_min;
  d.second = local.tm_sec;
  d.millisecond = static_cast<int>(tv.tv_usec / 1000);
  return d;
}

std::string date_line(const DateTime& t) {
  return fmtX(1) + "Kolv_3D was run on:... " + fmtI(t.day, 2) + " - " + fmtI(t.month, 2) + " - " + fmtI(t.year, 4);
}

std::string clock_line(const char* label, const DateTime& t) {
  return fmtX(1) + label + wideI(t.hour, 2) + " H" + fmtI(t.minute, 3) + " Min" + fmtI(t.second, 3) + " Sec";
}

// Overwrites the clock fields of current with the elapsed hours, minutes and seconds, so a caller
// needing the time of day must copy it first.
void elapsed_time(const DateTime& start, DateTime& current, int& seconds) {
  double t0 = start.hour * 3600.0 + start.minute * 60.0 + start.second + start.millisecond / 1000.0;
  double t1 = current.hour * 3600.0 + current.minute * 60.0 + current.second + current.millisecond / 1000.0;
  // A smaller time of day means midnight has passed: from 23:59:50 to 00:00:10 is 86410 - 86390 =
  // 20 seconds.
  if (t1 < t0) t1 += 86400.0;
  double diff = t1 - t0;
  seconds = static_cast<int>(diff);
  current.hour = static_cast<int>(diff / 3600.0);
  current.minute = static_cast<int>((diff - current.hour * 3600.0) / 60.0);
  current.second = static_cast<int>(diff - current.hour * 3600.0 - current.minute * 60.0);
}

// Outside convergence mode one part grows with the counter and another jumps with each step.
// Counter 200 of 1000 in step 1 of 2 gives 40 * 0.2 / 2 = 4 plus 60 * 1 / 5 = 12, so 16. A total
// or step count of zero or less is taken as 1 to avoid dividing by zero.
int progress_percent(int counter, int total, int step, int steps, bool convergenceMode) {
  double i = counter, n = total > 0 ? total : 1, r = step, st = steps > 0 ? steps : 1;
  if (convergenceMode) return static_cast<int>(80.0 * i / n);
  return static_cast<int>(40.0 * (r - 1.0 + i / n) / st + 60.0 * (2.0 * r - 1.0) / (2.0 * st + 1.0));
}

void report_progress(Solver& s, int counter, int total, int step, int steps) {
  // Only every 200th count, and count 0, writes a line, which keeps the clock calls and output
  // small.
  if (counter % 200 != 0) return;
  DateTime current = now_datetime();
  int seconds = 0;
  elapsed_time(s.start, current, seconds);
  bool convergence = s.ctl[13] != 0;
  int percent = progress_percent(counter, total, step, steps, convergence);
  std::string text = "The current computation time is " + wideI(seconds, 4) + " seconds - " + fmtI(percent, 2) +
                     "% complete";
  status_line(s, 0, 1811, text, !convergence);
}

}  // namespace kolvex
