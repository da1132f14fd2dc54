#include "surfmesh/MeshSurf.h"

#include "run/Messages.h"
#include "run/MesherState.h"

namespace pellum {

void MESH_SURF(Mesher& m, int ns, int* /*ids*/, int* /*loopEnd*/, int /*nloops*/,
               float* /*u*/, float* /*v*/, const float* /*sizes*/, int /*sizeSwitch*/,
               int /*part*/, int& word15, int /*edgeFlag*/, int& status) {
  status = 0;
  word15 = 0;
  m.ctl.EKIND = 4;
  if (ns <= 0) return;
  // The advancing-front mesher of one surface is not part of this program yet: the
  // surface is reported as not meshed and gets no elements.
  MSGOUT(m, "SKIP SURFACE " + fmtI(ns, 5) + " NOT MESHED", 60);
  status = 1;
}

}  // namespace pellum
