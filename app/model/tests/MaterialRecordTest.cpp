/*
 * Writes material files into a temporary folder, reads them into records and compares fields, deck
 * positions and curve points. A read either fills the whole record or leaves it as it was, with
 * 100 for a file that is not there and 101 for contents it cannot accept. Strength values are
 * derived from each other when one of them is zero. The last test passes records on to the kernel
 * material and to the material list with its messages.
 */
#include "KernelAdapters.h"
#include "MaterialList.h"
#include "MaterialRecord.h"
#include "MessageSink.h"
#include "QZVMaterial.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

// Records the messages the code shows.
class RecordingSink : public MessageSink {
public:
    // Installs itself and remembers the sink it replaces, which the destructor puts back. Nested
    // sinks must therefore end in reverse order.
    RecordingSink() : m_previous(SetMessageSink(this)) {}
    ~RecordingSink() override { SetMessageSink(m_previous); }
    void ShowMessage(int id, const std::string& text) override { messages.emplace_back(id, text); }
    std::vector<std::pair<int, std::string>> messages;

private:
    MessageSink* m_previous;
};

// A material block as the material-database server writes it: 24 numbers in
// file order (K, n, A, B, r, yield, E, thinning, shear, thickness, FLD0, TS,
// friction, base, scrap, additional, C, density, consumables, elongation,
// Poisson, three more), ten and ten and four, then the five integers.
std::string Block(const std::string& name, const float v[24], const char* ints = "1 2 3 4 5")
{
    // The blank after the name matters: the record keeps it in its grade name, as the checks below
    // expect.
    std::string s = name + " \n";
    char buffer[64];
    for (int i = 0; i < 24; ++i) {
        // Six decimals are enough for the exact float comparisons below: 0.04f is written as
        // 0.040000 and reads back as the same float.
        std::snprintf(buffer, sizeof buffer, "%f ", static_cast<double>(v[i]));
        s += buffer;
        // Breaks after the tenth and the twentieth number.
        if (i == 9 || i == 19) s += "\n";
    }
    // The empty line ends the block, so two blocks can be joined into one file.
    s += std::string(ints) + "\n\n";
    return s;
}

const float kSteel[24] = {76000, 0.22f, 0,     0,    1.6f, 26000, 3e7f, 25, 60, 0.04f, 40, 48000,
                          0.12f, 0.4f,  0.05f, 0.1f, 0.1f, 0.2832f, 22.5f, 21, 0.3f, 9, 9, 9};
// The tensile strength, the twelfth number, is 0 here.
const float kAlu[24] = {58000, 0.25f, 0,    0,     0.7f, 17000, 1e7f, 20, 55, 0.05f, 30, 0,
                        0.1f,  1.5f,  0.2f, 0.3f,  0.1f, 0.098f, 22.5f, 24, 0.33f, 0, 0, 0};

void Write(const std::filesystem::path& p, const std::string& text)
{
    // Binary mode keeps the line ends as given, so the \r\n in one of the curve files reaches the
    // reader on every platform.
    std::ofstream out(p, std::ios::binary);
    out << text;
}

TEST(MaterialRecordTest, LibraryFolderWithCurvesAndTwoMaterialFile)
{
    testsupport::TempDir dir("matlib");
    Write(dir / "matprp.dc04", "DC04 \n" + Block("DC04 deep drawing", kSteel));
    // Curve files drop the dot of the material file: matprp.dc04 goes with matprpdc04.flc and
    // matprpdc04.ssc. The other two materials have none and are expected to give zero points.
    Write(dir / "matprpdc04.flc", "-20 45\n0 32.5\n20 40\n");
    Write(dir / "matprpdc04.ssc", "0 26000\r\n0.1 40000\r\n0.3 52000");  // no line end on the last line
    Write(dir / "matprp.al5182", "AlMg \n" + Block("5182", kAlu));
    // With two blocks in a file the last one wins: grade "second", K 58000 and first integer 7.
    Write(dir / "matprp.two", "Two \n" + Block("first", kSteel) + Block("second", kAlu, "7 8 9 10 11"));
    struct Case {
        const char* file;
        const char* title;
        const char* grade;
        float K, thickness, poisson, fld0;
        int flcPoints, sscPoints, firstInt;
    } cases[] = {
        {"matprp.dc04", "DC04", "DC04 deep drawing", 76000, 0.04f, 0.3f, 40, 3, 3, 1},
        {"matprp.al5182", "AlMg", "5182", 58000, 0.05f, 0.33f, 30, 0, 0, 1},
        {"matprp.two", "Two", "second", 58000, 0.05f, 0.33f, 30, 0, 0, 7},
    };
    for (const Case& c : cases) {
        MaterialRecord record;
        ASSERT_EQ(record.ReadPropertyFile(dir / c.file, 1), 0) << c.file;
        // The record keeps the trailing blank of the title line, while ReadMaterialFileTitle below
        // returns it without.
        EXPECT_EQ(record.title, c.title + std::string(" "));
        EXPECT_EQ(record.gradeName(), c.grade + std::string(" "));
        EXPECT_EQ(record.K, c.K);
        EXPECT_EQ(record.GetDeckValue(7), c.K);  // K sits at deck position 7
        EXPECT_EQ(record.thickness, c.thickness);
        EXPECT_EQ(record.GetDeckValue(13), c.thickness);
        EXPECT_EQ(record.poisson, c.poisson);
        EXPECT_EQ(record.fld0, c.fld0);
        // The file has one r value, and r0 is filled from it.
        EXPECT_EQ(record.r0, record.r);
        EXPECT_EQ(record.integers[0], c.firstInt);
        EXPECT_EQ(record.id, 1);
        std::vector<float> points;
        // The return value counts points, not floats; the vector holds two floats per point.
        EXPECT_EQ(record.GetFormingLimitPoints(points), c.flcPoints);
        EXPECT_EQ(record.GetStressStrainPoints(points), c.sscPoints);
        std::string title;
        EXPECT_EQ(ReadMaterialFileTitle(dir / c.file, title), 0);
        EXPECT_EQ(title, c.title);
    }
    MaterialRecord dc04;
    dc04.ReadPropertyFile(dir / "matprp.dc04", 1);
    std::vector<float> ssc;
    dc04.GetStressStrainPoints(ssc);
    // Index 5 is the second value of the third point, 2 * 2 + 1.
    EXPECT_EQ(ssc[5], 52000.0f);
    EXPECT_EQ(dc04.uniformElongation, 21.0f);
}

