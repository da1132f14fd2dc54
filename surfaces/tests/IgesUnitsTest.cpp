#include "FileKinds.h"
#include "IgesUnits.h"
#include "TempDir.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <UnitsMethods.hxx>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string hollerith(const std::string& text) { return std::to_string(text.size()) + "H" + text; }

// An IGES file of one start record and the given global parameters, cut into
// 72-column global records (a terminate record follows).
std::string iges_text(const std::string& parameters, const char* lineEnd = "\n") {
    char sequence[16];
    std::string out = std::string(72, ' ').replace(0, 10, "hand-made ") + "S      1" + lineEnd;
    int n = 0;
    for (size_t start = 0; start < parameters.size(); start += 72) {
        std::string data = parameters.substr(start, 72);
        data.resize(72, ' ');
        std::snprintf(sequence, sizeof sequence, "G%7d", ++n);
        out += data + sequence + lineEnd;
    }
    std::snprintf(sequence, sizeof sequence, "T%7d", 1);
    out += "S      1G" + std::to_string(n) + std::string(72 - 9 - std::to_string(n).size(), ' ') + sequence + lineEnd;
    return out;
}

// Global parameters 1 to 15 with the given product id, unit flag and unit name
// (parameter texts as they stand in the file).
std::string globals(const std::string& product, const std::string& flag, const std::string& name,
                    const std::string& first = "1H,", char d = ',') {
    const std::string s(1, d);
    return first + s + "1H;" + s + product + s + hollerith("part.igs") + s + hollerith("hand") + s +
           hollerith("5.3") + s + "32" + s + "38" + s + "6" + s + "308" + s + "15" + s + hollerith("part") + s +
           "1.0" + s + flag + s + name + s + "1" + s + "0.01" + ";";
}

class IgesFiles : public ::testing::Test {
protected:
    int units_of(const std::string& text) {
        const auto path = dir / ("f" + std::to_string(++count) + ".igs");
        std::ofstream(path, std::ios::binary) << text;
        return iges_file_units(path);
    }
    testsupport::TempDir dir{"iges-units"};
    int count = 0;
};

}  // namespace

