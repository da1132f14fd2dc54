/*
 * Turns a class id into an object by finding the class's library in the store, loading it and
 * asking its exported functions for a factory. Creation runs from CreateInstance through
 * GetClassObject to Load, which alone opens libraries and checks where they lie. Handles stay in
 * loaded_ until FreeUnusedLibraries gets the server's consent to close them. Failures found here
 * go through Fail, which pairs the returned code with the text in error_.
 */
#include "InprocServerLoader.h"

#include "IClassFactory.h"
#include "InprocServer.h"
#include "ServerRegistration.h"

#include <dlfcn.h>

namespace fs = std::filesystem;

namespace com {

InprocServerLoader::InprocServerLoader(KeyValueStore& store, fs::path programFolder)
    : store_(store), folder_(std::move(programFolder))
{
}

// A library whose server still refuses to unload stays mapped after the loader is gone, so code in
// use does not vanish.
InprocServerLoader::~InprocServerLoader() { FreeUnusedLibraries(); }

fs::path InprocServerLoader::RunningProgramFolder()
{
    // On failure the result is an empty path, and a loader given that as its folder refuses every
    // library.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

HRESULT InprocServerLoader::Fail(HRESULT hr, std::string why)
{
    error_ = std::move(why);
    return hr;
}

HRESULT InprocServerLoader::Load(const fs::path& library, void** handle)
{
    *handle = nullptr;
    std::error_code ec;
    // A bare name means the program folder; any other path must resolve into it.
    fs::path path = library.has_parent_path() ? library : folder_ / library;
    // Resolving links first means a link inside the program folder that points elsewhere is judged
    // by its target.
    fs::path real = fs::canonical(path, ec);
    if (ec) return Fail(CO_E_DLLNOTFOUND, path.string() + ": " + ec.message());
    fs::path home = fs::canonical(folder_, ec);
    // The parent must equal the folder itself, so a library in a subfolder is refused too.
    if (ec || real.parent_path() != home)
        return Fail(E_ACCESSDENIED, real.string() + " is not in the program folder " + folder_.string());
    if (!fs::is_regular_file(real, ec)) return Fail(CO_E_DLLNOTFOUND, real.string() + " is not a library");
    // The key is the resolved path, so different spellings of one library share a single handle,
    // opened once and closed once.
    if (auto it = loaded_.find(real); it != loaded_.end()) {
        *handle = it->second;
        return S_OK;
    }
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
    // servers' identically named exports apart.
    void* h = dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        return Fail(CO_E_DLLNOTFOUND, why ? why : real.string());
    }
    loaded_[real] = h;
    *handle = h;
    return S_OK;
}

HRESULT InprocServerLoader::GetClassObject(const Guid& clsid, const Guid& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    error_.clear();
    auto library = store_.GetValue(InprocServerKey(clsid), "");
    if (!library || library->empty()) return Fail(REGDB_E_CLASSNOTREG, clsid.ToString() + " is not registered");
    void* handle = nullptr;
    if (HRESULT hr = Load(*library, &handle); Failed(hr)) return hr;
    auto get = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, kDllGetClassObject));
    if (!get) return Fail(CO_E_ERRORINDLL, *library + " has no " + kDllGetClassObject);
    HRESULT hr = get(&clsid, &iid, out);
    if (Failed(hr)) error_ = *library + " has no class " + clsid.ToString();
    return hr;
}

HRESULT InprocServerLoader::CreateInstance(const Guid& clsid, const Guid& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = GetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (Failed(hr)) return hr;
    hr = factory->CreateInstance(nullptr, iid, out);
    // The factory is released whether or not creation succeeded; a created object carries its own
    // reference.
    factory->Release();
    return hr;
}

HRESULT InprocServerLoader::CreateServedInstance(const Guid& clsid, const fs::path& library, const Guid& iid,
                                                 void** out)
{
    HRESULT hr = CreateInstance(clsid, iid, out);
    // Only these three codes lead to a registration attempt; success or any other error is
    // returned as it is.
    if (hr != REGDB_E_CLASSNOTREG && hr != E_ACCESSDENIED && hr != CO_E_DLLNOTFOUND) return hr;
    // Copied because a failing RegisterLibrary overwrites error_, and the final message joins both
    // reasons.
    const std::string why = error_;
    hr = RegisterLibrary(library);
    if (Failed(hr)) return Fail(hr, why + "; registering " + library.string() + ": " + error_);
    return CreateInstance(clsid, iid, out);
}

HRESULT InprocServerLoader::RegisterLibrary(const fs::path& library)
{
    void* handle = nullptr;
    if (HRESULT hr = Load(library, &handle); Failed(hr)) return hr;
    auto reg = reinterpret_cast<DllRegisterServerFn>(dlsym(handle, kDllRegisterServer));
    if (!reg) return Fail(CO_E_ERRORINDLL, library.string() + " has no " + kDllRegisterServer);
    std::error_code ec;
    // Follows the same path rule as Load, so a bare name reaches the server as a full path in the
    // program folder.
    fs::path real = fs::canonical(library.has_parent_path() ? library : folder_ / library, ec);
    const HRESULT hr = reg(&store_, real.c_str());
    if (Failed(hr)) return Fail(hr, library.string() + " cannot write its registration");
    return hr;
}

HRESULT InprocServerLoader::UnregisterLibrary(const fs::path& library)
{
    void* handle = nullptr;
    if (HRESULT hr = Load(library, &handle); Failed(hr)) return hr;
    auto unreg = reinterpret_cast<DllUnregisterServerFn>(dlsym(handle, kDllUnregisterServer));
    if (!unreg) return Fail(CO_E_ERRORINDLL, library.string() + " has no " + kDllUnregisterServer);
    return unreg(&store_);
}

void InprocServerLoader::FreeUnusedLibraries()
{
    for (auto it = loaded_.begin(); it != loaded_.end();) {
        auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(it->second, kDllCanUnloadNow));
        // A library without this export counts as not unloadable and stays loaded.
        if (canUnload && canUnload() == S_OK) {
            dlclose(it->second);
            it = loaded_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace com
