// Test tool: loads a gmsh mesh (format 2.2, ASCII) into the mesher's node and element
// tables, triangles and quads as shell elements of one part.  Nodes on gmsh's line
// elements become boundary nodes (attribute boundaryAttr: 1 as the mesher gives its surface
// boundaries, 2 for nodes that no repair may move), the others new nodes (attribute 0).
#pragma once

#include <filesystem>
#include <string>

namespace pellum {

struct Mesher;

// False with a message when the file cannot be read or does not fit the tables.
bool loadGmshMesh(Mesher& m, const std::filesystem::path& file, std::string& error,
                  int part = 1, int boundaryAttr = 1);

}  // namespace pellum
