// The alternative pipeline's console lines: every message its routines print goes
// through one sink, line by line (the line feed taken off).  With no sink bound the
// lines go to standard output as they stand; the alternative driver binds the sink to
// the mesher's console for its run.
#pragma once

#include <functional>
#include <string_view>

namespace pellum::alt {

using ConsoleSink = std::function<void(std::string_view line)>;

// Installs the sink (an empty one restores standard output) and gives back the old one.
// A line begun but not ended goes to the old sink first.
ConsoleSink setConsoleSink(ConsoleSink sink);

// Binds a sink for the lifetime of the object and restores the one before.
class ConsoleBinding {
public:
    explicit ConsoleBinding(ConsoleSink sink);
    ~ConsoleBinding();
    ConsoleBinding(const ConsoleBinding&) = delete;
    ConsoleBinding& operator=(const ConsoleBinding&) = delete;

private:
    ConsoleSink old_;
};

// The text as it stands (fputs): every line it ends goes to the sink.
void altFputs(std::string_view text);
// The text and a line feed (puts).
void altPuts(std::string_view text);
// Formatted text (printf).
[[gnu::format(printf, 1, 2)]] void altPrintf(const char* format, ...);
// A line begun but not ended goes to the sink now.
void altFlushConsole();

}  // namespace pellum::alt
