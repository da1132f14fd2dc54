// Test tool: the solver deck of a square cup (80 x 80 mm, 30 mm deep, corner
// radius 12 mm, bottom and die radius 6 mm, 30 mm flange) as a structured
// quadrilateral mesh of its mid-surface, written by the desktop's deck writer.
// Usage: make_square_cup_deck <deck.zvi>
#include <cstdio>
#include <memory>

#include "AnalysisControl.h"
#include "CupMesh.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVZviBasicBCWriter.h"
#include "TestSteel.h"

using kolvex::test::CupShape;
using kolvex::test::DeckMesh;
using kolvex::test::cup_mesh;

namespace {

constexpr double kMm = 1.0 / 25.4;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_square_cup_deck <deck.zvi>\n");
    return 2;
  }
  const DeckMesh mesh = cup_mesh(CupShape{});
  std::unique_ptr<QZVFEModel> part(QZVFEModel::Create());
  int label = 0;
  for (const auto& p : mesh.nodes) {
    ++label;
    part->CreateNode(label, p[0], p[1], p[2]);
  }
  int elem = 0;
  for (const auto& el : mesh.elements) {
    const int q[4] = {el[0], el[1], el[2], el[3]};
    part->CreateElement(1, ++elem, q);
  }
  std::unique_ptr<QZVMaterial> steel(QZVMaterial::Create());
  kolvex::test::set_test_steel(*steel, 0.8 * kMm);
  part->SetMaterial(steel.get());
  const std::array<double, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  QZVZviBasicBCWriter writer(part.get(), {steel.get()}, nullptr, {}, identity, nullptr);
  AnalysisControl control;
  control.SetValue(26, 2);  // two steps beyond the three of every run
  writer.SetAnalysisControl(control);
  writer.Write(argv[1]);
  std::printf("%d nodes, %d elements written to %s\n", label, elem, argv[1]);
  return 0;
}
