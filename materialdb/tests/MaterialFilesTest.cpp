// Material files of the material-database editor: file names, units and display
// texts, the Hollomon K, the written layout, the desktop's material library
// reading what the editor writes, damaged files, curve files and conversions.
#include "CurveConversion.h"
#include "CurveFile.h"
#include "MaterialFileRecord.h"
#include "MaterialFolder.h"
#include "MaterialUnits.h"

#include "MaterialRecord.h"

#include "FileSizeLimit.h"
#include "MaterialTestFiles.h"
#include "TempDir.h"
#include "UnitFactors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace quorsel;

namespace {

using materialtest::ReadText;
using materialtest::WriteText;

// A material file in file units: K, n, r, yield, E, thickness, tensile strength.
std::string MaterialFile(double k, double n, double tensile, double thickness = 0.0787)
{
    // The stream keeps its default six significant digits, so a long argument reaches the file
    // rounded: 43511.32 is written as 43511.3. Tests that read such a value back need a tolerance.
    std::ostringstream s;
    // Two text lines come first, then 24 values in rows of ten, ten and four, with five integers
    // closing the last row. The readers under test depend on this order, so a number added or
    // dropped here shifts the rest.
    s << "Title\nDC04\n"
      << k << ' ' << n << " 0 0 1.6 25000 30000000 25 30 " << thickness << " \n"
      << "34 " << tensile << " 0.1 1.2 0.2 0.3 0 0.2832 22.5 24 \n"
      << "0.3 0 0 0 1 2 3 4 5\n";
    return s.str();
}

TEST(MaterialFileNames, NextUserFileName)
{
    struct Case {
        std::vector<std::string> extensions;
        const char* expected;
    };
    // The suffix is one more than a number already in use and only 1 is padded to two digits, so
    // u07 leads to u8 and not u08. With no usable number the count starts from 0, which gives u01.
    // Digits too long for an integer still end in a fixed name, 2 to the power 30.
    const Case cases[] = {
        {{}, "matprp.u01"},
        {{"u01", "u07"}, "matprp.u8"},
        {{"u01"}, "matprp.u2"},
        {{"a01", "x", "007"}, "matprp.u01"},  // no 'u': ignored
        {{"uu", "u"}, "matprp.u01"},          // no digits: 0
        {{"u1u2"}, "matprp.u13"},             // every 'u' removed: 12
        {{"u99999999999999999999"}, "matprp.u1073741824"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextMaterialFileName(c.extensions), c.expected) << testing::PrintToString(c.extensions);

    // A file the list does not show is never replaced.
    testsupport::TempDir dir("matdb");
    // The extension list alone would give u8. Both files written here lack a material name, so a
    // listing would leave them out, yet they occupy u8 and u9 on disk and the search must step on
    // to u10.
    WriteText(dir / "matprp.u8", "\n\n");
    WriteText(dir / "matprp.u9", "");
    EXPECT_EQ(NextMaterialFileName({"u01", "u07"}, dir.path()), "matprp.u10");
}

TEST(MaterialFileNames, CurveFilesAndListing)
{
    // The name is built by dropping the dots and then appending the new extension: matprp.u01
    // becomes matprpu01, then matprpu01.flc.
    EXPECT_EQ(CurveFileName("/db/matprp.u01", CurveKind::FormingLimit), fs::path("/db/matprpu01.flc"));
    EXPECT_EQ(CurveFileName("/db/matprp.u01", CurveKind::StressStrain), fs::path("/db/matprpu01.ssc"));
    // Every '.' of the path goes, the folder's too (where the desktop looks for them).
    EXPECT_EQ(CurveFileName("/my.db/matprp.u01", CurveKind::StressStrain), fs::path("/mydb/matprpu01.ssc"));

    testsupport::TempDir dir("matdb");
    WriteText(dir / "matprp.u01", MaterialFile(70000, 0.2, 45000));
    WriteText(dir / "matprp.b", "Titel\r\nAlu 5182   \r\n");
    WriteText(dir / "matprp.u02", "only a title\n");  // no name: not listed
    WriteText(dir / "matprpu01.ssc", "0 1\n");          // a curve file: not a material
    // A link to a missing target has a directory entry but cannot be opened, even by root, so it
    // must turn up under unreadable instead of vanishing from the result.
    fs::create_symlink(dir / "gone", dir / "matprp.u03");
    const MaterialListing listing = ListMaterials(dir.path());
    // Directory iteration has no defined order, so the indexed checks below hold only if
    // ListMaterials orders its result itself.
    ASSERT_EQ(listing.materials.size(), 2u);
    // The name line ended in three blanks and a CRLF; both must be trimmed.
    EXPECT_EQ(listing.materials[0].name, "Alu 5182");
    EXPECT_EQ(listing.materials[0].Extension(), "b");
    EXPECT_EQ(listing.materials[1].name, "DC04");
    EXPECT_EQ(listing.materials[1].fileName, "matprp.u01");
    ASSERT_EQ(listing.unreadable.size(), 1u);
    EXPECT_EQ(listing.unreadable[0].filename(), "matprp.u03");

    // Deleting a material takes its curve files along. No .flc was created here, so a missing
    // curve file must not count as a failure.
    EXPECT_TRUE(DeleteMaterialFiles(dir / "matprp.u01"));
    EXPECT_FALSE(fs::exists(dir / "matprp.u01"));
    EXPECT_FALSE(fs::exists(dir / "matprpu01.ssc"));
    EXPECT_TRUE(DeleteMaterialFiles(dir / "matprp.u77"));  // nothing there: nothing removed
}

TEST(MaterialUnitsTest, ShownValuesAndTexts)
{
    struct Case {
        int index;
        double fileValue;
        int units;
        const char* text;
    };
    // Thickness rows show the rule for digits: 0.0787 in is 1.99898 mm and keeps all its digits,
    // while 0.07874 in is 1.999996 mm, which differs from 2 by less than the file's resolution and
    // is shown as 2.000. Stresses are psi in the file but MPa or ksi on display, so 30000 becomes
    // 206.843 or 30.
    const Case cases[] = {
        // A thickness to the digits that carry the file's six decimals of an inch.
        {kValueThickness, 0.0787, kMillimetreUnits, "1.99898"},
        {kValueThickness, 0.07874, kMillimetreUnits, "2.000"},
        {kValueThickness, 0.0787, kInchUnits, "0.0787"},
        {kValueThickness, 0.027559, kInchUnits, "0.027559"},
        {kValueThickness, 0.027559, kMillimetreUnits, "0.700"},
        {kValueThickness, 0.0, kMillimetreUnits, "0"},
        {kValueYield, 30000, kMillimetreUnits, "206.843"},
        {kValueYield, 30000, kInchUnits, "30"},
        {kValueN, 0.22, kMillimetreUnits, "0.22"},
        {kValueBaseCost, 1.0, kMillimetreUnits, "2.20462"},
        // The density to the file's six decimals in lb/in3, not the conversion's noise.
        {kValueDensity, 0.2832, kMillimetreUnits, "7.8389e-06"},
        {kValueDensity, 0.283599, kMillimetreUnits, "7.85e-06"},
        {kValueDensity, 0.283599, kInchUnits, "0.283599"},
        {kValueYield, 30000, 7, "30"},  // any other code: inch units
    };
    for (const Case& c : cases) {
        // The conversion runs in double, but the text is made from a float because the record
        // stores its values as floats. The digits must therefore survive that narrowing.
        const double shown = ShownFromFile(c.index, c.fileValue, c.units);
        EXPECT_EQ(ShownValueText(c.index, static_cast<float>(shown), c.units), c.text) << c.index << " " << c.fileValue;
        // If 0.07874 in is shown as exactly 2 mm, the way back gives 2 / 25.4 = 0.0787402. That is
        // 1.6e-7 away from the file value and far outside the tolerance, hence the separate
        // expectation. For a file value of 0 the tolerance is 0 too, so the round trip must be
        // exact.
        EXPECT_NEAR(FileFromShown(c.index, shown, c.units), c.index == kValueThickness && shown == 2 ? 2 / 25.4 : c.fileValue,
                    1e-9 * std::fabs(c.fileValue));
    }
}

TEST(MaterialUnitsTest, StrainStressAndHollomon)
{
    EXPECT_NEAR(TrueStrainFromPercent(20), std::log(1.2), 1e-15);
    // The logarithm of 0.02 is -3.912, so the exact -3.91 pins a fixed lower value in place of a
    // computed one.
    EXPECT_EQ(TrueStrainFromPercent(-98), -3.91);
    // The strain's magnitude counts, not its sign: 300 * exp(0.1) is 331.55, whereas keeping the
    // sign would give 271.45.
    EXPECT_NEAR(TrueStressFromEngineering(300, -0.1), 300 * std::exp(0.1), 1e-12);
    // K is the tensile strength times (e / n) to the power n: 13.591 to the power 0.2 is 1.6852,
    // and times 300 that is 505.56. As n goes to 0 the factor goes to 1, which leaves 300. A
    // negative n has no real result and yields NaN.
    EXPECT_NEAR(HollomonK(300, 0.2), 505.56, 0.01);
    EXPECT_EQ(HollomonK(300, 0), 300);
    EXPECT_TRUE(std::isnan(HollomonK(300, -0.1)));
}

TEST(MaterialFileRecordTest, HollomonFillOfK)
{
    testsupport::TempDir dir("matdb");
    const fs::path file = dir / "matprp.u01";
    // The file holds psi, so 300 MPa is divided down first. K is 0, the state in which the fill
    // may act.
    WriteText(file, MaterialFile(0, 0.2, 300 / kestor::kMegapascalsPerPsi));
    MaterialFileRecord record;
    ASSERT_TRUE(ReadMaterialRecord(file, kMillimetreUnits, record).Clean());
    EXPECT_NEAR(record.values[kValueTensile], 300, 1e-3);
    ASSERT_TRUE(FillHollomonK(record));
    EXPECT_NEAR(record.values[kValueK], 505.56, 0.01);
    EXPECT_FALSE(FillHollomonK(record));  // K is set now

    // K goes back to 0 so that the refusal can come only from the negative n. The NaN of HollomonK
    // must not reach the record.
    record.values[kValueK] = 0;
    record.values[kValueN] = -0.1f;
    EXPECT_FALSE(FillHollomonK(record));
    EXPECT_EQ(record.values[kValueK], 0);
}

TEST(MaterialFileRecordTest, WrittenLayoutByteForByte)
{
    MaterialFileRecord r;
    r.title = "";
    r.name = "DC04";
    // These are shown inch values in index order. K, yield, modulus and tensile strength are in
    // ksi and grow by 1000 on writing, so 75 becomes 75000.000000; the others keep their numbers.
    const float values[kMaterialValues] = {75, 0.22f, 0.5f, 0.25f, 1.6f, 30, 30000, 25, 30, 0.0787f,
                                           34, 45, 0.1f, 1.2f, 0.2f, 0.3f, 7, 0.2832f, 22.5f, 24,
                                           0.3f, -1, 0, 2};
    std::copy(values, values + kMaterialValues, r.values);
    const int integers[kMaterialIntegers] = {1, 0, -3, 4, 5};
    std::copy(integers, integers + kMaterialIntegers, r.integers);
    // An empty title still yields a line with one blank. The text lines and the first two number
    // rows end in a blank before the newline, the last row does not, and the integers carry no
    // decimals.
    const std::string expected =
        " \n"
        "DC04 \n"
        "75000.000000 0.220000 0.500000 0.250000 1.600000 30000.000000 30000000.000000 25.000000 30.000000 "
        "0.078700 \n"
        "34.000000 45000.000000 0.100000 1.200000 0.200000 0.300000 7.000000 0.283200 22.500000 24.000000 \n"
        "0.300000 -1.000000 0.000000 2.000000 1 0 -3 4 5\n";
    EXPECT_EQ(MaterialRecordText(r, kInchUnits), expected);

    testsupport::TempDir dir("matdb");
    ASSERT_TRUE(WriteMaterialRecord(dir / "matprp.u01", r, kInchUnits));
    EXPECT_EQ(ReadText(dir / "matprp.u01"), expected);
}

// The desktop's material library reads back what the editor writes.
TEST(MaterialFileRecordTest, DesktopLibraryReadsWhatTheEditorWrites)
{
    testsupport::TempDir dir("matdb");
    const fs::path file = dir / "matprp.u01";
    MaterialFileRecord r;
    r.title = "Tiefziehstahl";
    r.name = "DC04 Größe";
    // Each index gets its own number, so two fields swapped between writer and reader would show
    // up as a mismatch.
    for (int i = 0; i < kMaterialValues; ++i)
        r.values[i] = 0.5f + static_cast<float>(i);
    r.values[kValueThickness] = 0.8f;
    r.values[kValueK] = 505.56f;
    for (int k = 0; k < kMaterialIntegers; ++k)
        r.integers[k] = 10 * k - 7;
    ASSERT_TRUE(WriteMaterialRecord(file, r, kMillimetreUnits));
    const Curve ssc = {{0.02, 200 / kestor::kMegapascalsPerPsi}, {0.1, 350 / kestor::kMegapascalsPerPsi}, {0.3, 72518.87}};
    const Curve flc = {{-20, 45}, {0, 30}, {30, 50}};
    // ReadPropertyFile is given only the material's path, so the curves must lie under the names
    // CurveFileName derives, or the library will not find them.
    ASSERT_TRUE(WriteCurveFile(CurveFileName(file, CurveKind::StressStrain), ssc));
    ASSERT_TRUE(WriteCurveFile(CurveFileName(file, CurveKind::FormingLimit), flc));

    MaterialRecord desktop;
    ASSERT_EQ(desktop.ReadPropertyFile(file, 3), MaterialRecord::kReadOk);
    // The desktop reader keeps the blank the writer puts at the line's end. The editor's reader
    // trims it, as the comparison of back.title below shows.
    EXPECT_EQ(desktop.title, "Tiefziehstahl ");
    EXPECT_EQ(desktop.gradeName(), "DC04 Größe ");
    // Gives the number the file should hold for a shown value, narrowed to float for comparison
    // with the desktop's field.
    const auto file_ = [&](int index) {
        return static_cast<float>(FileFromShown(index, r.values[index], kMillimetreUnits));
    };
    // The tolerance is absolute below 1 and relative above it. Six written decimals can be off by
    // 5e-7, and large values are limited by float precision instead.
    const auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::fabs(b)); };
    EXPECT_PRED2(near, desktop.K, file_(kValueK));
    EXPECT_PRED2(near, desktop.n, file_(kValueN));
    EXPECT_PRED2(near, desktop.r, file_(kValueR));
    EXPECT_PRED2(near, desktop.yieldStress, file_(kValueYield));
    EXPECT_PRED2(near, desktop.modulus, file_(kValueModulus));
    EXPECT_PRED2(near, desktop.maxThinning, file_(kValueMaxThinning));
    EXPECT_PRED2(near, desktop.maxShear, file_(kValueMaxShear));
    EXPECT_PRED2(near, desktop.thickness, file_(kValueThickness));
    EXPECT_PRED2(near, desktop.fld0, file_(kValueFld0));
    EXPECT_PRED2(near, desktop.tensileStrength, file_(kValueTensile));
    EXPECT_PRED2(near, desktop.friction, file_(kValueFriction));
    EXPECT_PRED2(near, desktop.baseCost, file_(kValueBaseCost));
    EXPECT_PRED2(near, desktop.scrapCost, file_(kValueScrapCost));
    EXPECT_PRED2(near, desktop.additionalCost, file_(kValueAdditionalCost));
    EXPECT_PRED2(near, desktop.density, file_(kValueDensity));
    EXPECT_PRED2(near, desktop.consumables, file_(kValueConsumables));
    EXPECT_PRED2(near, desktop.uniformElongation, file_(kValueUniformElongation));
    EXPECT_PRED2(near, desktop.poisson, file_(kValuePoisson));
    // The checks above take their expected value from FileFromShown, which the writer's units also
    // rest on, so an error there could cancel out. This one uses the plain inch factor.
    EXPECT_NEAR(desktop.thickness, 0.8 / 25.4, 1e-6);
    for (int k = 0; k < kMaterialIntegers; ++k)
        EXPECT_EQ(desktop.integers[k], r.integers[k]);
    // The desktop stores a curve flat as x, y, x, y, so three points make six numbers and index 5
    // is the last point's y.
    ASSERT_EQ(desktop.stressStrain.size(), 2 * ssc.size());
    for (std::size_t i = 0; i < ssc.size(); ++i) {
        EXPECT_PRED2(near, desktop.stressStrain[2 * i], static_cast<float>(ssc[i].x));
        EXPECT_PRED2(near, desktop.stressStrain[2 * i + 1], static_cast<float>(ssc[i].y));
    }
    ASSERT_EQ(desktop.formingLimit.size(), 2 * flc.size());
    EXPECT_EQ(desktop.formingLimit[0], -20.0f);
    EXPECT_EQ(desktop.formingLimit[5], 50.0f);

