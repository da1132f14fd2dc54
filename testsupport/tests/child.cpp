// The test support library's test program: does what its arguments say, in order.
//   exit N | abort | out TEXT | err TEXT | big N (N bytes to each stream)
//   cat (standard input to output) | env NAME | pwd | sleep S
//   grandchild S (a child that sleeps S seconds; prints its pid) | write FILE N
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "exit") return std::atoi(argv[++i]);
    if (a == "abort") std::abort();
    if (a == "out") std::fputs(argv[++i], stdout);
    if (a == "err") std::fputs(argv[++i], stderr);
    if (a == "big") {
      const long n = std::atol(argv[++i]);
      std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
      for (long k = 0; k < n; ++k) std::fputc('o', stdout), std::fputc('e', stderr);
    }
    if (a == "cat")
      for (int c; (c = std::getchar()) != EOF;) std::putchar(c);
    if (a == "env") {
      const char* v = std::getenv(argv[++i]);
      std::fputs(v != nullptr ? v : "(unset)", stdout);
    }
    if (a == "pwd") std::fputs(std::filesystem::current_path().c_str(), stdout);
    if (a == "sleep") ::sleep(static_cast<unsigned>(std::atoi(argv[++i])));
    if (a == "grandchild") {
      const unsigned s = static_cast<unsigned>(std::atoi(argv[++i]));
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::sleep(s);
        ::_exit(0);
      }
      std::printf("%d\n", static_cast<int>(pid));
      std::fflush(stdout);
    }
    if (a == "write") {
      std::FILE* f = std::fopen(argv[i + 1], "wb");
      const long n = std::atol(argv[i + 2]);
      i += 2;
      long k = 0;
      for (; f != nullptr && k < n && std::fputc('x', f) != EOF; ++k) {
      }
      const bool ok = f != nullptr && std::fflush(f) == 0 && std::fclose(f) == 0 && k == n;
      if (!ok) {
        std::fprintf(stderr, "write failed: %s\n", std::strerror(errno));
        return 1;
      }
    }
  }
  return 0;
}
