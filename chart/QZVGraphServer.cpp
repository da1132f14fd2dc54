/*
 * Exports the entry points through which COM gets the chart control's class factory, asks whether
 * the library may be unloaded, and has it registered or unregistered. Registering and
 * unregistering work from the same description, so a key added for one is known to the other. Null
 * arguments are refused before the store or the factory is touched.
 */
#include "QZVGraphServer.h"

#include "IQZVGraph_ATL.h"
#include "QZVGraph_ATL.h"

#include "InprocServer.h"
#include "ServerModule.h"
#include "StaticClassFactory.h"

#include <string>

namespace qzvgraph {

using namespace com;

const ServerDescription& ChartServerDescription()
{
    // Filled on the first call and kept for the life of the module, so callers may hold on to the
    // reference.
    static const ServerDescription d = [] {
        ServerDescription s;
        s.clsid = CLSID_QZVGraph_ATL;
        s.progId = "QZVGraph.QZVGraph_ATL.1";
        s.versionIndependentProgId = "QZVGraph.QZVGraph_ATL";
        s.description = kChartClassDescription;
        s.threadingModel = "Apartment";
        s.control = true;
        s.toolboxBitmap = "102";
        s.miscStatus = "0";
        s.miscStatusContent = std::to_string(kChartMiscStatus);
        s.typeLib = LIBID_QZVGRAPHLib;
        s.typeLibVersion = "1.0";
        s.typeLibHelp = "QZVGraph 1.0 Type Library";
        s.interfaceId = IID_IQZVGraph_ATL;
        s.interfaceName = "IQZVGraph_ATL Interface";
        return s;
    }();
    return d;
}

namespace {

StaticClassFactory<QZVGraph_ATL, CreateChartControl> g_factory;

}  // namespace
}  // namespace qzvgraph

COM_SERVER_EXPORT com::HRESULT DllGetClassObject(const com::Guid* clsid, const com::Guid* iid, void** out)
{
    if (!clsid || !iid || !out) return com::E_POINTER;
    *out = nullptr;
    // One class is served here; another id is refused, with *out already null.
    if (*clsid != qzvgraph::CLSID_QZVGraph_ATL) return com::CLASS_E_CLASSNOTAVAILABLE;
    return qzvgraph::g_factory.QueryInterface(*iid, out);
}

// S_FALSE keeps the library loaded while the module's lock count is above zero.
COM_SERVER_EXPORT com::HRESULT DllCanUnloadNow() { return com::ServerModule::LockCount() == 0 ? com::S_OK : com::S_FALSE; }

COM_SERVER_EXPORT com::HRESULT DllRegisterServer(com::KeyValueStore* store, const char* modulePath)
{
    if (!store || !modulePath) return com::E_POINTER;
    return com::RegisterServer(*store, qzvgraph::ChartServerDescription(), modulePath);
}

COM_SERVER_EXPORT com::HRESULT DllUnregisterServer(com::KeyValueStore* store)
{
    if (!store) return com::E_POINTER;
    return com::UnregisterServer(*store, qzvgraph::ChartServerDescription());
}
