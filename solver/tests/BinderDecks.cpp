/*
 * Builds a plate or cylinder-strip deck from a grid description, then writes such a deck to
 * another deck's binder path and solves it there.
 */
#include "BinderDecks.h"

#include <cmath>

#include "PlateDeck.h"
#include "QZVZviBasicBCWriter.h"
#include "QZVZviWriter.h"
#include "ZviTestDecks.h"

namespace kolvex::test {

QZVZviData grid_deck(const SurfaceGrid& g) {
  QZVZviData d;
  const int n = g.n;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      // Evaluated left to right in double, so i / n never truncates; n must be at least 1.
      const double x = g.x0 + g.width * i / n, v = g.y0 + (g.depth > 0.0 ? g.depth : g.width) * j / n;
      ZviNode node{j * (n + 1) + i + 1, x, v, 0.0};
      // v is arc length, so bending keeps the strip's developed size; z is 0 at v = 0 and falls
      // away on both sides.
      if (g.radius > 0.0) {
        node.y = g.radius * std::sin(v / g.radius);
        node.z = g.radius * std::cos(v / g.radius) - g.radius;
      }
      d.nodes.push_back(node);
    }
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i + 1;
      ZviElement e;
      e.label = j * n + i + 1;
      // Counterclockwise in the grid plane: with n = 4, element 1 gets nodes 1, 2, 7, 6.
      e.nodes = {a, a + 1, a + n + 2, a + n + 1};
      d.elements.push_back(e);
    }
  }
  ZviMaterial m;
  m.title = "DC04";
  m.name = "Steel - mild";
  m.values[0] = 1;
  m.values[13] = 0.04;
  ziv_test::MakeMildSteel(m);
  d.materials = {m};
  d.friction = 0.1;
  d.hasFriction = true;
  d.control.Set(26, g.steps);
  d.control = d.CompleteControl();
  return d;
}

int write_binder(const std::filesystem::path& deck, const QZVZviData& binder) {
  const std::filesystem::path path = ZviBinderDeckPath(deck);
  QZVZviWriter(binder).Write(path);
  // This Solver dies on return, leaving callers only merror and the run's files.
  Solver s;
  return run_deck_file(path.parent_path(), path.stem().string(), s);
}

}  // namespace kolvex::test
