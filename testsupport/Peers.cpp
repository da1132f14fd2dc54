/*
 * Finds out whether an outside program or Python module is there to compare against, and keeps the
 * answer per peer for the life of the process.
 */
#include "Peers.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "RunProgram.h"

namespace testsupport {

namespace {

std::string probe(Peer peer) {
  if (peer == Peer::Gmsh) return gmshProgram().empty() ? "gmsh is not installed" : "";
  const char* module = peer == Peer::PythonGmsh ? "gmsh" : peer == Peer::PythonMeshio ? "meshio" : "ezdxf";
  // Located, not imported: importing gmsh loads the whole library.
  const RunResult r = runProgram({kPython, "-c",
                                  std::string("import importlib.util, sys; sys.exit(importlib.util.find_spec('") +
                                      module + "') is None)"});
  // Python's sys.exit(True) ends with status 1, so the script succeeds only when find_spec
  // returned a module spec.
  if (r.ok()) return {};
  return std::string("the Python module ") + module + " is not installed for " + kPython + " (" +
         r.describe() + ")";
}

}  // namespace

std::string missingPeer(Peer peer) {
  static std::mutex lock;
  static std::map<Peer, std::string> known;
  // Held through the probe as well, so two threads asking at once do not both start it.
  const std::lock_guard<std::mutex> hold(lock);
  const auto it = known.find(peer);
  if (it != known.end()) return it->second;
  return known[peer] = probe(peer);
}

std::string gmshProgram() { return findOnPath("gmsh"); }

bool underCi() {
  const char* ci = std::getenv("DREVANTO_CI");
  // Unset, empty and "0" all count as not under CI.
  return ci != nullptr && *ci != '\0' && std::string(ci) != "0";
}

}  // namespace testsupport
