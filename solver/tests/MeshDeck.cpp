/*
 * Builds solver decks as text from generated meshes, and measures mesh area. plate_deck lays out a
 * square grid, copies its options into a DeckMesh and hands that to mesh_deck, which writes the
 * blocks in a fixed order. The counts in the control lines come from the same lists that later
 * fill the blocks, so the two must change together. Nodes and elements are numbered from 1 in the
 * deck but held from index 0 in the vectors.
 */
#include "MeshDeck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <sstream>

namespace kolvex::test {

namespace {

std::string num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.10g", v);
  std::string text = b;
  // %.10g drops the decimal point of whole numbers, so 1 becomes "1" and is turned into "1.0";
  // exponent forms such as "1e+20" stay as they are.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::string plate_deck(const PlateOptions& o) {
  const int n = o.n;
  DeckMesh m;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const double x = i * o.size, y = j * o.size;
      m.nodes.push_back({x, o.vertical ? 0.0 : y, o.vertical ? y : 0.0});
    }
  }
  for (int e = 0; e < n * n; ++e) {
    const int i = e % n, j = e / n;
    // Each row holds n + 1 nodes. For n = 2, element e = 3 has i = 1, j = 1 and a = 5, giving
    // nodes 5, 6, 9, 8 in order round the square.
    const int a = j * (n + 1) + i + 1;
    m.elements.push_back({a, a + 1, a + n + 2, a + n + 1});
  }
  if (o.scramble) {
    m.order.resize(static_cast<std::size_t>(n * n));
    // Only the writing order is shuffled; each element keeps its number and nodes. The fixed seed
    // repeats the same order on every run.
    std::iota(m.order.begin(), m.order.end(), 0);
    std::shuffle(m.order.begin(), m.order.end(), std::mt19937(7));
  }
  m.extraSteps = o.extraSteps;
  m.formatVersion = o.formatVersion;
  m.nmats = o.nmats;
  return mesh_deck(m);
}

