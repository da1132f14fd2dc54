// Solver deck: block layout as the solver counts it, round trip, bad input.

#include "AnalysisControl.h"
#include "QZVException.h"
#include "QZVFeText.h"
#include "QZVZviReader.h"
#include "QZVZviWriter.h"
#include "TempDir.h"
#include "ZviDeckDifference.h"
#include "ZviTestDecks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace {

// Splits without the line ends. A final line end adds no empty entry, so index i is always line i
// + 1 of the deck, which the bad input cases rely on.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Only the first ten characters count, so a separator with text behind it, such as the title of
// block II, is one too. A shorter row of asterisks is not.
bool IsSep(const std::string& l) { return l.compare(0, 10, "**********") == 0; }

// Follows the solver's positional reading of a deck (control line, blocks III to
// XXII by separators, XXVI by title, the welded or the two-block pattern, the
// friction record, the user-defined blank block) and returns what it finds.
struct SolverWalk {
    std::vector<std::string> l;
    // Index of the next line not yet taken; One and Skip only move it forward.
    std::size_t p = 0;
    explicit SolverWalk(const std::string& text) : l(Lines(text)) {}
    // Past the end it returns a marker instead of reading outside the vector, so a deck that is
    // too short fails on a title.
    std::string One() { return p < l.size() ? l[p++] : std::string("<eof>"); }
    // Moves on to the line behind the next separator. If it already stands on a separator, it
    // passes just that one, which is how an empty block is counted. Without any separator left, p
    // ends beyond the last line, where One still works.
    void Skip()
    {
        while (p < l.size() && !IsSep(l[p])) ++p;
        ++p;
    }
};

}  // namespace

