// Which deck a result was solved from. A run that leaves its result writes a
// stamp beside it with the fingerprints of the deck's and the result's content;
// saving and opening the project ask the stamp whether the result still belongs
// to the deck on disk, so a rewritten but unchanged deck keeps its results and a
// changed one does not.
#pragma once

#include <filesystem>
#include <string>

namespace resultstamp {

// The fingerprint of a file's content (its length and a 64-bit FNV-1a hash of
// its bytes, in hexadecimal); empty when the file cannot be read.
std::string Fingerprint(const std::filesystem::path& file);

// The stamp of a result: the result's path with ".stamp" added.
std::filesystem::path StampOf(const std::filesystem::path& result);

// Writes the stamp of the result solved from the deck (atomically), with the
// model file the deck was made from when given; false when either file cannot
// be read or the stamp cannot be written (the old stamp gone).
bool Write(const std::filesystem::path& deck, const std::filesystem::path& result,
           const std::filesystem::path& model = {});

// What a result's stamp says about the deck: the result was solved from this
// deck's content (Holds), from another content (Differs), or the stamp cannot
// tell (Unknown: no stamp, an unreadable one, or one of another result).
enum class Verdict { Holds, Differs, Unknown };
Verdict Check(const std::filesystem::path& deck, const std::filesystem::path& result);

// The model file the deck on disk was made from, as the result's stamp names
// it; empty when the stamp names none or was written for another deck.
std::filesystem::path ModelOf(const std::filesystem::path& deck, const std::filesystem::path& result);

// Removes the result's stamp where it exists.
void Remove(const std::filesystem::path& result);

}  // namespace resultstamp
