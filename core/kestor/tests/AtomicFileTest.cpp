// The atomic-file writer: a complete new file or the old one, never a mix.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AtomicFile.h"
#include "FileSizeLimit.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps each byte as written. A file that does not open gives an empty string, so a
// lost target fails the comparison with its old text.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Files in the folder other than the given one (left-over temporary files).
int othersIn(const fs::path& dir, const fs::path& keep) {
    // Counts by file name alone, which suffices because both tests pass the target's own folder;
    // subfolders are not entered.
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) n += entry.path().filename() != keep.filename();
    return n;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_tmp = std::make_unique<testsupport::TempDir>(
            std::string("atomic_file_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_dir = m_tmp->path();
        m_target = m_dir / "part.lin";
    }
    void TearDown() override { m_tmp.reset(); }

    std::unique_ptr<testsupport::TempDir> m_tmp;
    fs::path m_dir;
    fs::path m_target;
};

TEST_F(AtomicFileTest, WritesNewFileAndReplacesOldOneKeepingItsMode) {
    std::string error;
    ASSERT_TRUE(kestor::writeFileAtomically(m_target, "first\n", &error)) << error;
    EXPECT_EQ(fileText(m_target), "first\n");
    struct stat st {};
    ASSERT_EQ(stat(m_target.c_str(), &st), 0);
    // The mask can only be read by setting it, so the first call sets 0 and the second puts the
    // old mask back. With a mask of 022 the new file must have mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

    // A mode that the usual mask 022 would not give a new file, so finding 0640 after the commit
    // shows it was taken from the old file.
    chmod(m_target.c_str(), 0640);
    {
        kestor::AtomicFile file(m_target);
        ASSERT_NE(file.file(), nullptr);
        // A rename replaces a file in one step only within one file system, which the same folder
        // ensures.
        EXPECT_EQ(file.tempPath().parent_path(), m_dir);
        std::fprintf(file.file(), "second %d\n", 2);
        EXPECT_EQ(fileText(m_target), "first\n");  // nothing visible before the commit
        ASSERT_TRUE(file.commit()) << file.error();
    }
    EXPECT_EQ(fileText(m_target), "second 2\n");
    ASSERT_EQ(stat(m_target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(othersIn(m_dir, m_target), 0);
}

TEST_F(AtomicFileTest, FailuresLeaveTheOldFileAndNoTemporaryFile) {
    ASSERT_TRUE(kestor::writeFileAtomically(m_target, "old contents\n"));
    const std::string big(64 * 1024, 'x');

    struct Case {
        const char* what;
        std::function<bool(kestor::AtomicFile&)> write;
    };
    const Case cases[] = {
        {"disk full", [&](kestor::AtomicFile& f) {
             // The limit object lives until the lambda returns, so it spans the commit as well as
             // the write: 65536 bytes against 4096.
             testsupport::FileSizeLimit limit(4096);
             return f.write(big) && f.commit();
         }},
        {"disk full through the stream", [&](kestor::AtomicFile& f) {
             testsupport::FileSizeLimit limit(4096);
             // The result of fputs is dropped on purpose: the commit itself has to notice that the
             // stream failed.
             std::fputs(big.c_str(), f.file());
             return f.commit();
         }},
        {"discarded", [&](kestor::AtomicFile& f) {
             f.write("half");
             f.discard();
             return f.commit();
         }},
        {"dropped without commit", [&](kestor::AtomicFile& f) { return !f.write("half"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            kestor::AtomicFile file(m_target);
            ASSERT_NE(file.file(), nullptr);
            // In the last case the false is a successful write negated, so the text did go out and
            // only the destructor is left to clean up.
            EXPECT_FALSE(c.write(file));
            // A prefix test that picks both disk-full cases; the other two have no message to
            // check.
            if (std::string(c.what).rfind("disk full", 0) == 0) {
                EXPECT_NE(file.error().find("part.lin: write failed"), std::string::npos) << file.error();
            }
        }
        // Checked after the inner block, once the destructor has run. The cases share one target,
        // so each relies on the one before having left it whole.
        EXPECT_EQ(fileText(m_target), "old contents\n");
        EXPECT_EQ(othersIn(m_dir, m_target), 0);
    }
}

TEST_F(AtomicFileTest, MissingFolderIsAnErrorNamingTheFile) {
    const fs::path target = m_dir / "no such folder" / "velt.dat";
    std::string error;
    EXPECT_FALSE(kestor::writeFileAtomically(target, "x", &error));
    EXPECT_NE(error.find("velt.dat: cannot create a temporary file"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
