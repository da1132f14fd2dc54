// A stand-in child for the run tests: does what its arguments say, in order, and
// flushes after every piece of output.
//   line TEXT | raw TEXT (no line end) | err TEXT (standard error, with line end)
//   sleep MS | exit N | abort | ignoreterm | pwd
//   args (prints every later argument on a line of its own, then ends)
//   repeat N MS TEXT (TEXT with a line end, N times, MS apart)
//   file PATH (prints the file's bytes as they stand)
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void Pause(long ms) { ::usleep(static_cast<useconds_t>(ms) * 1000); }

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? argv[++i] : ""; };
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
            while (++i < argc)
                std::printf("%s\n", argv[i]);
        } else if (a == "repeat") {
            const long n = std::atol(next());
            const long ms = std::atol(next());
            const std::string text = next();
            for (long k = 0; k < n; ++k) {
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