// The extension after the file name's last dot, in any case: a name that only
// ends in the letters ("platenas"), a folder's dot and a hidden file's are none.
TEST(FileKinds, Extensions) {
    const struct {
        const char* path;
        int kind;
    } cases[] = {
        {"part.IGS", 11}, {"part.Igs", 11}, {"part.iges", 11}, {"a/b.Step", 18}, {"a.StEp", 18}, {"run.zvi", 16},
        {"x.vdafs", 13}, {"x.VDA", 13}, {"m.nas", 14}, {"m.Nas", 14}, {"m.bdf", 14}, {"m.BDF", 14},
        {"r.ZVO", 15}, {"s.spi", 17}, {"k.MOD", 20}, {"c.Stp", 18}, {"d.dXf", 19}, {"part.v2.lin", 12},
        {"geometrylin", 0}, {"platenas", 0}, {"lin", 0}, {".lin", 0}, {"dir/.igs", 0}, {"in", 0}, {"", 0},
        {"part.", 0}, {"folder.igs/part", 0}, {"part.igs.bak", 0}, {"part.dat", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(file_kind_from_extension(c.path), c.kind) << c.path;
}

TEST(FileKinds, ReadableAndCase) {
    testsupport::TempDir dir("kinds");
    const auto file = dir / "x.lin";
    std::ofstream(file) << "VELT DATA\n";
    EXPECT_EQ(file_is_readable(file.c_str()), 1);
    EXPECT_EQ(file_is_readable((dir / "missing.lin").c_str()), 0);
    EXPECT_EQ(file_is_readable(dir.path().c_str()), 0);
    EXPECT_EQ(file_is_readable(nullptr), 0);

    char text[] = "abc\0def";
    EXPECT_EQ(to_upper_n(text, 7), 0);
    EXPECT_STREQ(text, "ABC");
    EXPECT_EQ(text[4], 'd');  // stops at the NUL
    EXPECT_EQ(to_lower_n(text, 2), 0);
    EXPECT_STREQ(text, "abC");
    EXPECT_EQ(to_upper_n(nullptr, 3), 1);
    EXPECT_EQ(to_upper_n(text, 0), 1);
}

TEST(IgesUnits, UnitNames) {
    const struct {
        const char* name;
        int code;
    } cases[] = {{"INCH", 1}, {"IN", 1}, {"MM", 2}, {"M", 6}, {"Meter", 6}, {"MIL", 8}, {"MI", 5}, {"KM", 7},
                 {"FT", 4}, {"UM", 9}, {"CM", 10}, {"UIN", 11}, {"YD", 0}, {"", 0},
                 // spelled out, and names that only begin like another unit's
                 {"MILLIMETER", 2}, {"Millimetre", 2}, {"MICRON", 9}, {"MILE", 5}, {"INCHES", 1},
                 {"FEET", 4}, {"CENTIMETER", 10}, {"MILLIMETERS", 2}, {"MINUTES", 0}, {"INK", 0}};
    for (const auto& c : cases) EXPECT_EQ(iges_unit_code(c.name), c.code) << c.name;
}

// Millimetres in each unit of the file format's flags, as Open CASCADE reads them; none for
// a flag that names no unit (3 defers to the name).
TEST(IgesUnits, MillimetresInEachUnit) {
    for (int code = 1; code <= 11; ++code) {
        if (code == 3) continue;
        EXPECT_NEAR(iges_unit_millimetres(code), UnitsMethods::GetLengthFactorValue(code),
                    1e-12 * UnitsMethods::GetLengthFactorValue(code))
            << code;
    }
    for (int code : {0, 3, 12, -1}) EXPECT_EQ(iges_unit_millimetres(code), 0) << code;
}

// Files written by Open CASCADE in three units.
TEST_F(IgesFiles, OpenCascadeFiles) {
    IGESControl_Controller::Init();
    const struct {
        const char* unit;
        int expected;
    } cases[] = {{"INCH", 1}, {"MM", 2}, {"M", 2}};
    for (const auto& c : cases) {
        IGESControl_Writer writer(c.unit, 0);
        writer.AddShape(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
        writer.ComputeModel();
        const auto path = dir / (std::string(c.unit) + ".igs");
        ASSERT_TRUE(writer.Write(path.c_str()));
        EXPECT_EQ(iges_file_units(path), c.expected) << c.unit;
    }
    EXPECT_EQ(iges_file_units(dir / "missing.igs"), 0);
}

TEST_F(IgesFiles, UnitFlagAndName) {
    const std::string product = hollerith("box");
    const struct {
        std::string flag, name;
        int expected;
    } cases[] = {
        {"1", hollerith("INCH"), 1}, {"2", hollerith("MM"), 2}, {"4", "", 2},  {"11", hollerith("UIN"), 2},
        {"3", hollerith("INCH"), 1}, {"3", hollerith("MM"), 2}, {"3", "", 0},  {"3", hollerith("YD"), 0},
        {"", hollerith("IN"), 1},    {"12", hollerith("M"), 2}, {"0", "", 0},  {"x", hollerith("FT"), 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(units_of(iges_text(globals(product, c.flag, c.name))), c.expected) << c.flag << " " << c.name;
    // CRLF line ends, records without any line end, a byte-order mark before them.
    EXPECT_EQ(units_of("\xEF\xBB\xBF" + iges_text(globals(product, "1", ""))), 1);
    EXPECT_EQ(units_of("\xEF\xBB\xBF" + iges_text(globals(product, "2", ""), "")), 2);
    EXPECT_EQ(units_of(iges_text(globals(product, "1", ""), "\r\n")), 1);
    EXPECT_EQ(units_of(iges_text(globals(product, "1", ""), "")), 1);
    // ';' as the parameter delimiter from the second parameter on.
    EXPECT_EQ(units_of(iges_text(globals(product, "1", "", "1H;", ';'))), 1);
    EXPECT_EQ(units_of(iges_text(globals(product, "3", hollerith("MM"), "1H;", ';'))), 2);
    // The file ends inside the global section; no global section at all.
    const std::string cut = iges_text(globals(product, "1", ""));
    EXPECT_EQ(units_of(cut.substr(0, cut.find("G      1\n") + 9)), 0);
    EXPECT_EQ(units_of(std::string(72, ' ') + "S      1\n"), 0);
    EXPECT_EQ(units_of(""), 0);
}

// A flag and a name that disagree on inches: the one that is not the default
// (flag 1, "INCH") is the unit the writer set, so the file is not in inches,
// and the disagreement is said. Units the document takes alike disagree in nothing.
TEST_F(IgesFiles, UnitFlagAgainstName) {
    const struct {
        std::string flag, name;
        int units;
        bool against;
        int flagRead;
        const char* nameRead;
        int code;  // the unit the file is taken to be drawn in
    } cases[] = {
        {"1", hollerith("MM"), 2, true, 1, "MM", 2},     {"1", hollerith(" mm "), 2, true, 1, "mm", 2},
        {"2", hollerith("INCH"), 2, true, 2, "INCH", 2}, {"6", hollerith("IN"), 2, true, 6, "IN", 6},
        {"1", hollerith("INCH"), 1, false, 1, "INCH", 1}, {"1", hollerith("YD"), 1, false, 1, "YD", 1},
        {"1", "", 1, false, 1, "", 1},                   {"6", hollerith("MM"), 2, false, 6, "MM", 6},
        {"3", hollerith("INCH"), 1, false, 0, "INCH", 1}, {"0", hollerith("MM"), 2, false, 0, "MM", 2},
        {"1", hollerith("M"), 2, true, 1, "M", 6},       {"3", hollerith("CM"), 2, false, 0, "CM", 10},
        {"6", hollerith("M"), 2, false, 6, "M", 6},      {"3", "", 0, false, 0, "", 0},
    };
    for (const auto& c : cases) {
        const auto path = dir / ("against" + std::to_string(++count) + ".igs");
        std::ofstream(path, std::ios::binary) << iges_text(globals(hollerith("box"), c.flag, c.name));
        const IgesUnitsRead read = iges_read_units(path);
        EXPECT_EQ(read.units, c.units) << c.flag << " " << c.name;
        EXPECT_EQ(read.flagAgainstName, c.against) << c.flag << " " << c.name;
        EXPECT_EQ(read.flag, c.flagRead) << c.flag << " " << c.name;
        EXPECT_EQ(read.name, c.nameRead) << c.flag << " " << c.name;
        EXPECT_EQ(read.code, c.code) << c.flag << " " << c.name;
    }
}

TEST_F(IgesFiles, HollerithLengthsAndBrokenCounts) {
    // Product ids of every length up to 2000 characters: the flag is found while it
    // lies inside the 2047 characters kept of the section, and nothing is read past.
    for (size_t n = 0; n <= 2000; n += n < 150 ? 1 : 37) {
        const std::string params = globals(hollerith(std::string(n, 'x')), "1", hollerith("INCH"));
        const int expected = params.find(",1,4HINCH") + 2 <= kIgesGlobalCapacity ? 1 : 0;
        ASSERT_EQ(units_of(iges_text(params)), expected) << n;
    }
    const struct {
        std::string product;
        int expected;
    } cases[] = {
        {"999H" + std::string(5, 'x'), 0},     // count runs past the text: takes the rest
        {"99999999999999999999999Hab", 0},      // absurd count
        {"3Habcdef", 0},                        // short count: the fields shift
        {"H", 1},                               // no count: an empty text
        {"  2 Hab", 1},                         // blanks among the digits
        {"abc", 1},                             // no Hollerith form: up to the delimiter
    };
    for (const auto& c : cases)
        EXPECT_EQ(units_of(iges_text(globals(c.product, "1", hollerith("INCH")))), c.expected) << c.product;
    // A name whose count runs past the end of the section.
    EXPECT_EQ(units_of(iges_text(globals(hollerith("p"), "3", "40HINCH"))), 1);
}

TEST(IgesUnits, ParameterWalk) {
    const struct {
        const char* text;
        std::vector<std::pair<int, std::string>> walk;  // mode, parameter
        char delimiter;
    } cases[] = {
        {"1H;;3Ha,b;12;;2.5;",
         {{IGES_FIELD_FIRST, ";"}, {IGES_FIELD_TEXT, "a,b"}, {IGES_FIELD_INTEGER, "12"}, {IGES_FIELD_TEXT, ""},
          {IGES_FIELD_REAL, "2.5"}, {IGES_FIELD_TEXT, ""}, {IGES_FIELD_TEXT, ""}},
         ';'},
        {",,5HHello", {{IGES_FIELD_FIRST, ""}, {IGES_FIELD_TEXT, ""}, {IGES_FIELD_TEXT, "Hello"}}, ','},
        {"", {{IGES_FIELD_FIRST, ""}, {IGES_FIELD_INTEGER, ""}}, ','},
    };
    for (const auto& c : cases) {
        IgesGlobalText g;
        g.text = c.text;
        for (const auto& [mode, expected] : c.walk) EXPECT_EQ(iges_next_global_field(g, mode), expected) << c.text;
        EXPECT_EQ(g.delimiter, c.delimiter);
        EXPECT_EQ(g.end, g.text.size()) << c.text;  // walked to the end, not past it
    }
}

// Cutting a parameter text into record pieces: after the last comma within 72
// characters, 72 characters when there is none, the short rest whole; the
// pieces join to the text again.
TEST(IgesUnits, SplitParameters) {
    std::string commas(100, 'x');
    for (size_t at : {30u, 60u, 80u}) commas[at] = ',';
    std::string leading(100, 'y');
    leading[0] = ',';  // a comma in the first character does not end a piece
    const struct {
        std::string text;
        std::vector<size_t> sizes;
    } cases[] = {{commas, {61, 39}}, {std::string(100, 'z'), {72, 28}}, {leading, {72, 28}},
                 {std::string(71, 'a'), {71}}, {std::string(72, ','), {72}}, {"", {}}};
    char piece[73];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<size_t> sizes;
        std::string joined;
        for (const char* at = c.text.c_str(); *at != '\0';) {
            const char* next = iges_split_parameters(at, piece);
            EXPECT_EQ(size_t(next - at), std::strlen(piece));
            sizes.push_back(std::strlen(piece));
            joined += piece;
            at = next;
        }
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(joined, c.text);
    }
}
