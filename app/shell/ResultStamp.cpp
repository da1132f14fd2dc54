#include "ResultStamp.h"

#include "AtomicFile.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace resultstamp {

std::string Fingerprint(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::string();
    std::uint64_t hash = 14695981039346656037ull;
    std::uint64_t length = 0;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 1099511628211ull;
        }
        length += static_cast<std::uint64_t>(got);
    }
    if (in.bad()) return std::string();
    char text[48];
    std::snprintf(text, sizeof text, "%llu-%016llx", static_cast<unsigned long long>(length),
                  static_cast<unsigned long long>(hash));
    return text;
}

fs::path StampOf(const fs::path& file) { return fs::path(file.string() + ".stamp"); }

namespace {

// The stamp's lines by their first word: "deck", "result" and "model" (a
// deck's own stamp has no "result").
struct Stamp {
    std::string deck, result, model;
};

Stamp ReadStamp(const fs::path& file)
{
    Stamp stamp;
    std::ifstream in(StampOf(file));
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string key = line.substr(0, blank), value = line.substr(blank + 1);
        if (key == "deck") stamp.deck = value;
        else if (key == "result") stamp.result = value;
        else if (key == "model") stamp.model = value;
    }
    return stamp;
}

}  // namespace

bool Write(const fs::path& deck, const fs::path& result, const fs::path& model)
{
    const std::string deckPrint = Fingerprint(deck);
    const std::string resultPrint = Fingerprint(result);
    if (deckPrint.empty() || resultPrint.empty()) {
        Remove(result);
        return false;
    }
    std::string text = "deck " + deckPrint + "\nresult " + resultPrint + "\n";
    if (!model.empty()) text += "model " + model.string() + "\n";
    if (kestor::writeFileAtomically(StampOf(result), text)) return true;
    Remove(result);
    return false;
}

Verdict Check(const fs::path& deck, const fs::path& result)
{
    const Stamp stamp = ReadStamp(result);
    if (stamp.deck.empty() || stamp.result.empty()) return Verdict::Unknown;
    // A result the stamp was not written for (another run put it there) says nothing.
    if (Fingerprint(result) != stamp.result) return Verdict::Unknown;
    return Fingerprint(deck) == stamp.deck ? Verdict::Holds : Verdict::Differs;
}

fs::path ModelOf(const fs::path& deck, const fs::path& result)
{
    const Stamp stamp = ReadStamp(result);
    if (stamp.deck.empty() || stamp.model.empty() || Fingerprint(deck) != stamp.deck) return fs::path();
    return fs::path(stamp.model);
}

bool MarkDeck(const fs::path& deck, const fs::path& model)
{
    const std::string deckPrint = Fingerprint(deck);
    if (deckPrint.empty() || model.empty()) {
        Remove(deck);
        return false;
    }
    if (kestor::writeFileAtomically(StampOf(deck), "deck " + deckPrint + "\nmodel " + model.string() + "\n"))
        return true;
    Remove(deck);
    return false;
}

fs::path DeckModel(const fs::path& deck)
{
    const Stamp stamp = ReadStamp(deck);
    if (stamp.deck.empty() || stamp.model.empty() || Fingerprint(deck) != stamp.deck) return fs::path();
    return fs::path(stamp.model);
}

void Remove(const fs::path& file)
{
    std::error_code ec;
    fs::remove(StampOf(file), ec);
}

}  // namespace resultstamp
