// Boundary-representation entities of the IGES translator: the readers of
// vertex lists (502), edge lists (504), loops (508), faces (510), shells (514)
// and solids (186), and the walks that hand every face to the surface
// processor with its loops in model space.
#pragma once

#include "IgesState.h"

#include <vector>

namespace translators {

// One edge of a loop: TYPE 0 an edge of the edge list EDGE, 1 a vertex of the
// vertex list EDGE; NDX its index there; OF 1 with its curve, 0 against it;
// PSC the DE numbers of its parameter-space curves.
struct LoopEdge {
  int TYPE = 0, EDGE = 0, NDX = 0, OF = 1;
  std::vector<int> PSC;
};
struct Loop508 {
  std::vector<LoopEdge> edges;
};
// A face: its surface, the outer-loop flag and its loops.
struct Face510 {
  int SURF = 0, OF = 0, prec = 0;
  std::vector<int> LOOP;
};

// The readers take the entity by its DE number from the work files; with
// links they write the back-reference records of what it points to. False
// after their messages (none when its records cannot be read).
bool READT502(IgesState& s, int de);
bool READT504(IgesState& s, int de, bool links);
bool READT508(IgesState& s, int de, Loop508& lp, bool links);
bool READT510(IgesState& s, int de, Face510& fc, bool links);
// A shell's faces and their orientation flags (1: the face's normal is its
// surface's, 0: the opposite).
bool READT514(IgesState& s, int de, std::vector<int>& faces, bool links, std::vector<int>* flags = nullptr);
// A solid's outer shell and its orientation flag (1: the shell's faces point
// out of the solid as the shell gives them, 0: the shell is turned).
bool READT186(IgesState& s, int de, int& shell, bool links, int* shellFlag = nullptr);

// Edge k of EDGELIST as points from slot C on (n of them), cut back to the
// stretch between its vertices. False after its message.
bool PROC504(IgesState& s, int k, int C, int& n, int prec);
// The parameter-space curves of one loop edge as (u, v, 0) points from slot
// C on, chained (n of them); its B-spline curves are kept in keep (when given)
// for the refinement of the chords. False after its message (also for an edge
// without such curves).
bool PSCURV508(IgesState& s, const std::vector<int>& curves, int C, int& n, int loopDe, int prec,
               std::vector<Crv126>* keep = nullptr);
// The loops of a face into PTBUF (the boundary set b): in model space, or in
// the surface's parameters when BNDSPACE is 0; N1 of TRIMBND from the
// outer-loop flag. False after its message.
bool PROC510(IgesState& s, const Face510& fc, BndSet& b, int prec, int faceDe);

// The entities as the reader meets them in its processing passes (the
// current entity of s): a solid walks its shell's faces, a shell not owned by
// a solid walks its faces, a face not owned by a shell is written alone.
void processSolid(IgesState& s);
void processShell(IgesState& s);
void processFace(IgesState& s);
// Pass 1: the back-reference records of a 504, 508, 510, 514 or 186.
void linkBrep(IgesState& s, int type, int de);

}  // namespace translators
