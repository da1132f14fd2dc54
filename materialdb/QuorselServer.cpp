// The exports of libQuorsel.so: the class factory of Mat_ATL, the unload check and
// the registration of the class, its ProgIDs, its type library and its interface.
#include "IMat_ATL.h"
#include "Mat_ATL.h"
#include "QuorselModule.h"

#include "InprocServer.h"
#include "ServerModule.h"
#include "ServerRegistration.h"
#include "StaticClassFactory.h"

namespace quorsel {

using namespace com;

namespace {

const ServerDescription& MaterialServerDescription()
{
    static const ServerDescription d = [] {
        ServerDescription s;
        s.clsid = CLSID_Mat_ATL;
        s.progId = "Quorsys.Mat_ATL.1";
        s.versionIndependentProgId = "Quorsys.Mat_ATL";
        s.description = "Mat_ATL Class";
        s.threadingModel = "Apartment";
        s.typeLib = LIBID_QUORSYSLib;
        s.typeLibVersion = "1.0";
        s.typeLibHelp = "Quorsys 1.0 Type Library";
        s.interfaceId = IID_IMat_ATL;
        s.interfaceName = "IMat_ATL Interface";
        return s;
    }();
    return d;
}

StaticClassFactory<Mat_ATL, CreateMaterialServer> g_factory;

}  // namespace
}  // namespace quorsel

COM_SERVER_EXPORT com::HRESULT DllGetClassObject(const com::Guid* clsid, const com::Guid* iid, void** out)
{
    if (!clsid || !iid || !out)
        return com::E_POINTER;
    *out = nullptr;
    if (*clsid != quorsel::CLSID_Mat_ATL)
        return com::CLASS_E_CLASSNOTAVAILABLE;
    return quorsel::g_factory.QueryInterface(*iid, out);
}

// Not once the editor has run: its window framework stays hooked into the host's
// application, and unloading the code under it would leave those hooks dangling.
COM_SERVER_EXPORT com::HRESULT DllCanUnloadNow()
{
    return com::ServerModule::LockCount() == 0 && !quorsel::FrameworkInUse() ? com::S_OK : com::S_FALSE;
}

COM_SERVER_EXPORT com::HRESULT DllRegisterServer(com::KeyValueStore* store, const char* modulePath)
{
    if (!store || !modulePath)
        return com::E_POINTER;
    return com::RegisterServer(*store, quorsel::MaterialServerDescription(), modulePath);
}

COM_SERVER_EXPORT com::HRESULT DllUnregisterServer(com::KeyValueStore* store)
{
    if (!store)
        return com::E_POINTER;
    return com::UnregisterServer(*store, quorsel::MaterialServerDescription());
}
