#pragma once

// The parameters of an IGES global section: the Hollerith-aware field reader every
// IGES reader of the system walks the global section with.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestor {

// Capacity of a joined global section read for its units (28 records of 72 columns).
constexpr std::size_t kIgesGlobalCapacity = 2047;

// The joined global section (columns 1 to 72 of its records) and the walk over its
// parameters: `end` is the index of the current parameter's terminator. A
// `recordDelimiter` of '\0' means the walk knows none and stops only at `delimiter`.
struct IgesGlobalText {
    std::string text;
    std::size_t end = 0;
    char delimiter = ',';
    char recordDelimiter = '\0';
};

// Parameter 1 from the start of the text: a Hollerith form ("1H;") sets the
// parameter delimiter and gives it back; an empty parameter keeps ','.
std::string igesFirstGlobalField(IgesGlobalText& global);
// The next parameter as a Hollerith text (count n, 'H', n characters; blanks may stand
// among the digits; a count beyond the text takes what is left, and the character after
// the n characters is the terminator). A parameter without the form runs to the next
// delimiter. An exhausted text gives "" and never reads past its end.
std::string igesNextGlobalText(IgesGlobalText& global);
// The next parameter as it stands up to the next delimiter (a number's text).
std::string igesNextGlobalValue(IgesGlobalText& global);

// Every parameter of a global section up to its record delimiter (at most `limit`),
// Hollerith texts without their count. Parameter 2 of one character sets the record
// delimiter (';' until then); characters after a Hollerith text's n characters are
// passed over up to the next delimiter.
std::vector<std::string> igesGlobalFields(std::string_view text, std::size_t limit);

}  // namespace kestor
