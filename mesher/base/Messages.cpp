/*
 * Formats the mesher's text lines and writes them out. Progress lines and lines of fixed length
 * all pass through the two-argument MSGOUT, which keeps a short history in the Mesher, counts the
 * line, then writes to the console and message file. conLine goes straight to the console,
 * whatever the echo flag, and leaves history and count alone.
 */
#include "base/Messages.h"

#include <cstdio>

#include "EditFormat.h"
#include "base/MesherState.h"

namespace pellum {

void MSGOUT(Mesher& m, std::string_view text) {
  // The oldest line goes before the new one is added, so the history does not grow past
  // kRecentMessages.
  if (m.recentMessages.size() >= Mesher::kRecentMessages) m.recentMessages.erase(m.recentMessages.begin());
  m.recentMessages.emplace_back(text);
  ++m.messagesWritten;
  if (m.nod.ECHO == 1 && m.con) {
    std::fwrite(text.data(), 1, text.size(), m.con);
    std::fputc('\n', m.con);
    std::fflush(m.con);
  }
  if (m.msgFile) {
    std::fwrite(text.data(), 1, text.size(), m.msgFile);
    std::fputc('\n', m.msgFile);
    std::fflush(m.msgFile);
  }
}

void MSGOUT(Mesher& m, std::string_view text, int len) {
  // Returning here keeps a negative length from turning into a huge size_t below; an empty line is
  // still written and counted.
  if (len <= 0) {
    MSGOUT(m, std::string_view());
    return;
  }
  std::string line(text.substr(0, static_cast<std::size_t>(len)));
  line.resize(static_cast<std::size_t>(len), ' ');
  MSGOUT(m, line);
}

int MSGHOOK() { return 0; }

void WORK_PROGRESS(Mesher& m, int total, int done, int& next, int kind) {
  if (kind < 1 || kind > 3) return;
  int step;
  if (kind == 3) {
    step = 1;
  } else if (total < 100) {
    step = 20;
  } else if (total < 500) {
    step = 10;
  } else if (total < 1000) {
    step = 5;
  } else {
    step = 2;
  }
  // A total of 0 has no ratio: the line shows 0.
  int p = 0;
  if (total != 0) {
    // volatile makes each step round to a float, so extra precision cannot change the truncated
    // percentage.
    volatile float ratio = static_cast<float>(done) / static_cast<float>(total);
    volatile float pct = ratio * 100.0f;
    p = static_cast<int>(pct);
  }
  if (p < 0) p = 0;
  if (p > 100) p = 100;
  int k = p / step;
  int v = k * step;
  // With 50 of 200 done, step is 10 and k is 2, so 20 is printed if next is at most 2.
  if (k >= next) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%6d", v);
    MSGOUT(m, std::string(buf) + " % WORK COMPLETE ", 60);
    next = next + 1;
  }
}

void conLine(Mesher& m, std::string_view text) {
  if (!m.con) return;
  std::fwrite(text.data(), 1, text.size(), m.con);
  std::fputc('\n', m.con);
  std::fflush(m.con);
}

std::string ldInt(long v) { return kestor::fmtI(v, 12); }

std::string ldReal(float v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, " %.7g", static_cast<double>(v));
  return buf;
}

std::string padTo(std::string s, std::size_t len) {
  // Longer text is returned uncut, unlike in MSGOUT with a length.
  if (s.size() < len) s.resize(len, ' ');
  return s;
}

}  // namespace pellum
