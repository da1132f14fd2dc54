#pragma once

#include "CadSystem.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// One run of the CAD add-on: reads the thickness, the length unit and the blank's
// outlines and holes beside the active CAD document, starts the geometry
// translator on the blank's IGES file and builds a sheet-metal document whose
// base feature is drawn on every loop of the blank, each loop closed by its ties.
// From the CAD connection on, a failing step is skipped (and noted); only the
// ending messages stop the run.
class ParvisRun {
public:
    struct Hooks {
        // A message box for the user.
        std::function<void(const std::string&)> message;
        // A skipped step, for the console.
        std::function<void(const std::string&)> note;
        // Runs the geometry translator (argument vector); false with the reason when it failed.
        std::function<bool(const std::vector<std::string>&, std::string&)> translate;
    };

    ParvisRun(CadSystem& cad, std::filesystem::path programFolder, Hooks hooks);

    // True when the base feature was built and every CAD object released.
    bool Run();

    const std::string& ThicknessText() const { return m_thickness; }

private:
    // Runs one CAD step; a failure is noted and the run goes on.
    bool Step(const char* what, const std::function<void()>& step);
    void End(const std::string& message);

    CadSystem& m_cad;
    std::filesystem::path m_programFolder;
    Hooks m_hooks;
    std::string m_thickness = "1";
};
