#pragma once

#include "CadSystem.h"
#include "ProfileLoop.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The CAD system on Open CASCADE. No CAD application runs on this platform: the
// running session is a settings file named by the environment variable
// PARVIS_CAD_SESSION, with the lines "ActiveDocument=<path of the part>" and
// "Variable=<value in metres>" (the first is item 1). Without it no application
// runs, and a started one holds a new, never saved part document.
// A sheet-metal document draws its profile on the top plane (x, y in metres),
// builds its base feature as the regions of the closed profile (each outline
// with its holes) swept by the material thickness (a formula in millimetres)
// along the plane's normal, one solid a region, and on release is written as
// STEP in millimetres: "<part base name>_sheet.stp" beside the active part.
class OccCadSystem : public CadSystem {
public:
    static constexpr const char* kSessionVariable = "PARVIS_CAD_SESSION";

    OccCadSystem();
    ~OccCadSystem() override;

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
    // Writes the sheet-metal document's base feature as STEP (CadError when that
    // fails) and drops every reference.
    void Release() override;

    // The STEP file the sheet-metal document is written to; empty before one exists.
    const std::filesystem::path& SheetFile() const { return m_sheetFile; }
    // Why the last CloseProfile gave a nonzero status.
    const std::string& CloseProblem() const { return m_closeProblem; }

private:
    struct PartDocument {
        std::filesystem::path path;  // empty folder: never saved
        std::vector<double> variables;
    };
    struct Body;

    PartDocument& Active();

    bool m_application = false;
    std::optional<PartDocument> m_active;
    bool m_sheet = false, m_plane = false, m_profile = false, m_lines = false, m_relations = false;
    bool m_closed = false, m_profileFlag = false;
    std::vector<ProfileLine> m_profileLines;
    std::vector<int> m_tieOf;
    std::vector<ProfileRegion> m_regions;
    std::optional<double> m_thicknessMm;
    std::unique_ptr<Body> m_body;
    std::filesystem::path m_sheetFile;
    std::string m_closeProblem;
};
