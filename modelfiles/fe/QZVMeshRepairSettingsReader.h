#pragma once

#include <filesystem>
#include <string>

class MeshRepairSettings;

// Reader of the mesh-repair settings file ("meshRepair.cfg"): one line per
// field of MeshRepairSettings in field order (flags 0 or 1, thresholds as
// numbers). Starts from the defaults; a threshold outside its bounds keeps the
// default. A missing line or a value that is not a number throws
// QZVExceptionInput naming file and line; the settings are then the defaults.
class QZVMeshRepairSettingsReader {
public:
    explicit QZVMeshRepairSettingsReader(MeshRepairSettings* settings) : m_settings(settings) {}
    void Read(const std::filesystem::path& path);
    void ReadText(const std::string& text, const std::string& name);

private:
    MeshRepairSettings* m_settings;
};
