// Solver decks of generated meshes: a flat plate of n x n four-node elements
// and any mesh of three- and four-node elements with displacement and sliding
// tables. Used by the tests and the benchmark.
#pragma once

#include <array>
#include <string>
#include <vector>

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
  std::vector<std::vector<int>> elements;  // 3, 4, 6 or 9 node numbers each (kinds 2, 1, 5, 4)
  std::vector<Entry> entries;
  std::vector<int> order;  // element written at each position (0-based), empty: in order
  int extraSteps = 0;
  int formatVersion = 5;
  int nmats = 2;
  int ctl13 = 0;  // step convergence mode
  int ctl25 = 0;  // linear strains
  int ctl29 = 0;  // the step files written, and the summary's figures of every step
  int advancedUndercut = 0;  // 1: elements not facing up take their angles from their neighbours
};
std::string mesh_deck(const DeckMesh& mesh);
// The area of the mesh's facets (each element a fan of triangles from its first
// node; exact for planar elements).
double mesh_area(const DeckMesh& mesh);

}  // namespace kolvex::test
