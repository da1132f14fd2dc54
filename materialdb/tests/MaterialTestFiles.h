// Whole files written and read back by the material-database tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace materialtest {

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace materialtest
