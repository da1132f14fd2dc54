// The document's settings files ("units.cfg", "meshGeneration.cfg",
// "QZVOption.cfg", "meshRepair.cfg") and its registry values.
#include "CDrevantoDoc.h"

#include "AtomicFile.h"
#include "DisplaySettings.h"
#include "DocumentUi.h"
#include "LightingOptions.h"
#include "PartModel.h"
#include "QZVMeshRepairSettingsReader.h"
#include "QZVMeshRepairSettingsWriter.h"
#include "Registry.h"
#include "SmoothingPreviewSettings.h"

#include <charconv>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The first name of each pair is what the Write methods store under, with
// RegistryRoot::CurrentUser; the second is only handed to the reads, as their default key. Reads
// and writes share these strings, so changing one here loses the values users have already saved
// under it.
const char* const kResultRangeKey = "SOFTWARE\\QZV\\Drevanto\\Result Range";
const char* const kResultRangeDefaultKey = ".Default\\SOFTWARE\\QZV\\Drevanto\\Result Range";
const char* const kSmoothingKey = "Software\\QZV\\SmoothingOptions";
const char* const kSmoothingDefaultKey = ".Default\\SOFTWARE\\QZV\\Drevanto\\SmoothingOptions";
const char* const kPreviewKey = "Software\\QZV\\SmoothingPreview";
const char* const kPreviewDefaultKey = ".Default\\SOFTWARE\\QZV\\Drevanto\\SmoothingPreview";

// With both defaults in place the bottom components sum to (200 + 200 + 215) / 255, about 2.41.
// That stays below the 2.5 limit in ReadOptionFile, so the default background goes with a white
// overlay.
constexpr float kTopDefault[3] = {52.0f / 255.0f, 52.0f / 255.0f, 120.0f / 255.0f};
constexpr float kBottomDefault[3] = {200.0f / 255.0f, 200.0f / 255.0f, 215.0f / 255.0f};

// The lines of a settings file (CRLF or LF); empty when it cannot be opened.
bool ReadLines(const fs::path& path, std::vector<std::string>& lines)
{
    // Opened in binary so that line ends arrive unchanged on each platform and the '\r' is taken
    // off by hand below. An empty file still counts as read and adds no lines, which is why
    // callers that use lines[0] test for empty() as well.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// std::from_chars, unlike scanf, neither skips leading white space nor accepts a plus sign, so
// both parsers below step over these themselves. Line feeds count as blanks too, which lets
// ReadUnitsFile find its number after empty lines.
const char* SkipBlanks(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        ++p;
    return p;
}

// A leading integer as "%d" reads it; false when the text starts with none.
bool ParseInt(const std::string& text, int& value)
{
    // Text after the number is ignored: "12 mm" gives 12. On failure, a number too large for int
    // included, value keeps what it held; the take lambda in ReadOptionFile depends on that.
    const char* end = text.data() + text.size();
    const char* p = SkipBlanks(text.data(), end);
    if (p < end && *p == '+')
        ++p;
    return std::from_chars(p, end, value).ec == std::errc();
}

// Three leading floats as "%f %f %f" reads them.
bool ParseColour(const std::string& text, float colour[3])
{
    const char* end = text.data() + text.size();
    const char* p = text.data();
    // Parsed into a local array first, so a line with only one or two numbers leaves the caller's
    // colour untouched.
    float v[3];
    for (float& f : v) {
        p = SkipBlanks(p, end);
        if (p < end && *p == '+')
            ++p;
        const auto r = std::from_chars(p, end, f);
        if (r.ec != std::errc())
            return false;
        p = r.ptr;
    }
    std::copy(v, v + 3, colour);
    return true;
}

std::string FormatFloat(float value)
{
    // The largest float has 39 digits before the point; with sign, point and six decimals that
    // makes 47 characters, so 64 are enough. std::to_chars ignores the locale and writes a point,
    // never a comma, as ParseColour needs: 52/255 becomes "0.203922".
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
    return std::string(text, r.ptr);
}

// Settings files are the user's: written whole or not at all, failures skipped.
void WriteSettingsFile(const fs::path& path, const std::string& text)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    kestor::writeFileAtomically(path, text);
}

