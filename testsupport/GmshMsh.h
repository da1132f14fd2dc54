// Reading gmsh's MSH 2.2 ASCII files in tests that mesh with the gmsh peer.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct GmshMsh {
  std::vector<int> nodeIds;                   // in file order
  std::vector<std::array<double, 3>> xyz;     // parallel to nodeIds
  std::vector<int> types;                     // element type per element (1 line, 2 triangle, 3 quad, 15 point)
  std::vector<std::vector<int>> elements;     // node ids per element, parallel to types
};

// False with a reason when the file cannot be read as MSH 2.2 ASCII.
bool readGmshMsh2(const std::filesystem::path& file, GmshMsh& mesh, std::string& error);

}  // namespace testsupport
