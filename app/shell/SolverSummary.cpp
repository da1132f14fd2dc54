// The reason of a failed solver run, as its summary gives it.
#include "SolverSummary.h"

#include "AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// True for the lines that only repeat a failure's code ("merror = 55",
// "error = 3") or name the stage it stopped in: they are not its reason.
bool IsCodeLine(const std::string& text)
{
    // Only the start of the line has to match, so whatever stage name follows is accepted. The
    // text must come in trimmed, as the caller passes it.
    if (text.rfind("Program Stopped with error in", 0) == 0) return true;
    std::size_t i = 0;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    const std::string word = text.substr(0, i);
    // The word ends at the first character that is no letter, so "errors = 3" gives "errors" and
    // stays a message line.
    if (word != "merror" && word != "MERROR" && word != "error") return false;
    i = text.find_first_not_of(' ', i);
    if (i == std::string::npos || text[i] != '=') return false;
    i = text.find_first_not_of(' ', i + 1);
    // One minus sign may precede the digits. "error = -3" is a code line, while "error = 3 in step
    // 2" is not, because something other than digits follows, and its text can still be the
    // reason.
    if (i != std::string::npos && text[i] == '-') ++i;
    return i != std::string::npos && text.find_first_not_of("0123456789", i) == std::string::npos;
}

}  // namespace

// The reason is the block of lines before "merror=" (one or several lines,
// then the code lines).
std::string SolverFailureReason(const fs::path& summary)
{
    // A summary that cannot be opened fails the first getline, so the reason stays empty, just as
    // for a summary without an error.
    std::ifstream in(summary, std::ios::binary);
    std::string line, message, reason;
    std::vector<std::string> block;  // the lines since the last blank or code line
    // With no lines gathered, the earlier message stays. In "No material", "error = 3", "merror=
    // 55" the code line closes the block and stores "No material"; the merror line then closes an
    // empty block and still finds it.
    const auto endBlock = [&] {
        // The reason is the block's last line, with the line it continues when that ends in ':'.
        if (block.empty()) return;
        message = block.back();
        // Block lines are trimmed and never empty, so back() has a character to read. "Bad
        // element:" followed by "no. 12" gives "Bad element: no. 12".
        if (block.size() > 1 && block[block.size() - 2].back() == ':') message = block[block.size() - 2] + " " + message;
        block.clear();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) {
            endBlock();
            continue;
        }
        const std::string text = line.substr(first, line.find_last_not_of(' ') - first + 1);
        // This test has to come before IsCodeLine, which accepts "merror=55" too and would drop
        // the line without setting a reason.
        if (text.rfind("merror=", 0) == 0) {
            endBlock();
            // The 7 is the length of "merror=". "merror= 55" gives the code "55"; with nothing
            // after the sign the code is shown as "?".
            const std::size_t code = text.find_first_not_of(' ', 7);
            // A later merror line replaces the reason, so the last one in the summary counts.
            reason = "Kolvex: " + (message.empty() ? std::string("stopped") : message) + " (merror " +
                     (code == std::string::npos ? std::string("?") : text.substr(code)) + ")";
        } else if (IsCodeLine(text)) {
            endBlock();
        } else {
            block.push_back(text);
        }
    }
    return reason;
}

std::string SolverConsoleReason(const std::string& console)
{
    // A sliding window: each non-blank line goes in at the back and the oldest drops out once
    // there are four. Blank lines are skipped before that and push nothing out.
    std::vector<std::string> last;
    std::size_t start = 0;
    while (start < console.size()) {
        std::size_t end = console.find('\n', start);
        // The last line may lack its newline. It then runs to the end of the text, and start moves
        // past the size, which ends the loop.
        if (end == std::string::npos) end = console.size();
        std::string line = console.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        last.push_back(line);
        if (last.size() > 3) last.erase(last.begin());
    }
    std::string reason;
    for (const std::string& line : last) reason += (reason.empty() ? "" : " ") + line;
    return reason;
}