TEST(MaterialRecordTest, TensileStrengthFromHollomonWhenZero)
{
    MaterialRecord record;
    EXPECT_EQ(record.fld0, 34.33f);
    EXPECT_EQ(record.density, 0.2832f);
    EXPECT_EQ(record.thickness, 0.0f);
    const float ts = record.GetTensileStrength();
    // Hollomon's law gives the strength as K * (n / e)^n. With the defaults K = 85000 and n = 0.21
    // the factor is about 0.584, hence 49646.
    EXPECT_NEAR(ts, 85000.0 * std::pow(0.21 / M_E, 0.21), 0.05);
    EXPECT_NEAR(ts, 49646.0, 1.0);
    // The computed value is also what deck position 15 returns; a nonzero value set there takes
    // precedence over the formula.
    EXPECT_EQ(record.GetDeckValue(15), ts);
    record.SetDeckValue(15, 60000);
    EXPECT_EQ(record.GetTensileStrength(), 60000.0f);
}

// A file whose K is 0 gives its material by the tensile strength: the record
// reads the Hollomon K, Rm / (n^n e^-n), which gives the tensile strength back.
TEST(MaterialRecordTest, AZeroKIsReadFromTheTensileStrength)
{
    testsupport::TempDir dir("matrm");
    float values[24];
    std::copy(kSteel, kSteel + 24, values);
    values[0] = 0.0f;
    Write(dir / "matprp.u01", "Rm \n" + Block("Rm", values));
    MaterialRecord record;
    ASSERT_EQ(record.ReadPropertyFile(dir / "matprp.u01", 1), MaterialRecord::kReadOk);
    // With n = 0.22 the factor is about 0.5752, so K becomes 48000 / 0.5752, about 83455.
    EXPECT_NEAR(record.K, 48000 / (std::pow(0.22, 0.22) * std::exp(-0.22)), 0.05);
    EXPECT_EQ(record.GetDeckValue(7), record.K);
    // Clearing the stored strength forces it to be computed from K, which closes the circle.
    record.SetDeckValue(15, 0.0f);
    EXPECT_NEAR(record.GetTensileStrength(), 48000, 0.05);
    // Without a tensile strength the K stays 0.
    values[11] = 0.0f;
    Write(dir / "matprp.u2", "none \n" + Block("none", values));
    ASSERT_EQ(record.ReadPropertyFile(dir / "matprp.u2", 1), MaterialRecord::kReadOk);
    EXPECT_EQ(record.K, 0.0f);
}

