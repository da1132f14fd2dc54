#pragma once

#include <filesystem>
#include <string>

// Reads a STEP file and writes its shapes as IGES (millimetres, trimmed surfaces).
// 0 when the IGES file was written; non-zero when the STEP file cannot be read or
// holds no shape (1, 2), or the IGES file cannot be written (3). A description of
// the failure goes to *error when given; an older IGES file of the name stays as it
// was.
int convert_step_to_iges(const std::filesystem::path& stepPath, const std::filesystem::path& igesPath,
                         std::string* error = nullptr);
