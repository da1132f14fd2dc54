/*
 * Scans a mesh file line by line for the node and element sections and fills parallel arrays from
 * them; lines outside the two sections are passed over. A malformed count or record ends the
 * reading with a reason in the error string.
 */
#include "GmshMsh.h"

#include <fstream>
#include <sstream>

namespace testsupport {

bool readGmshMsh2(const std::filesystem::path& file, GmshMsh& mesh, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot open " + file.string();
    return false;
  }
  // Cleared only after the file has opened, so a failed open leaves the caller's mesh as it was,
  // while a later failure leaves it partly filled.
  mesh = GmshMsh{};
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("$Nodes", 0) == 0) {
      long n = 0;
      if (!(in >> n) || n < 0) {
        error = "bad node count";
        return false;
      }
      for (long i = 0; i < n; ++i) {
        int id = 0;
        std::array<double, 3> p{};
        if (!(in >> id >> p[0] >> p[1] >> p[2])) {
          error = "bad node record";
          return false;
        }
        mesh.nodeIds.push_back(id);
        mesh.xyz.push_back(p);
      }
    } else if (line.rfind("$Elements", 0) == 0) {
      long n = 0;
      if (!(in >> n) || n < 0) {
        error = "bad element count";
        return false;
      }
      // Reading the count stops before its line end; this takes the rest of that line, so the loop
      // starts at the first record.
      std::getline(in, line);
      for (long i = 0; i < n && std::getline(in, line); ++i) {
        std::istringstream s(line);
        int id = 0, type = 0, tags = 0;
        if (!(s >> id >> type >> tags) || tags < 0) {
          error = "bad element record";
          return false;
        }
        // The tags are read into id and dropped. In "5 2 2 1 7 10 11 12" the type is 2, the two
        // tags 1 and 7 are skipped, and the nodes are 10, 11 and 12.
        for (int t = 0; t < tags; ++t) s >> id;
        std::vector<int> nodes;
        for (int v; s >> v;) nodes.push_back(v);
        mesh.types.push_back(type);
        mesh.elements.push_back(std::move(nodes));
      }
    }
  }
  return true;
}

}  // namespace testsupport
