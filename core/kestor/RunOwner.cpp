#include "RunOwner.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

RunOwner RunOwner::Current() { return RunOwner{ThisHostName(), static_cast<long>(::getpid())}; }

std::string RunOwner::Lines() const { return "host " + host + "\npid " + std::to_string(pid) + "\n"; }

bool RunOwner::Parse(const std::string& hostLine, const std::string& pidLine, RunOwner& owner)
{
    RunOwner read;
    if (!hostLine.empty()) {
        if (hostLine.rfind("host ", 0) != 0 || hostLine.size() == 5) return false;
        read.host = hostLine.substr(5);
    }
    if (pidLine.rfind("pid ", 0) != 0) return false;
    const std::string digits = pidLine.substr(4);
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    read.pid = std::stol(digits);
    if (read.pid <= 0) return false;
    owner = read;
    return true;
}

bool RunOwner::OnThisHost() const
{
    if (host.empty()) return false;
    const std::string here = ThisHostName();
    return !here.empty() && here == host;
}

bool RunOwner::ProcessRuns() const
{
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string ThisHostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return std::string();
    const std::string host(name);
    const bool fit = !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return c > ' ' && c != 0x7f;
    });
    return fit ? host : std::string();
}
