#include "ChartServer.h"

#include "InprocServerLoader.h"
#include "MemoryKeyValueStore.h"

com::InprocServerLoader& ResultChartLoader()
{
    // Never destroyed: a chart made through it may outlive any static here.
    static com::MemoryKeyValueStore* store = new com::MemoryKeyValueStore;
    static com::InprocServerLoader* loader =
        new com::InprocServerLoader(*store, com::InprocServerLoader::RunningProgramFolder());
    return *loader;
}
