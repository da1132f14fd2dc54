/*
 * Reads and writes free-format text decks. On the way in, TextSource cuts a text into records,
 * FreeReader splits them into tokens with SplitFree, and its Int and Real convert the tokens or
 * fail with the line they came from. On the way out, RecordWriter packs values into records of
 * limited width, and CommitFile stores the finished text. FreeReader keeps a reference to its
 * TextSource, so the source must outlive it.
 */
#include "QZVFeText.h"

#include "QZVException.h"

#include "AtomicFile.h"

#include <cctype>
#include <cmath>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace fetext {

namespace {

// Length without trailing blanks and tabs; 0 for a record that holds nothing else.
std::size_t TrimmedLength(const std::string& s)
{
    std::size_t n = s.size();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
    return n;
}

}  // namespace

TextSource TextSource::FromFile(const std::filesystem::path& path, std::size_t maxLine)
{
    // Binary mode keeps the bytes as they are on every platform; FromText deals with the carriage
    // returns itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw QZVExceptionFileOpen(path.string());
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw QZVExceptionFileRead(path.string());
    return FromText(buffer.str(), path.string(), maxLine);
}

TextSource TextSource::FromText(const std::string& text, const std::string& name, std::size_t maxLine)
{
    TextSource src;
    src.m_name = name;
    std::size_t start = 0;
    // A final line end adds no empty record, but an empty line in between does: "a\n\nb\n" gives
    // "a", "" and "b". An empty text gives no records.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t stop = end;
        // Drops one carriage return before the line end, and never looks before the start of the
        // record.
        if (stop > start && text[stop - 1] == '\r') --stop;
        src.m_lines.emplace_back(text, start, stop - start);
        // The record is stored before it is tested, so its index is the last one and Fail can name
        // its line.
        if (TrimmedLength(src.m_lines.back()) > maxLine)
            src.Fail(src.m_lines.size() - 1, Format("line longer than %zu characters", maxLine));
        if (src.m_lines.back().find('\0') != std::string::npos)
            src.Fail(src.m_lines.size() - 1, "binary data in a text file");
        start = end + 1;
    }
    return src;
}

void TextSource::Fail(std::size_t index, const std::string& what) const
{
    if (index >= m_lines.size())
        throw QZVExceptionInput(m_name + ", end of file: " + what);
    throw QZVExceptionInput(m_name + ", line " + std::to_string(index + 1) + ": " + what);
}

// Appends to out without clearing it, which lets FreeReader::Read collect one list over several
// records. Repeated separators count as one, so "1,,2" gives two tokens and no empty value between
// them.
void SplitFree(const std::string& record, std::size_t line, std::vector<Token>& out)
{
    std::size_t i = 0;
    const std::size_t n = record.size();
    while (i < n) {
        char c = record[i];
        if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
            ++i;
            continue;
        }
        Token t;
        t.line = line;
        // A quote mark opens a quoted text just at the start of a token; inside an unquoted one,
        // as in ab'c, it is an ordinary character. An empty pair of quotes still gives a token,
        // with empty text.
        if (c == '\'' || c == '"') {
            const char q = c;
            t.quoted = true;
            ++i;
            while (i < n) {
                if (record[i] == q) {
                    // A doubled quote adds one quote mark and reading goes on; a single one ends
                    // the token. So 'it''s' gives it's.
                    if (i + 1 < n && record[i + 1] == q) {
                        t.text += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += record[i++];
            }
        } else {
            while (i < n && record[i] != ' ' && record[i] != '\t' && record[i] != ',' && record[i] != '\r')
                t.text += record[i++];
        }
        out.push_back(std::move(t));
    }
}

bool ParseInt(const std::string& text, int& value)
{
    const char* b = text.data();
    const char* e = b + text.size();
    // std::from_chars accepts no leading plus sign, so it is skipped first.
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, value);
    // The whole text must be used up, so "12a" and "1.5" fail, as does a number too large for int.
    return b != e && r.ec == std::errc() && r.ptr == e;
}

