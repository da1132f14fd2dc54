// The first record of a LIN file, as every LIN reader takes it.
#pragma once

#include <string>
#include <string_view>

namespace kestor {

// A byte-order mark at the start of the first record is read as nothing: removed,
// and true when there was one.
bool dropByteOrderMark(std::string& firstRecord);

enum class LinHeader {
    None,          // no header: the record is the file's first data record (small format)
    Small,         // "VELT DATA" or "QRN DATA"
    Large,         // the same with "LARGE" in columns 12-16
    LargeMisspelt  // no header the readers know, but "LARGE" in columns 12-16
};

// What the first record is. A header whose first words are misspelt still says which
// format follows, where the reader knows the record as nothing else (dataRecord: it
// reads as a point or a PART, LINE or SURF record): read in the small format, the
// large format's fields would give other numbers.
LinHeader linHeaderOf(std::string_view record, bool dataRecord);

}  // namespace kestor