// Walks the whole deck in the order the solver reads it. The position carries over from check to
// check, so a block too many or too few shifts the titles that follow.
TEST(ZviDeck, EveryBlockStandsWhereTheSolverCountsIt)
{
    QZVZviData data = ziv_test::FullDeck();
    QZVZviWriter writer(data);
    const std::string text = writer.WriteToText();
    // 80 characters is also the limit the reader enforces, as the "long line" case below shows.
    for (const std::string& line : Lines(text)) EXPECT_LE(line.size(), 80u) << line;

    SolverWalk w(text);
    // Control line: behind the first separator one title record, then the slots.
    w.Skip();
    EXPECT_EQ(w.One().substr(0, 10), "**********");
    std::vector<fetext::Token> t;
    // Splits the control line without taking it; the Skip below moves past it together with the
    // rest of the block.
    fetext::SplitFree(w.l[w.p], w.p, t);
    EXPECT_EQ(t[0].text, std::to_string(data.nodes.size()));
    EXPECT_EQ(t[1].text, std::to_string(data.elements.size()));
    // The third count is one higher than the number of materials in the data.
    EXPECT_EQ(t[2].text, std::to_string(data.materials.size() + 1));
    w.Skip();  // end of block II
    // Blocks III .. X in order, each present.
    const char* titles[] = {"block III", "block IV", "block V ", "block VI ", "block VII ", "block VIII",
                            "block IX", "block X "};
    for (const char* title : titles) {
        std::string rec = w.One();
        EXPECT_EQ(rec.compare(0, std::strlen(title), title), 0) << rec << " for " << title;
        if (std::string(title) == "block IX") {
            // "block IX" fills indexes 0 to 7 and a blank follows, so index 9 is the first letter
            // of the text behind the number.
            EXPECT_EQ(rec[9], 'P');
        }
        w.Skip();
    }
    // Loads: XI title, skip, XII title, ..., XIII, XIV, XV, XVII, XVIII, then XIX..XXII by the block count.
    EXPECT_EQ(w.One().substr(0, 8), "block XI");
    w.Skip();
    EXPECT_EQ(w.One().substr(0, 9), "block XII");
    w.Skip();
    EXPECT_EQ(w.One().substr(0, 10), "block XIII");
    w.Skip();
    EXPECT_EQ(w.One().substr(0, 9), "block XIV");
    w.Skip();
    EXPECT_EQ(w.One().substr(0, 9), "block XV ");
    w.Skip();
    // XVII follows XV directly, since the writer puts out no block XVI. An older deck that has one
    // is covered further down.
    EXPECT_EQ(w.One().substr(0, 11), "block XVII ");
    w.Skip();
    EXPECT_EQ(w.One().substr(0, 11), "block XVIII");
    w.Skip();
    for (const char* title : {"block XIX", "block XX", "block XXI", "block XXII"}) {
        // These four titles are compared whole, so no text may follow the number.
        EXPECT_EQ(w.One(), title);
        w.Skip();
    }
    // Curves found by title; the headers follow at once.
    while (w.l[w.p].compare(0, 10, "block XXVI") != 0) ++w.p;
    ++w.p;
    // One header for each material comes first, then the points of all curves together. The second
    // value of a header is its number of points, and their sum is the distance to jump.
    const std::size_t curveHeaders = data.materials.size();
    std::size_t points = 0;
    for (std::size_t m = 0; m < curveHeaders; ++m) {
        t.clear();
        fetext::SplitFree(w.One(), 0, t);
        points += static_cast<std::size_t>(std::stoi(t[1].text));
    }
    w.p += points;
    // Welded deck: XXVIII searched by title, its records, then one record and the friction block.
    while (w.l[w.p].compare(0, 12, "block XXVIII") != 0) ++w.p;
    ++w.p;
    t.clear();
    fetext::SplitFree(w.One(), 0, t);
    // The first value of the line under the title is the number of records that follow it. One
    // separator must then lead straight to block XXIX.
    w.p += static_cast<std::size_t>(std::stoi(t[0].text));
    EXPECT_TRUE(IsSep(w.One()));
    EXPECT_EQ(w.One().substr(0, 11), "block XXIX ");
    // Compared as text, so the friction must stand alone on its line in the form FormatReal gives.
    EXPECT_EQ(w.One(), fetext::FormatReal(data.friction));
    w.Skip();
    // User-defined blank: one record, skip, one record, skip, one record, then the count line.
    w.One();
    w.Skip();
    w.One();
    w.Skip();
    EXPECT_EQ(w.One().substr(0, 12), "block XXXII:");
    t.clear();
    fetext::SplitFree(w.One(), 0, t);
    // The first value under the title of block XXXII must be the number of lines in the data.
    EXPECT_EQ(t[0].text, std::to_string(data.lines.size()));
}

TEST(ZviDeck, WithoutWeldedBlankTheTwoBlockPatternReachesTheFriction)
{
    QZVZviData data = ziv_test::FullDeck();
    data.welds.clear();
    // The weld list is emptied and the set numbers lose their sign together, so that the deck
    // describes a blank without welds throughout.
    for (ZviElement& e : data.elements) e.set = std::abs(e.set);
    const std::string text = QZVZviWriter(data).WriteToText();
    SolverWalk w(text);
    while (w.l[w.p].compare(0, 10, "block XXVI") != 0) ++w.p;
    ++w.p;
    std::size_t points = 0;
    for (std::size_t m = 0; m < data.materials.size(); ++m) {
        std::vector<fetext::Token> t;
        fetext::SplitFree(w.One(), 0, t);
        points += static_cast<std::size_t>(std::stoi(t[1].text));
    }
    w.p += points;
    // No title is searched from here on. One record and a skip, done twice, must land exactly on
    // block XXIX, whereas the welded deck reaches it through block XXVIII.
    w.One();
    w.Skip();
    w.One();
    w.Skip();
    EXPECT_EQ(w.One().substr(0, 11), "block XXIX ");
    EXPECT_EQ(w.One(), fetext::FormatReal(data.friction));
}

