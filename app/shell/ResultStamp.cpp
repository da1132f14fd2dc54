#include "ResultStamp.h"

#include "AtomicFile.h"
#include "ProjectFileNames.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace resultstamp {

namespace {

// The running FNV-1a hash and length of a content read piece by piece.
struct PrintOfContent {
    std::uint64_t hash = 14695981039346656037ull;
    std::uint64_t length = 0;
    void Add(const char* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            hash ^= static_cast<unsigned char>(bytes[i]);
            hash *= 1099511628211ull;
        }
        length += count;
    }
    std::string Text() const
    {
        char text[48];
        std::snprintf(text, sizeof text, "%llu-%016llx", static_cast<unsigned long long>(length),
                      static_cast<unsigned long long>(hash));
        return text;
    }
};

}  // namespace

std::string Fingerprint(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::string();
    PrintOfContent print;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        print.Add(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::string();
    return print.Text();
}

std::string FingerprintOfText(const std::string& content)
{
    PrintOfContent print;
    print.Add(content.data(), content.size());
    return print.Text();
}

fs::path StampOf(const fs::path& file) { return fs::path(file.string() + std::string(projectfiles::kStampEnding)); }

namespace {

// The stamp's lines by their first word: "deck", "result", and the model's
// absolute path "model", its path from the stamp's folder "modelname" and its
// fingerprint "modelprint" (a deck's own stamp has no "result"; stamps written
// before have only "model"). A deck's stamp also keeps the files the project's
// runs wrote beside it: "runfiles recorded", then "file <print> <name>" each,
// and those an earlier version's runs may have written, "earlier <print> <name>".
struct Stamp {
    std::string deck, result, model, modelName, modelPrint;
    bool runFilesRecorded = false;
    std::map<std::string, std::string> runFiles;  // file name -> fingerprint
    std::map<std::string, std::string> earlier;   // file name -> fingerprint
};

// A line "<print> <name>": the fingerprint has no blank; the name, which may, follows it.
void TakeNamedPrint(const std::string& value, std::map<std::string, std::string>& into)
{
    const std::size_t gap = value.find(' ');
    if (gap != std::string::npos && gap + 1 < value.size()) into[value.substr(gap + 1)] = value.substr(0, gap);
}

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
        else if (key == "runfiles") stamp.runFilesRecorded = true;
        else if (key == "file") TakeNamedPrint(value, stamp.runFiles);
        else if (key == "earlier") TakeNamedPrint(value, stamp.earlier);
    }
    return stamp;
}

// The lines of the run files a deck's stamp keeps.
std::string RunFileLines(const Stamp& stamp)
{
    if (!stamp.runFilesRecorded) return std::string();
    std::string lines = "runfiles recorded\n";
    for (const auto& [name, print] : stamp.runFiles) lines += "file " + print + " " + name + "\n";
    for (const auto& [name, print] : stamp.earlier) lines += "earlier " + print + " " + name + "\n";
    return lines;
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

// The model a stamp names, as ModelOf says; the stamp holds for the deck. A
// stamp written before names the file of the model's name beside it where the
// path it names holds none or the same content (the project moved or copied).
fs::path NamedModel(const Stamp& stamp, const fs::path& file)
{
    std::error_code ec;
    if (!stamp.modelName.empty()) {
        const fs::path beside = (Normal(file).parent_path() / stamp.modelName).lexically_normal();
        if (fs::is_regular_file(beside, ec)) return beside;
    } else if (!stamp.model.empty()) {
        const fs::path beside = Normal(file).parent_path() / fs::path(stamp.model).filename();
        if (fs::is_regular_file(beside, ec) &&
            (!fs::is_regular_file(stamp.model, ec) || Fingerprint(stamp.model) == Fingerprint(beside)))
            return beside;
    }
    return fs::path(stamp.model);
}

// A stamp written before names the model by its absolute path alone; the
// project's files lay beside the model then. In a project moved or copied
// since, the model is the file of that name beside the stamp, unless the path
// named still holds a file of another content (the project copied and its
// model changed there, or another part's deck copied beside a part of the
// same name).
bool NamesModelBefore(const Stamp& stamp, const fs::path& file, const fs::path& wanted)
{
    const fs::path named = fs::path(stamp.model).lexically_normal();
    if (named == wanted) return true;
    if (named.filename() != wanted.filename() || Normal(file).parent_path() != wanted.parent_path()) return false;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(named, ec))) return true;
    const std::string there = Fingerprint(named);
    return !there.empty() && there == Fingerprint(wanted);
}

// How the stamp of the file given, which holds for the deck, names the model.
enum class Naming {
    Other,         // another model: another name, or another place by a stamp written before
    Stamped,       // the model at the place stamped, or of the content stamped
    NameElsewhere  // the model's name beside the stamp, moved or copied there, of another content
};

