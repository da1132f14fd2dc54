/*
 * Judges run files by their content. BeginsAsWritten compares a file's first bytes with the
 * beginning that the project's name table holds for its name, while ReadSummary and ReadStatus
 * pull the deck's names and counts out of a solver report. The two readers share ReadHead, which
 * hands over lines one by one, and NameAfter and CountAfter, which cut the value out of a matching
 * line. Nothing is kept between calls, and a file that can't be opened gives false or a record
 * with its default values.
 */
#include "RunFileContent.h"

#include "ProjectFileNames.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace runfilecontent {

namespace {

// Bytes of a file that are looked at, for the search in BeginsAsWritten as for the lines of
// ReadHead, so a long status file is not read to its end.
constexpr std::size_t kHead = 16384;

}  // namespace

// The folder of the file is not compared: just its file name and the stem pick the entry.
bool BeginsAsWritten(const fs::path& file, const std::string& stem)
{
    const projectfiles::ProjectName* name = projectfiles::NameOf(file.filename().string(), stem);
    // An empty beginning has to leave here: it would equal the empty head of an empty or
    // unreadable file and be found in every other.
    if (!name || name->begins.text.empty()) return false;
    const projectfiles::Beginning& begins = name->begins;
    std::ifstream in(file, std::ios::binary);
    // Without withinHead exactly as many bytes are read as the beginning has, so the comparison
    // below is one for equality.
    std::string head(begins.withinHead ? kHead : begins.text.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer leaves zero bytes at its end; cut to what was read, a short
    // file compares unequal, and one that failed to open becomes an empty head.
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (!begins.withinHead) return head == begins.text;
    // A line of its own: the deck's separator starts the line.
    for (std::size_t at = head.find(begins.text); at != std::string::npos; at = head.find(begins.text, at + 1))
        if (at == 0 || head[at - 1] == '\n') return true;
    return false;
}

namespace {

// The lines of the file's head (what a run's summary and status file say of
// the deck comes first; a status file goes on with the run's progress).
template <class Take>
void ReadHead(const fs::path& file, Take take)
{
    std::ifstream in(file, std::ios::binary);
    std::size_t read = 0;
    // The limit is tested before a line is read, so the line that crosses it is still passed on
    // whole: a first line of 20000 characters reaches take, and the loop then ends.
    for (std::string line; read < kHead && std::getline(in, line);) {
        read += line.size() + 1;
        // The file is opened in binary, so a CR LF ending leaves its CR on the line; left there,
        // it would end up in the names NameAfter returns.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        take(line);
    }
}

// The file name of a path as the solver printed it, after the label.
std::string NameAfter(const std::string& line, std::string_view label)
{
    // The line must begin with the label, which the caller has tested: substr throws when the
    // label is longer than the line.
    std::string path = line.substr(label.size());
    const std::size_t first = path.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    path = path.substr(first);
    while (!path.empty() && path.back() == ' ') path.pop_back();
    // Both separators count on every platform, since the report may come from another one:
    // "C:\run/a.x" gives "a.x". A path that ends in a separator gives an empty name.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The whole number after the label (blanks between), or -1.
int CountAfter(const std::string& line, std::string_view label)
{
    // The first occurrence of the label counts, wherever it stands in the line.
    const std::size_t at = line.find(label);
    if (at == std::string::npos) return -1;
    const char* start = line.c_str() + at + label.size();
    char* end = nullptr;
    const long value = std::strtol(start, &end, 10);
    // No digits, a negative number or one above the limit give -1. The upper bound also catches
    // overflow, where strtol returns LONG_MAX, and keeps the cast to int in range. For "nodes:
    // 1250" with the label ":" the result is 1250; text after the digits is ignored.
    return end != start && value >= 0 && value <= 100000000 ? static_cast<int>(value) : -1;
}

}  // namespace

// Each field is taken from the first line that yields a value for it: a line whose name comes out
// empty or whose count comes out -1 leaves the field open for a later one.
RunRecord ReadSummary(const fs::path& summary)
{
    RunRecord record;
    ReadHead(summary, [&](const std::string& line) {
        static constexpr std::string_view kInput = " Kolv_3D Input File :", kOutput = " Kolv_3D Output File:";
        // rfind with position 0 can match at the start of the line alone, so it tests the prefix
        // without searching the rest.
        if (line.rfind(kInput, 0) == 0 && record.deckName.empty()) record.deckName = NameAfter(line, kInput);
        else if (line.rfind(kOutput, 0) == 0 && record.resultName.empty())
            record.resultName = NameAfter(line, kOutput);
        else if (line.rfind(" Maximum number of nodes:", 0) == 0 && record.nodes < 0)
            record.nodes = CountAfter(line, ":");
        else if (line.rfind(" Maximum number of elements:", 0) == 0 && record.elements < 0)
            record.elements = CountAfter(line, ":");
    });
    return record;
}

// Fills just the two counts, in whichever order their lines come; both names stay empty. The count
// is looked for after "=", because the line's own leading numbers would otherwise be read.
RunRecord ReadStatus(const fs::path& status)
{
    RunRecord record;
    ReadHead(status, [&](const std::string& line) {
        if (line.rfind("0 1804 The number of Elements", 0) == 0 && record.elements < 0)
            record.elements = CountAfter(line, "=");
        else if (line.rfind("0 1805 The number of Nodes", 0) == 0 && record.nodes < 0)
            record.nodes = CountAfter(line, "=");
    });
    return record;
}

}  // namespace runfilecontent
