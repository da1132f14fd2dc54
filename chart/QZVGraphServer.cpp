#include "QZVGraphServer.h"

#include "IQZVGraph_ATL.h"
#include "QZVGraph_ATL.h"

#include "IClassFactory.h"
#include "InprocServer.h"
#include "ServerModule.h"

namespace qzvgraph {

using namespace com;

const ServerDescription& ChartServerDescription()
{
    static const ServerDescription d = [] {
        ServerDescription s;
        s.clsid = CLSID_QZVGraph_ATL;
        s.progId = "QZVGraph.QZVGraph_ATL.1";
        s.versionIndependentProgId = "QZVGraph.QZVGraph_ATL";
        s.description = "QZVGraph_ATL Class";
        s.threadingModel = "Apartment";
        s.control = true;
        s.toolboxBitmap = "102";
        s.miscStatus = "0";
        s.miscStatusContent = "131473";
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

// The class factory of the one class; it lives as long as the library.
class ChartFactory : public IClassFactory {
public:
    HRESULT QueryInterface(const Guid& iid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        QZVGraph_ATL* control = nullptr;
        try {
            control = CreateChartControl();
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        const HRESULT hr = control->QueryInterface(iid, out);
        control->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override
    {
        lock ? ServerModule::Lock() : ServerModule::Unlock();
        return S_OK;
    }
};

ChartFactory g_factory;

}  // namespace
}  // namespace qzvgraph

COM_SERVER_EXPORT com::HRESULT DllGetClassObject(const com::Guid* clsid, const com::Guid* iid, void** out)
{
    if (!clsid || !iid || !out) return com::E_POINTER;
    *out = nullptr;
    if (*clsid != qzvgraph::CLSID_QZVGraph_ATL) return com::CLASS_E_CLASSNOTAVAILABLE;
    return qzvgraph::g_factory.QueryInterface(*iid, out);
}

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
