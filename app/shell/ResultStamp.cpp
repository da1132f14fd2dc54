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

// The stamp's lines by their first word: "deck", "result", and the model's
// absolute path "model", its path from the stamp's folder "modelname" and its
// fingerprint "modelprint" (a deck's own stamp has no "result"; stamps written
// before have only "model").
struct Stamp {
    std::string deck, result, model, modelName, modelPrint;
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
        else if (key == "modelname") stamp.modelName = value;
        else if (key == "modelprint") stamp.modelPrint = value;
    }
    return stamp;
}

fs::path Normal(const fs::path& file)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal();
}

// The stamp's lines naming the model, for the stamp of the file given.
std::string ModelLines(const fs::path& file, const fs::path& model)
{
    const fs::path absolute = Normal(model);
    std::string lines = "model " + absolute.string() + "\n";
    const fs::path relative = absolute.lexically_relative(Normal(file).parent_path());
    if (!relative.empty()) lines += "modelname " + relative.string() + "\n";
    if (const std::string print = Fingerprint(absolute); !print.empty()) lines += "modelprint " + print + "\n";
    return lines;
}

// The model a stamp names, as ModelOf says; the stamp holds for the deck.
fs::path NamedModel(const Stamp& stamp, const fs::path& file)
{
    if (!stamp.modelName.empty()) {
        const fs::path beside = (Normal(file).parent_path() / stamp.modelName).lexically_normal();
        std::error_code ec;
        if (fs::is_regular_file(beside, ec)) return beside;
    }
    return fs::path(stamp.model);
}

// Whether the stamp of the file given, which holds for the deck, names the model.
bool NamesModel(const Stamp& stamp, const fs::path& file, const fs::path& model)
{
    if (stamp.model.empty()) return false;
    const fs::path wanted = Normal(model);
    const bool samePlace = fs::path(stamp.model).lexically_normal() == wanted;
    if (stamp.modelName.empty()) return samePlace;
    if ((Normal(file).parent_path() / stamp.modelName).lexically_normal() != wanted) return false;
    return samePlace || (!stamp.modelPrint.empty() && Fingerprint(wanted) == stamp.modelPrint);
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
    if (!model.empty()) text += ModelLines(result, model);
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
    return NamedModel(stamp, result);
}

bool MarkDeck(const fs::path& deck, const fs::path& model)
{
    const std::string deckPrint = Fingerprint(deck);
    if (deckPrint.empty() || model.empty()) {
        Remove(deck);
        return false;
    }
    if (kestor::writeFileAtomically(StampOf(deck), "deck " + deckPrint + "\n" + ModelLines(deck, model)))
        return true;
    Remove(deck);
    return false;
}

fs::path DeckModel(const fs::path& deck)
{
    const Stamp stamp = ReadStamp(deck);
    if (stamp.deck.empty() || stamp.model.empty() || Fingerprint(deck) != stamp.deck) return fs::path();
    return NamedModel(stamp, deck);
}

bool IsDeckOf(const fs::path& deck, const fs::path& model, const fs::path& result)
{
    if (model.empty()) return false;
    const std::string deckPrint = Fingerprint(deck);
    if (deckPrint.empty()) return false;
    const Stamp own = ReadStamp(deck);
    if (own.deck == deckPrint && NamesModel(own, deck, model)) return true;
    const Stamp solved = ReadStamp(result);
    return solved.deck == deckPrint && NamesModel(solved, result, model);
}

void Remove(const fs::path& file)
{
    std::error_code ec;
    fs::remove(StampOf(file), ec);
}

}  // namespace resultstamp
