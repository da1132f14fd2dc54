// The rules of the thickness edit: what a text reads as, the text the panel
// writes for a thickness, and the verdict on what the user typed when the
// typing ends.
#include "ThicknessEntry.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using namespace thickness;

namespace {

constexpr double kMm = 1.0 / 25.4;  // inches

TEST(ThicknessEntry, ATextReadsAsDigitsWithOneDecimalPointOrComma)
{
    using Kind = ThicknessReading::Kind;
    struct Case {
        const char* text;
        Kind kind;
        double value;
    };
    const Case cases[] = {
        {"2,5", Kind::Number, 2.5},   {"1.5", Kind::Number, 1.5},     {" 0.8 ", Kind::Number, 0.8},
        {".5", Kind::Number, 0.5},    {"5.", Kind::Number, 5.0},      {"0.03937", Kind::Number, 0.03937},
        {"", Kind::Empty, 0},         {"  ", Kind::Empty, 0},         {"1.2.3", Kind::NoNumber, 0},
        {"1,2.3", Kind::NoNumber, 0}, {"-1", Kind::NoNumber, 0},      {"1e-3", Kind::NoNumber, 0},
        {".", Kind::NoNumber, 0},     {"2 5", Kind::NoNumber, 0},     {"0x1", Kind::NoNumber, 0},
        {"\u00a01,5\u00a0", Kind::Number, 1.5}, {"+1", Kind::NoNumber, 0}, {"1\u00a05", Kind::NoNumber, 0},
        {"0.0591", Kind::Number, 0.0591},
    };
    for (const Case& c : cases) {
        const ThicknessReading r = ReadThicknessText(c.text);
        EXPECT_EQ(r.kind, c.kind) << c.text;
        EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
    }
    // Digits of other scripts are no digits of a thickness.
    EXPECT_EQ(ReadThicknessText("١٫٥").kind, Kind::NoNumber);
}

// The text shows the thickness to the resolution: read back, it is the
// thickness held (3 decimals in mm, 4 in inches at least).
TEST(ThicknessEntry, TheTextWrittenReadsBackAsTheThicknessHeld)
{
    struct Case {
        double inches;
        int units;
        const char* text;
    };
    const Case cases[] = {
        {1.0 * kMm, 2, "1.000"},   {1.0 * kMm, 1, "0.03937"},  {0.039370, 2, "1.000"},  {0.04, 2, "1.016"},
        {0.0315, 1, "0.0315"},     {2.5 * kMm, 2, "2.500"},    {0.1234567, 1, "0.123457"},
        {1.0005 * kMm, 2, "1.0005"}, {5.0, 1, "5.0000"},       {0.0, 2, ""},
        // 1.5 mm in inches is not "0.0591" (0.059100 in, 1.5011 mm).
        {1.5 * kMm, 1, "0.059055"}, {1.5 * kMm, 2, "1.500"},
        // One step of a material file apart: never the same text, also from a float.
        {0.027559, 1, "0.027559"}, {static_cast<float>(0.027559), 1, "0.027559"}, {0.02756, 1, "0.02756"},
        {0.027559, 2, "0.700"},    {static_cast<float>(0.7 * kMm), 1, "0.027559"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThicknessText(c.inches, c.units), c.text) << c.inches << " in, units " << c.units;
    for (const double inches : {0.005, 0.0315, 0.039, 0.0393701, 0.05, 0.12345678, 1.0 / 3.0, 4.9999, 0.027559,
                                static_cast<double>(static_cast<float>(0.027559)), 4.999999})
        for (const int units : {1, 2}) {
            const double back = std::stod(ThicknessText(inches, units)) * InchesPerUnit(units);
            EXPECT_TRUE(SameThickness(back, inches)) << inches << " in, units " << units;
        }
}

// Keys typed one by one, then the typing ended: nothing is read while the keys
// come, and the end takes the whole text or refuses it with the thickness
// from before back.
TEST(ThicknessEntry, TheTypingIsReadWhenItEnds)
{
    using Kind = ThicknessVerdict::Kind;
    struct Case {
        const char* keys;
        int units;
        double from;  // inches
        Kind kind;
        double inches;
        const char* text;
    };
    const Case cases[] = {
        {"2,5", 2, 1.0 * kMm, Kind::Take, 2.5 * kMm, "2.500"},
        {"1,5", 2, 1.0 * kMm, Kind::Take, 1.5 * kMm, "1.500"},
        {"0.0315", 1, 1.5 * kMm, Kind::Take, 0.0315, "0.0315"},
        {"0.03937", 1, 0.039, Kind::Take, 0.03937, "0.03937"},
        // The thickness that stands typed to its shown digits stays to its last digit.
        {"0.03937", 1, 1.0 * kMm, Kind::Keep, 1.0 * kMm, "0.03937"},
        {"1", 2, 1.0 * kMm, Kind::Keep, 1.0 * kMm, "1.000"},
        {"0.8", 2, 0.0, Kind::Take, 0.8 * kMm, "0.800"},
        {"1.2.3", 2, 1.0 * kMm, Kind::NoNumber, 1.0 * kMm, "1.000"},
        {"1,2,", 2, 1.0 * kMm, Kind::NoNumber, 1.0 * kMm, "1.000"},
        {"abc", 2, 0.0, Kind::NoNumber, 0.0, ""},
        {"200", 2, 1.2 * kMm, Kind::OutOfRange, 1.2 * kMm, "1.200"},
        {"0.1", 2, 1.2 * kMm, Kind::OutOfRange, 1.2 * kMm, "1.200"},
        {"6", 1, 1.2 * kMm, Kind::OutOfRange, 1.2 * kMm, "0.047244"},
        // One step of a file apart is another thickness; the step's float is the same one.
        {"0.02756", 1, static_cast<float>(0.027559), Kind::Take, 0.02756, "0.02756"},
        {"0.027559", 1, static_cast<float>(0.027559), Kind::Keep, static_cast<float>(0.027559), "0.027559"},
        {"0.059055", 1, 1.5 * kMm, Kind::Keep, 1.5 * kMm, "0.059055"},
        {"0.0591", 1, 1.5 * kMm, Kind::Take, 0.0591, "0.0591"},
        // The bounds themselves, and just outside them.
        {"0.127", 2, 1.2 * kMm, Kind::Take, 0.005, "0.127"},
        {"0.126", 2, 1.2 * kMm, Kind::OutOfRange, 1.2 * kMm, "1.200"},
        {"5", 1, 1.2 * kMm, Kind::Take, 5.0, "5.0000"},
        {"5.0001", 1, 1.2 * kMm, Kind::OutOfRange, 1.2 * kMm, "0.047244"},
        {"127", 2, 1.2 * kMm, Kind::Take, 5.0, "127.000"},
        {"", 2, 1.2 * kMm, Kind::Empty, 1.2 * kMm, "1.200"},
        // Nothing typed where nothing stood: nothing to refuse.
        {"", 2, 0.0, Kind::Wait, 0.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ThicknessEntry entry;
        const std::string shown = ThicknessText(c.from, c.units);
        entry.Show(shown);
        EXPECT_FALSE(entry.Changed(shown, c.from, c.units));  // the panel's own text
        EXPECT_EQ(entry.State(), ThicknessState::Shown);
        // The edit emptied (the text selected and overtyped), then the keys.
        std::string text;
        EXPECT_EQ(entry.Changed(text, c.from, c.units), !shown.empty());
        for (const char key : std::string(c.keys)) {
            text += key;
            EXPECT_TRUE(entry.Changed(text, c.from, c.units));
            EXPECT_EQ(entry.State(), ThicknessState::Typing);
        }
        const ThicknessVerdict v = entry.End(text);
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_NEAR(v.inches, c.inches, 1e-12);
        EXPECT_EQ(v.text, c.text);
        const ThicknessState after = c.kind == Kind::Take || c.kind == Kind::Keep ? ThicknessState::Taken
                                     : v.Refused()                                ? ThicknessState::Refused
                                                                                  : ThicknessState::Shown;
        EXPECT_EQ(entry.State(), after);
        EXPECT_FALSE(entry.UserMayType());
        // The edit then shows the panel's text: no key, nothing more to read.
        EXPECT_FALSE(entry.Changed(v.text, v.inches, c.units));
        EXPECT_EQ(entry.End(v.text).kind, Kind::Wait);
    }
}

// Two entries one after the other: the second starts from the thickness the
// first took, and a refusal gives back the thickness that stood before its own
// typing, never a part of the text refused ("20" of "200").
TEST(ThicknessEntry, ARefusalGivesBackTheThicknessBeforeItsTyping)
{
    using Kind = ThicknessVerdict::Kind;
    for (const int units : {2, 1}) {
        SCOPED_TRACE(units);
        const double perUnit = InchesPerUnit(units);
        ThicknessEntry entry;
        entry.Show(ThicknessText(kMm, units));
        const std::string first = units == 2 ? "1.5" : "0.059";
        std::string text;
        for (const char key : first)
            ASSERT_TRUE(entry.Changed(text += key, kMm, units));
        ThicknessVerdict v = entry.End(text);
        ASSERT_EQ(v.kind, Kind::Take);
        const double taken = v.inches;
        EXPECT_NEAR(taken, std::stod(first) * perUnit, 1e-12);
        EXPECT_TRUE(entry.TypedThicknessStands());
        // "2", "20" and "200" come with the user's pauses between them: none is read.
        text.clear();
        for (const char key : std::string("200"))
            ASSERT_TRUE(entry.Changed(text += key, taken, units));
        v = entry.End(text);
        EXPECT_EQ(v.kind, Kind::OutOfRange);
        EXPECT_EQ(v.inches, taken);
        EXPECT_EQ(v.text, ThicknessText(taken, units));
        EXPECT_EQ(entry.State(), ThicknessState::Refused);
        EXPECT_FALSE(entry.TypedThicknessStands());
    }
}

// The boxes of a refusal name the bounds in the units typed, or what the text
// was not, and the thickness that stands.
TEST(ThicknessEntry, TheRefusalSaysWhyAndWhatStands)
{
    using Kind = ThicknessVerdict::Kind;
    struct Case {
        Kind kind;
        double inches;
        const char* text;
        const char* typed;
        int units;
        const char* message;
    };
    const Case cases[] = {
        {Kind::OutOfRange, kMm, "1.000", "200", 2, "Bitte geben Sie eine Zahl zwischen 0.127 und 127 ein.\nDie Dicke bleibt 1.000 mm."},
        {Kind::OutOfRange, kMm, "0.03937", "6", 1, "Bitte geben Sie eine Zahl zwischen 0.005 und 5 ein.\nDie Dicke bleibt 0.03937 in."},
        {Kind::NoNumber, 2 * kMm, "2.000", " 2,5mm ", 2,
         "„2,5mm“ ist keine Dicke: bitte nur Ziffern mit höchstens einem Dezimalpunkt oder -komma eingeben.\n"
         "Die Dicke bleibt 2.000 mm."},
        {Kind::NoNumber, 0.0, "", "%2x", 1,
         "„%2x“ ist keine Dicke: bitte nur Ziffern mit höchstens einem Dezimalpunkt oder -komma eingeben."},
        {Kind::Empty, 0.0591, "0.0591", "", 1, "Keine Dicke eingegeben.\nDie Dicke bleibt 0.0591 in."},
    };
    for (const Case& c : cases) {
        ThicknessVerdict v;
        v.kind = c.kind;
        v.inches = c.inches;
        v.text = c.text;
        EXPECT_EQ(RefusalText(v, c.typed, c.units), c.message) << c.typed;
    }
}

}  // namespace