// Two decks compared as the solver reads them: a line of no entity (a
// section line) added, moved or gone is no difference the solver sees; the
// user's blank outline (kind 10), an entity's line, a node, a gauge are, to
// the last digit the deck keeps.
TEST(ZviDeck, DecksDifferInTheSectionLinesAloneOrInWhatTheSolverReads)
{
    const QZVZviData deck = ziv_test::FullDeck();
    // Gets only its two points, so it keeps the default kind and belongs to no entity.
    ZviLine section;
    section.points = {{1, 2.0, 5.0, 0.0}, {1, 18.0, 5.0, 0.0}};
    // Each row edits a copy of the full deck. In that deck lines[0] belongs to a bead, lines[1] is
    // free and lines[2] is the blank outline, so the same kind of edit gives different answers.
    const struct {
        const char* change;
        // std::function, because some of the lambdas capture section and others nothing, and the
        // table needs one type for both.
        std::function<void(QZVZviData&)> apply;
        DeckDifference difference;
    } cases[] = {
        {"none", [](QZVZviData&) {}, DeckDifference::None},
        {"a section line added", [&](QZVZviData& d) { d.lines.push_back(section); }, DeckDifference::FreeLinesOnly},
        {"a free line moved", [](QZVZviData& d) { d.lines[1].points[0].x += 1.0; }, DeckDifference::FreeLinesOnly},
        {"a free line gone", [](QZVZviData& d) { d.lines.erase(d.lines.begin() + 1); }, DeckDifference::FreeLinesOnly},
        {"the blank outline moved", [](QZVZviData& d) { d.lines[2].points[0].x += 1.0; }, DeckDifference::Solved},
        {"a bead's line moved", [](QZVZviData& d) { d.lines[0].points[0].y += 1.0; }, DeckDifference::Solved},
        {"a node moved", [](QZVZviData& d) { d.nodes[4].z += 0.5; }, DeckDifference::Solved},
        {"a gauge", [](QZVZviData& d) { d.materials[0].values[13] += 0.001; }, DeckDifference::Solved},
        {"a section line and a node",
         [&](QZVZviData& d) {
             // With both sorts of change in one deck, the one the solver reads decides the answer.
             d.lines.push_back(section);
             d.nodes[4].z += 0.5;
         },
         DeckDifference::Solved},
        {"a coordinate in its last digits", [](QZVZviData& d) { d.nodes[1].x += 1e-12; }, DeckDifference::Solved},
    };
    for (const auto& c : cases) {
        QZVZviData changed = deck;
        c.apply(changed);
        // Compared in both directions: a line added in one order is a line gone in the other, and
        // the answer must not depend on which deck comes first.
        EXPECT_EQ(CompareDecks(deck, changed), c.difference) << c.change;
        EXPECT_EQ(CompareDecks(changed, deck), c.difference) << c.change;
    }
}