// Only a stored 1 switches the flag on, any other number switches it off, and a value that is not
// found leaves it as it was. The name comes first here but third in the registry call.
void ReadFlag(const char* name, const char* key, const char* defaultKey, bool& flag)
{
    int v = 0;
    if (ReadRegistryIntWithDefault(key, defaultKey, name, &v))
        flag = v == 1;
}

}  // namespace

void CDrevantoDoc::ReadUnitsFile()
{
    std::vector<std::string> lines;
    if (ReadLines(m_paths.unitsFile, lines)) {
        // The file's first token: 0 is inch, anything else millimetre.
        std::string all;
        // The lines are joined again so that the first token may stand on any line, not just the
        // first.
        for (const std::string& l : lines)
            all += l + "\n";
        // "0" gives m_units 1 and m_unitIndex 0; "1", an empty file or text without a number gives
        // 2 and 1. m_unitIndex is m_units counted from zero, so the two are set together.
        int v = 1;
        m_units = ParseInt(all, v) && v == 0 ? 1 : 2;
    } else {
        WriteSettingsFile(m_paths.unitsFile, "1");
        m_units = 2;
    }
    m_unitIndex = m_units - 1;
}

// Does nothing once m_units holds 1 or 2. Otherwise it looks at the first line alone, and a
// missing or unreadable number counts as 0, giving m_units 1, where ReadUnitsFile would settle on
// 2.
void CDrevantoDoc::ReloadUnitsFile()
{
    if (m_units == 1 || m_units == 2)
        return;
    std::vector<std::string> lines;
    int v = 0;
    if (!ReadLines(m_paths.unitsFile, lines) || lines.empty() || !ParseInt(lines[0], v))
        v = 0;
    m_units = v == 0 ? 1 : 2;
    m_unitIndex = m_units - 1;
}

void CDrevantoDoc::WriteUnitsFile()
{
    WriteSettingsFile(m_paths.unitsFile, m_units == 1 ? "0" : "1");
}

void CDrevantoDoc::ReadMeshGenerationFile()
{
    std::vector<std::string> lines;
    int v = 0;
    // The order of the tests matters: lines[0] is touched only once the file has opened and has a
    // line. Whatever is not exactly 0 or 1 ends as 0.
    if (!ReadLines(m_paths.meshGenerationFile, lines) || lines.empty() || !ParseInt(lines[0], v) ||
        (v != 0 && v != 1))
        v = 0;
    m_closeCutouts = v;
}

void CDrevantoDoc::WriteMeshGenerationFile()
{
    WriteSettingsFile(m_paths.meshGenerationFile, std::to_string(m_closeCutouts));
}

