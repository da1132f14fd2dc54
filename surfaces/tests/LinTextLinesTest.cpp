// Reading LIN text through the shared line buffer and passing over LINE blocks.
#include "LinTextLines.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

TEST(LinTextLines, ReadAndSkipLineBlocks) {
    testsupport::TempDir dir("lin-lines");
    const std::string longRecord(300, '7');
    std::ofstream(dir / "part.lin", std::ios::binary)
        << "VELT DATA (LARGE FORMAT)\r\n"
        << "PART P1\n"
        << "LINE       1\n     0.100000000E+01     0.200000000E+01     0.300000000E+01\n"
        << "LINE       2\n     0.400000000E+01     0.500000000E+01     0.600000000E+01\n"
        << "SURF       1\n"
        << longRecord << "\n"
        << "LINE       3\n     0.1\n"
        << "last without line end";
    std::FILE* f = std::fopen((dir / "part.lin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(read_text_line(f), 0);
    EXPECT_STREQ(lin_text_line(), "VELT DATA (LARGE FORMAT)");  // CR LF taken off
    ASSERT_EQ(read_text_line(f), 0);
    EXPECT_EQ(skip_lin_lines(f), 0);  // not on a LINE: nothing read
    EXPECT_STREQ(lin_text_line(), "PART P1");
    ASSERT_EQ(read_text_line(f), 0);
    EXPECT_EQ(skip_lin_lines(f), 0);  // both LINE blocks up to the SURF record
    EXPECT_STREQ(lin_text_line(), "SURF       1");
    // A record longer than the buffer keeps its first 254 characters; its rest
    // is not taken for the next line.
    ASSERT_EQ(read_text_line(f), 0);
    EXPECT_EQ(std::string(lin_text_line()), longRecord.substr(0, kLinLineCapacity - 1));
    ASSERT_EQ(read_text_line(f), 0);
    EXPECT_STREQ(lin_text_line(), "LINE       3");
    EXPECT_EQ(skip_lin_lines(f), 1);  // the file ends inside the block
    std::fclose(f);
    f = std::fopen((dir / "part.lin").c_str(), "rb");
    std::string last;
    while (read_text_line(f) == 0) last = lin_text_line();
    EXPECT_EQ(last, "last without line end");
    EXPECT_STREQ(lin_text_line(), "");
    std::fclose(f);
    EXPECT_EQ(read_text_line(nullptr), 1);
}
