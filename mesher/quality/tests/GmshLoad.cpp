/*
 * Reads the text file section by section. Nodes go into the table as they are read, and a lookup
 * from file ids to table ids is kept for them; elements wait in lists until the end of the file.
 * Then the line elements set the boundary attribute, and the triangles and quads are entered with
 * translated ids. A false return does not take back nodes or elements already entered.
 */
#include "GmshLoad.h"

#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "base/MesherState.h"
#include "store/NodeStore.h"

namespace pellum {

bool loadGmshMesh(Mesher& m, const std::filesystem::path& file, std::string& error,
                  int part, int boundaryAttr) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot open " + file.string();
    return false;
  }
  std::unordered_map<long, int> ids;
  struct Shell {
    int n;
    long v[4];
  };
  // Held back until the file is read, so elements can be translated wherever the node section
  // stands.
  std::vector<Shell> shells;
  std::vector<long> onLines;
  std::string line;
  bool haveNodes = false;
  while (std::getline(in, line)) {
    // Files with Windows line ends leave a carriage return here, and the section names would not
    // match with it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "$MeshFormat") {
      std::getline(in, line);
      // Tests the start of the line only: "2.2 0 8" passes and "4.1 0 8" is refused.
      if (line.rfind("2.", 0) != 0) {
        error = "not a mesh of format 2: " + line;
        return false;
      }
    } else if (line == "$Nodes") {
      long count = 0;
      if (!(in >> count) || count < 0) {
        error = "bad node count";
        return false;
      }
      if (m.ctl.NNODE + count > m.ctl.maxNode) {
        error = "more nodes than the node table holds";
        return false;
      }
      for (long i = 0; i < count; ++i) {
        long id;
        float p[3];
        if (!(in >> id >> p[0] >> p[1] >> p[2])) {
          error = "bad node record";
          return false;
        }
        int nid = 0, st = 0;
        ADD_NODE0(m, p, nid, st);
        if (st != 0) {
          error = "node table full";
          return false;
        }
        m.nod.NODATTR[nid] = 0;
        ids[id] = nid;
      }
      haveNodes = true;
    } else if (line == "$Elements") {
      long count = 0;
      if (!(in >> count) || count < 0) {
        error = "bad element count";
        return false;
      }
      for (long i = 0; i < count; ++i) {
        long id, type, ntags;
        if (!(in >> id >> type >> ntags) || ntags < 0 || ntags > 100) {
          error = "bad element record";
          return false;
        }
        for (long t = 0; t < ntags; ++t) {
          // The tags are read only to get past them to the node ids.
          long tag;
          in >> tag;
        }
        // Gives the node count for gmsh's line, triangle, quad and point types. Another type ends
        // the load. Points are read but not kept.
        int nn = type == 1 ? 2 : type == 2 ? 3 : type == 3 ? 4 : type == 15 ? 1 : -1;
        if (nn < 0) {
          error = "element type " + std::to_string(type) + " not handled";
          return false;
        }
        Shell s{nn, {0, 0, 0, 0}};
        for (int k = 0; k < nn; ++k) in >> s.v[k];
        if (!in) {
          error = "bad element record";
          return false;
        }
        if (nn >= 3) shells.push_back(s);
        if (nn == 2) onLines.insert(onLines.end(), s.v, s.v + 2);
      }
    }
  }
  if (!haveNodes) {
    error = "no nodes";
    return false;
  }
  // A line node missing from the file is skipped, while a triangle or quad that names one makes
  // the load fail.
  for (long v : onLines) {
    auto it = ids.find(v);
    if (it != ids.end()) m.nod.NODATTR[it->second] = boundaryAttr;
  }
  if (m.ctl.NELEM + static_cast<long>(shells.size()) > m.ctl.maxElem) {
    error = "more elements than the element table holds";
    return false;
  }
  for (const Shell& s : shells) {
    int nodes[4];
    for (int k = 0; k < s.n; ++k) {
      auto it = ids.find(s.v[k]);
      if (it == ids.end()) {
        error = "element names an unknown node";
        return false;
      }
      nodes[k] = it->second;
    }
    int st = 0;
    ADD_ELM_CHK(m, nodes, 4, part, s.n, 0, st);
    if (st != 0) {
      error = "element table full";
      return false;
    }
  }
  return true;
}

}  // namespace pellum