void CDrevantoDoc::ReadOptionFile()
{
    std::vector<std::string> lines;
    if (!ReadLines(m_paths.optionFile, lines)) {
        // Without a file the settings are overwritten even if they were set before, unlike the
        // path below, which fills only those still at -1. m_gradientBackground has to be set
        // before ResetBackgroundColours, which picks the lower colour by it.
        m_exportFormat = m_exportOrientation = m_includeStandardCut = m_openFileType = m_smoothShading = 0;
        m_gradientBackground = 1;
        ResetBackgroundColours();
        m_animationOff = 0;
        m_strainMeasure = 0;
        m_printScaleNumerator = m_printScaleDenominator = 1;
        return;
    }
    // The settings are known by line position alone, in the order WriteOptionFile writes them.
    // Padding to twelve lines lets a shorter file be indexed to the end, the added empty lines
    // counting as lines without a number.
    lines.resize(12);
    // A line without a number repeats the number read before it; a setting
    // already set before the file is read keeps its value.
    int scratch = -1;
    // -1 marks a setting not yet set. If the first line has no number, scratch is still -1 and the
    // setting stays -1, which is below each lower limit given to check, so the fallback replaces
    // it. In a file of ten lines the print scale repeats m_strainMeasure: a 0 there is raised to 1
    // by check.
    auto take = [&](const std::string& line, int& setting) {
        ParseInt(line, scratch);
        if (setting == -1)
            setting = scratch;
    };
    take(lines[0], m_exportFormat);
    take(lines[1], m_exportOrientation);
    take(lines[2], m_includeStandardCut);
    take(lines[3], m_openFileType);
    take(lines[4], m_smoothShading);
    take(lines[5], m_gradientBackground);
    float top[3], bottom[3];
    // The two colours are taken as a pair: if either line fails, both fall back, so a colour from
    // the file is never mixed with a default one.
    if (ParseColour(lines[6], top) && ParseColour(lines[7], bottom)) {
        std::copy(top, top + 3, m_backgroundTop);
        std::copy(bottom, bottom + 3, m_backgroundBottom);
    } else {
        std::copy(kTopDefault, kTopDefault + 3, m_backgroundTop);
        // Needs m_gradientBackground, hence read above. It is not range-checked yet, but a value
        // such as 7 picks the gradient's lower colour here and becomes 1 in check, so the two
        // agree. Without a gradient both ends get the same colour.
        const float* lower = m_gradientBackground == 0 ? kTopDefault : kBottomDefault;
        std::copy(lower, lower + 3, m_backgroundBottom);
    }
    // True when the overlay is to be dark, that is, when the bottom of the background is light.
    // White sums to 3.0 and gets a black overlay; the default bottom at about 2.41 gets a white
    // one.
    const bool dark = m_backgroundBottom[0] + m_backgroundBottom[1] + m_backgroundBottom[2] > 2.5f;
    for (float& c : m_overlayColour)
        c = dark ? 0.0f : 1.0f;
    take(lines[8], m_animationOff);
    take(lines[9], m_strainMeasure);
    take(lines[10], m_printScaleNumerator);
    take(lines[11], m_printScaleDenominator);

    // Runs after all lines are taken, because take may pass on an unset -1 or a number repeated
    // from another setting.
    auto check = [](int& setting, int lowest, int highest, int fallback) {
        if (setting < lowest || setting > highest)
            setting = fallback;
    };
    check(m_exportFormat, 0, 2, 0);
    check(m_exportOrientation, 0, 1, 0);
    check(m_includeStandardCut, 0, 1, 0);
    check(m_openFileType, 0, 4, 0);
    check(m_smoothShading, 0, 1, 0);
    check(m_gradientBackground, 0, 1, 1);
    check(m_animationOff, 0, 1, 1);
    check(m_strainMeasure, 0, 1, 0);
    // The upper limit is the largest int, so only the lower one has an effect: zero and negative
    // numbers become 1, and neither part of the print scale can be 0.
    check(m_printScaleNumerator, 1, 2147483647, 1);
    check(m_printScaleDenominator, 1, 2147483647, 1);
}

// Writes twelve lines: six numbers, two colours, four numbers. ReadOptionFile finds them by
// position, so a new setting belongs at the end, with the padding there raised to match.
void CDrevantoDoc::WriteOptionFile()
{
    std::string text = std::to_string(m_exportFormat);
    for (int v : {m_exportOrientation, m_includeStandardCut, m_openFileType, m_smoothShading, m_gradientBackground})
        text += "\n" + std::to_string(v);
    for (const float* c : {m_backgroundTop, m_backgroundBottom})
        text += "\n" + FormatFloat(c[0]) + " " + FormatFloat(c[1]) + " " + FormatFloat(c[2]);
    for (int v : {m_animationOff, m_strainMeasure, m_printScaleNumerator, m_printScaleDenominator})
        text += "\n" + std::to_string(v);
    WriteSettingsFile(m_paths.optionFile, text);
}

void CDrevantoDoc::ReadMeshRepairFile()
{
    std::error_code ec;
    // Without a file the settings stay as they are; defaults are set only when reading throws,
    // replacing whatever the reader had filled in by then.
    if (!fs::exists(m_paths.meshRepairFile, ec))
        return;
    try {
        QZVMeshRepairSettingsReader(&m_repairSettings).Read(m_paths.meshRepairFile);
    } catch (...) {
        m_repairSettings.SetDefaults();
    }
}

