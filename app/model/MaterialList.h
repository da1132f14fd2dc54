#pragma once

#include <filesystem>
#include <string>

class MaterialRecord;

// The part model's materials, chained through their next pointers: the first
// record is the part's material, the others belong to welded blanks. Owns
// and deletes its records.
class MaterialList {
public:
    MaterialList() = default;
    MaterialList(const MaterialList&) = delete;
    MaterialList& operator=(const MaterialList&) = delete;
    virtual ~MaterialList();

    // The record becomes the head (and the tail of an empty list) and the
    // current record, and receives the id.
    void AddFront(MaterialRecord* record, int id);

    MaterialRecord* head = nullptr;
    MaterialRecord* tail = nullptr;
    MaterialRecord* current = nullptr;
};

// The first line of a material file that is not blank, trimmed, into title;
// 0, or 100 when the file cannot be opened (title unchanged without such a line).
int ReadMaterialFileTitle(const std::filesystem::path& path, std::string& title);

// True when the list has a material; otherwise message 62812
// "Bitte erst ein Material auswählen!" and false.
bool CheckMaterialSelected(const MaterialList* list);

inline constexpr int QZV_MSG_NO_MATERIAL = 62812;
inline constexpr const char* QZV_TEXT_NO_MATERIAL = "Bitte erst ein Material auswählen!";
inline constexpr int QZV_MSG_MATERIAL_OPEN = 62860;
inline constexpr const char* QZV_TEXT_MATERIAL_OPEN = "Kann die Materialdatei nicht öffnen!";
inline constexpr int QZV_MSG_MATERIAL_READ = 62861;
inline constexpr const char* QZV_TEXT_MATERIAL_READ = "Fehler beim Lesen der Materialdatei!";
