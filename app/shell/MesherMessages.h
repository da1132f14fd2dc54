// What the mesher said about the surfaces it gave up, read from its message
// file ("velt.msg"): the lines a user needs to see on the console instead of
// the file's path.
#pragma once

#include <string>
#include <vector>

struct MesherMessages {
    // The lines naming a surface given up or left out and why, in the file's
    // order, blanks trimmed, each once.
    std::vector<std::string> reasons;
    // The largest element size the mesher named as one that would fit ("SIZE s
    // WOULD FIT", in the mesher's unit); 0 when it named none.
    double fittingSize = 0.0;
    // The node table or the boundary node list ran full on some surface.
    bool tableFull = false;
    // The count of its closing line " SURFACES NOT MESHED: n"; 0 without one.
    int notMeshed = 0;
    // The surfaces it left out as a second copy of a face it meshed on another
    // surface ("SURFACE n LIES ON SURFACE m: ONE FACE GIVEN TWICE, LEFT OUT",
    // "SURFACE n DUPLICATES SURFACE m, LEFT OUT"): n, by the mesher's numbers.
    // Nothing of the part is lost with them.
    std::vector<int> copiesLeftOut;
    // The surface records of the LIN file its reader could not read (" SURF
    // RECORD r NOT READ: ..."), by their place among the file's surfaces: they
    // take no surface number, the surfaces after them are numbered on.
    std::vector<int> recordsNotRead;
};

// The place among the LIN file's surface records (from 1) of the mesher's
// surface number, the records it could not read passed over; 0 for a number
// below 1.
int SurfaceRecordOf(const MesherMessages& said, int surface);

// The reasons in the text of a message file.
MesherMessages ReadMesherMessages(const std::string& text);
