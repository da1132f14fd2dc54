// The material-database folder: the material files it lists by name, the name of
// the next new material file, the curve files beside a material file and the
// deletion of a material with its curves.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorsel {

struct ListedMaterial {
    std::string name;      // line 2 of the file, trimmed
    std::string fileName;  // "matprp.<extension>"
    std::string Extension() const;
};

struct MaterialListing {
    std::vector<ListedMaterial> materials;  // by file name
    std::vector<std::filesystem::path> unreadable;
};

// Every file "matprp.*" of the folder (folders aside) whose name line is not empty; files
// that cannot be opened are named in unreadable and left out.
MaterialListing ListMaterials(const std::filesystem::path& folder);

// The name a new material file gets: over the extensions that contain 'u', every
// 'u' removed and the leading digits read (none: 0); "matprp.u01" when there is no
// such extension or the highest number is 0 or less, else "matprp.u" and the
// highest number + 1. The number counts on while a file of that name exists in
// the folder, so that a file the list does not show is never replaced.
std::string NextMaterialFileName(const std::vector<std::string>& extensions,
                                 const std::filesystem::path& folder = {});

enum class CurveKind { FormingLimit, StressStrain };

// The curve file of a material file: its path with every '.' removed, then
// ".flc" or ".ssc" (as the desktop's material library finds it).
std::filesystem::path CurveFileName(const std::filesystem::path& materialFile, CurveKind kind);

// Removes the material file and then its two curve files; nothing when the
// material file does not exist. False with the reason when a file stays.
bool DeleteMaterialFiles(const std::filesystem::path& materialFile, std::string* error = nullptr);

}  // namespace quorsel
