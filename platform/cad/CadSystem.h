#pragma once

// The CAD system's automation interface as the CAD add-on uses it: one method per
// operation. The implementation holds the references (application, documents,
// plane, profile, lines, relations, feature); an operation whose reference is
// empty, or that the CAD system refuses, throws CadError and leaves its result
// reference empty.

#include <stdexcept>
#include <string>

class CadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CadSystem {
public:
    virtual ~CadSystem() = default;

    // The running application; CadError when none runs.
    virtual void AttachToCadApplication() = 0;
    virtual void StartCadApplication() = 0;
    virtual void AddPartDocument(const std::string& progId) = 0;
    virtual void SetStartedApplicationFlag() = 0;
    // The next three take the active document anew each time.
    virtual double ReadFirstVariableValue() = 0;
    // Empty for a document never saved.
    virtual std::string ReadDocumentFolder() = 0;
    virtual std::string ReadDocumentName() = 0;
    virtual void AddSheetMetalDocument(const std::string& progId, const std::string& templateName) = 0;
    virtual void GetFirstPlane() = 0;
    virtual void AddProfileOnPlane() = 0;
    virtual void GetProfileLines() = 0;
    // A line of the profile from (x1, y1) to (x2, y2), in metres; lines count from 1.
    virtual void AddLine(double x1, double y1, double x2, double y2) = 0;
    virtual void GetProfileRelations() = 0;
    // Holds the end of line i and the start of line j together.
    virtual void TieLineEndToLineStart(int i, int j) = 0;
    // 0 when the profile is closed.
    virtual int CloseProfile() = 0;
    virtual void SetMaterialThickness(const std::string& variable, const std::string& formula) = 0;
    virtual void AddBaseFeature() = 0;
    virtual void ClearProfileFlag() = 0;
    // Releases every reference at the end of the run.
    virtual void Release() = 0;
};