    // And the editor reads its own file back to the shown values.
    MaterialFileRecord back;
    ASSERT_TRUE(ReadMaterialRecord(file, kMillimetreUnits, back).Clean());
    EXPECT_EQ(back.title, r.title);
    EXPECT_EQ(back.name, r.name);
    // The tolerance covers the rounding to six decimals in file units: 0.8 mm is stored as
    // 0.031496 in and comes back as 0.7999984.
    for (int i = 0; i < kMaterialValues; ++i)
        EXPECT_NEAR(back.values[i], r.values[i], 1e-5 * std::max(1.0f, r.values[i])) << i;
}

TEST(MaterialFileRecordTest, DamagedFiles)
{
    testsupport::TempDir dir("matdb");
    MaterialFileRecord record;
    EXPECT_FALSE(ReadMaterialRecord(dir / "matprp.none", kInchUnits, record).opened);

    // The two results are independent: incomplete means the text ended before all 29 numbers,
    // while invalid counts tokens that are present but unreadable.
    struct Case {
        const char* name;
        std::string text;
        bool incomplete;
        int invalid;
    };
    // The four invalid tokens of the "not numbers" case are abc, 1,6, x and 4.5, the last because
    // an integer is due there. 7e4 is a valid value. The order of the rows matters, since cases[5]
    // is used again below.
    const Case cases[] = {
        {"whole", MaterialFile(70000, 0.2, 45000), false, 0},
        {"cut in the values", "T\nDC04\n70000 0.2 0 0 1.6\n", true, 0},
        {"cut before the integers", "T\nX\n1 2 3 4 5 6 7 8 9 10\n11 12 13 14 15 16 17 18 19 20\n21 22 23 24\n", true, 0},
        {"title only", "T\n", true, 0},
        {"empty", "", true, 0},
        {"not numbers", "T\nX\n7e4 abc 0 0 1,6 1 2 3 4 5\n1 2 3 4 5 6 7 8 9 10\n1 2 3 4 x 2 3 4.5 5\n", false, 4},
        {"CRLF", "T\r\nX\r\n1 2 3 4 5 6 7 8 9 10\r\n1 2 3 4 5 6 7 8 9 10\r\n1 2 3 4 1 2 3 4 5\r\n", false, 0},
    };
    for (const Case& c : cases) {
        WriteText(dir / "matprp.u01", c.text);
        MaterialFileRecord r;
        const MaterialReadResult read = ReadMaterialRecord(dir / "matprp.u01", kInchUnits, r);
        EXPECT_TRUE(read.opened) << c.name;
        EXPECT_EQ(read.incomplete, c.incomplete) << c.name;
        EXPECT_EQ(read.invalidNumbers, c.invalid) << c.name;
    }
    // Missing values are 0; tokens that are not numbers too.
    WriteText(dir / "matprp.u01", "T\nDC04\n70000 0.2 0 0 1.6\n");
    ReadMaterialRecord(dir / "matprp.u01", kInchUnits, record);
    EXPECT_EQ(record.name, "DC04");
    // The file's 70000 psi is 70 in inch units. R is the last value before the cut, and yield is
    // the first one after it.
    EXPECT_EQ(record.values[kValueK], 70.0f);
    EXPECT_EQ(record.values[kValueR], 1.6f);
    EXPECT_EQ(record.values[kValueYield], 0.0f);
    WriteText(dir / "matprp.u01", cases[5].text);
    // The record still holds R = 1.6 from the read before, so the zero expected below shows that
    // an unreadable token overwrites the old value.
    ReadMaterialRecord(dir / "matprp.u01", kInchUnits, record);
    EXPECT_EQ(record.values[kValueK], 70.0f);
    EXPECT_EQ(record.values[kValueN], 0.0f);
    EXPECT_EQ(record.values[kValueR], 0.0f);
    EXPECT_EQ(record.integers[0], 0);

    // A later material replaces an earlier one; a title in Windows-1252 becomes UTF-8.
    WriteText(dir / "matprp.u01", "Gr\xF6\xDF" "e\nA\n" + std::string(24 * 2, ' ') + "\n" +
                                      "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0 0 0 0 0\n\nB\n" +
                                      "2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 0 0 0 0 0\n");
    ASSERT_TRUE(ReadMaterialRecord(dir / "matprp.u01", kInchUnits, record).Clean());
    // The title stays that of the first line although the second material has an empty one; name
    // and values come from the second. In the literal above, the string is split after \xDF
    // because the following e would be read as another hex digit.
    EXPECT_EQ(record.title, "Größe");
    EXPECT_EQ(record.name, "B");
    EXPECT_EQ(record.values[kValueN], 2.0f);
}