// Goes through the summary once, matching each trimmed line by its beginning, and fills the note
// it belongs to. The element list follows its heading line, so names are gathered along the way
// and joined to resultsToConfirm only after the last line. An unreadable summary gives notes with
// their defaults.
SolverRunNotes ReadSolverRunNotes(const fs::path& summary)
{
    static const char* const kMissing = "--->Estimated Punch Force: not computed: ";
    static const char* const kToConfirm = "--->Results to confirm: ";
    static const char* const kPinched = "Note: the developed blank is pinched: ";
    static const char* const kStoppedShort = "The development stopped short: ";
    SolverRunNotes notes;
    std::ifstream in(summary, std::ios::binary);
    std::string line;
    std::vector<std::string> named;  // the elements the results to confirm name
    std::string more;                // how many more there are
    // Set only by the "Results to confirm" line and cleared by a blank line or one outside the
    // list, so lines starting with "element " elsewhere in the summary are not taken for names.
    bool naming = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) {
            naming = false;
            continue;
        }
        const std::string text = line.substr(first, line.find_last_not_of(' ') - first + 1);
        if (naming && text.rfind("element ", 0) == 0) {
            // Keeps the label between "element " (8 characters) and the colon: "element 1234: ..."
            // gives "1234". Without a colon the rest of the line is kept.
            named.push_back(text.substr(8, text.find(':') - 8));
            continue;
        }
        // "and 58 more elements, not named here ...": the list ends with the count.
        if (naming && text.rfind("and ", 0) == 0 && text.find(" more") != std::string::npos) {
            // "and 58 more elements" has " more" at position 6, so two characters from position 4
            // are taken: "58".
            more = text.substr(4, text.find(" more") - 4);
            naming = false;
            continue;
        }
        naming = false;
        if (text.rfind("No step was solved", 0) == 0) {
            notes.noStepSolved = text;
        } else if (text.rfind(kMissing, 0) == 0) {
            notes.punchForceMissing = "The punch force could not be computed: " + text.substr(std::strlen(kMissing));
        } else if (text.rfind(kToConfirm, 0) == 0) {
            notes.resultsToConfirm = "Results to confirm: " + text.substr(std::strlen(kToConfirm));
            // "22 of the 3692 elements come out beyond ..."
            int count = 0, of = 0;
            // The figures are stored only as a plausible pair, a positive count no larger than the
            // total. Otherwise both stay 0, while the line's text is kept all the same.
            if (std::sscanf(text.c_str() + std::strlen(kToConfirm), "%d of the %d element", &count, &of) == 2 &&
                count > 0 && of >= count) {
                notes.toConfirmCount = count;
                notes.toConfirmOf = of;
            }
            // A second such line replaces the text, so the names gathered for the first must go as
            // well.
            named.clear();
            more.clear();
            naming = true;
        } else if (text.rfind(kStoppedShort, 0) == 0) {
            notes.stoppedShort = text;
            // "... after 50 steps its elements still turn (the last step by 0.0512 % of the part's area) ..."
            int steps = 0;
            char share[32] = {};
            if (std::sscanf(text.c_str() + std::strlen(kStoppedShort), "after %d steps", &steps) == 1 && steps > 0)
                notes.stoppedSteps = steps;
            // The share is read as text to keep the digits as written, such as "0.0512". The width
            // 31 leaves room in the buffer for the closing null.
            const std::size_t by = text.find("(the last step by ");
            if (by != std::string::npos &&
                std::sscanf(text.c_str() + by + std::strlen("(the last step by "), "%31[0-9.eE+-] %%", share) == 1)
                notes.stoppedShare = share;
        } else if (text == "Curved binder analysis") {
            notes.curvedBinder = true;
        } else if (text.rfind(kPinched, 0) == 0) {
            // Only "Note: " is cut off, so the note still begins with "the developed blank is
            // pinched: ".
            notes.pinchedOutline = text.substr(std::strlen("Note: "));
        }
    }
    // The first few of the elements named, and how many more there are.
    if (!notes.resultsToConfirm.empty() && !named.empty()) {
        constexpr std::size_t kShown = 5;
        std::string list;
        for (std::size_t k = 0; k < named.size() && k < kShown; ++k) list += (k ? ", " : "") + named[k];
        // Adds the names gathered but not shown to the summary's own count. Seven names and "and
        // 58 more" show five and leave 2 + 58 = 60 others.
        const long others = (named.size() > kShown ? static_cast<long>(named.size() - kShown) : 0L) +
                            (more.empty() ? 0L : std::atol(more.c_str()));
        notes.resultsToConfirm += " (element" + std::string(named.size() == 1 ? " " : "s ") + list +
                                  (others > 0 ? " and " + std::to_string(others) + " more" : "") + ")";
        // Cut at the same limit as the text, so the list and toConfirmMore agree with what the
        // sentence says.
        notes.toConfirmNamed.assign(named.begin(), named.begin() + static_cast<long>(std::min(named.size(), kShown)));
        notes.toConfirmMore = others;
    }
    return notes;
}

bool NameProjectFilesInSummary(const fs::path& summary, const std::string& deckGiven, const fs::path& deck,
                               const std::string& resultGiven, const fs::path& result)
{
    std::ifstream in(summary, std::ios::binary);
    if (!in) return false;
    // Read in binary and as a whole, so that line endings and all other bytes can be written back
    // unchanged.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    // Each line once, as the solver writes it: a blank, the label, the name.
    const std::pair<std::string, std::string> named[] = {
        {" Kolv_3D Input File :  " + deckGiven, " Kolv_3D Input File :  " + deck.string()},
        {" Kolv_3D Output File:  " + resultGiven, " Kolv_3D Output File:  " + result.string()}};
    std::string out;
    out.reserve(text.size() + 2 * deck.string().size());
    // Each of the two lines is replaced once, at its first match; a later repeat is copied as it
    // is.
    bool done[2] = {false, false}, changed = false;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        // The carriage return stays out of the comparison, which needs the whole line to be equal,
        // label spacing and handed name included.
        std::size_t stop = end > at && text[end - 1] == '\r' ? end - 1 : end;
        const std::string line = text.substr(at, stop - at);
        bool replaced = false;
        for (int k = 0; k < 2 && !replaced; ++k) {
            if (done[k] || line != named[k].first) continue;
            out += named[k].second;
            done[k] = replaced = changed = true;
        }
        if (!replaced) out += line;
        // Copies the line's own ending: "\r\n", "\n", or nothing for a last line without a
        // newline.
        out.append(text, stop, std::min(end + 1, text.size()) - stop);
        at = end + 1;
    }
    // Without a match the file is not rewritten at all.
    if (!changed) return false;
    return kestor::writeFileAtomically(summary, out);
}
