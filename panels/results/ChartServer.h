// The chart control's server as the result windows reach it: the library of
// the given program folder, registered in a private store of this process.
#pragma once

#include <filesystem>

namespace com {
class InprocServerLoader;
}

com::InprocServerLoader& ResultChartLoader(const std::filesystem::path& programFolder);
