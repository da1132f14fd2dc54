#pragma once

#include <filesystem>
#include <string>

// The desktop program's program-wide paths, built once at start-up and read
// by the document, the frame and the panels: the settings files, the child
// programs, the scratch folder "Temp" beside the program folder and the
// material-database folder.
//
// The settings files lie in the program folder when the user may write
// there; otherwise (an installed program) in the user's configuration folder
// $XDG_CONFIG_HOME/QZV/Drevanto (default ~/.config/QZV/Drevanto) under the
// same names.
class ProgramPaths {
public:
    // Paths of a program folder; the settings folder as described above.
    explicit ProgramPaths(const std::filesystem::path& programFolder);
    // The same with the settings files in a given folder (tests, portable set-ups).
    ProgramPaths(const std::filesystem::path& programFolder, const std::filesystem::path& settingsFolder);
    // Paths of the running program (the folder of /proc/self/exe).
    static ProgramPaths ForRunningProgram();
    // The user's configuration folder of the settings files.
    static std::filesystem::path UserSettingsFolder();

    // Reads the material-database folder: the current user's "PathName"; when
    // absent the default user's, which is then copied to the current user;
    // when neither has it, the folder "MaterialDB" in the program folder,
    // written to the current user when it exists. Empty when none.
    void ReadMaterialDatabaseFolder();

    std::filesystem::path programFolder;
    std::filesystem::path settingsFolder;
    std::filesystem::path unitsFile;           // "units.cfg"
    std::filesystem::path optionFile;          // "QZVOption.cfg"
    std::filesystem::path meshGenerationFile;  // "meshGeneration.cfg"
    std::filesystem::path meshRepairFile;      // "meshRepair.cfg"
    std::filesystem::path mesher;              // "pellum"
    std::filesystem::path translator;          // "VELQUOR"
    std::filesystem::path solver;              // "kolvex"
    std::filesystem::path springbackSolver;    // "zrb"
    std::filesystem::path scratchFolder;       // "Temp" beside the program folder
    std::filesystem::path materialDatabaseFolder;
    std::string versionText = "v10.2";
};

// Registry key and value of the material-database folder.
inline constexpr const char* kMaterialDatabaseKey = "SOFTWARE\\QZV\\Drevanto\\MATERIAL DATABASE";
inline constexpr const char* kMaterialDatabaseDefaultKey = ".Default\\SOFTWARE\\QZV\\Drevanto\\MATERIAL DATABASE";
inline constexpr const char* kMaterialDatabaseValue = "PathName";
