// PART records near the blank outline's ("PART BLANKPAR"), standing for the PART record of
// a part after a part's own surfaces, and what every LIN reader makes of the file: a name
// a writer writes is a part of its own, meshed, whatever it resembles (within one edit of
// the outline's, said in a note); the outline's own
// name, also as the first eight characters of a longer one, is not meshed; a record no
// writer writes (an asterisk, a blank in the name or before it, a keyword damaged) near
// the outline's is a loss, what follows meshed. The rule's, the readers', the document's
// run's and its Save's tests take this one table.
#pragma once

namespace testsupport {

enum class PartRecordVerdict {
    Part,        // a part of its own, meshed; nothing lost, nothing said
    NearOutline, // a part of its own, meshed; nothing lost, its name near the outline's said in a note
    Outline,     // the blank outline's part: not meshed
    OutlineCut,  // read as the outline's part by its first eight characters: not meshed, a note
    Damaged,     // what follows is meshed, and may be the outline: a loss
};

struct PartRecordCase {
    const char* record;
    PartRecordVerdict verdict;
};

inline constexpr PartRecordCase kPartRecordsNearTheOutline[] = {
    {"PART BLANKPAR", PartRecordVerdict::Outline},
    {"PART BLANKPARK", PartRecordVerdict::OutlineCut},
    // Names within one edit of the outline's: a letter changed, left out, in another case,
    // two exchanged; and one further off.
    {"PART BLANKPAD", PartRecordVerdict::NearOutline},
    {"PART BLANKPAN", PartRecordVerdict::NearOutline},
    {"PART BLANKPAT", PartRecordVerdict::NearOutline},
    {"PART BLANKPA1", PartRecordVerdict::NearOutline},
    {"PART BLANKPA", PartRecordVerdict::NearOutline},
    {"PART LANKPAR", PartRecordVerdict::NearOutline},
    {"PART blankpar", PartRecordVerdict::NearOutline},
    {"PART BLANKPRA", PartRecordVerdict::NearOutline},
    {"PART BLANK", PartRecordVerdict::Part},
    // Records no writer writes: its keyword damaged (passed over), an asterisk in the
    // name, a blank before it or inside it, none after the keyword.
    {"PA*T BLANKPAR", PartRecordVerdict::Damaged},
    {"QQRT BLANKPAR", PartRecordVerdict::Damaged},
    {"PART BLANK*AR", PartRecordVerdict::Damaged},
    {"PART ********", PartRecordVerdict::Damaged},
    {"PART  BLANKPAR", PartRecordVerdict::Damaged},
    {"PART BLANKPA R", PartRecordVerdict::Damaged},
    {"PARTBLANKPAR", PartRecordVerdict::Damaged},
};

}  // namespace testsupport