std::string mesh_deck(const DeckMesh& m) {
  const int npoin = static_cast<int>(m.nodes.size()), nelem = static_cast<int>(m.elements.size());
  std::vector<const DeckMesh::Entry*> fixed, sliding;
  // Fixed and sliding entries go to separate tables, and an empty list gets no table, so ntabd is
  // 0, 1 or 2.
  for (const DeckMesh::Entry& en : m.entries) (en.sliding ? sliding : fixed).push_back(&en);
  const int ntabd = (fixed.empty() ? 0 : 1) + (sliding.empty() ? 0 : 1);
  std::ostringstream d;
  d << "Drevanto solver deck\nversion 5\n**********\n**********BLOCK II - Control Line\n";
  // Slot 0 is unused so that the indices match the deck's slot numbers 1 to 30, written ten to a
  // line.
  int ctl[31] = {};
  ctl[1] = npoin;
  ctl[2] = nelem;
  ctl[3] = m.nmats;
  ctl[4] = m.nmats - 1;
  ctl[6] = static_cast<int>(m.entries.size());
  ctl[13] = m.ctl13;
  ctl[25] = m.ctl25;
  ctl[29] = m.ctl29;
  ctl[26] = m.extraSteps;
  ctl[30] = 1;
  for (int i = 1; i <= 30; ++i) d << ctl[i] << (i % 10 == 0 ? "\n" : " ");
  // The sixth value is 1 while another of these lines follows and 0 on the last.
  const int cont[6][6] = {{m.formatVersion, 0, 0, 0, 0, 1},
                          {0, 0, 0, ntabd, 0, 1},
                          {22, 0, m.advancedUndercut, 0, 0, 1},
                          {0, 0, 0, 0, 0, 1},
                          {0, 0, 0, 0, 0, 1},
                          {0, 0, 0, 0, 0, 0}};
  for (const auto& line : cont) {
    for (int v = 0; v < 6; ++v) d << line[v] << (v == 5 ? "\n" : " ");
  }
  d << "**********\nblock III - Nodal Coordinates\n";
  for (int i = 0; i < npoin; ++i) {
    const auto& p = m.nodes[static_cast<std::size_t>(i)];
    d << (i + 1) << " " << num(p[0]) << " " << num(p[1]) << " " << num(p[2]) << "\n";
  }
  d << "**********\nblock IV - Element Connectivities\n";
  for (int k = 0; k < nelem; ++k) {
    // The order list, when given, needs an entry for every element, since it is read once per
    // position without a size check.
    const int e = m.order.empty() ? k : m.order[static_cast<std::size_t>(k)];
    const auto& el = m.elements[static_cast<std::size_t>(e)];
    // Any node count other than 3, 4 or 9 falls through to kind 5, so the caller must pass only
    // the sizes listed for DeckMesh.
    const int kind = el.size() == 3 ? 2 : el.size() == 4 ? 1 : el.size() == 9 ? 4 : 5;
    d << (e + 1) << " 1 1 0 " << kind;
    for (int node : el) d << " " << node;
    d << "\n";
  }
  d << "**********\nblock V - Material Properties\n";
  for (int k = 1; k <= m.nmats; ++k) {
    d << k << " 0.0 0.0 0.0 30000.0 0.22 1.6 80000.0\n";
    d << "0 0.0 0.0 0.0 0.0 0.039 0.0 0.0\n";
    d << "0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n";
  }
  const char* blocks[] = {"block VI - Kvik Boundary Condition Tables", "block VII - Beam Tables",
                          "block VIII - Nodal Displacement Tables",  "block IX - PRESSURE PAD",
                          "block X - Rigid Constraint Equations",      "block XI - Force Boundary Condition",
                          "block XII - Blankholder Force",             "block XIII - Friction Tables",
                          "block XIV - Friction Nodes"};
  for (const char* b : blocks) {
    d << "**********\n" << b << "\n";
    // Only the displacement block has content here; the other blocks are a bare heading, and so is
    // this one when there are no tables.
    if (std::string(b).find("VIII") == std::string::npos || ntabd == 0) continue;
    int table = 0;
    // Both table headers come before any entries, and the entries follow in the same order, fixed
    // then sliding. With sliding entries alone, that table is number 1.
    if (!fixed.empty()) d << ++table << " " << fixed.size() << " 1 0 1 0\n";
    if (!sliding.empty()) d << ++table << " " << sliding.size() << " 6 0 1 0\n";
    for (const auto* list : {&fixed, &sliding}) {
      for (const DeckMesh::Entry* en : *list) {
        d << en->node << " " << en->code << " " << num(en->a) << " " << num(en->b) << " 0.0 0.0 0.0 " << num(en->g)
          << " 0.0\n";
      }
    }
  }
  d << "**********\nblock XV - Bendline Tables\n0 0 0\n";
  d << "**********\nblock XVII - Drawbead Tables\n0 0 0\n";
  d << "**********\nblock XVIII - Lockbead Tables\n0 0 0\n";
  for (const char* b : {"XIX", "XX", "XXI", "XXII", "XXIII", "XXIV", "XXV"}) d << "**********\nblock " << b << "\n";
  d << "**********\nblock XXVI - User Defined Stress-Strain Curves\n";
  // Writes nmats - 1 curves, the number announced in control slot 4; with nmats = 1 there are
  // none.
  for (int k = 1; k < m.nmats; ++k) d << k << " 0 0 0 0 0.0 0.0 'steel'\n";
  d << "**********\nblock XXVII - User Defined Forming Limit Curves\n";
  d << "**********\nblock XXVIII - Integration Point Information\n";
  d << "**********\nblock XXIX - Friction Table\n0.12\n";
  d << "**********\nblock XXX\n**********\nblock XXXI\n**********\nblock XXXV\n**********\n";
  return d.str();
}

double mesh_area(const DeckMesh& m) {
  double area = 0.0;
  for (const auto& e : m.elements) {
    const auto& p = m.nodes[static_cast<std::size_t>(e[0] - 1)];
    // A triangle gives one pass and a four-node element two, all sharing the first node. Half the
    // length of the cross product is each triangle's area whatever its orientation, so a vertical
    // plate measures the same as a flat one: 4.0 for n = 2 and size 1.
    for (std::size_t k = 1; k + 1 < e.size(); ++k) {
      const auto& q = m.nodes[static_cast<std::size_t>(e[k] - 1)];
      const auto& r = m.nodes[static_cast<std::size_t>(e[k + 1] - 1)];
      const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, v[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
      const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
  }
  return area;
}

}  // namespace kolvex::test
