// A stand-in child for the run tests: does what its arguments say, in order, and
// flushes after every piece of output.
//   line TEXT | raw TEXT (no line end) | err TEXT (standard error, with line end)
//   sleep MS | exit N | abort | ignoreterm | pwd
//   args (prints every later argument on a line of its own, then ends)
//   repeat N MS TEXT (TEXT with a line end, N times, MS apart)
//   file PATH (prints the file's bytes as they stand)
//   argv (prints the program's own arguments, one a line) | mark NAME (makes the
//   empty file NAME in the current folder)
// The environment variable STUB_SCRIPT holds more commands, separated by "|", that
// run before the arguments (for runs whose command line the caller builds).
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void Pause(long ms) { ::usleep(static_cast<useconds_t>(ms) * 1000); }

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> words;
    if (const char* script = std::getenv("STUB_SCRIPT")) {
        std::string s = script;
        for (std::size_t at = 0; at <= s.size();) {
            std::size_t end = s.find('|', at);
            if (end == std::string::npos)
                end = s.size();
            words.push_back(s.substr(at, end - at));
            at = end + 1;
        }
    }
    words.insert(words.end(), argv + 1, argv + argc);
    const int n = static_cast<int>(words.size());
    for (int i = 0; i < n; ++i) {
        const std::string a = words[i];
        auto next = [&] { return i + 1 < n ? words[++i].c_str() : ""; };
        if (a == "line")
            std::printf("%s\n", next());
        else if (a == "raw")
            std::fputs(next(), stdout);
        else if (a == "err")
            std::fprintf(stderr, "%s\n", next());
        else if (a == "sleep")
            Pause(std::atol(next()));
        else if (a == "exit")
            return std::atoi(next());
        else if (a == "abort")
            std::abort();
        else if (a == "ignoreterm")
            std::signal(SIGTERM, SIG_IGN);
        else if (a == "pwd")
            std::printf("%s\n", std::filesystem::current_path().c_str());
        else if (a == "args") {
            while (++i < n)
                std::printf("%s\n", words[i].c_str());
        } else if (a == "argv") {
            for (int k = 1; k < argc; ++k)
                std::printf("%s\n", argv[k]);
        } else if (a == "mark") {
            if (std::FILE* f = std::fopen(next(), "wb"))
                std::fclose(f);
        } else if (a == "repeat") {
            const long count = std::atol(next());
            const long ms = std::atol(next());
            const std::string text = next();
            for (long k = 0; k < count; ++k) {
                std::printf("%s\n", text.c_str());
                std::fflush(stdout);
                Pause(ms);
            }
        } else if (a == "file") {
            if (std::FILE* f = std::fopen(next(), "rb")) {
                for (int c; (c = std::fgetc(f)) != EOF;)
                    std::putchar(c);
                std::fclose(f);
            }
        }
        std::fflush(stdout);
        std::fflush(stderr);
    }
    return 0;
}
