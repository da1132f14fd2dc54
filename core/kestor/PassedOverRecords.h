// The records a LIN reader passes over (a record that is no point and no PART, LINE or
// SURF record: damaged, overwritten, a comment), judged a run at a time: records passed
// over one after the other are one run, judged as a whole by what stands around it. The
// run is a loss wherever anything it may have carried is missing: points follow it (they
// are read otherwise than it meant), the line it follows is a loop left open (it may have
// held its last points), it is more than one record (together they may have held a line
// of their own), it follows a model line's points and may have been a point record (a
// model line gives no count of its points: its last one would be missing), or a LINE or
// SURF record follows it that the file may have put under a PART record of its own (not a
// boundary line of the surface being read) and it may have named the part of what
// follows: while the part in force is not meshed (none yet, or the blank outline) any
// PART record, the meshed part; while it is meshed the blank outline's (what follows may
// be the outline, meshed as the part).
// A single record that leaves the part in force, no line short before it and every count
// whole (a misspelt header, a comment after a PART record, after a model line, between
// two surfaces, before a LINE record or at the end) holds no geometry: a note.
// And a PART record read that no writer writes, whose name is the blank outline's
// damaged: what the file reads into its part is meshed, and may be the outline.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestor {

// What a single record passed over may have been, read from its own text: its first
// `kLinRecordColumns` characters (what pellum reads of a record), its point fields
// `fieldWidth` wide. A record that holds a word (three letters in a row, other than a
// number's "NaN", "Inf" or "Infinity") is text, its asterisks letters written over; one
// without a word (asterisks, as a number too long for its field and a record overwritten
// show, digits with a letter changed, numbers written with commas) may have been any point
// or PART record.
struct LinRecordShape {
    bool point = true;    // a point record: not text, or text with two of its point fields
                          // numbers (they read as one, are mostly digits, signs and decimal
                          // points, or all asterisks: a point with one field damaged), or
                          // with a word run into a number ("0.0PART": letters written over a
                          // field)
    bool part = true;     // a PART record: not text, or text that begins within one letter
                          // of "PART" (an asterisk any letter), or is laid out as one (four
                          // characters, a blank, one name of up to eight characters and
                          // nothing after it: "QQRT P1")
    bool outline = true;  // the blank outline's PART record: asterisks without a word
                          // (overwritten: it may have been any record), or within four edits
                          // of "PART BLANKPAR" (a third of it; an asterisk any letter): it
                          // may have put what follows out of the mesh
};
LinRecordShape linRecordShape(std::string_view record, int fieldWidth);

// The record after a run: a LINE record that begins a model line or a surface's boundary
// line (`PassedOverRecords::boundaryLineTaken` tells which).
enum class LinNext { Point, Part, Line, BoundaryLine, Surf, End };

// What a PART record (the whole record) names, its name read as every reader reads it
// (columns 6-13, the blanks at its end cut, in its own case). A name a writer writes is a
// run of printable characters other than a blank and an asterisk, after one blank.
enum class LinPartName {
    Outline,         // "BLANKPAR": the blank outline's part, read but not meshed
    OutlineCut,      // a longer name whose first eight characters are BLANKPAR ("BLANKPARK"):
                     // read as the outline's, which is said in a note
    Part,            // any other name a writer writes, or a damaged one not near the outline's:
                     // a part of its own, meshed
    PartNearOutline, // a name a writer writes within one edit of the outline's, in any case
                     // ("BLANKPAD", "BLANKPA", "blankpar"): a part of its own, meshed, which is
                     // said in a note (named so, it would have been the outline)
    OutlineDamaged,  // a record no writer writes (an asterisk or another character no name
                     // holds, a blank inside the name or before it, none after the keyword)
                     // whose name, blanks aside and in any case, is the outline's but for one
                     // edit ("PART BLANK*AR", "PART  BLANKPAR", whose columns read " BLANKPA"),
                     // or it with runs of its letters written over by as many or fewer
                     // asterisks ("PART ********", "PART BLAN**"): meshed as the part it names,
                     // and maybe the outline (a loss)
};
LinPartName linPartName(std::string_view record);
// What is said of a PART record of the kinds OutlineDamaged (a loss) and OutlineCut (a
// note) where a LINE or SURF record is read into its part: the record numbered `record`,
// `text` as the file has it, `part` its name as read; in capitals but for the record's
// text and the part's name when `capitals`.
std::string describePartLikeTheOutline(int record, std::string_view text, std::string_view part, bool capitals);
std::string describeOutlineNameCut(int record, std::string_view text, bool capitals);
// What is said of a PART record of the kind PartNearOutline (a note) where a LINE or SURF
// record is read into its part.
std::string describePartNearOutline(int record, std::string_view text, std::string_view part, bool capitals);

// What was being read when a run began.
struct LinLineBefore {
    enum Kind { None, ModelLine, BoundaryLine } kind = None;
    int record = 0;  // a boundary line's surface: the count of its SURF record in the file
    int line = 0;    // and its number among the surface's boundary lines
};

class PassedOverRecords {
public:
    struct Verdict {
        bool lost = false;
        int first = 0, last = 0;  // the records of the run
        std::string text;         // the first record's text, as the file has it
        std::string reason;       // in words, after the record's description
    };

    bool pending() const { return m_open; }
    // A record passed over: its number in the file, its text as it is named, and the whole
    // record as the reader holds it with the width of the format's point fields (its
    // shape); `part` is the part in force, `line` what was being read. The first record of
    // a run keeps them.
    void add(int record, std::string_view text, std::string_view whole, int fieldWidth, const LinLineBefore& line,
             std::string_view part);
    // The run is closed by the record after it, numbered `record` (0 at the end).
    void settle(LinNext next, int record);
    // The LINE record numbered `record` is one of the surface's own boundary lines: a run
    // it closed stands inside the surface, where no PART record can have stood.
    void boundaryLineTaken(int record);
    // After the file, given the gap of each loop left open (0 for one that closes), the
    // verdict of every run in file order.
    template <class OpenGap>
    std::vector<Verdict> judge(OpenGap openGap) const {
        std::vector<Verdict> out;
        for (const Run& r : m_runs) out.push_back(verdictOf(r, r.line.kind == LinLineBefore::BoundaryLine ? openGap(r.line.record, r.line.line) : 0.0));
        return out;
    }
    // The boundary lines a run ends (it follows their last point read): their own gap
    // is told with the run.
    bool endsLine(int record, int line) const;

    // "record 7 not known, passed over: '<text>'" with the reason, or "records 7 to 8 ...
    // '<text>' and 1 more"; in capitals but for the record's text when `capitals`.
    static std::string describe(const Verdict& v, bool capitals);

private:
    struct Run {
        int first = 0, last = 0;
        std::string text, part;
        LinRecordShape shape;  // of the first record
        LinLineBefore line;
        LinNext next = LinNext::End;
        int closedBy = 0;  // the record after it
    };
    Verdict verdictOf(const Run& r, double gap) const;

    std::vector<Run> m_runs;
    bool m_open = false;
};

}  // namespace kestor
