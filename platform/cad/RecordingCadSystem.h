#pragma once

#include "CadSystem.h"

#include <array>
#include <set>
#include <string>
#include <vector>

// A CAD system that records every call in order and answers from a script: for
// tests of the add-on's run without a CAD system.
class RecordingCadSystem : public CadSystem {
public:
    struct Answers {
        bool running = true;                 // AttachToCadApplication succeeds
        bool hasVariable = true;
        double firstVariable = 0.001;        // metres
        std::string folder = "/parts";
        std::string name = "plate.par";
        int closeStatus = 0;
        std::set<std::string> failing;       // operations (by name) that throw after being logged
    };

    RecordingCadSystem() = default;
    explicit RecordingCadSystem(Answers answers) : m_answers(std::move(answers)) {}

    // One entry a call: the operation's name, then its arguments after blanks
    // (reals in their shortest exact text).
    const std::vector<std::string>& Log() const { return m_log; }
    // The lines added, in order: x1, y1, x2, y2.
    const std::vector<std::array<double, 4>>& Lines() const { return m_lines; }

    void AttachToCadApplication() override;
    void StartCadApplication() override;
    void AddPartDocument(const std::string& progId) override;
    void SetStartedApplicationFlag() override;
    double ReadFirstVariableValue() override;
    std::string ReadDocumentFolder() override;
    std::string ReadDocumentName() override;
    void AddSheetMetalDocument(const std::string& progId, const std::string& templateName) override;
    void GetFirstPlane() override;
    void AddProfileOnPlane() override;
    void GetProfileLines() override;
    void AddLine(double x1, double y1, double x2, double y2) override;
    void GetProfileRelations() override;
    void TieLineEndToLineStart(int i, int j) override;
    int CloseProfile() override;
    void SetMaterialThickness(const std::string& variable, const std::string& formula) override;
    void AddBaseFeature() override;
    void ClearProfileFlag() override;
    void Release() override;

private:
    void Call(const std::string& name, const std::string& arguments = "");

    Answers m_answers;
    std::vector<std::string> m_log;
    std::vector<std::array<double, 4>> m_lines;
};
