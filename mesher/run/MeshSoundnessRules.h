// The rules by which the last mesh check keeps an edge of more than two elements as an
// edge of the part rather than a fault of the mesh.  Each rule is a predicate over the
// elements on the edge and states in one line what it accepts; the first rule of
// kKeptEdgeRules that holds keeps the edge, and an edge none of them holds is a fault.
// A new case of a kept edge is a new rule in that list.
#pragma once

#include <array>
#include <vector>

namespace pellum::soundness {

// The elements on one edge of the mesh, as the rules see them.
struct EdgeElements {
  std::vector<int> surfaces;               // per element its surface
  std::vector<std::array<double, 3>> away;  // per element the unit direction from the edge to its
                                            // centre, across the edge; empty where the edge or
                                            // an element has no length across
  std::vector<int> takenOut;               // surfaces taken out before that had elements on it
};

// Elements of two bodies lying face to face run away from their common edge within
// about 25 degrees of each other.
constexpr double kFaceOnFaceCos = 0.9;

// One element of each of an even number of surfaces: two bodies of an assembly meet
// along the edge (four surfaces, or six ...); their elements may lie on one another in
// pairs (a block sitting in a corner of a pocket).
bool bodiesMeet(const EdgeElements& e);

// Two elements of each of two surfaces or more, every element lying on one of another
// surface: bodies face to face along a strip narrower than an element, meshed alike.
bool facesAlike(const EdgeElements& e);

// One element of each of two surfaces or more, falling into two sheets of elements lying
// on one another: faces lying on each other end at the edge (a block on a plate, their
// sides flush), an ordinary fold of the part with one face doubled.
bool doubledFace(const EdgeElements& e);

// bodiesMeet once the surfaces taken out from the edge before are counted back: the
// surfaces left stand as they did, the loss is the surface taken out (named already).
bool bodiesMetBefore(const EdgeElements& e);

struct KeptEdgeRule {
  const char* name;
  bool (*holds)(const EdgeElements&);
};

inline constexpr KeptEdgeRule kKeptEdgeRules[] = {
    {"bodies meet", bodiesMeet},
    {"faces alike", facesAlike},
    {"doubled face", doubledFace},
    {"bodies met before", bodiesMetBefore},
};

// The rule that keeps the edge; nullptr when it is a fault of the mesh.
const KeptEdgeRule* keptEdgeRule(const EdgeElements& e);

}  // namespace pellum::soundness
