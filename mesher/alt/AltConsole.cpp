/*
 * Assembles text into whole lines and passes them, without the newline, to a replaceable sink, or
 * to stdout when none is set. altPuts and altPrintf go through altFputs, which keeps an unfinished
 * tail in g_pending until a newline or a flush ends it. Sink and tail are shared globals without
 * locking.
 */
#include "alt/AltConsole.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace pellum::alt {

namespace {

ConsoleSink g_sink;
std::string g_pending;  // a line begun but not ended

void emit(std::string_view line) {
  if (g_sink) {
    g_sink(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

ConsoleSink setConsoleSink(ConsoleSink sink) {
  // Flushing first sends a line already begun to the old sink, not the new one.
  altFlushConsole();
  ConsoleSink old = std::move(g_sink);
  g_sink = std::move(sink);
  return old;
}

ConsoleBinding::ConsoleBinding(ConsoleSink sink) : old_(setConsoleSink(std::move(sink))) {}

ConsoleBinding::~ConsoleBinding() { setConsoleSink(std::move(old_)); }

void altFputs(std::string_view text) {
  for (std::size_t feed = text.find('\n'); feed != std::string_view::npos; feed = text.find('\n')) {
    if (g_pending.empty()) {
      emit(text.substr(0, feed));
    } else {
      g_pending.append(text.substr(0, feed));
      // The buffer is emptied before emit, so a sink that itself prints does not see this line
      // again.
      const std::string line = std::move(g_pending);
      g_pending.clear();
      emit(line);
    }
    text.remove_prefix(feed + 1);
  }
  g_pending.append(text);
}

void altPuts(std::string_view text) {
  altFputs(text);
  altFputs("\n");
}

void altPrintf(const char* format, ...) {
  char small[256];
  std::va_list args;
  va_start(args, format);
  // The first vsnprintf uses up args, so a second formatting pass needs its own copy.
  std::va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return;
  }
  if (static_cast<std::size_t>(n) < sizeof small) {
    va_end(again);
    altFputs(std::string_view(small, static_cast<std::size_t>(n)));
    return;
  }
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, again);
  va_end(again);
  altFputs(std::string_view(big.data(), static_cast<std::size_t>(n)));
}

void altFlushConsole() {
  if (g_pending.empty()) return;
  const std::string line = std::move(g_pending);
  g_pending.clear();
  emit(line);
}

}  // namespace pellum::alt
