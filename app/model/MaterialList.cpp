/*
 * Manages a part's chain of owned material records, reads the title from a material file and
 * reports a missing material to the user.
 */
#include "MaterialList.h"

#include "MaterialRecord.h"
#include "MessageSink.h"

#include <fstream>

MaterialList::~MaterialList()
{
    MaterialRecord* record = head;
    while (record != nullptr) {
        // The link is read before the delete, as it lies inside the record.
        MaterialRecord* following = record->next;
        delete record;
        record = following;
    }
}

void MaterialList::AddFront(MaterialRecord* record, int id)
{
    if (record == nullptr) return;
    record->next = head;
    head = record;
    if (tail == nullptr) tail = record;
    current = record;
    // Goes through the deck value so that table and id field agree; as a float it is exact up to
    // 16,777,216.
    record->SetDeckValue(0, static_cast<float>(id));
}

int ReadMaterialFileTitle(const std::filesystem::path& path, std::string& title)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return 100;
    std::string line;
    while (std::getline(in, line)) {
        // The file is opened in binary, so a carriage return may end a line and must count as
        // blank.
        const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        std::size_t end = line.size();
        while (end > 0 && isBlank(line[end - 1])) --end;
        std::size_t begin = 0;
        while (begin < end && isBlank(line[begin])) ++begin;
        if (begin < end) {
            title = line.substr(begin, end - begin);
            break;
        }
    }
    return 0;
}

bool CheckMaterialSelected(const MaterialList* list)
{
    if (list != nullptr && list->head != nullptr) return true;
    ShowCoreMessage(QZV_MSG_NO_MATERIAL, QZV_TEXT_NO_MATERIAL);
    return false;
}