bool ParseReal(const std::string& text, double& value)
{
    if (text.empty()) return false;
    std::string t = text;
    // std::from_chars knows only E as the exponent letter: "1.5D3" becomes "1.5E3" and gives 1500.
    for (char& c : t)
        if (c == 'D' || c == 'd') c = 'E';
    const char* b = t.data();
    const char* e = b + t.size();
    if (*b == '+') ++b;
    if (b == e) return false;
    // Keeps out the words "inf" and "nan", which std::from_chars would accept; a signed one passes
    // here and is refused by the isfinite test at the end.
    if (!std::isdigit(static_cast<unsigned char>(*b)) && *b != '.' && *b != '-') return false;
    auto r = std::from_chars(b, e, value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != e) return false;
    return std::isfinite(value);
}

// The shortest text that reads back as the same double: a free-format value, not a
// fixed-width field, so kestor's Ew.d fields do not fit here.
std::string FormatReal(double value)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, r.ptr);
    // A whole number keeps a decimal point, so that it reads as a real everywhere.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

// Tries a fixed buffer first; vsnprintf returns the full length needed, so a longer text is
// formatted again at its exact size. A formatting error gives an empty string.
std::string Format(const char* fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < sizeof buf) return std::string(buf, static_cast<std::size_t>(n));
    // One extra character makes room for the terminating null, which the resize below removes
    // again.
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    // The first pass used up the argument list, so it has to be started anew.
    va_start(ap, fmt);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    va_end(ap);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

FreeReader::FreeReader(const TextSource& source, std::size_t begin, std::size_t end)
    : m_source(source), m_pos(begin), m_end(end)
{
}

// Picks the most useful line to blame: the start of a record that was begun, else the last line of
// a file that ends too early, else the position where reading stopped. Fail throws, so the first
// matching case ends the method.
void FreeReader::FailAtEnd(const char* what, std::size_t recordLine, const std::string& otherwise) const
{
    const bool fileEnds = m_end >= m_source.Count();
    if (recordLine != kNoLine && fileEnds)
        m_source.Fail(recordLine, Format("%s: the record breaks off where the file ends: the deck is cut short", what));
    if (recordLine != kNoLine)
        m_source.Fail(recordLine, Format("%s: the record breaks off at the end of its block", what));
    if (fileEnds && m_end > 0)
        m_source.Fail(m_end - 1, Format("%s: the file ends after this line, inside its block: the deck is cut short",
                                        what));
    m_source.Fail(m_pos, otherwise);
}

// Refills the pending tokens one record at a time; the loop passes over blank records, which give
// no tokens.
Token FreeReader::Next(const char* what)
{
    while (m_next >= m_pending.size()) {
        if (m_pos >= m_end)
            FailAtEnd(what, m_recordLine, Format("%s: the block ends before all values were read", what));
        m_pending.clear();
        m_next = 0;
        SplitFree(m_source.Line(m_pos), m_pos, m_pending);
        // Remembers where the first value since Begin was found, so that a later shortage is
        // reported at the start of the record.
        if (m_recordLine == kNoLine && !m_pending.empty()) m_recordLine = m_pos;
        ++m_pos;
    }
    return m_pending[m_next++];
}

bool FreeReader::OnlyBlankLeft() const
{
    for (std::size_t i = m_pos; i < m_end; ++i)
        if (m_source.Line(i).find_first_not_of(" \t") != std::string::npos) return false;
    return true;
}

std::vector<Token> FreeReader::Read(std::size_t n, const char* what)
{
    // Drops tokens that Next left pending, so Read starts at the next unread record.
    Begin();
    std::vector<Token> tokens;
    while (tokens.size() < n) {
        if (m_pos >= m_end)
            FailAtEnd(what, tokens.empty() ? kNoLine : tokens.front().line,
                      Format("%s: expected %zu values, found %zu before the end of the block", what, n, tokens.size()));
        // With n = 3 and the records "1 2" and "3 4", both are consumed and the 4 is cut off by
        // the resize below. With n = 0 no record is consumed.
        SplitFree(m_source.Line(m_pos), m_pos, tokens);
        ++m_pos;
    }
    tokens.resize(n);
    return tokens;
}

void FreeReader::SkipRecord(const char* what)
{
    Begin();
    if (m_pos >= m_end) FailAtEnd(what, kNoLine, Format("%s: the block ends early", what));
    ++m_pos;
}

