// The runner: starts a child from an argument vector with its standard output and
// error on one pipe, cuts the output into lines, turns each into a per cent with a
// line parser and posts the three process messages to a target; the user interface
// keeps running between chunks. No cancel: the run ends when the child ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class ProcessMessageTarget;

// One line (without its line end) and the run's context value to a per cent.
using LineParser = std::function<int(const char* line, const int* context)>;

// arguments[0] is the program. The context value is copied at the start and sent
// with every message. workDir: the child's current folder (empty: the program's).
// Returns 1 when the child was started, its output read to the end and its exit
// code obtained (in exitCode; a child ended by a signal gives 256 + signal), else 0
// with no message posted when the start failed. Sets the parsers' maximum and the
// exit code to 0 first.
int RunChildProcess(const std::vector<std::string>& arguments, const int* context,
                    ProcessMessageTarget* target, const LineParser& parser, std::uint32_t* exitCode,
                    const std::filesystem::path& workDir = {});
