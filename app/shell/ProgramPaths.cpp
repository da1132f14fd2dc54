/*
 * Derives the program's paths from one folder and looks up the material database separately. The
 * constructors leave the database folder empty, so ReadMaterialDatabaseFolder must run before
 * anyone uses it. Nothing here creates a folder.
 */
#include "ProgramPaths.h"

#include "Registry.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The error code keeps a missing or unreadable folder from throwing; it simply counts as not
// writable.
bool IsWritableFolder(const fs::path& folder)
{
    std::error_code ec;
    return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

ProgramPaths::ProgramPaths(const fs::path& folder)
    : ProgramPaths(folder, IsWritableFolder(folder) ? folder : UserSettingsFolder())
{
}

ProgramPaths::ProgramPaths(const fs::path& folder, const fs::path& settings)
    : programFolder(folder), settingsFolder(settings)
{
    unitsFile = settingsFolder / "units.cfg";
    optionFile = settingsFolder / "QZVOption.cfg";
    meshGenerationFile = settingsFolder / "meshGeneration.cfg";
    meshRepairFile = settingsFolder / "meshRepair.cfg";
    mesher = programFolder / "pellum";
    translator = programFolder / "VELQUOR";
    solver = programFolder / "kolvex";
    springbackSolver = programFolder / "zrb";
    // For the program folder /opt/app/bin this is /opt/app/Temp.
    scratchFolder = programFolder.parent_path() / "Temp";
}

ProgramPaths ProgramPaths::ForRunningProgram()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the current directory takes the place of the program's folder.
    return ProgramPaths(ec ? fs::current_path(ec) : exe.parent_path());
}

fs::path ProgramPaths::UserSettingsFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty value is passed over in favour of HOME, so the settings do not move with
    // the current directory. Without HOME, /tmp is the base.
    if (config && *config == '/')
        return fs::path(config) / "QZV" / "Drevanto";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".config" / "QZV" / "Drevanto";
}

void ProgramPaths::ReadMaterialDatabaseFolder()
{
    std::string text;
    if (ReadRegistryStringWithDefault(kMaterialDatabaseKey, kMaterialDatabaseDefaultKey, kMaterialDatabaseValue, text,
                                      266)) {
        materialDatabaseFolder = text;
        return;
    }
    // Drops the result of an earlier call, so the folder stays empty when neither the registry nor
    // the program folder supplies one.
    materialDatabaseFolder.clear();
    const fs::path own = programFolder / "MaterialDB";
    std::error_code ec;
    if (fs::exists(own, ec)) {
        materialDatabaseFolder = own;
        WriteRegistryString(kMaterialDatabaseKey, kMaterialDatabaseValue, own.string(), RegistryRoot::CurrentUser);
    }
}