TEST(MaterialFileRecordTest, FailedSaveLeavesTheOldFile)
{
    testsupport::TempDir dir("matdb");
    const fs::path file = dir / "matprp.u01";
    const std::string old = MaterialFile(70000, 0.2, 45000);
    WriteText(file, old);
    MaterialFileRecord r;
    r.name = "Neu";
    std::string error;
    {
        // Forty bytes are fewer than the record's text needs, so the write breaks off midway. The
        // old file was written before the limit applies, and the block ends it before the checks
        // that follow.
        testsupport::FileSizeLimit limit(40);
        EXPECT_FALSE(WriteMaterialRecord(file, r, kInchUnits, &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadText(file), old);
    EXPECT_FALSE(WriteMaterialRecord(dir / "no folder" / "matprp.u01", r, kInchUnits, &error));
    EXPECT_FALSE(WriteCurveFile(dir / "no folder" / "x.ssc", {{1, 2}}, &error));
    // The count also covers subfolders, so it would reveal a "no folder" directory created by the
    // failed saves.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u);  // no temporary file left behind
}

TEST(CurveFileTest, ReadAndWrite)
{
    testsupport::TempDir dir("matdb");
    const fs::path file = dir / "c.ssc";
    ASSERT_TRUE(WriteCurveFile(file, {{0.02, 29007.5}, {-0.5, 1e6}}));
    EXPECT_EQ(ReadText(file), "0.020000 29007.500000\n-0.500000 1000000.000000\n");

    // The curve starts with one point so that a read which clears it before failing would be
    // noticed.
    Curve curve = {{9, 9}};
    EXPECT_EQ(ReadCurveFile(dir / "none.ssc", curve), CurveReadStatus::CannotOpen);
    EXPECT_EQ(curve.size(), 1u);  // unchanged

    int invalid = 0;
    // The blank CRLF line makes no point. Both abc and the missing y of the last line become 0 and
    // count as invalid, unlike in material files, where missing numbers only set incomplete.
    WriteText(file, "0.1 200\r\n\r\n0.2 abc\n0.3\n");
    ASSERT_EQ(ReadCurveFile(file, curve, &invalid), CurveReadStatus::Ok);
    ASSERT_EQ(curve.size(), 3u);  // three lines that are not empty
    EXPECT_EQ(curve[0].y, 200);
    EXPECT_EQ(curve[1].y, 0);
    EXPECT_EQ(curve[2].x, 0.3);
    EXPECT_EQ(curve[2].y, 0);
    EXPECT_EQ(invalid, 2);

    std::string big;
    // The bound is inclusive, so the file has one line more than allowed. The reader must refuse
    // it whole instead of cutting it short, and the curve keeps its three points from the read
    // before.
    for (int i = 0; i <= kMaxCurvePoints; ++i)
        big += "1 2\n";
    WriteText(file, big);
    EXPECT_EQ(ReadCurveFile(file, curve), CurveReadStatus::TooManyPoints);
    EXPECT_EQ(curve.size(), 3u);
}

TEST(CurveConversionTest, ChoicesOfTheCurveDialog)
{
    // The x values descend on purpose of the check: index 0 of the result must still come from the
    // point at 20, so the conversion may not sort.
    const Curve raw = {{20, 300}, {0, 100}};
    // Returns the whole first converted point, not only its y.
    const auto y0 = [&](CurveKind kind, CurveChoices c) { return ConvertedCurve(raw, kind, c)[0]; };
    EXPECT_EQ(y0(CurveKind::StressStrain, {}).y, 300);  // psi, logarithmic: as read
    EXPECT_NEAR(y0(CurveKind::StressStrain, {kLogarithmic, kLogarithmic, kUnitMegapascal}).y, 300 * 145.0377, 0.05);
    EXPECT_EQ(y0(CurveKind::StressStrain, {kLogarithmic, kLogarithmic, kUnitKsi}).y, 300000);
    // The strain 20 % becomes ln 1.2 = 0.1823, and the stress grows by exp(0.1823) = 1.2, from 300
    // to 360.
    const CurvePoint p = y0(CurveKind::StressStrain, {kEngineering, kEngineering, kUnitPsi});
    EXPECT_NEAR(p.x, std::log(1.2), 1e-12);
    EXPECT_NEAR(p.y, 300 * 1.2, 1e-9);
    EXPECT_NEAR(y0(CurveKind::StressStrain, {kReferredToInitialSection, kLogarithmic, kUnitPsi}).x, std::log(1.2), 1e-12);
    // For a forming limit curve the first choice governs both axes, since both are strains: 300 %
    // becomes ln 4. The second choice and the stress unit have no effect, so the last check gets
    // 300 back unscaled.
    const CurvePoint f = y0(CurveKind::FormingLimit, {kEngineering, kLogarithmic, kUnitMegapascal});
    EXPECT_NEAR(f.x, std::log(1.2), 1e-12);
    EXPECT_NEAR(f.y, std::log(4.0), 1e-12);
    EXPECT_EQ(y0(CurveKind::FormingLimit, {kLogarithmic, kEngineering, kUnitMegapascal}).y, 300);
}

}  // namespace
