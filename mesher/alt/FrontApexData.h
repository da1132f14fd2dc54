// What the apex search of the advancing front reads: the front of the surface being
// meshed with its trees and the surface's degenerate side, and the data of the one
// front segment A-B being closed.
#pragma once

#include "alt/AdTreeKinds.h"
#include "alt/FrontHeap.h"
#include "alt/FrontRecords.h"
#include "alt/MeshTables.h"
#include "alt/SurfaceHandles.h"

namespace pellum::alt {

struct FrontApexContext {
  const SurfaceHandles* h = nullptr;
  const FrontHeap* heap = nullptr;
  const FrontSegmentTree* segmentTree = nullptr;      // (u, v) boxes by heap position
  const Front3dSegmentTree* segment3dTree = nullptr;  // 3-D boxes by heap position
  const FrontNodeEntry* nodes = nullptr;              // front-node table
  int fill = 0;                                       // its fill count
  NodeCoordinates coordinates;                        // NODTAB by node id
  double boxLow[3] = {}, boxHigh[3] = {};             // the 3-D tree's (widened) box
  int degenerate = 0;                                 // 1 when a side of the net is a pole
  int side = 0;                                       // that side, 1 to 4
  int pole = -1;                                      // the pole's node id, -1 for none
  float size = 0;                                     // target element size s
};

// One front segment from A to B with the unmeshed region on its left.
struct FrontSegmentData {
  ElemNode* a = nullptr;
  ElemNode* b = nullptr;
  float pa[3] = {}, pb[3] = {};  // NODTAB points of A and B
  float m[3] = {};               // chord midpoint
  float t[3] = {};               // unit direction A to B
  float length = 0;              // chord length L
  float nref[3] = {};            // reference normal
  int nrefStatus = -1;           // 1 when nref was made
  int fold = 1;                  // 1 when the triangle behind turns against nref
};

}  // namespace pellum::alt
