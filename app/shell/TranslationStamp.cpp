/*
 * Keeps a small text file beside a LIN file that ties it to the CAD file it came from. Write takes
 * the LIN file's fingerprint and stores it with the source's name and print, so it has to run
 * after the LIN file is complete. Read takes the fingerprint again and gives the stamp back only
 * if it is unchanged; TranslatedFrom then compares that stamp with a CAD file.
 */
#include "TranslationStamp.h"

#include "AtomicFile.h"
#include "ResultStamp.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace translationstamp {

namespace {

// One line each: "lin <print>", "holds translation|saved|earlier", "source <name>",
// "sourceprint <print>", and "count <console line>" for each line of the translator's counts.
constexpr const char* kTranslation = "translation";
constexpr const char* kSaved = "saved";
constexpr const char* kEarlier = "earlier";

// Read compares with the same words, so a new kind needs its word here and a branch there.
const char* HoldsWord(Stamp::Holds holds)
{
    switch (holds) {
    case Stamp::Holds::Translation: return kTranslation;
    case Stamp::Holds::SavedGeometry: return kSaved;
    case Stamp::Holds::EarlierTranslation: return kEarlier;
    }
    return kTranslation;
}

}  // namespace

bool Write(const fs::path& lin, const Stamp& stamp)
{
    const std::string print = resultstamp::Fingerprint(lin);
    if (print.empty() || stamp.source.empty() || stamp.sourcePrint.empty()) {
        // An older stamp must not outlast a failed write, so it is removed here and after a failed
        // file write.
        Remove(lin);
        return false;
    }
    std::string text = "lin " + print + "\nholds " + HoldsWord(stamp.holds) + "\nsource " + stamp.source +
                       "\nsourceprint " + stamp.sourcePrint + "\n";
    // A count with a line break inside would be read back as separate entries, so it is left out.
    for (const std::string& line : stamp.counts)
        if (line.find('\n') == std::string::npos) text += "count " + line + "\n";
    if (kestor::writeFileAtomically(resultstamp::StampOf(lin), text)) return true;
    Remove(lin);
    return false;
}

std::optional<Stamp> Read(const fs::path& lin)
{
    std::ifstream in(resultstamp::StampOf(lin), std::ios::binary);
    if (!in) return std::nullopt;
    Stamp stamp;
    std::string linPrint, holds;
    for (std::string line; std::getline(in, line);) {
        // Only the first blank separates key and value, so "source left door.igs" keeps the name
        // "left door.igs".
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string key = line.substr(0, blank), value = line.substr(blank + 1);
        if (key == "lin") linPrint = value;
        else if (key == "holds") holds = value;
        else if (key == "source") stamp.source = value;
        else if (key == "sourceprint") stamp.sourcePrint = value;
        else if (key == "count") stamp.counts.push_back(value);
    }
    // An unknown or absent word makes the whole stamp void instead of falling back to the default
    // kind.
    if (holds == kTranslation)
        stamp.holds = Stamp::Holds::Translation;
    else if (holds == kSaved)
        stamp.holds = Stamp::Holds::SavedGeometry;
    else if (holds == kEarlier)
        stamp.holds = Stamp::Holds::EarlierTranslation;
    else
        return std::nullopt;
    if (linPrint.empty() || stamp.source.empty() || stamp.sourcePrint.empty()) return std::nullopt;
    if (resultstamp::Fingerprint(lin) != linPrint) return std::nullopt;
    return stamp;
}

bool TranslatedFrom(const Stamp& stamp, const fs::path& source, const std::string& sourcePrint)
{
    // An empty print stands for unreadable content and matches no stamp.
    return !sourcePrint.empty() && stamp.source == source.filename().string() && stamp.sourcePrint == sourcePrint;
}

void Remove(const fs::path& lin)
{
    std::error_code ec;
    fs::remove(resultstamp::StampOf(lin), ec);
}

}  // namespace translationstamp
