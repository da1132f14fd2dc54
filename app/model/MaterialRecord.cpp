/*
 * Keeps a sheet material as a table of 24 deck values mirrored in named fields, and fills it from
 * a material file and two curve files. SetDeckValue writes table and field together. Copying
 * rebuilds the fields from the table, so a deck field assigned directly does not reach a copy.
 * ReadPropertyFile relies on such a copy: it parses into it and transfers the result only after
 * the material and curve files have been read without an error.
 */
#include "MaterialRecord.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>

namespace {

// Deck position of each file position of the 24 numbers; -1 for uniform
// elongation (kept apart), -2 for positions read and not kept.
constexpr int kFileToDeck[MaterialRecord::kValues] = {7,  5,  9,  10, 6,  4,  1,  11, 12, 13, 14, 15,
                                                      17, 18, 19, 20, 21, 22, 23, -1, 2,  -2, -2, -2};

// Files are opened in binary, so lines with CR LF ends still carry the carriage return after
// getline.
std::string StripLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

// The whole token must be a number: "1.5x" and "0,21" fail, whatever the locale. A leading plus is
// skipped because from_chars does not accept one. On failure out keeps its value.
bool ParseFloat(const std::string& token, float& out)
{
    double v = 0.0;
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

// Unlike ParseFloat, this may write out and still fail: "12x" stores 12 and returns false.
bool ParseInt(const std::string& token, int& out)
{
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last;
}

}  // namespace

// Divides by (n/e)^n, the factor GetTensileStrength multiplies by. For n = 0.21 the factor is
// about 0.584, so a strength of 49,646 gives K of about 85,000. An n of 0 gives K equal to the
// strength.
double HollomonK(double tensileStrength, double n)
{
    if (n < 0.0) return std::numeric_limits<double>::quiet_NaN();
    return tensileStrength / (std::pow(n, n) * std::exp(-n));
}

MaterialRecord::MaterialRecord(int idIn, const std::string& titleIn, const std::string& name, int ssFlag,
                               const float values[kValues], int stressStrainCount, const float* stressStrainPoints,
                               int formingLimitCount, const float* formingLimitPoints)
    : title(titleIn), stressStrainFlag(ssFlag), m_typeName(name), m_gradeName(name)
{
    // Null values count as 24 zeros.
    for (int d = 0; d < kValues; ++d) m_values[d] = values != nullptr ? values[d] : 0.0f;
    (void)idIn;
    TakeNamedFromValues();
    uniformElongation = 0.0f;
    // The deck has one r value, so all three directions start from it.
    r0 = r45 = r90 = r;
    // The counts are in points and each point takes two floats, hence the factor 2.
    if (stressStrainCount > 0 && stressStrainPoints != nullptr)
        stressStrain.assign(stressStrainPoints, stressStrainPoints + 2 * stressStrainCount);
    if (formingLimitCount > 0 && formingLimitPoints != nullptr)
        formingLimit.assign(formingLimitPoints, formingLimitPoints + 2 * formingLimitCount);
}

// The copy starts with a null next, so it belongs to no list. Its id is not in the initialisers
// because it comes back from deck value 0.
MaterialRecord::MaterialRecord(const MaterialRecord& o)
    : title(o.title), stressStrainFlag(o.stressStrainFlag), kind(o.kind), uniformElongation(o.uniformElongation),
      r0(o.r0), r45(o.r45), r90(o.r90), stressStrain(o.stressStrain), formingLimit(o.formingLimit),
      m_typeName(o.m_typeName), m_gradeName(o.m_gradeName)
{
    for (int d = 0; d < kValues; ++d) m_values[d] = o.m_values[d];
    for (int k = 0; k < 5; ++k) integers[k] = o.integers[k];
    TakeNamedFromValues();
}

MaterialRecord::~MaterialRecord() = default;

// Positions 0, 3, 8 and 16 have no field here and give null. SetDeckValue handles 0 itself, as the
// id is an int; the other three live only in the table.
float* MaterialRecord::NamedField(int d)
{
    switch (d) {
    case 1: return &modulus;
    case 2: return &poisson;
    case 4: return &yieldStress;
    case 5: return &n;
    case 6: return &r;
    case 7: return &K;
    case 9: return &valueA;
    case 10: return &valueB;
    case 11: return &maxThinning;
    case 12: return &maxShear;
    case 13: return &thickness;
    case 14: return &fld0;
    case 15: return &tensileStrength;
    case 17: return &friction;
    case 18: return &baseCost;
    case 19: return &scrapCost;
    case 20: return &additionalCost;
    case 21: return &valueC;
    case 22: return &density;
    case 23: return &consumables;
    default: return nullptr;
    }
}

void MaterialRecord::SetDeckValue(int d, float v)
{
    if (d < 0 || d >= kValues) return;
    m_values[d] = v;
    if (d == 0) id = static_cast<int>(v);
    if (float* field = NamedField(d)) *field = v;
}

// Must follow any direct write to m_values, or the named fields keep their old numbers.
void MaterialRecord::TakeNamedFromValues()
{
    for (int d = 0; d < kValues; ++d) SetDeckValue(d, m_values[d]);
}

float MaterialRecord::GetTensileStrength()
{
    if (tensileStrength >= 0.00001f) return tensileStrength;
    float ts = 0.0f;
    // For K = 85,000 and n = 0.21 this gives about 49,646. An n of 0 or less skips the formula and
    // gives 0.
    if (n > 0.0f) ts = static_cast<float>(K * std::pow(n / 2.718281828459045, static_cast<double>(n)));
    // Stored in table and field, so a later change of K or n no longer affects a strength of
    // 0.00001 or more.
    SetDeckValue(15, ts);
    return ts;
}

int MaterialRecord::GetStressStrainPoints(std::vector<float>& xy) const
{
    xy = stressStrain;
    return static_cast<int>(stressStrain.size() / 2);
}

int MaterialRecord::GetFormingLimitPoints(std::vector<float>& xy) const
{
    xy = formingLimit;
    return static_cast<int>(formingLimit.size() / 2);
}

// Dots are removed before the extension is added: "matprp.abc" with ".flc" becomes
// "matprpabc.flc".
std::filesystem::path MaterialRecord::CurveFilePath(const std::filesystem::path& materialFile, const char* extension)
{
    std::string text = materialFile.string();
    std::string stripped;
    stripped.reserve(text.size());
    for (char c : text)
        if (c != '.') stripped += c;
    return std::filesystem::path(stripped + extension);
}

int ReadCurveFile(const std::filesystem::path& path, std::vector<float>& xy)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return 1;
    // Every line counts, an empty one too, and a last line without line end;
    // the count stops one past the capacity.
    long long count = 0;
    std::string line;
    while (count <= MaterialRecord::kMaxCurvePoints && std::getline(in, line))
        if (!line.empty() || !in.eof()) ++count;
    if (count > MaterialRecord::kMaxCurvePoints) return 2;
    // Counting ran to the end of the file and set the stream's end and fail flags; they must be
    // cleared before it can be read again.
    in.clear();
    in.seekg(0);
    std::vector<float> points(2 * static_cast<std::size_t>(count), 0.0f);
    std::string token;
    // Numbers are taken by white space, not by line, up to two per counted line. A token that is
    // not a number becomes 0, and places without a token stay 0.
    for (std::size_t k = 0; k < points.size() && in >> token; ++k) {
        float v = 0.0f;
        points[k] = ParseFloat(token, v) ? v : 0.0f;
    }
    // Swapped in only here, so the early returns leave the caller's curve as it was.
    xy.swap(points);
    return 0;
}

