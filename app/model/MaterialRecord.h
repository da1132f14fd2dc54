#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A sheet material as the desktop program holds it. The 24 numeric values are
// kept in deck order (0 id, 1 E, 2 Poisson's ratio, 4 yield, 5 n, 6 r, 7 K,
// 9 value A, 10 value B, 11 maximum thinning, 12 maximum shear strain,
// 13 thickness, 14 FLD0, 15 tensile strength, 17 friction, 18 base cost,
// 19 scrap cost, 20 additional material cost, 21 value C, 22 density,
// 23 consumables); every setter of a named value writes the named field and
// its deck position. Units: psi, inch, lb/in^3, costs per pound.
class MaterialRecord {
public:
    static constexpr int kValues = 24;
    // Results of ReadPropertyFile.
    static constexpr int kReadOk = 0;
    static constexpr int kCannotOpen = 100;
    static constexpr int kBadNumber = 101;
    // Materials read from one file at most.
    static constexpr int kMaxMaterialsPerFile = 1000;
    // Points a curve file may hold; a longer file leaves the curve unchanged.
    static constexpr int kMaxCurvePoints = 100000;

    MaterialRecord() = default;
    // From a deck's material block: the 24 values in deck order and the two
    // curves as (x, y) pairs.
    MaterialRecord(int id, const std::string& title, const std::string& name, int stressStrainFlag,
                   const float values[kValues], int stressStrainCount, const float* stressStrainPoints,
                   int formingLimitCount, const float* formingLimitPoints);
    MaterialRecord(const MaterialRecord& other);
    MaterialRecord& operator=(const MaterialRecord&) = delete;
    virtual ~MaterialRecord();

    // Reads a material file ("matprp.*") and its two curve files; 0, 100 (the
    // file cannot be opened) or 101 (a number cannot be read, a value is not
    // finite, or a curve file is too long). On 100 and 101 the record is unchanged.
    // A K of 0 is the Hollomon K of the file's tensile strength and n.
    int ReadPropertyFile(const std::filesystem::path& path, int id);

    // Deck value d (0..23); 0 outside.
    float GetDeckValue(int d) const { return d >= 0 && d < kValues ? m_values[d] : 0.0f; }
    // Writes deck value d and its named field.
    void SetDeckValue(int d, float v);

    void SetTypeName(const std::string& text) { m_typeName = text; }
    void SetGradeName(const std::string& text) { m_gradeName = text; }
    void SetThickness(float v) { SetDeckValue(13, v); }
    void SetFriction(float v) { SetDeckValue(17, v); }
    // The stored tensile strength, or K (n / e)^n when it is below 0.00001
    // (then also stored).
    float GetTensileStrength();
    int GetStressStrainPoints(std::vector<float>& xy) const;
    int GetFormingLimitPoints(std::vector<float>& xy) const;

    static std::filesystem::path CurveFilePath(const std::filesystem::path& materialFile, const char* extension);

    std::string title;
    std::string typeName() const { return m_typeName; }
    std::string gradeName() const { return m_gradeName; }
    int stressStrainFlag = 0;
    int id = 0;
    int kind = 0;
    float modulus = 3.0e7f;
    float poisson = 0.3f;
    float yieldStress = 33000.0f;
    float n = 0.21f;
    float r = 1.4f;
    float K = 85000.0f;
    float valueA = 0.0f;
    float valueB = 0.0f;
    float maxThinning = 0.0f;
    float maxShear = 0.0f;
    float thickness = 0.0f;
    float fld0 = 34.33f;
    float tensileStrength = 0.0f;
    float friction = 0.0f;
    float baseCost = 0.0f;
    float scrapCost = 0.0f;
    float additionalCost = 0.0f;
    float valueC = 0.1f;
    float density = 0.2832f;
    float consumables = 22.5f;
    float uniformElongation = 0.0f;
    float r0 = 1.4f;
    float r45 = 1.4f;
    float r90 = 1.4f;
    int integers[5] = {0, 0, 0, 0, 0};
    std::vector<float> stressStrain;  // x, y pairs
    std::vector<float> formingLimit;  // x, y pairs
    MaterialRecord* next = nullptr;

private:
    float* NamedField(int d);
    void TakeNamedFromValues();

    std::string m_typeName;
    std::string m_gradeName;
    float m_values[kValues] = {};
};

// The strength coefficient of the Hollomon law from the tensile strength and n,
// UTS / (n^n e^-n): the K of a material given by its tensile strength. NaN for a
// negative n.
double HollomonK(double tensileStrength, double n);

// Reads a curve file's (x, y) pairs: 0 read, 1 no such file (curve
// unchanged), 2 more than MaterialRecord::kMaxCurvePoints lines (curve unchanged).
int ReadCurveFile(const std::filesystem::path& path, std::vector<float>& xy);
