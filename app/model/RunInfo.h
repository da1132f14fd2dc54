#pragma once

#include <cstdint>
#include <string>

// The run-info record of the part model: the deck the next run reads, the
// first deck of the session, and the start and end tick counts (milliseconds
// of a steady clock) of the last run.
struct RunInfo {
    std::string currentName;
    std::string firstName;
    std::int64_t startTicks = 0;
    std::int64_t endTicks = 0;
};

// Milliseconds of the steady clock.
std::int64_t CurrentTicks();
