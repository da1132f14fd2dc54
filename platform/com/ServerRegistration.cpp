/*
 * Writes and removes the keys that let a client find a class by ProgID or class id and reach its
 * library. RegisterServer and UnregisterServer build their paths from the same description, so
 * both need the same ids and ProgIDs to meet the same keys. Neither stops at a refused step or
 * rolls back; they carry on and report the failure at the end.
 */
#include "ServerRegistration.h"

namespace com {

std::string ClassKey(const Guid& clsid) { return "CLSID\\" + clsid.ToString(); }
std::string InprocServerKey(const Guid& clsid) { return ClassKey(clsid) + "\\InprocServer32"; }

HRESULT RegisterServer(KeyValueStore& store, const ServerDescription& s, const std::string& modulePath)
{
    const std::string cls = ClassKey(s.clsid);
    const std::string clsid = s.clsid.ToString();
    const std::string lib = s.typeLib.ToString();
    // Without this, a class once registered as a control would keep its "Control" and "MiscStatus"
    // keys after being registered again with control false.
    store.DeleteTree(cls);
    bool ok = true;
    auto set = [&](const std::string& key, const std::string& name, const std::string& value) {
        // The store call stands left of &&, so it runs even after an earlier failure, while ok
        // stays false once any write fails.
        ok = store.SetValue(key, name, value) && ok;
    };
    set(s.progId, "", s.description);
    set(s.progId + "\\CLSID", "", clsid);
    set(s.versionIndependentProgId, "", s.description);
    set(s.versionIndependentProgId + "\\CLSID", "", clsid);
    set(s.versionIndependentProgId + "\\CurVer", "", s.progId);
    set(cls, "", s.description);
    set(cls + "\\ProgID", "", s.progId);
    set(cls + "\\VersionIndependentProgID", "", s.versionIndependentProgId);
    ok = store.CreateKey(cls + "\\Programmable") && ok;
    if (s.control) {
        ok = store.CreateKey(cls + "\\Control") && ok;
        ok = store.CreateKey(cls + "\\Insertable") && ok;
        set(cls + "\\ToolboxBitmap32", "", modulePath + ", " + s.toolboxBitmap);
        set(cls + "\\MiscStatus", "", s.miscStatus);
        set(cls + "\\MiscStatus\\1", "", s.miscStatusContent);
    }
    set(cls + "\\InprocServer32", "", modulePath);
    set(cls + "\\InprocServer32", "ThreadingModel", s.threadingModel);
    set(cls + "\\TypeLib", "", lib);
    set(cls + "\\Version", "", s.typeLibVersion);
    // The type library and its dual interface.
    set("TypeLib\\" + lib + "\\" + s.typeLibVersion, "", s.typeLibHelp);
    set("TypeLib\\" + lib + "\\" + s.typeLibVersion + "\\0\\linux64", "", modulePath);
    const std::string itf = "Interface\\" + s.interfaceId.ToString();
    set(itf, "", s.interfaceName);
    set(itf + "\\TypeLib", "", lib);
    set(itf + "\\TypeLib", "Version", s.typeLibVersion);
    return ok ? S_OK : E_ACCESSDENIED;
}

HRESULT UnregisterServer(KeyValueStore& store, const ServerDescription& s)
{
    // Each delete also stands before its && ok, so one refusal doesn't keep the remaining trees
    // from being tried.
    bool ok = store.DeleteTree(ClassKey(s.clsid));
    ok = store.DeleteTree(s.progId) && ok;
    ok = store.DeleteTree(s.versionIndependentProgId) && ok;
    ok = store.DeleteTree("TypeLib\\" + s.typeLib.ToString()) && ok;
    ok = store.DeleteTree("Interface\\" + s.interfaceId.ToString()) && ok;
    return ok ? S_OK : E_ACCESSDENIED;
}

}  // namespace com