// Broken files: the reader's result and message, and the record keeps what it had.
TEST(MaterialRecordTest, BadFilesLeaveTheRecordAlone)
{
    testsupport::TempDir dir("matbad");
    std::string truncated = Block("cut", kSteel);
    // Half the text ends among the 24 numbers, so values are missing.
    truncated.resize(truncated.size() / 2);
    float withNan[24];
    std::copy(kSteel, kSteel + 24, withNan);
    std::string nanBlock = Block("nan", kSteel);
    // C's number parsing accepts the word nan, so a reader needs a check of its own to refuse it.
    nanBlock.replace(nanBlock.find("76000.000000"), 12, "nan");
    std::string textBlock = Block("word", kSteel);
    // Starts as a valid number and then breaks off; the leading 0.2 must not be taken.
    textBlock.replace(textBlock.find("0.220000"), 8, "0.2x");
    std::string big;
    big.reserve(8000000);
    for (int i = 0; i < 1000000; ++i) big += "0.1 2.5\n";  // 10^6 points: beyond the capacity
    Write(dir / "matprp.cut", "Cut \n" + truncated);
    Write(dir / "matprp.nan", "Nan \n" + nanBlock);
    Write(dir / "matprp.word", "Word \n" + textBlock);
    Write(dir / "matprp.big", "Big \n" + Block("big", kSteel));
    // The material file itself is well formed; its oversized curve alone makes the read fail.
    Write(dir / "matprpbig.flc", big);
    struct Case {
        const char* file;
        int result;
    } cases[] = {
        {"matprp.cut", 101}, {"matprp.nan", 101}, {"matprp.word", 101}, {"matprp.big", 101}, {"matprp.none", 100},
    };
    for (const Case& c : cases) {
        MaterialRecord record;
        record.ReadPropertyFile(dir / "matprp.big", 1);  // fails too: still the defaults
        ASSERT_EQ(record.K, 85000.0f);
        // A marker that differs from the default, so a partial overwrite of the title would show.
        record.title = "kept";
        EXPECT_EQ(record.ReadPropertyFile(dir / c.file, 2), c.result) << c.file;
        EXPECT_EQ(record.title, "kept");
        EXPECT_EQ(record.K, 85000.0f);
        // The id passed to the call, 2, must not be stored on failure either.
        EXPECT_EQ(record.id, 0);
        EXPECT_TRUE(record.formingLimit.empty());
    }
    std::string title = "unchanged";
    EXPECT_EQ(ReadMaterialFileTitle(dir / "matprp.none", title), 100);
    EXPECT_EQ(title, "unchanged");
}

TEST(MaterialRecordTest, LongCurveFileJustBelowTheCapIsRead)
{
    testsupport::TempDir dir("matcurve");
    std::string curve;
    curve.reserve(12u * MaterialRecord::kMaxCurvePoints);
    // Exactly as many points as the cap allows, which must still be accepted. The first value is
    // the running index, so the check at index 2 * 99999 finds a lost or shifted point.
    for (int i = 0; i < MaterialRecord::kMaxCurvePoints; ++i) curve += std::to_string(i) + " 1.5\n";
    Write(dir / "matprp.long", "Long \n" + Block("long", kSteel));
    Write(dir / "matprplong.ssc", curve);
    MaterialRecord record;
    ASSERT_EQ(record.ReadPropertyFile(dir / "matprp.long", 1), 0);
    std::vector<float> points;
    EXPECT_EQ(record.GetStressStrainPoints(points), MaterialRecord::kMaxCurvePoints);
    EXPECT_EQ(points[2 * 99999], 99999.0f);
}

TEST(MaterialRecordTest, KernelMaterialAndList)
{
    MaterialRecord record;
    record.yieldStress = -5.0f;
    record.SetThickness(-0.03f);  // a negative thickness reaches the kernel as 0
    // Negative yield stress and thickness both arrive as 0.
    std::unique_ptr<QZVMaterial> kernel(MakeKernelMaterial(record));
    EXPECT_EQ(kernel->m_yieldStress, 0.0);
    EXPECT_EQ(kernel->m_thickness, 0.0);
    EXPECT_NEAR(kernel->m_fld0, 34.33, 1e-5);
    EXPECT_EQ(kernel->m_fld0FromCurve, 0);
    record.fld0 = 0.0f;
    record.SetThickness(0.04f);
    kernel.reset(MakeKernelMaterial(record));
    EXPECT_EQ(kernel->m_fld0FromCurve, 1);
    // Without an FLD0 of its own, the material gets one from thickness and n: 0.04 * 356.7 + 23.36
    // = 37.628, times 0.21 / 0.2116, about 37.34.
    EXPECT_NEAR(kernel->m_fld0, (0.04 * 356.7 + 23.36) * 0.21 / 0.2116, 1e-3);

    // Must exist before the checks, because they report through the installed sink. The null list
    // and the empty list give one message each.
    RecordingSink sink;
    EXPECT_FALSE(CheckMaterialSelected(nullptr));
    MaterialList list;
    EXPECT_FALSE(CheckMaterialSelected(&list));
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[0].first, 62812);
    EXPECT_EQ(sink.messages[0].second, "Bitte erst ein Material auswählen!");
    auto* first = new MaterialRecord;
    auto* second = new MaterialRecord;
    list.AddFront(first, 2);
    // The second argument becomes the record's id. Adding at the front makes the later record the
    // head and leaves the first as tail.
    list.AddFront(second, 1);
    EXPECT_TRUE(CheckMaterialSelected(&list));
    EXPECT_EQ(list.head, second);
    EXPECT_EQ(list.tail, first);
    EXPECT_EQ(second->next, first);
    EXPECT_EQ(second->id, 1);
}

}  // namespace
