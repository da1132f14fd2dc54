/*
 * Tells the format from fixed columns of the first record, so a byte-order mark must be dropped
 * before, or its three bytes shift them.
 */
#include "LinHeader.h"

#include <algorithm>

namespace kestor {

bool dropByteOrderMark(std::string& firstRecord) {
    if (firstRecord.compare(0, 3, "\xEF\xBB\xBF") != 0) return false;
    firstRecord.erase(0, 3);
    return true;
}

LinHeader linHeaderOf(std::string_view record, bool dataRecord) {
    // The min keeps substr from throwing on a shorter record.
    const bool large = record.substr(std::min<std::size_t>(11, record.size()), 5) == "LARGE";
    if (record.starts_with("VELT DATA") || record.starts_with("QRN DATA")) return large ? LinHeader::Large : LinHeader::Small;
    return large && !dataRecord ? LinHeader::LargeMisspelt : LinHeader::None;
}

}  // namespace kestor
