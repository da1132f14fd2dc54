#include "ChartServer.h"

#include "InprocServerLoader.h"
#include "MemoryKeyValueStore.h"

#include <map>

com::InprocServerLoader& ResultChartLoader(const std::filesystem::path& programFolder)
{
    // Never destroyed: a chart made through one may outlive any static here.
    static auto* loaders = new std::map<std::filesystem::path, com::InprocServerLoader*>;
    com::InprocServerLoader*& loader = (*loaders)[programFolder];
    if (!loader)
        loader = new com::InprocServerLoader(*new com::MemoryKeyValueStore, programFolder);
    return *loader;
}
