#include "BinderRunner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

std::string DirectBinderRunner::ProgramPath(const std::string& name) const { return (fs::path(m_folder) / name).string(); }

int DirectBinderRunner::Run(const std::vector<std::string>& argv, const std::string& folder, std::string* output)
{
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipeFd[2];
    if (pipe2(pipeFd, O_CLOEXEC) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeFd[0]), close(pipeFd[1]);
        return -1;
    }
    if (child == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        dup2(pipeFd[1], STDOUT_FILENO);
        dup2(pipeFd[1], STDERR_FILENO);
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeFd[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipeFd[0], buffer, sizeof buffer);
        if (n > 0) {
            if (output != nullptr) output->append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    close(pipeFd[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
bool IsFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string Number(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}
}  // namespace

int RunMesher(BinderRunServices& services, const std::string& geometryFile, double minimum, double maximum,
              const std::string& mesherProgram)
{
    if (!IsFile(geometryFile)) return 1;
    if (!IsFile(mesherProgram)) return 2;
    std::vector<std::string> argv;
    if (minimum != maximum)
        argv = {mesherProgram, "-q", "-l", geometryFile, "-v", Number(minimum) + "," + Number(maximum) + ",0.05"};
    else
        argv = {mesherProgram, "-l", geometryFile, "-u", Number(minimum)};
    const std::string folder = fs::path(geometryFile).parent_path().string();
    switch (services.Run(argv, folder, nullptr)) {
    case 0: return 0;
    case 1: return 3;
    case 13: return 6;
    default: return 5;
    }
}

int RunSolverProgram(BinderRunServices& services, const std::string& deck, const std::string& scratchFolder,
                     const std::string& solverProgram)
{
    if (!IsFile(deck)) return 1;
    if (!IsFile(solverProgram)) return 2;
    const std::vector<std::string> argv = {solverProgram, "-pzvi", deck, "-sd", scratchFolder};
    std::string output;
    const int code = services.Run(argv, fs::path(deck).parent_path().string(), &output);
    if (output.find("Solving Error") != std::string::npos) return 7;
    switch (code) {
    case 0: return 0;
    case 100: return 8;
    case 1: return 3;
    case 13: return 6;
    default: return 5;
    }
}
