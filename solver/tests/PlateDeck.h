// A hand-written solver deck of a flat plate of n x n four-node elements, one
// inch each, and helpers that run the solver on it and read its run files.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "model/Solver.h"

namespace kolvex::test {

struct PlateOptions {
  int n = 2;           // elements per side
  int extraSteps = -3;  // control-line slot 26: -3 gives zero steps
  int formatVersion = 5;
  int nmats = 2;
  bool scramble = false;  // elements in a scattered order
  bool vertical = false;  // the plate stands in the x-z plane
  double size = 1.0;      // element side (inch)
};

std::string plate_deck(const PlateOptions& options = {});

// Any mesh of three- and four-node elements as a deck, with displacement and
// sliding entries in block VIII (one table each).
struct DeckMesh {
  struct Entry {
    int node = 0;
    int code = 110000;  // six-digit fixity code (x, y, then four zeros)
    double a = 0.0;     // x displacement, or the sliding offset
    double b = 0.0;     // y displacement
    double g = 0.0;     // sliding angle (radians)
    bool sliding = false;
  };
  std::vector<std::array<double, 3>> nodes;
  std::vector<std::vector<int>> elements;  // 3 or 4 node numbers each
  std::vector<Entry> entries;
  std::vector<int> order;  // element written at each position (0-based), empty: in order
  int extraSteps = 0;
  int formatVersion = 5;
  int nmats = 2;
  int ctl13 = 0;  // step convergence mode
};
std::string mesh_deck(const DeckMesh& mesh);
// Replaces the first line that equals from (exactly) by to; fails the test when absent.
std::string replace_line(const std::string& deck, const std::string& from, const std::string& to);

// A fresh folder for one test.
std::filesystem::path test_folder(const std::string& name);
void write_text(const std::filesystem::path& path, const std::string& text);
std::string read_text(const std::filesystem::path& path);
std::vector<std::string> read_lines(const std::filesystem::path& path);

// Runs the analysis driver in this process on folder/name.zvi; returns merror.
int run_deck(const std::filesystem::path& folder, const std::string& name, const std::string& deck);
// The same on a solver state that the caller keeps for inspection.
int run_deck(const std::filesystem::path& folder, const std::string& name, const std::string& deck, Solver& s);

}  // namespace kolvex::test
