// A server library with one class for the loader's tests: dispatch id 1 adds two
// integers, dispatch id 2 reports the length of a text.
#include "IDispatch.h"
#include "InprocServer.h"
#include "RefCounted.h"
#include "ServerModule.h"
#include "ServerRegistration.h"
#include "StaticClassFactory.h"

#include <cstring>

namespace {

using namespace com;

// ServerLoaderTest.cpp repeats this id and looks the class up by it, so the two must change
// together.
constexpr Guid kClsid = MakeGuid("{0D9C5E31-7A4B-4C55-9F0E-2B8A3C1D4E5F}");
constexpr Guid kIid = MakeGuid("{0D9C5E32-7A4B-4C55-9F0E-2B8A3C1D4E5F}");

// Registering and unregistering both use this description, so the keys removed are those that were
// written.
ServerDescription Description()
{
    ServerDescription d;
    d.clsid = kClsid;
    d.progId = "ComTest.Adder.1";
    d.versionIndependentProgId = "ComTest.Adder";
    d.description = "Adder Class";
    d.typeLib = MakeGuid("{0D9C5E33-7A4B-4C55-9F0E-2B8A3C1D4E5F}");
    d.typeLibVersion = "1.0";
    d.typeLibHelp = "ComTest 1.0 Type Library";
    d.interfaceId = kIid;
    d.interfaceName = "IAdder";
    return d;
}

// The count lives in RefCounted; AddRef and Release here only connect the interface's methods to
// it.
class Adder : public IDispatch, public RefCounted {
public:
    HRESULT QueryInterface(const Guid& iid, void** out) override
    {
        if (!out) return E_POINTER;
        // All three ids get the same pointer. The cast matters because the caller reads the void*
        // back as an interface pointer, and with two base classes the object's own address need
        // not be that one.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIid) {
            *out = static_cast<IDispatch*>(this);
            // The reference belongs to the caller, who has to release it.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return AddRefImpl(); }
    std::uint32_t Release() override { return ReleaseImpl(); }
    HRESULT Invoke(DISPID id, InvokeKind, std::span<const Variant> args, Variant* result, unsigned* argErr) override
    {
        if (id == 1) {
            // The count is checked before the elements are touched, so the indexing below stays in
            // range.
            if (args.size() != 2) return DISP_E_BADPARAMCOUNT;
            for (unsigned i = 0; i < 2; ++i)
                if (args[i].Type() != VarType::Int32) {
                    // Zero-based index of the first wrong argument: 2 and 1.0f give 1. Callers may
                    // pass null when they don't need it.
                    if (argErr) *argErr = i;
                    return DISP_E_TYPEMISMATCH;
                }
            if (result) *result = Variant(args[0].Int() + args[1].Int());
            return S_OK;
        }
        if (id == 2) {
            if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
            // A null text is refused here because strlen needs a valid pointer.
            if (args[0].Type() != VarType::TextRef || !args[0].TextRef()) return DISP_E_TYPEMISMATCH;
            if (result) *result = Variant(static_cast<std::int32_t>(std::strlen(args[0].TextRef())));
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

Adder* NewAdder()
{
    // A new object starts with a count of zero, so AddRef makes the one reference that is handed
    // to the caller.
    auto* adder = new Adder;
    adder->AddRef();
    return adder;
}

StaticClassFactory<Adder, NewAdder> g_factory;

}  // namespace

COM_SERVER_EXPORT HRESULT DllGetClassObject(const Guid* clsid, const Guid* iid, void** out)
{
    // Must come before the output is cleared, which writes through the pointer.
    if (!clsid || !iid || !out) return E_POINTER;
    *out = nullptr;
    if (*clsid != kClsid) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(*iid, out);
}

// Live objects raise the lock count, so S_OK is given only when no object needs the library's code
// any more.
COM_SERVER_EXPORT HRESULT DllCanUnloadNow() { return ServerModule::LockCount() == 0 ? S_OK : S_FALSE; }

COM_SERVER_EXPORT HRESULT DllRegisterServer(KeyValueStore* store, const char* modulePath)
{
    if (!store || !modulePath) return E_POINTER;
    // The path handed in is what ends up as the class's InprocServer32 value.
    return RegisterServer(*store, Description(), modulePath);
}

COM_SERVER_EXPORT HRESULT DllUnregisterServer(KeyValueStore* store)
{
    if (!store) return E_POINTER;
    return UnregisterServer(*store, Description());
}
