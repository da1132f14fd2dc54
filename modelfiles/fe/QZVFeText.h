#pragma once

// Text helpers shared by the finite-element file readers and writers: a file
// read as numbered records, free-format values (blanks and commas separate,
// quoted texts), numbers in the "C" locale, and the write-to-temporary-then-
// rename file commit.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace fetext {

// A text file split into records (LF or CRLF line ends). Line numbers in
// messages are 1-based.
class TextSource {
public:
    // Reads the whole file. A record longer than maxLine characters (trailing
    // blanks not counted) is refused with a message naming file and line.
    // QZVExceptionFileOpen when the file cannot be opened.
    static TextSource FromFile(const std::filesystem::path& path, std::size_t maxLine);
    static TextSource FromText(const std::string& text, const std::string& name, std::size_t maxLine);

    std::size_t Count() const { return m_lines.size(); }
    const std::string& Line(std::size_t i) const { return m_lines[i]; }
    const std::string& Name() const { return m_name; }

    // Throws QZVExceptionInput with "<file>, line <n>: <what>" (line = index + 1;
    // an index at or past the end names the end of the file).
    [[noreturn]] void Fail(std::size_t index, const std::string& what) const;

private:
    std::string m_name;
    std::vector<std::string> m_lines;
};

struct Token {
    std::string text;
    bool quoted = false;
    std::size_t line = 0;  // record index the token came from
};

// Splits one record into free-format values: blanks, tabs and commas separate;
// a value in single or double quotes may hold those (a doubled quote stands for
// one). An unterminated quote takes the rest of the record.
void SplitFree(const std::string& record, std::size_t line, std::vector<Token>& out);

// Whole-text conversions in the "C" locale; a real may use the exponent
// letters E or D. False for anything else (including empty text).
bool ParseInt(const std::string& text, int& value);
bool ParseReal(const std::string& text, double& value);

// Shortest text that reads back as the same double ("C" locale).
std::string FormatReal(double value);
// printf-style formatting in the "C" locale.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Reads free-format values from the records [begin, end) of a source. Every
// read starts at a new record, takes as many records as it needs and drops
// the rest of its last record.
class FreeReader {
public:
    FreeReader(const TextSource& source, std::size_t begin, std::size_t end);

    bool AtEnd() const { return m_pos >= m_end; }
    std::size_t Position() const { return m_pos; }
    // Reads n values; fails (naming the file and line) when the range ends first.
    std::vector<Token> Read(std::size_t n, const char* what);
    // Skips one record (a comment line).
    void SkipRecord(const char* what);
    // Token-wise reading for records whose length depends on a value read:
    // Begin starts a read at a new record, Next takes the next value (going on
    // to the next records as needed), and the next Begin or Read drops the rest.
    void Begin() { m_pending.clear(); m_next = 0; m_recordLine = kNoLine; }
    Token Next(const char* what);
    // True when no record with a value is left in the range.
    bool OnlyBlankLeft() const;

    int Int(const Token& t, const char* what) const;
    double Real(const Token& t, const char* what) const;
    [[noreturn]] void Fail(std::size_t line, const std::string& what) const { m_source.Fail(line, what); }
    const TextSource& Source() const { return m_source; }

private:
    const TextSource& m_source;
    std::size_t m_pos;
    std::size_t m_end;
    static constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);
    // Fails where the range ends before a record is whole: at the record's first
    // line when some of its values were read (recordLine), saying that the deck is
    // cut short when the range runs to the end of the file; else with otherwise.
    [[noreturn]] void FailAtEnd(const char* what, std::size_t recordLine, const std::string& otherwise) const;

    std::vector<Token> m_pending;
    std::size_t m_next = 0;
    std::size_t m_recordLine = kNoLine;  // where the record begun since Begin() starts
};

// Builds records of at most a given width from values; a value that would
// pass the width starts a new record (the free-format readers go on reading).
class RecordWriter {
public:
    explicit RecordWriter(std::size_t width = 80) : m_width(width) {}
    RecordWriter& Value(const std::string& text);
    RecordWriter& Int(long long v);
    RecordWriter& Real(double v);
    RecordWriter& Quoted(const std::string& text);
    // Ends the current record (an empty record when nothing was added).
    void End();
    // A whole record as it stands; longer than the width throws QZVExceptionInput.
    void Line(const std::string& text);
    const std::string& Text() const { return m_text; }

private:
    std::size_t m_width;
    std::string m_text;
    std::string m_record;
    bool m_open = false;
};

// A text field as UTF-8: valid UTF-8 stays as it is; otherwise every byte
// above 127 is taken as Windows-1252 (older decks carry umlauts that way).
std::string TextToUtf8(const std::string& text);

// Quotes a text for a free-format record: 'text' with inner quotes doubled.
std::string QuoteText(const std::string& text);

// Writes text through the atomic-file writer (kestor::AtomicFile), so that a
// failed write leaves the old file as it was.
// QZVExceptionFile when the temporary file cannot be written or renamed.
void CommitFile(const std::filesystem::path& target, const std::string& text);

}  // namespace fetext