TEST(ZviDeck, RoundTripGivesEqualDataAndTheSameBytes)
{
    QZVZviData data = ziv_test::FullDeck();
    const std::string first = QZVZviWriter(data).WriteToText();
    QZVZviReader reader;
    reader.ReadText(first, "first.zvi");
    QZVZviData back = reader.GetData();
    // Compared table by table, so that a failure names the table that was lost or altered on the
    // way.
    EXPECT_EQ(back.nodes, data.nodes);
    EXPECT_EQ(back.elements, data.elements);
    EXPECT_EQ(back.materials, data.materials);
    EXPECT_EQ(back.dispTables, data.dispTables);
    EXPECT_EQ(back.pads, data.pads);
    EXPECT_EQ(back.zones, data.zones);
    EXPECT_EQ(back.bendLines, data.bendLines);
    EXPECT_EQ(back.beads, data.beads);
    EXPECT_EQ(back.locks, data.locks);
    EXPECT_EQ(back.welds, data.welds);
    EXPECT_EQ(back.lines, data.lines);
    EXPECT_EQ(back.mapped, data.mapped);
    EXPECT_EQ(back.entities, data.entities);
    EXPECT_EQ(back.matrix, data.matrix);
    EXPECT_EQ(back.meshGeneration, data.meshGeneration);
    EXPECT_DOUBLE_EQ(back.friction, data.friction);
    // The control record comes back in its completed form, so it is compared with
    // CompleteControl() and not with the record as the test data holds it.
    EXPECT_EQ(back.control, data.CompleteControl());
    const std::string second = QZVZviWriter(back).WriteToText();
    // Writing the data read back must give the same bytes. This also catches a change in layout or
    // number format that equal tables would not show.
    EXPECT_EQ(first, second);

    const ZviMeshArrays a = back.MakeMeshArrays();
    // The arrays count from 1, like those of the NASTRAN reader: the ninth node has id 109, and
    // its x stands at 3 * 9.
    EXPECT_EQ(a.maxNodeId, 109);
    EXPECT_EQ(a.nodeIds[9], 109);
    EXPECT_EQ(a.coordinates[3 * 9], 20.0);
    EXPECT_EQ(a.propertyIds[4], 2);  // the welded triangle's material
    EXPECT_EQ(a.connectivity[4 * 5 + 3], a.connectivity[4 * 5]);  // triangle repeats its first node
    // There are four header values to an element; the last one of element 4 is 2, the same as its
    // property id above.
    EXPECT_EQ(a.headers[4 * 4 + 3], 2);
}

// Both writes go to one path in one folder. The first must fail before the old file is touched,
// and the second must replace it.
TEST(ZviDeck, WriteReplacesTheFileAndAFailedWriteKeepsTheOldOne)
{
    const testsupport::TempDir dir("zvi_write");
    const auto path = dir / "part.zvi";
    {
        std::ofstream(path) << "old\n";
    }
    QZVZviData bad = ziv_test::FullDeck();
    bad.elements[0].nodes[0] = 999;  // outside the node table
    EXPECT_THROW(QZVZviWriter(bad).Write(path), QZVException);
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "old\n");

    QZVZviWriter(ziv_test::FullDeck()).Write(path);
    QZVZviReader reader;
    reader.Read(path);
    EXPECT_EQ(reader.GetData().nodes.size(), ziv_test::FullDeck().nodes.size());
    // Counts whatever else is in the folder, so a temporary file left by either the failed or the
    // good write would show.
    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename() != "part.zvi") ++leftovers;
    EXPECT_EQ(leftovers, 0);
}

TEST(ZviDeck, ReadControlGivesTheCounts)
{
    const testsupport::TempDir dir("zvi_control");
    const auto path = dir / "control.zvi";
    QZVZviWriter(ziv_test::FullDeck()).Write(path);
    QZVZviReader reader;
    // ReadControl has to supply both counts by itself, as no full read comes before it.
    reader.ReadControl(path);
    EXPECT_EQ(reader.GetNodeCount(), 9);
    EXPECT_EQ(reader.GetElementCount(), 5);
}