Naming NamingOf(const Stamp& stamp, const fs::path& file, const fs::path& model)
{
    if (stamp.model.empty()) return Naming::Other;
    const fs::path wanted = Normal(model);
    if (stamp.modelName.empty()) return NamesModelBefore(stamp, file, wanted) ? Naming::Stamped : Naming::Other;
    if ((Normal(file).parent_path() / stamp.modelName).lexically_normal() != wanted) return Naming::Other;
    if (fs::path(stamp.model).lexically_normal() == wanted) return Naming::Stamped;
    if (!stamp.modelPrint.empty() && Fingerprint(wanted) == stamp.modelPrint) return Naming::Stamped;
    return Naming::NameElsewhere;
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

Verdict Check(const fs::path& deck, const fs::path& result) { return CheckPrint(Fingerprint(deck), result); }

Verdict CheckPrint(const std::string& deckPrint, const fs::path& result)
{
    const Stamp stamp = ReadStamp(result);
    if (stamp.deck.empty() || stamp.result.empty()) return Verdict::Unknown;
    // A result the stamp was not written for (another run put it there) says nothing.
    if (Fingerprint(result) != stamp.result) return Verdict::Unknown;
    return deckPrint == stamp.deck ? Verdict::Holds : Verdict::Differs;
}

bool IsStampedResult(const fs::path& result)
{
    const Stamp stamp = ReadStamp(result);
    return !stamp.result.empty() && Fingerprint(result) == stamp.result;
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
    // The files the project's runs wrote beside the deck stay recorded; from
    // now on every file they write is.
    Stamp old = ReadStamp(deck);
    old.runFilesRecorded = true;
    const std::string runFiles = RunFileLines(old);
    if (kestor::writeFileAtomically(StampOf(deck), "deck " + deckPrint + "\n" + ModelLines(deck, model) + runFiles))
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

DeckOwner OwnerOf(const fs::path& deck, const fs::path& model, const fs::path& result)
{
    if (model.empty()) return DeckOwner::None;
    const std::string deckPrint = Fingerprint(deck);
    if (deckPrint.empty()) return DeckOwner::None;
    // The deck's own stamp, and the result's for a project saved before decks
    // had one. A stamp written before model names were stamped is taken by the
    // model's place alone.
    const Stamp own = ReadStamp(deck);
    const Stamp solved = ReadStamp(result);
    bool elsewhere = false;
    for (const Stamp* stamp : {&own, &solved}) {
        if (stamp->deck != deckPrint) continue;
        const Naming naming = NamingOf(*stamp, stamp == &own ? deck : result, model);
        if (naming == Naming::Stamped) return DeckOwner::ThisModel;
        elsewhere = elsewhere || naming == Naming::NameElsewhere;
    }
    return elsewhere ? DeckOwner::ModelElsewhere : DeckOwner::None;
}

bool RecordsModelElsewhere(const fs::path& deck, const fs::path& model, fs::path* where)
{
    if (model.empty()) return false;
    const Stamp own = ReadStamp(deck);
    if (NamingOf(own, deck, model) != Naming::NameElsewhere) return false;
    if (where) *where = fs::path(own.model);
    return true;
}

fs::path StampedModelPath(const fs::path& deck, const fs::path& result)
{
    const std::string deckPrint = Fingerprint(deck);
    for (const fs::path& file : {deck, result}) {
        const Stamp stamp = ReadStamp(file);
        if (!stamp.model.empty() && stamp.deck == deckPrint) return fs::path(stamp.model);
    }
    return fs::path();
}

RunFiles RunFilesOf(const fs::path& deck)
{
    const Stamp stamp = ReadStamp(deck);
    return RunFiles{stamp.runFilesRecorded, stamp.runFiles, stamp.earlier};
}

namespace {

// The files as they now stand into one of the stamp's lists of files (a file
// not there dropped from it); the stamp's other lines stay as they stand.
bool RecordFiles(const fs::path& deck, const std::vector<fs::path>& files,
                 std::map<std::string, std::string> Stamp::*list)
{
    std::string kept;
    {
        std::ifstream in(StampOf(deck));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("runfiles ", 0) != 0 && line.rfind("file ", 0) != 0 && line.rfind("earlier ", 0) != 0)
                kept += line + "\n";
    }
    Stamp stamp = ReadStamp(deck);
    stamp.runFilesRecorded = true;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const std::string print = Fingerprint(file);
        if (print.empty())
            (stamp.*list).erase(name);
        else
            (stamp.*list)[name] = print;
        // A file the project's run wrote is no earlier version's.
        if (list == &Stamp::runFiles) stamp.earlier.erase(name);
    }
    return kestor::writeFileAtomically(StampOf(deck), kept + RunFileLines(stamp));
}

}  // namespace

bool RecordRunFiles(const fs::path& deck, const std::vector<fs::path>& files)
{
    return RecordFiles(deck, files, &Stamp::runFiles);
}

bool RecordEarlierFiles(const fs::path& deck, const std::vector<fs::path>& files)
{
    return RecordFiles(deck, files, &Stamp::earlier);
}

void Remove(const fs::path& file)
{
    std::error_code ec;
    fs::remove(StampOf(file), ec);
}

}  // namespace resultstamp
