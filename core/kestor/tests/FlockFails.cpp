// A file system that keeps no locks, for the tests: preloaded into a program
// (LD_PRELOAD), flock fails there as it does on such a file system, with
// ENOLCK, or with EOPNOTSUPP where FLOCK_FAILS_WITH says "EOPNOTSUPP".
#include <sys/file.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" int flock(int, int)
{
    const char* with = std::getenv("FLOCK_FAILS_WITH");
    errno = with && std::strcmp(with, "EOPNOTSUPP") == 0 ? EOPNOTSUPP : ENOLCK;
    return -1;
}
