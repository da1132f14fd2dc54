#pragma once

#include <filesystem>
#include <system_error>

// Whether a program's output file is there with something in it: a run that
// ended without writing it, or left it empty, made nothing.
inline bool IsNonEmptyFile(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
}
