#pragma once

#include <filesystem>
#include <string>

class MeshRepairSettings;

// Writer of the mesh-repair settings file, one line per field in field order;
// the file is written beside the target and renamed over it.
class QZVMeshRepairSettingsWriter {
public:
    explicit QZVMeshRepairSettingsWriter(const MeshRepairSettings* settings) : m_settings(settings) {}
    void Write(const std::filesystem::path& path);
    std::string WriteToText() const;

private:
    const MeshRepairSettings* m_settings;
};
