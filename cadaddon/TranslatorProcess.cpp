/*
 * Starts a child process with its standard streams on /dev/null, then polls it until it ends or
 * the time limit passes. Success means a normal exit with status 0; every other way out fills in
 * the reason.
 */
#include "TranslatorProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace parvis {

bool RunTranslator(const std::vector<std::string>& argv, std::string& problem, std::chrono::seconds limit)
{
    if (argv.empty()) {
        problem = "no program";
        return false;
    }
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which must stay unchanged until the spawn; the
    // cast only fits the C signature.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The program is taken as a path, with no PATH search. The error number is the return value,
    // not errno.
    const int err = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (err != 0) {
        problem = argv[0] + " could not be started: " + std::strerror(err);
        return false;
    }

    // A steady clock keeps the limit unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        // WNOHANG gives 0 while the child runs; an interrupted call is simply tried again after
        // the pause.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) {
            problem = argv[0] + ": " + std::strerror(errno);
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child, which would otherwise remain as a zombie.
            waitpid(pid, &status, 0);
            problem = argv[0] + " was stopped after " + std::to_string(limit.count()) + " s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    problem = argv[0] + (WIFEXITED(status) ? " ended with status " + std::to_string(WEXITSTATUS(status))
                                           : " ended by signal " + std::to_string(WTERMSIG(status)));
    return false;
}

}  // namespace parvis
