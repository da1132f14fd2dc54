/*
 * Exercises the INI-backed registry functions against real files: values go in through the write
 * functions or as raw INI text, then come back through the read functions or a search of the file
 * text. The fixture gives each test its own folder by way of QZV_REGISTRY_DIR, so the user's own
 * settings stay out of reach. The tests rely on that variable being looked up again at each call,
 * because one of them switches it midway. Reads start from marker values wherever an untouched
 * output must be told from a written one.
 */
#include "Registry.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The two paths differ only in the ".Default\" prefix that keys under RegistryRoot::Users carry,
// so the fall-back test can pair them as user key and default key.
const char* kKey = "SOFTWARE\\QZV\\Drevanto\\Result Range";
const char* kDefaultKey = ".Default\\SOFTWARE\\QZV\\Drevanto\\Result Range";

// GoogleTest builds a new fixture object for each test, so values written by one test are not seen
// by the next.
class RegistryTest : public ::testing::Test {
protected:
    // The last argument 1 replaces a value already set in the environment; with 0 the tests would
    // write into whatever folder it names. The member dir is constructed before SetUp runs, so its
    // path is ready here.
    void SetUp() override { setenv("QZV_REGISTRY_DIR", dir.path().c_str(), 1); }
    // Runs before dir is destroyed, so the variable does not go on naming this test's folder.
    void TearDown() override { unsetenv("QZV_REGISTRY_DIR"); }