int MaterialRecord::ReadPropertyFile(const std::filesystem::path& path, int idIn)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return kCannotOpen;
    std::string line;
    std::getline(in, line);
    std::string newTitle = StripLineEnd(line);
    if (newTitle.size() > 255) newTitle.resize(255);

    // The file is read into a copy; the record changes only when it was read whole.
    MaterialRecord read(*this);
    int materials = 0;
    // Each material overwrites the one before in the copy, so the last one in the file is kept.
    while (materials < kMaxMaterialsPerFile && std::getline(in, line)) {
        const std::string grade = StripLineEnd(line);
        float fileValues[kValues];
        std::string token;
        // The numbers may be spread over several lines, since the stream operator skips line ends.
        // They stay in local arrays until all 29 have been parsed.
        for (float& v : fileValues)
            if (!(in >> token) || !ParseFloat(token, v)) return kBadNumber;
        int ints[5];
        for (int& k : ints)
            if (!(in >> token) || !ParseInt(token, k)) return kBadNumber;
        read.m_gradeName = grade;
        read.next = nullptr;
        read.SetDeckValue(0, static_cast<float>(idIn));
        for (int f = 0; f < kValues; ++f) {
            // The first number in the file goes to deck position 7, which is K, and the second to
            // 5, which is n. The last three are read only to move past them.
            if (kFileToDeck[f] >= 0) read.SetDeckValue(kFileToDeck[f], fileValues[f]);
            else if (kFileToDeck[f] == -1) read.uniformElongation = fileValues[f];
        }
        read.r0 = read.r45 = read.r90 = read.r;
        // A material given by its tensile strength: the material law needs K.
        if (read.K == 0.0f && read.tensileStrength > 0.0f && read.n > 0.0f) {
            const double k = HollomonK(read.tensileStrength, read.n);
            // The result must also fit a float; otherwise K stays 0.
            if (std::isfinite(k) && k < std::numeric_limits<float>::max()) read.SetDeckValue(7, static_cast<float>(k));
        }
        for (int k = 0; k < 5; ++k) read.integers[k] = ints[k];
        std::getline(in, line);  // rest of the line of the five integers
        std::getline(in, line);  // the line that follows each material
        ++materials;
    }
    read.title = newTitle;
    read.id = idIn;
    // Both start as the present curves, so a missing curve file, result 1, keeps them. Only result
    // 2 fails the whole read.
    std::vector<float> flc = read.formingLimit;
    std::vector<float> ssc = read.stressStrain;
    if (ReadCurveFile(CurveFilePath(path, ".flc"), flc) == 2) return kBadNumber;
    if (ReadCurveFile(CurveFilePath(path, ".ssc"), ssc) == 2) return kBadNumber;
    read.formingLimit.swap(flc);
    read.stressStrain.swap(ssc);

    title = read.title;
    // A file with a title line but no material changes only the title, id and curves; the stored
    // numbers stay.
    if (materials > 0) {
        m_gradeName = read.m_gradeName;
        for (int d = 0; d < kValues; ++d) m_values[d] = read.m_values[d];
        TakeNamedFromValues();
        uniformElongation = read.uniformElongation;
        r0 = read.r0;
        r45 = read.r45;
        r90 = read.r90;
        for (int k = 0; k < 5; ++k) integers[k] = read.integers[k];
    }
    // Set after TakeNamedFromValues, which derives the id from a float and could round a large
    // one.
    id = idIn;
    formingLimit.swap(read.formingLimit);
    stressStrain.swap(read.stressStrain);
    // The record comes out unlinked, so it should be put into a list after reading, not before.
    next = nullptr;
    return kReadOk;
}
