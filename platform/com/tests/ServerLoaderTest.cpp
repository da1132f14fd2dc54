// Registration and creation by class id with the test server library of the
// program folder.
#include "ComPtr.h"
#include "IDispatch.h"
#include "InprocServerLoader.h"
#include "MemoryKeyValueStore.h"
#include "RegistryKeyValueStore.h"
#include "ServerRegistration.h"

#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <type_traits>

namespace {

using namespace com;
namespace fs = std::filesystem;

// Must stay equal to the class id in TestServer.cpp, which the library compares with in
// DllGetClassObject.
constexpr Guid kClsid = MakeGuid("{0D9C5E31-7A4B-4C55-9F0E-2B8A3C1D4E5F}");
// Set by the build; it has to be the folder that holds both the test server library and the
// qzvregsvr tool.
const fs::path kBin = DREVANTO_BIN_DIR;
const fs::path kLibrary = kBin / "libcom_test_server.so";

// The registration in memory, and in the registry layer's files (a private
// folder through QZV_REGISTRY_DIR), where a second loader finds it.
template <class Store>
class ComRegistration : public ::testing::Test {
protected:
    // The fixture's members are constructed before SetUp runs, so the folder exists by now and its
    // path can be handed on; the 1 replaces a value inherited from the environment.
    void SetUp() override { setenv("QZV_REGISTRY_DIR", dir.path().c_str(), 1); }
    // Runs before the members are destroyed, so the variable never names a folder that is already
    // gone.
    void TearDown() override { unsetenv("QZV_REGISTRY_DIR"); }
    testsupport::TempDir dir{"com_registration"};
    Store store;
};
using Stores = ::testing::Types<MemoryKeyValueStore, RegistryKeyValueStore>;
// Each TYPED_TEST of this fixture runs once per store type.
TYPED_TEST_SUITE(ComRegistration, Stores);

TYPED_TEST(ComRegistration, WritesTheClassKeysAndRemovesThemAgain)
{
    // The fixture is a template base class, so its members are found only through this->.
    auto& store = this->store;
    InprocServerLoader loader(store, kBin);
    ASSERT_EQ(loader.RegisterLibrary("libcom_test_server.so"), S_OK) << loader.LastError();
    // The loader is given a bare name, yet the key has to hold the full path with links resolved.
    const std::string lib = fs::canonical(kLibrary).string();
    struct Row {
        const char* key;
        const char* name;
        std::string value;
    };
    // The values mirror Description() in TestServer.cpp; a change there needs the same change
    // here. The versioned program id leads to the class id, while the version-independent one
    // names the current version.
    const Row rows[] = {
        {"ComTest.Adder.1\\CLSID", "", kClsid.ToString()},
        {"ComTest.Adder\\CurVer", "", "ComTest.Adder.1"},
        {"CLSID\\{0D9C5E31-7A4B-4C55-9F0E-2B8A3C1D4E5F}", "", "Adder Class"},
        {"CLSID\\{0D9C5E31-7A4B-4C55-9F0E-2B8A3C1D4E5F}\\ProgID", "", "ComTest.Adder.1"},
        {"CLSID\\{0D9C5E31-7A4B-4C55-9F0E-2B8A3C1D4E5F}\\InprocServer32", "", lib},
        {"CLSID\\{0D9C5E31-7A4B-4C55-9F0E-2B8A3C1D4E5F}\\InprocServer32", "ThreadingModel", "Apartment"},
        {"CLSID\\{0D9C5E31-7A4B-4C55-9F0E-2B8A3C1D4E5F}\\Version", "", "1.0"},
    };
    // A missing value comes back as an empty optional, which differs from every expected string
    // and fails the row.
    for (const Row& r : rows) EXPECT_EQ(store.GetValue(r.key, r.name), r.value) << r.key << " " << r.name;
    EXPECT_TRUE(store.KeyExists(ClassKey(kClsid) + "\\Programmable"));

    // Only the file-backed store shares its content between objects. For the memory store this
    // block is not compiled in, since a second one would start out without the keys.
    if constexpr (std::is_same_v<TypeParam, RegistryKeyValueStore>) {
        // Another store over the same files creates the server by its class id.
        RegistryKeyValueStore again;
        InprocServerLoader second(again, kBin);
        // Declared last, so it is released before the loader and the store it came from.
        ComPtr<IDispatch> adder;
        EXPECT_EQ(second.CreateInstance(kClsid, IID_IDispatch, adder.PutVoid()), S_OK) << second.LastError();
    }

    ASSERT_EQ(loader.UnregisterLibrary("libcom_test_server.so"), S_OK);
    EXPECT_FALSE(store.KeyExists(ClassKey(kClsid)));
    EXPECT_FALSE(store.KeyExists("ComTest.Adder.1"));
    // Unregistering removes the class's own subtree only; the CLSID parent is shared by other
    // classes and has to stay.
    EXPECT_TRUE(store.KeyExists("CLSID"));
}

TEST(ComLoader, CreatesByClassIdAndCountsReferences)
{
    MemoryKeyValueStore store;
    InprocServerLoader loader(store, kBin);
    // A full path is accepted as well as a bare name, provided it lies in the program folder.
    ASSERT_EQ(loader.RegisterLibrary(kLibrary), S_OK) << loader.LastError();

    ComPtr<IDispatch> adder;
    ASSERT_EQ(loader.CreateInstance(kClsid, IID_IDispatch, adder.PutVoid()), S_OK) << loader.LastError();
    Variant sum;
    const Variant args[] = {Variant(std::int32_t(2)), Variant(std::int32_t(40))};
    EXPECT_EQ(adder->Invoke(1, InvokeKind::Method, args, &sum), S_OK);
    EXPECT_EQ(sum.Int(), 42);
    const char text[] = "forming";
    const Variant textArg[] = {Variant::Text(text)};
    EXPECT_EQ(adder->Invoke(2, InvokeKind::Method, textArg, &sum), S_OK);
    // The seven characters of "forming", counted without the terminating zero.
    EXPECT_EQ(sum.Int(), 7);

    // Wrong calls answer with their code.
    unsigned argErr = 99;
    // The first argument is right and the second is a float, so the error index has to be 1; 99
    // would mean it was never written.
    const Variant wrong[] = {Variant(std::int32_t(2)), Variant(1.0f)};
    EXPECT_EQ(adder->Invoke(1, InvokeKind::Method, wrong, &sum, &argErr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 1u);
    // One text argument is wrong in both count and type. The server checks the count first, so
    // that is the error reported.
    EXPECT_EQ(adder->Invoke(1, InvokeKind::Method, textArg, &sum), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(adder->Invoke(77, InvokeKind::Method, {}, &sum), DISP_E_MEMBERNOTFOUND);

    // The library stays while the object lives, and may go after.
    ComPtr<IUnknown> second;
    // Takes a reference of its own, which keeps the object alive when the first pointer is reset.
    ASSERT_EQ(adder->QueryInterface(IID_IUnknown, second.PutVoid()), S_OK);
    adder.Reset();
    loader.FreeUnusedLibraries();
    // The way back through void* works because the server's QueryInterface hands out the same
    // IDispatch pointer for IID_IUnknown.
    EXPECT_EQ(static_cast<IDispatch*>(static_cast<void*>(second.Get()))
                  ->Invoke(1, InvokeKind::Method, args, &sum),
              S_OK);
    // The last reference has to go before the libraries are freed, since Release itself runs code
    // of the library.
    second.Reset();
    loader.FreeUnusedLibraries();
}

TEST(ComLoader, RefusesWhatIsNotARegisteredLibraryOfTheProgramFolder)
{
    testsupport::TempDir dir("comloader");
    fs::copy_file(kLibrary, dir / "libcom_test_server.so");
    // The link and its target both lie in the foreign folder, so following the link does not lead
    // back into the program folder.
    fs::create_symlink(dir / "libcom_test_server.so", dir / "link.so");
    MemoryKeyValueStore store;
    InprocServerLoader loader(store, kBin);
    // Starts as a non-null value so that the null check below proves a failed call clears it.
    void* out = reinterpret_cast<void*>(1);

    // The store is still empty, so the class lookup fails before a library comes into play.
    EXPECT_EQ(loader.CreateInstance(kClsid, IID_IDispatch, &out), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);

    struct Case {
        fs::path library;
        HRESULT expected;
    };
    // The last two paths climb out of the program folder and back in, which needs that folder to
    // be called "bin".
    const Case cases[] = {
        {dir / "libcom_test_server.so", E_ACCESSDENIED},           // a copy elsewhere
        {kBin / ".." / "bin" / "missing.so", CO_E_DLLNOTFOUND},    // not there
        {kBin / "../bin/libcom_test_server.so", S_OK},             // the program folder, spelled round about
    };
    for (const Case& c : cases) {
        // Overwrites the same value for each case while the loader stays the same, so the path
        // must be looked up anew on every creation.
        store.SetValue(InprocServerKey(kClsid), "", c.library.string());
        ComPtr<IDispatch> object;
        EXPECT_EQ(loader.CreateInstance(kClsid, IID_IDispatch, object.PutVoid()), c.expected)
            << c.library << ": " << loader.LastError();
    }
    // A link in a foreign folder, and registering from there.
    store.SetValue(InprocServerKey(kClsid), "", (dir / "link.so").string());
    EXPECT_EQ(loader.CreateInstance(kClsid, IID_IDispatch, &out), E_ACCESSDENIED);
    // Registration applies the same folder rule as creation, so a foreign path is refused at both
    // ends.
    EXPECT_EQ(loader.RegisterLibrary(dir / "libcom_test_server.so"), E_ACCESSDENIED);
    // A class the library does not serve.
    store.SetValue(InprocServerKey(kClsid), "", "libcom_test_server.so");
    EXPECT_EQ(loader.CreateInstance(MakeGuid("{00000000-0000-0000-0000-000000000001}"), IID_IDispatch, &out),
              REGDB_E_CLASSNOTREG);
}

// The program's own servers: created from the program folder's library whether
// the class was never registered or registered by a copy of the program elsewhere.
TEST(ComLoader, AServedClassIsRegisteredFromTheProgramFolderWhenNeeded)
{
    testsupport::TempDir dir("comserved");
    fs::copy_file(kLibrary, dir / "libcom_test_server.so");
    const std::string own = fs::canonical(kLibrary).string();
    struct Case {
        const char* what;
        std::optional<fs::path> registered;
    };
    // An empty optional leaves the store without the key. The other cases plant a path first, and
    // only the last one is already right.
    const Case cases[] = {
        {"not registered", std::nullopt},
        {"another copy's library", dir / "libcom_test_server.so"},
        {"a removed library", dir / "gone.so"},
        {"its own library", kLibrary},
    };
    for (const Case& c : cases) {
        // A fresh store and loader for each case, so that a registration repaired in one cannot
        // help the next.
        MemoryKeyValueStore store;
        if (c.registered) store.SetValue(InprocServerKey(kClsid), "", c.registered->string());
        InprocServerLoader loader(store, kBin);
        ComPtr<IDispatch> object;
        EXPECT_EQ(loader.CreateServedInstance(kClsid, "libcom_test_server.so", IID_IDispatch, object.PutVoid()), S_OK)
            << c.what << ": " << loader.LastError();
        EXPECT_TRUE(object) << c.what;
        const fs::path now = store.GetValue(InprocServerKey(kClsid), "").value_or("");
        // weakly_canonical accepts a path that does not exist, so a stale entry such as gone.so
        // shows up as a mismatch and not as an exception.
        EXPECT_EQ(fs::weakly_canonical(now).string(), own) << c.what;
    }

    // A program folder without the library: the reason names the library.
    MemoryKeyValueStore store;
    // This folder is never created, so neither the store nor the program folder can supply the
    // library.
    InprocServerLoader loader(store, dir.path() / "nowhere");
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(loader.CreateServedInstance(kClsid, "libcom_test_server.so", IID_IDispatch, &out), CO_E_DLLNOTFOUND);
    EXPECT_EQ(out, nullptr);
    EXPECT_NE(loader.LastError().find("libcom_test_server.so"), std::string::npos) << loader.LastError();
    EXPECT_NE(loader.LastError().find("is not registered"), std::string::npos) << loader.LastError();
}

// The install's registration step writes what the program then creates from,
// reports a library it cannot register, and unregisters again.
TEST(ComRegistrationTool, RegistersForTheCurrentUserAndReportsFailures)
{
    testsupport::TempDir dir("qzvregsvr");
    testsupport::RunOptions options;
    // Goes to the tool's process only; the test's own process sets the same variable further down,
    // before it opens a store.
    options.env = {{"QZV_REGISTRY_DIR", dir.path().string()}};
    options.timeout = std::chrono::seconds(60);
    const std::string tool = (kBin / "qzvregsvr").string();

    testsupport::RunResult run = testsupport::runProgram({tool, kLibrary.string()}, options);
    ASSERT_TRUE(run.ok()) << run.describe();
    setenv("QZV_REGISTRY_DIR", dir.path().c_str(), 1);
    {
        // The inner block ends the store, loader and object before the tool changes the same files
        // again.
        RegistryKeyValueStore store;
        EXPECT_EQ(store.GetValue(InprocServerKey(kClsid), ""), fs::canonical(kLibrary).string());
        InprocServerLoader loader(store, kBin);
        ComPtr<IDispatch> adder;
        EXPECT_EQ(loader.CreateInstance(kClsid, IID_IDispatch, adder.PutVoid()), S_OK) << loader.LastError();
    }

    // The missing library comes first and a good one follows: one failure is enough for exit code
    // 1, even though the tool carries on with the rest.
    run = testsupport::runProgram({tool, (kBin / "libnone.so").string(), kLibrary.string()}, options);
    EXPECT_EQ(run.exitCode, 1) << run.describe();
    EXPECT_NE(run.err.find("libnone.so"), std::string::npos) << run.err;

    run = testsupport::runProgram({tool, "-u", kLibrary.string()}, options);
    EXPECT_TRUE(run.ok()) << run.describe();
    // A new store object, so the check reads what the tool's process left in the files.
    EXPECT_FALSE(RegistryKeyValueStore().KeyExists(ClassKey(kClsid)));
    unsetenv("QZV_REGISTRY_DIR");
}

}  // namespace
