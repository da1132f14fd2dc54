#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace parvis {

// Runs a program from an argument vector (no shell), its output discarded, and
// waits for its end so that the file it writes is complete; a program still
// running at the time limit is stopped. False with the reason when it could not
// be started, was stopped or ended with a nonzero status.
bool RunTranslator(const std::vector<std::string>& argv, std::string& problem,
                   std::chrono::seconds limit = std::chrono::seconds(600));

}  // namespace parvis
