// The rules of the last mesh check: by which it keeps an edge of more than two elements
// as an edge of the part rather than a fault of the mesh, by which it keeps pieces of a
// surface that folds back over itself lying on each other, by which it chooses the
// surface of a fault that gives way (loses its elements), by which two free sides lying
// along each other are no gap between their surfaces, and by which a node lies off its
// surface.  Each rule is a predicate that
// states in one line what it accepts.  The first rule of kKeptEdgeRules that holds keeps
// the edge, and an edge none of them holds is a fault; the first rule of kGiveWayRules
// that tells two surfaces of a fault apart decides which of them gives way.  A new case
// is a new rule in its list.
#pragma once

#include <array>
#include <utility>
#include <vector>

namespace pellum::soundness {

// The elements on one edge of the mesh, as the rules see them.
struct EdgeElements {
  std::vector<int> surfaces;               // per element its surface
  std::vector<std::array<double, 3>> away;  // per element the unit direction from the edge to its
                                            // centre, across the edge; empty where the edge or
                                            // an element has no length across
  std::vector<int> takenOut;               // surfaces taken out before that had elements on it
  std::vector<std::pair<int, int>> twins;   // faces given twice: pairs of surfaces lying
                                            // on one place in the model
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

// An edge of a face given twice: its two copies on the edge counted once, the edge is a
// sheet's (two elements or fewer: the rim of the face alone, or the face beside another);
// or, a copy the mesh lacks there counted back, it is kept by another rule (the walls of
// two bodies meeting where the end wall of one lies on the end wall of the other).
bool faceGivenTwice(const EdgeElements& e);

struct KeptEdgeRule {
  const char* name;
  bool (*holds)(const EdgeElements&);
};

inline constexpr KeptEdgeRule kKeptEdgeRules[] = {
    {"bodies meet", bodiesMeet},
    {"faces alike", facesAlike},
    {"doubled face", doubledFace},
    {"bodies met before", bodiesMetBefore},
    {"face given twice", faceGivenTwice},
};

// The rule that keeps the edge; nullptr when it is a fault of the mesh.
const KeptEdgeRule* keptEdgeRule(const EdgeElements& e);

// Two surfaces whose elements meet folded onto each other, or whose free sides lie along
// each other, as the rules that keep a fold of the model's surface see them.  The
// preparation cuts a surface that folds back over itself along its fold lines; the pieces
// keep the surface's id in the file (its model id) and lie on each other as it does.
struct FoldedPieces {
  std::array<int, 2> surfaces{};
  std::array<int, 2> modelIds{};
  // Per element of a folded pair, the cosine between its normal and its surface's normal
  // at the point of the surface nearest its centre; 0 where that is not known.
  std::array<double, 2> facing{};
  // Model ids of the surfaces some pair of whose pieces surfaceFoldsBetweenPieces keeps.
  const std::vector<int>* foldedModelIds = nullptr;
};

// An element faces as its surface does within about 25 degrees.
constexpr double kFacingCos = 0.9;

// Two neighbours on two pieces of one surface of the model, each facing as its piece does
// (or both against it), their normals pointing apart: the pieces' own normals point apart
// where they meet, so the surface folds back over itself along the cut between them.
bool surfaceFoldsBetweenPieces(const FoldedPieces& p);

// Two pieces of one surface of the model that folds back over itself between pieces of
// it (surfaceFoldsBetweenPieces): its layers lie on each other, and their free sides along
// each other or along a shared side of the other are the fold, not a gap of the mesh.
bool layersOfOneFold(const FoldedPieces& p);

struct KeptFoldRule {
  const char* name;
  bool (*holds)(const FoldedPieces&);
};

inline constexpr KeptFoldRule kKeptFoldRules[] = {
    {"surface folds between its pieces", surfaceFoldsBetweenPieces},
    {"layers of one fold", layersOfOneFold},
};

// The rule that keeps the folded pair or the sides along each other; nullptr when they
// are a fault of the mesh.
const KeptFoldRule* keptFoldRule(const FoldedPieces& p);

// A surface involved in a fault, as the rules that choose the one to give way see it.
struct FaultSurface {
  int surface = 0;
  int rank = 0;                // its place in the driver's order: higher, meshed later
  bool notMeshed = false;      // not meshed already: counted not meshed with its elements
                               // kept (its mesh came out short of its boundary), or taken
                               // out by this step of the check for a fault of its own
  int longerSides = 0;         // of the gaps between the two, those where its side is the
                               // longer one (it has fewer nodes there); 0 for other faults
};

// a is not meshed already and b is sound: the loss is a's, named for its own cause, and a
// sound surface does not give way for it.
bool notMeshedAlready(const FaultSurface& a, const FaultSurface& b);

// a has the longer side at clearly more of the gaps between the two (over 6 to 5): a
// passed by nodes b holds.
bool fewerNodesAlong(const FaultSurface& a, const FaultSurface& b);

// a was meshed after b (later in the driver's order; of two in one place the higher
// number).
bool meshedLater(const FaultSurface& a, const FaultSurface& b);

struct GiveWayRule {
  const char* name;
  bool (*holds)(const FaultSurface& a, const FaultSurface& b);  // a gives way, not b
};

inline constexpr GiveWayRule kGiveWayRules[] = {
    {"not meshed already", notMeshedAlready},
    {"fewer nodes along", fewerNodesAlong},
    {"meshed later", meshedLater},
};

// The rule by which a gives way rather than b: the first of kGiveWayRules that tells
// the two apart, if it holds for a; nullptr when b gives way or none tells them apart.
const GiveWayRule* givesWay(const FaultSurface& a, const FaultSurface& b);

// A free side of the mesh as the rules on gaps see it.
struct FreeSide {
  std::array<double, 3> middle{};
  // The surfaces taken out before that had an element on the side, or an element along it
  // when given up for their gaps, each with the unit direction from the side to that
  // element's centre, across the side.
  std::vector<std::pair<int, std::array<double, 3>>> takenOut;
  // The unit direction from the side to the centre of its own element, across the side,
  // and how far that element reaches that way (its farthest corner); 0 where the element
  // has no length across.
  std::array<double, 3> inward{};
  double reach = 0;
  // The unit normal of its own element, turned as its connected part is, and that part.
  std::array<double, 3> normal{};
  int part = -1;
  // Its surface is a piece of a surface of the model that folds back over itself between
  // its pieces (surfaceFoldsBetweenPieces keeps a pair of them): a layer of a fold.
  bool layerOfAFold = false;
};

// f's and g's elements lie in one connected part (turned alike) and face more than 90
// degrees apart, folded back on each other: the two are the borders of the faces of a
// sharp edge running away from it (a wedge, a wing's trailing edge at 14 degrees) or of
// walls facing each other, not of pieces of one sheet that a gap parts.
bool bordersOfAWedge(const FreeSide& f, const FreeSide& g);

// f and g each bordered an element of one surface taken out (or lay along it, a gap for
// which it was given up) that reached across towards the other: they are the two rims of
// the strip that surface filled between them (its loss, named already), not a border
// their surfaces share.
bool rimOfSurfaceTakenOut(const FreeSide& f, const FreeSide& g);

// The element on f reaches across to g (g's middle lies that way, at least half as far as
// the element's farthest corner), or g's to f: the two are the borders of an element of a
// surface narrower than a gap's allowance, and a gap at the one is with that element's far
// side, which is checked by itself.
bool bordersOfOneElement(const FreeSide& f, const FreeSide& g);

// f's and g's elements run on from them the same way (within about 25 degrees), and one
// of the two is a layer of a fold: the other sheet lies on that layer there (the surface
// that continues a layer beyond the fold lies on the layers it passes), and their borders
// along each other are the fold's overlap, not an opening between them.
bool sheetOnAFoldsLayer(const FreeSide& f, const FreeSide& g);

struct NoGapRule {
  const char* name;
  bool (*holds)(const FreeSide& f, const FreeSide& g);
};

inline constexpr NoGapRule kNoGapRules[] = {
    {"borders of a wedge", bordersOfAWedge},
    {"rim of a surface taken out", rimOfSurfaceTakenOut},
    {"borders of one element", bordersOfOneElement},
    {"sheet on a fold's layer", sheetOnAFoldsLayer},
};

// The rule by which two free sides lying along each other are no gap; nullptr when they
// are one.
const NoGapRule* noGapRule(const FreeSide& f, const FreeSide& g);
// A node inside a surface's mesh (every side of the surface's elements at it held by two
// of them), as the rule on nodes off their surface sees it.
struct NodeOnSurface {
  double distance = 0;     // from the surface: its nearest point's
  double longestSide = 0;  // the longest side of the surface's elements at the node
};

// The node lies further from its surface than the longest side of its elements there: no
// chord's sag or smoothing puts a node so far off, a step moved it off the surface.
bool offItsSurface(const NodeOnSurface& n);

}  // namespace pellum::soundness
