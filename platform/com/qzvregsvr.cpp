// Registers the in-process servers of a program folder in the current user's
// registration, as their own DllRegisterServer writes it (the install's step):
//   qzvregsvr [-u] library...
// A bare library name means the folder of this program; -u unregisters. Each
// library is reported; the exit code is 1 when any of them failed.
#include "InprocServerLoader.h"
#include "RegistryKeyValueStore.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    bool unregister = false;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "-u") == 0) {
        unregister = true;
        first = 2;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: qzvregsvr [-u] library...\n");
        return 2;
    }
    int failures = 0;
    com::RegistryKeyValueStore store;
    for (int i = first; i < argc; ++i) {
        const fs::path library = argv[i];
        std::error_code ec;
        const fs::path folder = library.has_parent_path() ? fs::absolute(library, ec).parent_path()
                                                          : com::InprocServerLoader::RunningProgramFolder();
        com::InprocServerLoader loader(store, folder);
        const com::HRESULT hr = unregister ? loader.UnregisterLibrary(library.filename())
                                           : loader.RegisterLibrary(library.filename());
        if (com::Failed(hr)) {
            std::fprintf(stderr, "qzvregsvr: %s: %s (0x%08X)\n", argv[i], loader.LastError().c_str(),
                         static_cast<unsigned>(hr));
            ++failures;
        } else {
            std::printf("%s %s\n", unregister ? "unregistered" : "registered", (folder / library.filename()).c_str());
        }
    }
    return failures ? 1 : 0;
}
