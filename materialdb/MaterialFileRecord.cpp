/*
 * Turns the text of a material file into a record and back. The reader loads the whole file, takes
 * the title, then for each material a name line, the values and the integers, converting values to
 * shown units on the way in. The same record is filled again for each material, while the writer
 * puts out exactly one and converts back to file units.
 */
#include "MaterialFileRecord.h"

#include "AtomicFile.h"
#include "MaterialRecord.h"
#include "QZVFeText.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace quorsel {

namespace {

// The material file as the reader walks it: whole lines and blank-separated
// tokens, as a C stream reads them.
class TextCursor {
public:
    explicit TextCursor(std::string text) : text_(std::move(text)) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    bool OnlyBlanksLeft() const { return text_.find_first_not_of(" \t\r\n\f\v", pos_) == std::string::npos; }

    // The rest of the current line, without its line end.
    std::string Line()
    {
        const std::size_t end = text_.find('\n', pos_);
        std::string line = text_.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_);
        // With or without a final line end, the last line leaves the position at the text size,
        // which is what AtEnd tests.
        pos_ = end == std::string::npos ? text_.size() : end + 1;
        return line;
    }

    // The next token after blanks and line ends; false at the end of the text.
    bool Token(std::string& token)
    {
        const std::size_t start = text_.find_first_not_of(" \t\r\n\f\v", pos_);
        if (start == std::string::npos) {
            pos_ = text_.size();
            return false;
        }
        std::size_t end = text_.find_first_of(" \t\r\n\f\v", start);
        if (end == std::string::npos)
            end = text_.size();
        token = text_.substr(start, end - start);
        // The cursor stops on the blank behind the token, so a following Line() still returns the
        // rest of the same line.
        pos_ = end;
        return true;
    }

private:
    std::string text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string MaterialLineText(std::string line)
{
    // The file is read in binary, so a "\r\n" line end leaves its '\r' here: "Steel \r" becomes
    // "Steel".
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
        line.pop_back();
    return fetext::TextToUtf8(line);
}

MaterialReadResult ReadMaterialRecord(const std::filesystem::path& path, int unitSystem, MaterialFileRecord& record)
{
    MaterialReadResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return result;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return result;
    result.opened = true;

    TextCursor cursor(std::move(text));
    record.title = MaterialLineText(cursor.Line());
    int materials = 0;
    while (!cursor.AtEnd() && !cursor.OnlyBlanksLeft()) {
        // Tested before the next material is read, so a file with exactly the permitted number
        // does not set the flag.
        if (materials == kMaxMaterialsPerFile) {
            result.tooManyMaterials = true;
            break;
        }
        record.name = MaterialLineText(cursor.Line());
        // Clearing this cannot hide an earlier gap: a missing token leaves the cursor at the end
        // of the text, and the loop stops.
        result.incomplete = false;
        std::string token;
        for (int i = 0; i < kMaterialValues; ++i) {
            double v = 0.0;
            if (!cursor.Token(token))
                result.incomplete = true;
            else if (!ParseNumber(token, v)) {
                ++result.invalidNumbers;
                // A rejected token may already have stored a number: "1.5x" leaves 1.5 in v.
                v = 0.0;
            }
            record.values[i] = static_cast<float>(ShownFromFile(i, v, unitSystem));
        }
        for (int& k : record.integers) {
            k = 0;
            if (!cursor.Token(token))
                result.incomplete = true;
            else if (!ParseInteger(token, k)) {
                ++result.invalidNumbers;
                k = 0;
            }
        }
        // At the end of the text both calls return an empty string, so a file from
        // MaterialRecordText, which has no such extra line, reads as complete.
        cursor.Line();  // the rest of the integer line
        cursor.Line();  // the line that follows each material
        ++materials;
    }
    if (materials == 0)
        result.incomplete = true;
    return result;
}

std::string MaterialRecordText(const MaterialFileRecord& record, int unitSystem)
{
    std::string text = record.title + " \n" + record.name + " \n";
    for (int i = 0; i < kMaterialValues; ++i) {
        text += FixedText(FileFromShown(i, record.values[i], unitSystem));
        text += ' ';
        // Ten values stand on each of the first two lines; the last four share the third with the
        // integers.
        if (i == 9 || i == 19)
            text += '\n';
    }
    for (int k = 0; k < kMaterialIntegers; ++k) {
        text += std::to_string(record.integers[k]);
        text += k + 1 < kMaterialIntegers ? ' ' : '\n';
    }
    return text;
}

bool WriteMaterialRecord(const std::filesystem::path& path, const MaterialFileRecord& record, int unitSystem,
                         std::string* error)
{
    return kestor::writeFileAtomically(path, MaterialRecordText(record, unitSystem), error);
}

bool FillHollomonK(MaterialFileRecord& record)
{
    if (record.values[kValueK] != 0.0f)
        return false;
    // The tensile strength goes in as shown, and the result is stored as a shown K with no
    // conversion.
    const double k = HollomonK(record.values[kValueTensile], record.values[kValueN]);
    if (!std::isfinite(k) || k == 0.0)
        return false;
    record.values[kValueK] = static_cast<float>(k);
    return true;
}

}  // namespace quorsel