void CDrevantoDoc::WriteMeshRepairFile()
{
    std::error_code ec;
    fs::create_directories(m_paths.meshRepairFile.parent_path(), ec);
    QZVMeshRepairSettingsWriter(&m_repairSettings).Write(m_paths.meshRepairFile);
}

// m_gradientBackground must already hold its final value. The overlay can be white in both cases,
// since either default bottom colour sums to less than the 2.5 at which ReadOptionFile turns it
// black.
void CDrevantoDoc::ResetBackgroundColours()
{
    std::copy(kTopDefault, kTopDefault + 3, m_backgroundTop);
    const float* lower = m_gradientBackground != 0 ? kBottomDefault : kTopDefault;
    std::copy(lower, lower + 3, m_backgroundBottom);
    for (float& c : m_overlayColour)
        c = 1.0f;
}

// The ranges live in the part model, so there is nothing to fill before one exists. A value not
// found becomes 0.0 rather than keeping the model's former number.
void CDrevantoDoc::ReadResultRange()
{
    if (!m_partModel)
        return;
    auto read = [](const char* name, double& value) {
        if (!ReadRegistryDoubleWithDefault(kResultRangeKey, kResultRangeDefaultKey, name, &value))
            value = 0.0;
    };
    read("MinMJStrain", m_partModel->m_majorStrainRange[0]);
    read("MaxMJStrain", m_partModel->m_majorStrainRange[1]);
    read("MinThicknessStrain", m_partModel->m_thicknessStrainRange[0]);
    read("MaxThicknessStrain", m_partModel->m_thicknessStrainRange[1]);
}

void CDrevantoDoc::WriteResultRange()
{
    if (!m_partModel)
        return;
    const RegistryRoot user = RegistryRoot::CurrentUser;
    WriteRegistryDouble(kResultRangeKey, "MinMJStrain", m_partModel->m_majorStrainRange[0], user);
    WriteRegistryDouble(kResultRangeKey, "MaxMJStrain", m_partModel->m_majorStrainRange[1], user);
    WriteRegistryDouble(kResultRangeKey, "MinThicknessStrain", m_partModel->m_thicknessStrainRange[0], user);
    WriteRegistryDouble(kResultRangeKey, "MaxThicknessStrain", m_partModel->m_thicknessStrainRange[1], user);
}

// Values that are not found leave the options as they were. v is shared by the four reads, but
// each setter runs only after its own read succeeded, so no number slips from one option to the
// next.
void CDrevantoDoc::ReadSmoothingOptions()
{
    OutlineSmoothingOptions& o = m_smoothingOptions;
    ReadFlag("Active", kSmoothingKey, kSmoothingDefaultKey, o.m_active);
    ReadFlag("MaintainTangency", kSmoothingKey, kSmoothingDefaultKey, o.m_maintainTangency);
    int entity = 0;
    if (ReadRegistryIntWithDefault(kSmoothingKey, kSmoothingDefaultKey, "Entity", &entity))
        o.m_entityKind = entity;
    // Out-of-range values are refused by the setters and leave the defaults.
    double v = 0.0;
    if (ReadRegistryDoubleWithDefault(kSmoothingKey, kSmoothingDefaultKey, "TolerancePlus", &v))
        o.SetTolerancePlus(v);
    if (ReadRegistryDoubleWithDefault(kSmoothingKey, kSmoothingDefaultKey, "ToleranceMinus", &v))
        o.SetToleranceMinus(v);
    if (ReadRegistryDoubleWithDefault(kSmoothingKey, kSmoothingDefaultKey, "MinimumArcRadius", &v))
        o.SetMinimumArcRadius(v);
    if (ReadRegistryDoubleWithDefault(kSmoothingKey, kSmoothingDefaultKey, "MaximumArcRadius", &v))
        o.SetMaximumArcRadius(v);
}