int FreeReader::Int(const Token& t, const char* what) const
{
    int v = 0;
    // A quoted number is refused: '12' in quotes is text, not an integer.
    if (t.quoted || !ParseInt(t.text, v))
        m_source.Fail(t.line, Format("%s: '%s' is not an integer", what, t.text.c_str()));
    return v;
}

double FreeReader::Real(const Token& t, const char* what) const
{
    double v = 0.0;
    if (t.quoted || !ParseReal(t.text, v))
        m_source.Fail(t.line, Format("%s: '%s' is not a number", what, t.text.c_str()));
    return v;
}

RecordWriter& RecordWriter::Value(const std::string& text)
{
    // The 1 is for the separating blank. At width 80, a record of 75 characters takes a value of 4
    // (75 + 1 + 4 = 80), but one of 5 starts a new record.
    if (m_open && m_record.size() + 1 + text.size() > m_width) {
        m_text += m_record;
        m_text += '\n';
        m_record.clear();
        m_open = false;
    }
    // The flag, not the length of the record, tells whether a value was added, so an empty first
    // value is still followed by a blank.
    if (m_open) m_record += ' ';
    m_record += text;
    m_open = true;
    // A value is not split across records, so one that alone passes the width is refused.
    if (m_record.size() > m_width)
        throw QZVExceptionInput(Format("value longer than a %zu-character record: %.40s", m_width, text.c_str()));
    return *this;
}

RecordWriter& RecordWriter::Int(long long v) { return Value(std::to_string(v)); }
RecordWriter& RecordWriter::Real(double v) { return Value(FormatReal(v)); }
RecordWriter& RecordWriter::Quoted(const std::string& text) { return Value(QuoteText(text)); }

void RecordWriter::End()
{
    m_text += m_record;
    m_text += '\n';
    m_record.clear();
    m_open = false;
}

void RecordWriter::Line(const std::string& text)
{
    // Finishes a record still being filled, so that the whole line does not run into its values.
    if (m_open) End();
    if (text.size() > m_width)
        throw QZVExceptionInput(Format("record longer than %zu characters: %.40s", m_width, text.c_str()));
    m_text += text;
    m_text += '\n';
}

namespace {

// Reads the number of following bytes from each lead byte and checks that they are there. C0, C1
// and bytes above F4 cannot begin a UTF-8 character, and neither can a continuation byte.
bool IsValidUtf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        if (c < 0x80)
            n = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            n = 1;
        else if ((c & 0xF0) == 0xE0)
            n = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            n = 3;
        else
            return false;
        // A character cut off by the end of the text is invalid as well.
        for (std::size_t k = 1; k <= n; ++k)
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

// Writes one to three bytes, enough for codes up to FFFF: FC becomes C3 BC, and 20AC becomes E2 82
// AC.
void AppendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string TextToUtf8(const std::string& text)
{
    // The choice is made for the text as a whole: one invalid sequence makes all its high bytes be
    // converted singly.
    if (IsValidUtf8(text)) return text;
    // Windows-1252 bytes 0x80..0x9F; the five undefined ones keep their C1 code.
    static const unsigned short k80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                           0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string out;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // From A0 upward a Windows-1252 byte equals its Unicode code, so only 80 to 9F need the
        // table.
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : c);
    }
    return out;
}

std::string QuoteText(const std::string& text)
{
    std::string q = "'";
    for (char c : text) {
        // A line break would end the record inside the quotes, so it becomes a blank; SplitFree
        // gives back the other characters unchanged.
        if (c == '\n' || c == '\r') c = ' ';
        q += c;
        if (c == '\'') q += '\'';
    }
    q += '\'';
    return q;
}

void CommitFile(const std::filesystem::path& target, const std::string& text)
{
    kestor::AtomicFile file(target);
    if (!file.ok()) throw QZVExceptionFile(target.string() + ": cannot create a temporary file");
    // The commit is tried only after a successful write, so an incomplete text does not replace
    // the target.
    if (!file.write(text) || !file.commit()) throw QZVExceptionFile(target.string() + ": cannot be written");
}

}  // namespace fetext