// Bad decks: each edit of a good deck and the text the error must name.
TEST(ZviDeck, BadInputNamesFileAndLine)
{
    const std::string good = QZVZviWriter(ziv_test::FullDeck()).WriteToText();
    std::vector<std::string> lines = Lines(good);
    // Gives the index, from 0, of the first line with this prefix. The first match is enough for
    // "block V", because block V stands before VI, VII and VIII.
    auto find = [&](const std::string& prefix) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].compare(0, prefix.size(), prefix) == 0) return i;
        return lines.size();
    };
    // Puts a line end after every line, the last one included. A case that needs a line broken off
    // has to remove it again.
    auto join = [](const std::vector<std::string>& ls) {
        std::string s;
        for (const auto& l : ls) s += l + "\n";
        return s;
    };
    struct Case {
        const char* name;
        std::string text;
        std::string expect;
    };
    std::vector<Case> cases;
    {
        auto l = lines;
        // Cuts before the title, so the separator that closes block III is the last line of the
        // text.
        l.resize(find("block IV"));
        cases.push_back({"cut after a separator", join(l), "end of file: block IV is missing: the file ends after block III"});
    }
    {
        // Cut inside an element record: the record and its line are named.
        auto l = lines;
        // Two lines below the title is the second element record. It is kept as the last line,
        // shortened to six characters, and its number in the message is at + 1 because at counts
        // from 0.
        const std::size_t at = find("block IV") + 2;
        l.resize(at + 1);
        l[at] = l[at].substr(0, 6);
        std::string text = join(l);
        text.pop_back();  // no line end after the cut
        cases.push_back({"cut inside a record", text,
                         "line " + std::to_string(at + 1) +
                             ": element: the record breaks off where the file ends: the deck is cut short"});
    }
    {
        auto l = lines;
        const std::size_t at = find("block III") + 2;
        // Unlike the case above, the last record is whole and ends its line, so the message must
        // speak of the block and not of a broken record.
        l.resize(at + 1);
        cases.push_back({"cut between records", join(l),
                         "line " + std::to_string(at + 1) +
                             ": node: the file ends after this line, inside its block: the deck is cut short"});
    }
    {
        // Cut after a whole block's last record: the blocks after it are missing.
        auto l = lines;
        l.resize(find("block V") - 1);
        cases.push_back({"cut at the end of a block", join(l),
                         "line " + std::to_string(find("block V") - 1) +
                             ": the file ends after this line, inside block IV: the deck is cut short (block V and "
                             "those after it are missing)"});
    }
    {
        auto l = lines;
        // The first node record is one below the title in the index, which makes it index + 2 when
        // lines are counted from 1.
        l[find("block III") + 1] = "1 abc 0 0";
        cases.push_back({"non-number", join(l), "line " + std::to_string(find("block III") + 2) + ": node x: 'abc'"});
    }
    {
        auto l = lines;
        // The last of the four corner numbers is 77, while the deck has nine nodes.
        l[find("block IV") + 1] = "1 1 1 0 1 1 2 3 77";
        cases.push_back({"node outside", join(l), "node number 77 outside 1..9"});
    }
    {
        auto l = lines;
        // The first 80 characters hold a good record and blanks; only the length makes the line
        // bad.
        l[find("block III") + 1] += std::string(90, ' ') + "x";
        cases.push_back({"long line", join(l), "line longer than 80 characters"});
    }
    {
        auto l = lines;
        // One node record is gone while the control line still gives the old count, so the reader
        // meets the separator too early.
        l.erase(l.begin() + static_cast<long>(find("block III") + 1));
        cases.push_back({"wrong count", join(l), "before the end of the block"});
    }
    {
        auto l = lines;
        // The second value of a curve header is its point count, the same value that the walks
        // above add up.
        l[find("block XXVI") + 1] = "1 -3 0 0 0 0.0 0.0 'x'";
        cases.push_back({"negative count", join(l), "negative curve point count"});
    }
    cases.push_back({"empty", std::string(), "not a solver deck"});
    // It has a separator, but the title behind it names no block, so the message differs from that
    // for the empty text.
    cases.push_back({"garbage", std::string("\x01\x02\n**********\nnothing\n"), "without a block number"});
    for (const Case& c : cases) {
        QZVZviReader reader;
        try {
            reader.ReadText(c.text, "bad.zvi");
            ADD_FAILURE() << c.name << ": no error";
        } catch (const QZVException& e) {
            const std::string what = e.what();
            // Every message must name the file as passed to ReadText, besides the text expected
            // for its case.
            EXPECT_NE(what.find("bad.zvi"), std::string::npos) << c.name << ": " << what;
            EXPECT_NE(what.find(c.expect), std::string::npos) << c.name << ": " << what;
        }
    }
}