void CDrevantoDoc::WriteSmoothingOptions()
{
    const OutlineSmoothingOptions& o = m_smoothingOptions;
    const RegistryRoot user = RegistryRoot::CurrentUser;
    // Flags are stored as 1 or 0 because ReadFlag takes nothing but 1 as on.
    WriteRegistryInt(kSmoothingKey, "Active", o.m_active ? 1 : 0, user);
    WriteRegistryInt(kSmoothingKey, "Entity", o.m_entityKind, user);
    WriteRegistryInt(kSmoothingKey, "MaintainTangency", o.m_maintainTangency ? 1 : 0, user);
    WriteRegistryDouble(kSmoothingKey, "TolerancePlus", o.m_tolerancePlus, user);
    WriteRegistryDouble(kSmoothingKey, "ToleranceMinus", o.m_toleranceMinus, user);
    WriteRegistryDouble(kSmoothingKey, "MinimumArcRadius", o.m_minimumArcRadius, user);
    WriteRegistryDouble(kSmoothingKey, "MaximumArcRadius", o.m_maximumArcRadius, user);
}

void CDrevantoDoc::ReadSmoothingPreview()
{
    OutlinePreviewOptions& p = m_smoothingPreview;
    ReadFlag("OriginalOutline", kPreviewKey, kPreviewDefaultKey, p.m_originalOutline);
    ReadFlag("EndPoints", kPreviewKey, kPreviewDefaultKey, p.m_endPoints);
    ReadFlag("Lines", kPreviewKey, kPreviewDefaultKey, p.m_lines);
    ReadFlag("Arcs", kPreviewKey, kPreviewDefaultKey, p.m_arcs);
    ReadFlag("BSplines", kPreviewKey, kPreviewDefaultKey, p.m_bsplines);
}

void CDrevantoDoc::WriteSmoothingPreview()
{
    const OutlinePreviewOptions& p = m_smoothingPreview;
    const RegistryRoot user = RegistryRoot::CurrentUser;
    WriteRegistryInt(kPreviewKey, "OriginalOutline", p.m_originalOutline ? 1 : 0, user);
    WriteRegistryInt(kPreviewKey, "EndPoints", p.m_endPoints ? 1 : 0, user);
    WriteRegistryInt(kPreviewKey, "Lines", p.m_lines ? 1 : 0, user);
    WriteRegistryInt(kPreviewKey, "Arcs", p.m_arcs ? 1 : 0, user);
    WriteRegistryInt(kPreviewKey, "BSplines", p.m_bsplines ? 1 : 0, user);
}

// m_smoothingPreview is the copy kept in the registry, m_previewSettings the one the part model
// and SmoothBlankOutline are given. The choices are saved even when no part is open.
void CDrevantoDoc::ApplySmoothingPreview()
{
    WriteSmoothingPreview();
    // Created once and then refilled in place, so the pointer handed to the part model stays the
    // same from call to call. The document keeps ownership.
    if (!m_previewSettings)
        m_previewSettings = std::make_unique<SmoothingPreviewSettings>();
    SmoothingPreviewSettings& p = *m_previewSettings;
    p.OriginalOutline = m_smoothingPreview.m_originalOutline;
    p.EndPoints = m_smoothingPreview.m_endPoints;
    p.Lines = m_smoothingPreview.m_lines;
    p.Arcs = m_smoothingPreview.m_arcs;
    p.BSplines = m_smoothingPreview.m_bsplines;
    if (m_partModel)
        m_partModel->SetOutlinePreviewOptions(m_previewSettings.get());
    UpdateAllViews(99);
}

void CDrevantoDoc::ApplyPreferences()
{
    // A gradient between two equal colours would look plain. This arises when the gradient is
    // switched on after a plain background had put kTopDefault at both ends; the reset then brings
    // in kBottomDefault. Equal colours the user picked are replaced as well.
    if (m_gradientBackground == 1 && std::equal(m_backgroundTop, m_backgroundTop + 3, m_backgroundBottom))
        ResetBackgroundColours();
    // The shading chosen ("geglättet") shows at once, not only after the lighting
    // is next switched on or the part meshed again.
    if (m_displaySettings)
        m_displaySettings->Lighting().Reset(m_smoothShading);
    UpdateAllViews(0);
}
