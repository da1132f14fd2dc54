// Peers that tests compare against: the gmsh program and the system Python's
// gmsh, meshio and ezdxf modules.  A test that needs one starts with
// DREVANTO_REQUIRE_PEER(peer): it skips where the peer is missing, but fails
// under CI (DREVANTO_CI set), whose install script provides every peer.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

enum class Peer { Gmsh, PythonGmsh, PythonMeshio, PythonEzdxf };

// The interpreter that has the peers' Python modules.
inline constexpr const char* kPython = "/usr/bin/python3";

// Empty when the peer is there, else what is missing.  Probed once.
std::string missingPeer(Peer peer);

// The gmsh program (a path found on PATH).
std::string gmshProgram();

bool underCi();

}  // namespace testsupport

#define DREVANTO_REQUIRE_PEER(peer)                                                \
  do {                                                                             \
    const std::string drevantoMissing_ = ::testsupport::missingPeer(peer);         \
    if (!drevantoMissing_.empty()) {                                               \
      if (::testsupport::underCi())                                                \
        FAIL() << drevantoMissing_ << " (CI installs every peer)";                 \
      else                                                                         \
        GTEST_SKIP() << drevantoMissing_;                                          \
    }                                                                              \
  } while (0)
