/*
 * Checks the value types that the servers and their loader rest on: class ids in registry
 * spelling, variants, and the key store held in memory. A stub dispatch object makes ownership
 * visible, since its reference count and the module's lock count show what copying, assigning and
 * destroying variants does. The tests share no state apart from that process-wide lock count.
 */
#include "ComTypes.h"
#include "IDispatch.h"
#include "MemoryKeyValueStore.h"
#include "RefCounted.h"
#include "Variant.h"

#include <gtest/gtest.h>

namespace {

using namespace com;

TEST(ComGuid, ParsesAndWritesTheRegistrySpelling)
{
    constexpr Guid chart = MakeGuid("{33E49E3C-96E4-48CA-96D3-F2272DF7F7E9}");
    EXPECT_EQ(chart.ToString(), "{33E49E3C-96E4-48CA-96D3-F2272DF7F7E9}");
    // Lower case and missing braces are accepted on input, while ToString writes upper case with
    // braces.
    EXPECT_EQ(Guid::Parse("{33e49e3c-96e4-48ca-96d3-f2272df7f7e9}"), chart);
    EXPECT_EQ(Guid::Parse("33E49E3C-96E4-48CA-96D3-F2272DF7F7E9"), chart);
    // In turn: empty text, no closing brace, a dash one place late, and a G that is no hex digit.
    for (const char* bad : {"", "{33E49E3C-96E4-48CA-96D3-F2272DF7F7E9", "{33E49E3C-96E4-48CA-96D3F-2272DF7F7E9}",
                            "{33E49E3C-96E4-48CA-96D3-F2272DF7F7EG}"})
        EXPECT_FALSE(Guid::Parse(bad)) << bad;
}

class Probe : public IDispatch, public RefCounted {
public:
    HRESULT QueryInterface(const Guid&, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return AddRefImpl(); }
    std::uint32_t Release() override { return ReleaseImpl(); }
    HRESULT Invoke(DISPID, InvokeKind, std::span<const Variant>, Variant*, unsigned*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
};

TEST(ComVariant, HoldsOneReferenceOnADispatchPointerPerCopy)
{
    // Compared as a difference, because other objects in the process may hold locks too.
    int before = ServerModule::LockCount();
    auto* probe = new Probe;
    probe->AddRef();
    {
        Variant a(static_cast<IDispatch*>(probe));
        Variant b = a;
        Variant c(std::int32_t(3));
        c = b;
        a = Variant(2.5f);
        // The count runs 1 for the test, 2 with a, 3 with b, 4 once c takes a copy, 3 after a
        // turns into a float, and 4 with this call.
        EXPECT_EQ(probe->AddRef(), 4u);  // ours, b, c and this one
        probe->Release();
        EXPECT_EQ(a.Type(), VarType::Float);
        EXPECT_EQ(c.Dispatch(), probe);
    }
    // The variants have let go, but the test's own reference keeps the object and its lock alive.
    EXPECT_EQ(ServerModule::LockCount(), before + 1);
    EXPECT_EQ(probe->Release(), 0u);
    EXPECT_EQ(ServerModule::LockCount(), before);
}

TEST(ComVariant, ByReferenceFormsPointAtTheCallersData)
{
    std::int32_t i = 5;
    float f = 1.5f;
    const char text[] = "abc";
    Variant vi(&i), vf(&f), vt = Variant::Text(text);
    *vi.IntRef() = 7;
    *vf.FloatRef() = 2.5f;
    EXPECT_EQ(i, 7);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(vt.TextRef(), text);
    EXPECT_STREQ(VarTypeName(vt.Type()), "char*");
}

TEST(ComStore, KeysIgnoreCaseAndDeleteWithTheirSubkeys)
{
    MemoryKeyValueStore store;
    store.SetValue("CLSID\\{A}\\InprocServer32", "", "lib.so");
    store.SetValue("CLSID\\{A}\\InprocServer32", "ThreadingModel", "Apartment");
    // Only a deeper key was written, so setting a value also creates the parents.
    EXPECT_TRUE(store.KeyExists("clsid\\{a}"));
    EXPECT_EQ(store.GetValue("clsid\\{a}\\inprocserver32", "threadingmodel"), "Apartment");
    store.DeleteTree("CLSID\\{A}");
    EXPECT_FALSE(store.KeyExists("CLSID\\{A}\\InprocServer32"));
    EXPECT_TRUE(store.KeyExists("CLSID"));
}

}  // namespace
