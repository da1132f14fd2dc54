// The four functions every in-process server library exports, by name.
#pragma once

#include "ComTypes.h"
#include "KeyValueStore.h"

namespace com {

extern "C" {
using DllGetClassObjectFn = HRESULT (*)(const Guid* clsid, const Guid* iid, void** out);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)(KeyValueStore* store, const char* modulePath);
using DllUnregisterServerFn = HRESULT (*)(KeyValueStore* store);
}

inline constexpr const char* kDllGetClassObject = "DllGetClassObject";
inline constexpr const char* kDllCanUnloadNow = "DllCanUnloadNow";
inline constexpr const char* kDllRegisterServer = "DllRegisterServer";
inline constexpr const char* kDllUnregisterServer = "DllUnregisterServer";

}  // namespace com

// A server library defines these with C linkage.
#define COM_SERVER_EXPORT extern "C" __attribute__((visibility("default")))