    // Returns the whole file as text. A file that cannot be opened gives an empty string, so a
    // search in it ends in npos and the expectation fails cleanly.
    std::string FileText(RegistryRoot root)
    {
        std::ifstream in(RegistryFile(root));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testsupport::TempDir dir{"registry"};
};

TEST_F(RegistryTest, FilesLieInTheRedirectedFolder)
{
    EXPECT_EQ(RegistryFile(RegistryRoot::CurrentUser), dir.path() / "registry.ini");
    EXPECT_EQ(RegistryFile(RegistryRoot::Users), dir.path() / "registry-default.ini");
}

TEST_F(RegistryTest, NumbersAreStoredAsText)
{
    WriteRegistryInt(kKey, "Count", 42, RegistryRoot::CurrentUser);
    WriteRegistryDouble(kKey, "Tol", 0.0039370078740157, RegistryRoot::CurrentUser);
    std::string text;
    // Size 3 is the smallest that works for "42": two characters and the terminating zero.
    ASSERT_TRUE(ReadRegistryString(kKey, "Count", text, 3, RegistryRoot::CurrentUser));
    EXPECT_EQ(text, "42");
    ASSERT_TRUE(ReadRegistryString(kKey, "Tol", text, 80, RegistryRoot::CurrentUser));
    // Six significant digits are counted from the first non-zero one, so 0.0039370078740157 is
    // stored as 0.00393701.
    EXPECT_EQ(text, "0.00393701");
    // Every key on the way was created, and the file says what it holds.
    EXPECT_NE(FileText(RegistryRoot::CurrentUser).find("[SOFTWARE\\QZV]\n"), std::string::npos);
    EXPECT_NE(FileText(RegistryRoot::CurrentUser).find("\"Count\"=\"42\"\n"), std::string::npos);
}

TEST_F(RegistryTest, ReadLimitsOfTheBuffers)
{
    // The limit of 4 bytes includes the terminating zero: "999" just fits, while "1234" would need
    // five. Conversion stops at the first character that is no digit, so "7x" gives 7 and "abc"
    // gives 0, yet both count as read.
    struct Case {
        const char* text;
        bool readsInt;
        int value;
    } cases[] = {{"1234", false, 0}, {"-1", true, -1}, {"999", true, 999}, {"abc", true, 0}, {"7x", true, 7}};
    for (const Case& c : cases) {
        WriteRegistryString(kKey, "V", c.text, RegistryRoot::CurrentUser);
        // No case converts to 555, so a read that reports success without storing a value would
        // show up.
        int v = 555;
        EXPECT_EQ(ReadRegistryInt(kKey, "V", &v, RegistryRoot::CurrentUser), c.readsInt) << c.text;
        if (c.readsInt) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    WriteRegistryString(kKey, "S", "hello", RegistryRoot::CurrentUser);
    std::string text = "old";
    // "hello" needs six bytes with its zero. Size 5 must fail and leave the caller's text alone;
    // size 6 below is the exact fit.
    EXPECT_FALSE(ReadRegistryString(kKey, "S", text, 5, RegistryRoot::CurrentUser));
    EXPECT_EQ(text, "old");
    EXPECT_TRUE(ReadRegistryString(kKey, "S", text, 6, RegistryRoot::CurrentUser));
    EXPECT_FALSE(ReadRegistryString(kKey, "missing", text, 80, RegistryRoot::CurrentUser));
    EXPECT_FALSE(ReadRegistryString("SOFTWARE\\Nobody", "S", text, 80, RegistryRoot::CurrentUser));
    EXPECT_FALSE(ReadRegistryString(kKey, "S", text, 0, RegistryRoot::CurrentUser));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndAnEmptyValueNameTakesTheLastPart)
{
    // With no value name, "Entity" is split off the path and stored as a value in the key
    // SmoothingOptions. The read below names that key and value separately, in other letter cases.
    WriteRegistryString("Software\\QZV\\SmoothingOptions\\Entity", "", "2", RegistryRoot::CurrentUser);
    int v = 0;
    ASSERT_TRUE(ReadRegistryInt("SOFTWARE\\qzv\\smoothingoptions", "ENTITY", &v, RegistryRoot::CurrentUser));
    EXPECT_EQ(v, 2);
}

TEST_F(RegistryTest, ANumberTypedValueIsNoText)
{
    // Written by hand to get a dword value and CRLF line ends into the file. The unnamed stream is
    // destroyed at the end of this statement, which flushes and closes the file before the first
    // read.
    std::ofstream(RegistryFile(RegistryRoot::CurrentUser))
        << "[SOFTWARE\\QZV\\Drevanto\\Result Range]\r\n\"N\"=dword:00000037\r\n\"T\"=\"a \\\"quoted\\\" \\\\ text\"\r\n";
    std::string text;
    EXPECT_FALSE(ReadRegistryString(kKey, "N", text, 80, RegistryRoot::CurrentUser));
    int v = 0;
    // In little-endian order the dword is the bytes 37 00 00 00, so the text ends after one
    // character and the result is 7, not 55.
    ASSERT_TRUE(ReadRegistryInt(kKey, "N", &v, RegistryRoot::CurrentUser));
    EXPECT_EQ(v, 7);  // the byte 0x37 is the text "7"
    ASSERT_TRUE(ReadRegistryString(kKey, "T", text, 80, RegistryRoot::CurrentUser));
    EXPECT_EQ(text, "a \"quoted\" \\ text");
    // Rewriting keeps the number and the text as they were.
    WriteRegistryInt(kKey, "Other", 1, RegistryRoot::CurrentUser);
    EXPECT_TRUE(ReadRegistryInt(kKey, "N", &v, RegistryRoot::CurrentUser));
    EXPECT_TRUE(ReadRegistryString(kKey, "T", text, 80, RegistryRoot::CurrentUser));
    EXPECT_EQ(text, "a \"quoted\" \\ text");
}

TEST_F(RegistryTest, MissingUserValueIsCopiedFromTheDefaultUser)
{
    WriteRegistryDouble(kDefaultKey, "MaxMJStrain", 0.0039370078740157, RegistryRoot::Users);
    WriteRegistryString(".Default\\SOFTWARE\\QZV\\Drevanto\\MATERIAL DATABASE", "PathName", "/opt/mat db",
                        RegistryRoot::Users);
    double d = 0.0;
    ASSERT_TRUE(ReadRegistryDoubleWithDefault(kKey, kDefaultKey, "MaxMJStrain", &d));
    // The default was stored as "%g" text, so the rounded number comes back, not the longer one
    // passed in.
    EXPECT_DOUBLE_EQ(d, 0.00393701);
    std::string text;
    // Reading the current user's file directly proves that the copy was made; the call above could
    // have succeeded from the default alone.
    ASSERT_TRUE(ReadRegistryString(kKey, "MaxMJStrain", text, 80, RegistryRoot::CurrentUser));
    EXPECT_EQ(text, "0.00393701");
    ASSERT_TRUE(ReadRegistryStringWithDefault("SOFTWARE\\QZV\\Drevanto\\MATERIAL DATABASE",
                                              ".Default\\SOFTWARE\\QZV\\Drevanto\\MATERIAL DATABASE", "PathName",
                                              text, 266));
    EXPECT_TRUE(ReadRegistryString("SOFTWARE\\QZV\\Drevanto\\MATERIAL DATABASE", "PathName", text, 266,
                                   RegistryRoot::CurrentUser));
    EXPECT_EQ(text, "/opt/mat db");
    // The current user's value wins; a value absent in both places is absent.
    WriteRegistryInt(kKey, "Flag", 0, RegistryRoot::CurrentUser);
    WriteRegistryInt(kDefaultKey, "Flag", 1, RegistryRoot::Users);
    int v = 5;
    // A stored 0 counts as present, so the default 1 is not used. Starting v at 5 shows that the 0
    // was really read.
    ASSERT_TRUE(ReadRegistryIntWithDefault(kKey, kDefaultKey, "Flag", &v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(ReadRegistryIntWithDefault(kKey, kDefaultKey, "Nothing", &v));
}

TEST_F(RegistryTest, AnUnwritableFileLeavesTheRegistryAsItWas)
{
    WriteRegistryInt(kKey, "A", 1, RegistryRoot::CurrentUser);
    // No folder can be created under /proc, so the next write fails; WriteRegistryInt has no
    // result that could tell.
    setenv("QZV_REGISTRY_DIR", "/proc/no-such-folder", 1);
    WriteRegistryInt(kKey, "A", 2, RegistryRoot::CurrentUser);
    // The read must look at the first file again, where the 1 from before the failed write is
    // expected.
    setenv("QZV_REGISTRY_DIR", dir.path().c_str(), 1);
    int v = 0;
    ASSERT_TRUE(ReadRegistryInt(kKey, "A", &v, RegistryRoot::CurrentUser));
    EXPECT_EQ(v, 1);
}

}  // namespace

// Keys by exact names: an empty value name is the key's default value, and a
// tree goes with the keys below it but not with keys that only share a prefix.
TEST_F(RegistryTest, KeyTreesAndDefaultValues)
{
    const auto user = RegistryRoot::CurrentUser;
    ASSERT_TRUE(SetRegistryValue("Software\\Classes\\CLSID\\{A}", "", "Chart", user));
    ASSERT_TRUE(SetRegistryValue("Software\\Classes\\CLSID\\{A}\\InprocServer32", "ThreadingModel", "Apartment", user));
    ASSERT_TRUE(CreateRegistryKey("Software\\Classes\\CLSID\\{A}\\Control", user));
    ASSERT_TRUE(CreateRegistryKey("Software\\Classes\\CLSID\\{AB}", user));
    EXPECT_EQ(GetRegistryValue("software\\classes\\clsid\\{a}", "", user), "Chart");
    // CLSID was never created by name; it exists because the writes above create each key on the
    // way.
    EXPECT_TRUE(RegistryKeyExists("Software\\Classes\\CLSID", user));
    EXPECT_TRUE(RegistryKeyExists("Software\\Classes\\CLSID\\{A}\\Control", user));
    // An existing key without a default value gives no value at all, which differs from an empty
    // text.
    EXPECT_FALSE(GetRegistryValue("Software\\Classes\\CLSID\\{A}\\Control", "", user).has_value());

    ASSERT_TRUE(DeleteRegistryKeyTree("Software\\Classes\\CLSID\\{A}", user));
    EXPECT_FALSE(RegistryKeyExists("Software\\Classes\\CLSID\\{A}", user));
    EXPECT_FALSE(RegistryKeyExists("Software\\Classes\\CLSID\\{A}\\InprocServer32", user));
    EXPECT_TRUE(RegistryKeyExists("Software\\Classes\\CLSID\\{AB}", user));
    EXPECT_TRUE(DeleteRegistryKeyTree("Software\\Classes\\CLSID\\{A}", user));  // already gone
}
