// Direct-access record files: records in any order, parts never written, the
// end of the file, the limits, and the removal of the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "RecordFile.h"

namespace fs = std::filesystem;
using kestor::RecordFile;

namespace {

// Gives each test a folder of its own below the system's temporary one, named by process id and
// test name, so that test processes running side by side never open each other's record files.
class RecordFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("record_file_" + std::to_string(getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // create_directories accepts a folder that is already there, so what a killed run with the
        // same process id left would stay in it without this.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

TEST_F(RecordFileTest, RecordsWrittenInAnyOrderReadBackAndGapsReadAsZeros) {
    RecordFile file;
    ASSERT_TRUE(file.open(m_dir / "zz_a", 32));
    const double reals[4] = {1.5, -2.25, 1e300, -0.0};
    const int ints[3] = {7, -8, 2147483647};
    ASSERT_TRUE(file.writeReals(5, reals, 4));
    ASSERT_TRUE(file.writeInts(2, ints, 3));
    // Records count from 1 and the four reals fill record 5 to its last byte, so the file ends at
    // 5 * 32 = 160 bytes although records 1, 3 and 4 were never written.
    EXPECT_EQ(fs::file_size(m_dir / "zz_a"), 5u * 32u);

    double backReals[4] = {};
    // Filled with nines so that the zeros checked below can only come from the read.
    int backInts[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(file.readReals(5, backReals, 4));
    EXPECT_EQ(std::memcmp(backReals, reals, sizeof reals), 0);  // bit for bit, the sign of zero too
    // The whole record 2: three integers written, the rest of it never written.
    ASSERT_TRUE(file.readInts(2, backInts, 8));
    EXPECT_EQ(backInts[0], 7);
    EXPECT_EQ(backInts[2], 2147483647);
    for (int i = 3; i < 8; ++i) EXPECT_EQ(backInts[i], 0) << i;
    // Record 3 lies between two written ones.
    ASSERT_TRUE(file.readReals(3, backReals, 4));
    for (double v : backReals) EXPECT_EQ(v, 0.0);
}

TEST_F(RecordFileTest, ReadBehindTheEndGivesZerosOrFailsAsChosen) {
    struct Case {
        RecordFile::PastEnd pastEnd;
        bool reads;
    };
    // Both rounds use the same path: record 2 is behind the end in the second one too, as the file
    // then holds record 1 alone, 8 bytes.
    for (const Case c : {Case{RecordFile::PastEnd::Zeros, true}, Case{RecordFile::PastEnd::Fails, false}}) {
        RecordFile file({c.pastEnd, 0});
        ASSERT_TRUE(file.open(m_dir / "work", 8));
        const int one[2] = {1, 2};
        ASSERT_TRUE(file.write(1, one));
        int back[2] = {5, 5};
        EXPECT_EQ(file.read(2, back), c.reads);
        if (c.reads) {
            EXPECT_EQ(back[0] + back[1], 0);
        }
        // A read behind the end, refused or not, leaves the file usable for the next one.
        ASSERT_TRUE(file.read(1, back));
        EXPECT_EQ(back[1], 2);
    }
}

TEST_F(RecordFileTest, OutOfRangeRequestsFailWithoutTouchingTheFile) {
    RecordFile closed;
    int v[4] = {};
    EXPECT_FALSE(closed.read(1, v));
    EXPECT_FALSE(closed.write(1, v));

    // The second option is the highest record number taken: 100 passes below, 101 does not.
    RecordFile file({RecordFile::PastEnd::Fails, 100});
    EXPECT_FALSE(file.open(m_dir / "none" / "work", 8));  // no such folder
    EXPECT_FALSE(file.open(m_dir / "work", -8));
    ASSERT_TRUE(file.open(m_dir / "work", 8));
    EXPECT_FALSE(file.write(0, v));
    EXPECT_FALSE(file.write(101, v));
    EXPECT_FALSE(file.write(-3, v));
    EXPECT_FALSE(file.writeInts(1, v, 3));  // more than a record
    // Far past the limit, and with 8-byte records its offset, near 2^65, would not fit in 64 bits
    // either.
    EXPECT_FALSE(file.write(1L << 62, v, 8));
    // Still empty: no refused write made the file longer.
    EXPECT_EQ(fs::file_size(m_dir / "work"), 0u);
    EXPECT_TRUE(file.write(100, v));
}

TEST_F(RecordFileTest, RunsOfRecordsMoveInOneTransfer) {
    RecordFile file({RecordFile::PastEnd::Zeros, 10});
    ASSERT_TRUE(file.open(m_dir / "run", 16));
    double out[6] = {1, 2, 3, 4, 5, 6};
    // Two reals to a record of 16 bytes: record 2 gets 1 and 2, record 3 gets 3 and 4, record 4
    // gets 5 and 6.
    ASSERT_TRUE(file.writeRun(2, 3, out));
    double rec[2] = {};
    ASSERT_TRUE(file.readReals(3, rec, 2));
    EXPECT_EQ(rec[0], 3);
    EXPECT_EQ(rec[1], 4);
    double back[10] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(file.readRun(1, 5, back));  // record 1 was never written, record 5 lies behind the end
    EXPECT_EQ(back[0] + back[1], 0);
    EXPECT_EQ(back[2], 1);
    EXPECT_EQ(back[5], 4);
    EXPECT_EQ(back[7], 6);
    EXPECT_EQ(back[8] + back[9], 0);
    EXPECT_TRUE(file.readRun(1, 0, back));
    // The run starts within the limit of 10 but would end at record 11; the whole run is refused.
    EXPECT_FALSE(file.writeRun(9, 3, out));  // past the last record taken
    EXPECT_FALSE(file.readRun(0, 1, back));
    EXPECT_FALSE(file.readRun(1, -1, back));
}

TEST_F(RecordFileTest, FileIsEmptiedWhenOpenedAndRemovedWhenDone) {
    const fs::path path = m_dir / "zz_b";
    {
        RecordFile file;
        ASSERT_TRUE(file.open(path, 8));
        const double x = 3.0;
        // Makes the file 32 bytes long, so the size of 0 after the second open shows that opening
        // emptied it.
        ASSERT_TRUE(file.writeReals(4, &x, 1));
        ASSERT_TRUE(file.open(path, 8));  // again: empty
        EXPECT_EQ(fs::file_size(path), 0u);
        file.closeDelete();
        EXPECT_FALSE(fs::exists(path));
        EXPECT_FALSE(file.isOpen());
        // Left open on purpose: the file must go when the object does, without closeDelete.
        ASSERT_TRUE(file.open(path, 8));
    }
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
