/*
 * Lists the material files of a folder, picks the name for a new one and deletes a material with
 * its curves. Listing collects and sorts the paths first and opens each file afterwards to read
 * its name line. File system errors are mostly taken as error codes, so one bad file does not end
 * the work on the others.
 */
#include "MaterialFolder.h"

#include "MaterialFileRecord.h"
#include "MaterialRecord.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <system_error>

namespace quorsel {

namespace {

constexpr const char* kMaterialPrefix = "matprp.";

// The leading decimal digits of a text, capped well inside an int; 0 without any.
int LeadingNumber(const std::string& text)
{
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // The cap is applied after each digit, so a long run of digits cannot overflow, and the
        // caller can still add 1.
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX / 2);
    }
    return static_cast<int>(value);
}

std::string NameLine(std::ifstream& in)
{
    std::string line;
    std::getline(in, line);  // title
    // A file of fewer than two lines gives an empty name; the listing then leaves it out without
    // calling it unreadable.
    if (!std::getline(in, line))
        return {};
    return MaterialLineText(line);
}

}  // namespace

std::string ListedMaterial::Extension() const
{
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
}

MaterialListing ListMaterials(const std::filesystem::path& folder)
{
    MaterialListing listing;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // A folder that cannot be opened gives an empty listing; an error while advancing ends the
    // walk with the files found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kMaterialPrefix, 0) == 0 && !it->is_directory(ec))
            files.push_back(it->path());
    }
    // A directory is walked in no particular order, so the sort is what makes the listing
    // repeatable.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            listing.unreadable.push_back(file);
            continue;
        }
        std::string name = NameLine(in);
        if (!name.empty())
            listing.materials.push_back({std::move(name), file.filename().string()});
    }
    return listing;
}

std::string NextMaterialFileName(const std::vector<std::string>& extensions, const std::filesystem::path& folder)
{
    // Stays negative when no extension contains 'u'. With "u01" and "u07" it ends at 7, and the
    // name becomes "matprp.u8", without a padding zero.
    int highest = -256;
    for (const std::string& extension : extensions) {
        if (extension.find('u') == std::string::npos)
            continue;
        std::string digits = extension;
        std::erase(digits, 'u');
        highest = std::max(highest, LeadingNumber(digits));
    }
    const auto nameOf = [](int number) { return "matprp.u" + std::to_string(number); };
    std::string name = highest <= 0 ? std::string("matprp.u01") : nameOf(highest + 1);
    // Keeps step with the name chosen above: when "matprp.u01" is taken, the next one tried is
    // "matprp.u2".
    int number = std::max(highest + 1, 1);
    std::error_code ec;
    while (!folder.empty() && std::filesystem::exists(folder / name, ec))
        name = nameOf(++number);
    return name;
}

std::filesystem::path CurveFileName(const std::filesystem::path& materialFile, CurveKind kind)
{
    return MaterialRecord::CurveFilePath(materialFile, kind == CurveKind::FormingLimit ? ".flc" : ".ssc");
}

bool DeleteMaterialFiles(const std::filesystem::path& materialFile, std::string* error)
{
    std::error_code ec;
    if (!std::filesystem::exists(materialFile, ec))
        return true;
    bool ok = true;
    for (const std::filesystem::path& file : {materialFile, CurveFileName(materialFile, CurveKind::FormingLimit),
                                              CurveFileName(materialFile, CurveKind::StressStrain)}) {
        // Removing a file that is not there is no error, so a material without curves still
        // succeeds. A failure does not stop the loop, and error keeps the last one.
        std::filesystem::remove(file, ec);
        if (ec) {
            ok = false;
            if (error)
                *error = file.string() + ": " + ec.message();
        }
    }
    return ok;
}

}  // namespace quorsel
