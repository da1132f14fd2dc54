// One material of a material file as the editor holds it: the title line, the
// name, the 24 values in the units shown for the unit system and the five kept
// integers; read from and written to the material file ("matprp.*").
#pragma once

#include "MaterialUnits.h"

#include <filesystem>
#include <string>

namespace quorsel {

struct MaterialFileRecord {
    std::string title;
    std::string name;
    float values[kMaterialValues] = {};
    int integers[kMaterialIntegers] = {};
};

// Materials read from one file at most; a later one replaces an earlier one.
inline constexpr int kMaxMaterialsPerFile = 1000;

struct MaterialReadResult {
    bool opened = false;
    // The last material ends before its 24 values and five integers (the missing
    // ones are 0), or the file holds no material at all.
    bool incomplete = false;
    // Tokens that are not numbers (each read as 0).
    int invalidNumbers = 0;
    // More materials than kMaxMaterialsPerFile; the rest was not read.
    bool tooManyMaterials = false;
    bool Clean() const { return opened && !incomplete && invalidNumbers == 0 && !tooManyMaterials; }
};

// A title or name line as the editor keeps it: without its line end and trailing
// blanks, and in UTF-8 (text that is not UTF-8 is taken as Windows-1252).
std::string MaterialLineText(std::string line);

// Reads the material file into record, converting every value for display in the
// unit system. The title and the name lose their line end and trailing blanks;
// text that is not UTF-8 is taken as Windows-1252.
MaterialReadResult ReadMaterialRecord(const std::filesystem::path& path, int unitSystem, MaterialFileRecord& record);

// The text of the material file: title and name each followed by one blank, the
// values converted to the file's units six decimals each, then the integers.
std::string MaterialRecordText(const MaterialFileRecord& record, int unitSystem);

// Writes the material file through the atomic-file writer: on failure the old
// file stays and error says why.
bool WriteMaterialRecord(const std::filesystem::path& path, const MaterialFileRecord& record, int unitSystem,
                         std::string* error = nullptr);

// A K of 0 becomes the Hollomon K of the tensile strength and n; true when K
// changed (false when K was set, or the Hollomon K is 0 or not a number).
bool FillHollomonK(MaterialFileRecord& record);

}  // namespace quorsel
