// The document's child runs with the progress monitor: what the desktop program
// and the headless driver install as the document's runner.
#pragma once

#include "ChildRunner.h"

class MonitoredChildRunner : public ChildRunner {
public:
    Result RunChild(const std::vector<std::string>& argv, Kind kind, const std::filesystem::path& workDir = {}) override;
};
