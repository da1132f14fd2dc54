// Creation of objects by class id: the class's library is looked up in the
// registration, must lie in the program folder, is loaded once and asked for
// its class factory. Libraries stay loaded while the server says it cannot
// unload.
#pragma once

#include "ComTypes.h"
#include "KeyValueStore.h"

#include <filesystem>
#include <map>
#include <string>

namespace com {

class InprocServerLoader {
public:
    InprocServerLoader(KeyValueStore& store, std::filesystem::path programFolder);
    ~InprocServerLoader();
    InprocServerLoader(const InprocServerLoader&) = delete;
    InprocServerLoader& operator=(const InprocServerLoader&) = delete;

    // The folder of the running program.
    static std::filesystem::path RunningProgramFolder();

    // REGDB_E_CLASSNOTREG when the class is not registered, E_ACCESSDENIED when its
    // library lies outside the program folder, CO_E_DLLNOTFOUND when it cannot be
    // loaded, CO_E_ERRORINDLL when it lacks the server exports; else the server's
    // answer. LastError() says why in words.
    HRESULT GetClassObject(const Guid& clsid, const Guid& iid, void** out);
    HRESULT CreateInstance(const Guid& clsid, const Guid& iid, void** out);
    // CreateInstance of a class the program serves from its own library (a bare
    // name in the program folder): when the class is not registered, or its
    // registration names a library that is missing or lies outside the program
    // folder (another copy of the program registered it), the library registers
    // itself first and the creation is tried again.
    HRESULT CreateServedInstance(const Guid& clsid, const std::filesystem::path& library, const Guid& iid,
                                 void** out);

    // Loads a library of the program folder and has it register or unregister its
    // classes in the store.
    HRESULT RegisterLibrary(const std::filesystem::path& library);
    HRESULT UnregisterLibrary(const std::filesystem::path& library);

    // Unloads the libraries whose servers allow it.
    void FreeUnusedLibraries();

    const std::string& LastError() const { return error_; }

private:
    HRESULT Load(const std::filesystem::path& library, void** handle);
    HRESULT Fail(HRESULT hr, std::string why);

    KeyValueStore& store_;
    std::filesystem::path folder_;
    std::map<std::filesystem::path, void*> loaded_;
    std::string error_;
};

}  // namespace com
