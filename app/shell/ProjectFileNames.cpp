/*
 * Builds and recognises project file names by walking the table kProjectNames, so a new row takes
 * effect in all the lookups without a change here. A name is the hidden prefix, the stem and the
 * ending joined; NameOf takes that apart again, and the two length functions try the rows to find
 * the worst case.
 */
#include "ProjectFileNames.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace projectfiles {

namespace {

bool IsFile(const ProjectName& name) { return name.group != Group::WorkFolder && name.group != Group::Mark; }

std::string Named(const std::string& stem, const ProjectName& name)
{
    return std::string(name.hidden) + stem + std::string(name.ending);
}

// Each slot names one entry, in the document's order.
constexpr bool SlotsOnceEach()
{
    for (int slot = 0; slot < kRunSlotCount; ++slot) {
        int count = 0;
        for (const ProjectName& name : kProjectNames) count += name.slot == slot ? 1 : 0;
        if (count != 1) return false;
    }
    return true;
}
static_assert(SlotsOnceEach(), "every run-file slot names one entry of the table");

}  // namespace

const ProjectName* NameOf(const std::string& fileName, const std::string& stem)
{
    if (stem.empty()) return nullptr;
    for (const ProjectName& name : kProjectNames) {
        const std::size_t length = name.hidden.size() + stem.size() + name.ending.size();
        // The equal length makes the three comparisons cover the whole name. For the stem "door",
        // "door-binder.zvi" is thus the binder's deck and not the forming deck, while for the stem
        // "door-binder" it is the forming deck.
        if (fileName.size() == length && fileName.compare(0, name.hidden.size(), name.hidden) == 0 &&
            fileName.compare(name.hidden.size(), stem.size(), stem) == 0 &&
            fileName.compare(name.hidden.size() + stem.size(), std::string::npos, name.ending) == 0)
            return &name;
    }
    return nullptr;
}

const ProjectName& OfSlot(RunSlot slot)
{
    for (const ProjectName& name : kProjectNames)
        if (name.slot == slot) return name;
    // Reached only for a value that no row carries. kNoSlot does match in the loop, at the first
    // row without a slot, which is the forming deck as well.
    return kProjectNames[0];
}

fs::path FileOf(const fs::path& folder, const std::string& stem, const ProjectName& name)
{
    return folder.empty() ? fs::path(Named(stem, name)) : folder / Named(stem, name);
}

fs::path AsideName(const fs::path& file, int n)
{
    return fs::path(file.string() + std::string(kAsideEnding) + (n > 1 ? "-" + std::to_string(n) : ""));
}

// Lengths are in bytes. For the stem "door" the longest is "door-binder.zvo.earlier-99.stamp" with
// 32; the temporary name of that result's stamp has 29.
std::string LongestName(const std::string& stem)
{
    const std::string lastAside = std::string(kAsideEnding) + "-" + std::to_string(kAsideNames);
    std::string longest;
    auto take = [&](const std::string& candidate) {
        if (candidate.size() > longest.size()) longest = candidate;
    };
    // The temporary name the atomic writer gives a file while it writes it.
    auto temporary = [](const std::string& file) { return "." + file + ".XXXXXX"; };
    for (const ProjectName& name : kProjectNames) {
        const std::string file = Named(stem, name);
        take(file);
        // Marks and work folders count with their bare name only, as they get no stamp, temporary
        // or set-aside name here.
        if (!IsFile(name)) continue;
        take(temporary(file));
        const std::string stamp = file + std::string(kStampEnding);
        if (name.stamped) take(temporary(stamp));
        // A file set aside takes its stamp with it: the stamp of the name it goes under.
        if (name.setAside) take(file + lastAside + (name.stamped ? std::string(kStampEnding) : std::string()));
    }
    return longest;
}

// The folder is joined as plain text: "/w/" and "door" give "/w/door-binder.zvi", the first of
// several equally long paths.
std::string LongestKeptPath(const std::string& folder, const std::string& stem)
{
    std::string longest;
    for (const ProjectName& name : kProjectNames)
        if (name.kept) {
            const std::string path = folder + Named(stem, name);
            if (path.size() > longest.size()) longest = path;
        }
    return longest;
}

}  // namespace projectfiles
