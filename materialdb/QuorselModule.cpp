/*
 * Holds the module's process-wide state: a folder that can be set, a flag that is only ever
 * raised, and one loader built on first use. The loader is given the module folder as it stands at
 * that first call, so SetModuleFolder has to come before it.
 */
#include "QuorselModule.h"

#include "MemoryKeyValueStore.h"

#include <dlfcn.h>

#include <atomic>

#include <memory>

namespace quorsel {

namespace {

std::atomic<bool> g_frameworkInUse{false};

std::filesystem::path& FolderSetting()
{
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

std::filesystem::path ModuleFolder()
{
    if (!FolderSetting().empty())
        return FolderSetting();
    Dl_info info{};
    // dladdr names the file that contains this very function, which is the library rather than the
    // host program. canonical then resolves links and relative parts; if either fails, the running
    // program's folder is used.
    if (dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) && info.dli_fname && *info.dli_fname) {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::canonical(info.dli_fname, ec);
        if (!ec)
            return self.parent_path();
    }
    return com::InprocServerLoader::RunningProgramFolder();
}

void SetModuleFolder(const std::filesystem::path& folder)
{
    FolderSetting() = folder;
}

void MarkFrameworkInUse()
{
    g_frameworkInUse = true;
}

bool FrameworkInUse()
{
    return g_frameworkInUse;
}

com::InprocServerLoader& ServerLoader()
{
    // Never destroyed: a chart made through it may outlive any static of this module.
    static com::MemoryKeyValueStore* store = new com::MemoryKeyValueStore;
    static com::InprocServerLoader* loader = new com::InprocServerLoader(*store, ModuleFolder());
    return *loader;
}

}  // namespace quorsel
