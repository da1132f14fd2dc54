/*
 * Turns a machine name and process id into the two text lines of a mark, reads such lines back,
 * and tells whether the process they name still runs. Writing escapes the name, so a blank or line
 * break in it cannot split a line, and reading undoes the escapes. The readers fill their output
 * only on success, so a failed read leaves the caller's value as it was. The process test does not
 * look at the host: its answer is about the local process table, whatever machine the mark names.
 */
#include "RunOwner.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>

namespace {

// The bytes a "host" line carries as "\xHH": those that would not read back
// as they stand, or would show as something else.
bool Escaped(unsigned char c) { return c <= ' ' || c == 0x7f || c == '\\'; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

RunOwner RunOwner::Current() { return RunOwner{ThisHostName(), static_cast<long>(::getpid())}; }

std::string RunOwner::Lines() const { return "host " + HostText() + "\npid " + std::to_string(pid) + "\n"; }

// Each escaped byte becomes four characters, its high half first: "a b" is written as "a\x20b",
// and a lone backslash as "\x5c".
std::string RunOwner::WrittenHostName(const std::string& name)
{
    static const char* const kHex = "0123456789abcdef";
    std::string written;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (Escaped(byte)) {
            written += "\\x";
            written += kHex[byte >> 4];
            written += kHex[byte & 0xf];
        } else {
            written += c;
        }
    }
    return written;
}

bool RunOwner::ReadHostLine(const std::string& line, std::string& name)
{
    if (line.rfind("host ", 0) != 0 || line.size() == 5) return false;
    // A backslash without two hex digits behind it stands for itself, as the
    // names of the marks written before the escapes (which had no blank or
    // control character) read.
    std::string read;
    for (std::size_t i = 5; i < line.size(); ++i) {
        // In "host a\x20b" the backslash is at 6; digits 2 and 0 give 2 * 16 + 0 = 32, a blank,
        // and i moves to 9 so that the loop goes on with "b".
        if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x' && HexDigit(line[i + 2]) >= 0 &&
            HexDigit(line[i + 3]) >= 0) {
            read += static_cast<char>(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3]));
            i += 3;
        } else {
            read += line[i];
        }
    }
    name = read;
    return true;
}

bool RunOwner::ReadPidLine(const std::string& line, long& pid)
{
    if (line.rfind("pid ", 0) != 0) return false;
    const std::string digits = line.substr(4);
    // Nine digits at most keep the number within a 32-bit long, so std::stol cannot throw; the
    // digit test also refuses signs and blanks.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    const long read = std::stol(digits);
    if (read <= 0) return false;
    pid = read;
    return true;
}

bool RunOwner::Parse(const std::string& hostLine, const std::string& pidLine, RunOwner& owner)
{
    // Reads into a local owner, so a good host line followed by a bad pid line changes nothing for
    // the caller.
    RunOwner read;
    if (!hostLine.empty() && !ReadHostLine(hostLine, read.host)) return false;
    if (!ReadPidLine(pidLine, read.pid)) return false;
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
    // To kill(), 0 and negative ids mean process groups, not one process.
    if (pid <= 0) return false;
    // Signal 0 sends nothing and only tests for the process. EPERM means that it exists but
    // belongs to a user this one may not signal.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string ThisHostName()
{
    char name[256] = {};
    // The buffer starts zeroed and its last byte is held back, so the name ends in a null even if
    // the system cuts it.
    if (::gethostname(name, sizeof name - 1) != 0) return std::string();
    return std::string(name);
}

std::string ThisBootId()
{
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    if (!std::getline(in, id)) return std::string();
    const bool fit = !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isxdigit(c) || c == '-';
    });
    return fit ? id : std::string();
}
