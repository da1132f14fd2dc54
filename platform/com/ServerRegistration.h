// The class registration of an in-process server: the ProgID keys and the class
// key with its library, the type library and the dual interface, written into a
// key/value store under the classes root.
#pragma once

#include "ComTypes.h"
#include "KeyValueStore.h"

#include <string>

namespace com {

struct ServerDescription {
    Guid clsid;
    std::string progId;                    // "Server.Class.1"
    std::string versionIndependentProgId;  // "Server.Class"
    std::string description;               // the class key's default value
    std::string threadingModel = "Apartment";
    bool control = false;                  // "Control", "Insertable", "ToolboxBitmap32", "MiscStatus"
    std::string toolboxBitmap;             // resource number of the toolbox bitmap
    std::string miscStatus;                // "MiscStatus" and its subkey "1"
    std::string miscStatusContent;
    Guid typeLib;
    std::string typeLibVersion;            // "1.0"
    std::string typeLibHelp;
    Guid interfaceId;                      // the dual interface
    std::string interfaceName;
};

// The store keys of a class.
std::string ClassKey(const Guid& clsid);
std::string InprocServerKey(const Guid& clsid);

// Writes every key of the class with modulePath as its library; the class key
// and its control keys are removed first and rewritten whole. E_ACCESSDENIED when
// the store refuses a write.
HRESULT RegisterServer(KeyValueStore& store, const ServerDescription& server, const std::string& modulePath);
// Removes what RegisterServer wrote; "CLSID" itself stays.
HRESULT UnregisterServer(KeyValueStore& store, const ServerDescription& server);

}  // namespace com
