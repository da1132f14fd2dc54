// Which deck a result was solved from, and which model a deck was written
// from. A run that leaves its result writes a stamp beside it with the
// fingerprints of the deck's and the result's content; saving and opening the
// project ask the stamp whether the result still belongs to the deck on disk,
// so a rewritten but unchanged deck keeps its results and a changed one does
// not. The document that writes a deck writes the deck's own stamp with it:
// the deck's fingerprint and the model file it was written from, which tells
// the project's own deck from another's whatever became of its results.
//
// A stamp names its model three ways: by its path from the stamp's folder, by
// its absolute path and by the fingerprint of its content. A project moved or
// copied with its model still knows its deck (the relative path and the
// content agree); a model written anew in its place (a CAD file exported again
// under its name) too (the relative and the absolute path agree). A project
// moved or copied and its model then written anew there (the part's next
// revision put into a copy of the project) cannot be told from another part's
// deck copied with its stamp beside a part of the same name (only the relative
// path agrees): such a deck is of the model elsewhere, and a step that would
// replace it sets it aside first. Stamps written before name only the absolute
// path: they match by it, or in a project moved or copied since by the model's
// name beside the stamp while the path named holds no file of another content.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace resultstamp {

// The fingerprint of a file's content (its length and a 64-bit FNV-1a hash of
// its bytes, in hexadecimal); empty when the file cannot be read.
std::string Fingerprint(const std::filesystem::path& file);
// The same fingerprint of a content not yet written (a deck about to be).
std::string FingerprintOfText(const std::string& content);

// The stamp of a result or a deck: its path with ".stamp" added.
std::filesystem::path StampOf(const std::filesystem::path& file);

// Writes the stamp of the result solved from the deck (atomically), naming the
// model file the deck was made from when given; false when either file cannot
// be read or the stamp cannot be written (the old stamp gone).
bool Write(const std::filesystem::path& deck, const std::filesystem::path& result,
           const std::filesystem::path& model = {});

// What a result's stamp says about the deck: the result was solved from this
// deck's content (Holds), from another content (Differs), or the stamp cannot
// tell (Unknown: no stamp, an unreadable one, or one of another result).
enum class Verdict { Holds, Differs, Unknown };
Verdict Check(const std::filesystem::path& deck, const std::filesystem::path& result);
// The same for a deck of the given fingerprint (one about to be written).
Verdict CheckPrint(const std::string& deckPrint, const std::filesystem::path& result);

// Whether the result's stamp was written for the result as it stands: a run of
// the program left it, whichever deck it was solved from.
bool IsStampedResult(const std::filesystem::path& result);

// The model file the deck on disk was made from, as the result's stamp names
// it (what told a project's own deck before decks had a stamp of their own):
// the file at its relative path where one is there, else its absolute path;
// empty when the stamp names none or was written for another deck.
std::filesystem::path ModelOf(const std::filesystem::path& deck, const std::filesystem::path& result);

// Writes the deck's own stamp (atomically): the fingerprint of the deck as it
// stands and the model file it was written from. False when the deck cannot be
// read or the stamp cannot be written (the old stamp gone).
bool MarkDeck(const std::filesystem::path& deck, const std::filesystem::path& model);

// The model file the deck on disk was written from, as the deck's own stamp
// names it (as ModelOf); empty without a stamp or with one written for another
// content.
std::filesystem::path DeckModel(const std::filesystem::path& deck);

// Which model the deck on disk was written from, as its own stamp, or for a
// project saved before decks had a stamp the result's, says where it holds for
// the deck's content (model: the model opened, an absolute path):
enum class DeckOwner {
    // The model: at the place stamped, or of the content stamped (the project
    // moved or copied with its model), or written anew in its place.
    ThisModel,
    // A file of the model's name beside the deck, but at another place and of
    // another content than stamped: the project moved or copied and its part
    // then written anew there (the part's next revision), or another part's
    // deck copied beside a part of the same name. Nothing in the folder tells
    // the two apart: the deck and what its runs wrote are not this part's.
    ModelElsewhere,
    // No stamp holds for the deck's content (another program's, changed
    // since, or no stamp), or it names a model of another name.
    None,
};
DeckOwner OwnerOf(const std::filesystem::path& deck, const std::filesystem::path& model,
                  const std::filesystem::path& result);

// Whether the files the deck's own stamp records were written for a model of
// the model's name elsewhere (the stamp names it as for ModelElsewhere),
// whether or not the stamp still holds for the deck's content; that model's
// absolute path as stamped into where, when given.
bool RecordsModelElsewhere(const std::filesystem::path& deck, const std::filesystem::path& model,
                           std::filesystem::path* where = nullptr);

// The model's absolute path as the deck's own stamp, else the result's, names
// it, where the stamp holds for the deck; empty otherwise.
std::filesystem::path StampedModelPath(const std::filesystem::path& deck, const std::filesystem::path& result);

// The files the project's runs wrote beside the deck (a run's outputs, the
// springback deck, the binder's files, the exports), by file name, with the
// fingerprint of each as it was written: the deck's own stamp keeps them, so
// that a file of the user's under one of the project's names is told from the
// project's own as the deck is. recorded is false for a stamp written before
// run files were recorded (and without a stamp).
//
// A project of an earlier version recorded none: taken over, the files beside
// its deck that begin as its runs wrote them but that nothing shows to be its
// own are kept in the stamp apart ("earlier <print> <name>"), so that a step
// that would replace one sets it aside instead, and asks for it once it is
// changed.
struct RunFiles {
    bool recorded = false;
    std::map<std::string, std::string> prints;   // file name -> fingerprint
    std::map<std::string, std::string> earlier;  // file name -> fingerprint when taken over
};
RunFiles RunFilesOf(const std::filesystem::path& deck);

// Records the files (beside the deck) as they now stand in the deck's stamp; a
// file not there is dropped. The stamp's other lines stay; without a stamp one
// is made holding the files alone. False when the stamp cannot be written.
bool RecordRunFiles(const std::filesystem::path& deck, const std::vector<std::filesystem::path>& files);

// Records the files as an earlier version's runs may have written them (see
// RunFiles::earlier), as they now stand; a file not there is dropped from them.
bool RecordEarlierFiles(const std::filesystem::path& deck, const std::vector<std::filesystem::path>& files);

// Removes the stamp of a result or a deck where it exists.
void Remove(const std::filesystem::path& file);

}  // namespace resultstamp