TEST(ZviDeck, OlderDeckWithBlockXVIIsReadAndWrittenWithoutIt)
{
    const std::string good = QZVZviWriter(ziv_test::FullDeck()).WriteToText();
    std::string old = good;
    const std::size_t at = old.find("**********\nblock XVII ");
    // Goes in with a separator of its own in front of the one before block XVII, so the blocks
    // around it stay intact. The output must equal the deck without it, which means its content is
    // not carried over.
    old.insert(at, "**********\nblock XVI - Old Tables\n1 2 3\n");
    QZVZviReader reader;
    reader.ReadText(old, "old.zvi");
    EXPECT_EQ(QZVZviWriter(reader.GetData()).WriteToText(), good);
}

TEST(ZviDeck, MaterialNamesInWindows1252AreReadAsUtf8)
{
    std::string text = QZVZviWriter(ziv_test::FullDeck()).WriteToText();
    const std::string name = "'Steel - mild'";
    // In Windows-1252 the byte FC is u with diaeresis and 80 is the euro sign. Neither is valid
    // UTF-8 where it stands here.
    text.replace(text.rfind(name), name.size(), "'Stahl f\xFCr Tiefziehen \x80'");
    QZVZviReader reader;
    reader.ReadText(text, "old.zvi");
    EXPECT_EQ(reader.GetData().materials[0].name, "Stahl f\u00fcr Tiefziehen \u20ac");
    // The literal is split before "er" because a hexadecimal escape takes in every hex digit that
    // follows, and the e would become part of \x9F. Text that is UTF-8 already must not be
    // converted a second time.
    EXPECT_EQ(fetext::TextToUtf8("gr\xC3\xB6\xC3\x9F" "er"), "gr\xC3\xB6\xC3\x9F" "er");  // already UTF-8
}

TEST(ZviDeck, VersionBelowFourIsRefused)
{
    QZVZviData data = ziv_test::FullDeck();
    std::string text = QZVZviWriter(data).WriteToText();
    // The continuation line begins with the format version 5.
    std::vector<std::string> lines = Lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("**********BLOCK II", 0) == 0) {
            // The continuation line stands four lines below this title. Only its first character
            // is changed, so the version becomes 3 and the rest of the deck stays good.
            lines[i + 4][0] = '3';
            break;
        }
    }
    std::string edited;
    for (const auto& l : lines) edited += l + "\n";
    QZVZviReader reader;
    try {
        reader.ReadText(edited, "old.zvi");
        ADD_FAILURE() << "accepted";
    } catch (const QZVException& e) {
        EXPECT_NE(std::string(e.what()).find("Vistane"), std::string::npos) << e.what();
    }
}

TEST(ZviDeck, AnalysisControlDefaultsAndTheControlRecord)
{
    const AnalysisControl c;
    // Pairs of value number and default. Numbers 66 and 8 stand for the values that are 0 by
    // default.
    const int expected[][2] = {{30, 1}, {31, 5}, {35, 2}, {36, 1}, {43, 22}, {45, 1}, {47, 1}, {60, 1}, {66, 0}, {8, 0}};
    for (const auto& [k, v] : expected) EXPECT_EQ(c.GetValue(k), v) << "value " << k;
    int record[66] = {};
    record[58] = 5;  // value 59, the auto-bending flag
    // The record counts from 0 and the values from 1, so value 59 comes from record[58]. The
    // record replaces the defaults altogether: value 31 is 5 in a fresh object but 0 here.
    const AnalysisControl r = AnalysisControl::FromControlLine(record);
    EXPECT_EQ(r.GetValue(59), 5);
    EXPECT_EQ(r.GetValue(31), 0);
    // 0 and 67 lie just outside the 66 values and give 0.
    EXPECT_EQ(r.GetValue(0), 0);
    EXPECT_EQ(r.GetValue(67), 0);
}
