#pragma once

#include "ResultCautions.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

class QZVMaterial;
class ResultData;

// The figures of the HTML report of one part model: project file name,
// material, blank area, perimeter and weight (lengths in inch, weight in
// pound), standard cut, unit system and the user's notes.
class ReportData {
public:
    ReportData() : m_created(std::time(nullptr)) {}
    virtual ~ReportData() = default;

    void SetFileName(const std::string& name) { m_fileName = name; }
    // The material's name and thickness, and the mesh offset.
    void SetMaterial(const QZVMaterial& material, float offset);
    // The name the reports give material i of a welded blank: its own, or for
    // the first material without one the name the document shows for it.
    std::string MaterialNameOf(std::size_t index, const QZVMaterial* material) const;
    // The blank area from the summary's "blank  size" line of the final step
    // (the last of them: with the step-file option the solver writes one for
    // each step) and the blank weight; both 0 where the summary gives no blank
    // (no such line, a failed run, a run that solved no step); false (both -1)
    // when the file cannot be opened.
    bool ReadSummary(const std::filesystem::path& summaryPath, const QZVMaterial& material);
    // Sum of the 3-D lengths of the blank-outline edges (developed positions).
    void ComputePerimeter(const ResultData& results);
    void SetCutArea(double area) { m_cutArea = area; }
    void SetRectangleSides(float a, float b)
    {
        m_rectangleSides[0] = a;
        m_rectangleSides[1] = b;
    }
    void SetUnitSystem(int units) { m_units = units; }
    void SetBlankLevel(float level) { m_blankLevel = level; }
    std::string GetNotes() const { return m_notes; }
    void SetNotes(const std::string& notes) { m_notes = notes; }
    // Extra line i; empty when out of range.
    std::string GetLine(int i) const;

    // The figures as the HTML report and the printed report show them: unit
    // system 2 in mm, mm² and kg, any other in inch, in² and lb. The weight
    // has its own text (WeightText).
    struct Shown {
        double thickness = 0, offset = 0, area = 0, perimeter = 0;
    };
    Shown InUnits(int units) const;
    // The blank's weight (pound-force, as the report record holds it) as every
    // read-out shows it, without its unit: in kg for unit system 2, else in lb,
    // to the decimals the read-out shows or more, to three significant digits
    // at least (0.0942 kg, 0.000139 kg for a blank of 0.14 g), rounded half up
    // on the digits it carries (0.1695 kg is "0.170"). Empty where there is no
    // weight (not above 0: a material without density).
    static std::string WeightText(double weight, int units, int decimals);

    std::string m_fileName;
    std::time_t m_created;
    std::string m_materialName;  // at most 255 characters
    float m_thickness = 0.0f;
    float m_offset = 0.0f;
    double m_blankArea = 0.0;
    double m_cutArea = 0.0;
    float m_perimeter = 0.0f;
    float m_blankWeight = 0.0f;
    float m_blankLevel = 0.0f;
    int m_units = 1;
    float m_rectangleSides[2] = {0.0f, 0.0f};
    std::string m_notes;
    // What the reports say of results that stand but are not whole: the
    // solver's notes of the run (a punch force it could not compute, elements
    // beyond what the sheet can take, a development stopped short), each in
    // the user's words with the solver's line.
    std::vector<ResultCaution> m_cautions;
    std::vector<std::string> m_lines;
};
