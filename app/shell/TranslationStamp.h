// Which CAD file a LIN file beside it was translated from. Opening an IGES,
// VDA-FS or STEP part translates it into the LIN file of its stem beside it
// ("door.igs" -> "door.lin"), which the next open of the same file reads
// without translating again. The document that writes such a LIN file writes a
// stamp with it ("door.lin.stamp"): the fingerprint of the LIN file as written,
// the CAD file's name and the fingerprint of its content, the translator's
// lines counting what it wrote and left out, and whether the LIN file holds the
// translation or the user's geometry saved over it. The LIN file is read for the
// CAD file only while the stamp holds for both as they stand; a CAD file changed
// under its name is translated anew, and a LIN file the program did not write
// (no stamp, or changed since) is the user's and never written over by an open.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace translationstamp {

struct Stamp {
    // What the LIN file holds: the translation as the open left it, the
    // geometry the user saved into it (edits, perhaps), or an earlier
    // version's translation of the part without an edit, which is not read
    // (the part is translated anew) and stays as it is.
    enum class Holds { Translation, SavedGeometry, EarlierTranslation };
    Holds holds = Holds::Translation;
    // The CAD file's name (in the LIN file's folder) and its content's fingerprint.
    std::string source;
    std::string sourcePrint;
    // The translator's console lines that count what it wrote and left out, as
    // it printed them: what the translation lost is named from them on every open.
    std::vector<std::string> counts;
};

// Writes the stamp of the LIN file as it now stands (atomically); false when the
// LIN file cannot be read or the stamp cannot be written (no stamp is left then).
bool Write(const std::filesystem::path& lin, const Stamp& stamp);

// The stamp of the LIN file while it holds for the LIN file's content: none
// without a stamp, with an unreadable one, or when the LIN file changed since.
std::optional<Stamp> Read(const std::filesystem::path& lin);

// True when the stamp names this CAD file (by name) in this content.
bool TranslatedFrom(const Stamp& stamp, const std::filesystem::path& source, const std::string& sourcePrint);

// Removes the stamp of the LIN file where it exists.
void Remove(const std::filesystem::path& lin);

}  // namespace translationstamp
