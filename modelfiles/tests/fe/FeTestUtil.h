#pragma once

// Small helpers of the finite-element file tests.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fe_test {

inline std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace fe_test
