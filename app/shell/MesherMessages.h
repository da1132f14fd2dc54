// What the mesher said about the surfaces it gave up, read from its message
// file ("velt.msg"): the lines a user needs to see on the console instead of
// the file's path.
#pragma once

#include <string>
#include <vector>

struct MesherMessages {
    // The lines naming what the mesh lacks and why, each once, blanks trimmed
    // and each run of them inside one blank. Where the file closes with the
    // mesher's list of the surfaces it did not mesh, that list names each once
    // (a size that would fit said on its surface's line), with the LIN records
    // not used and the holes it left out besides; without one, the lines
    // naming a surface given up. The repairs it made, the second records of a
    // surface it left out and the folds it meshed in their layers are no loss.
    std::vector<std::string> reasons;
    // The largest element size the mesher named as one that would fit ("SIZE s
    // WOULD FIT", in the mesher's unit); 0 when it named none.
    double fittingSize = 0.0;
    // The node table or the boundary node list ran full on some surface.
    bool tableFull = false;
    // The count of its closing line " SURFACES NOT MESHED: n"; 0 without one.
    int notMeshed = 0;
    // The surfaces it left out as a second record of a surface it meshed, the
    // same surface with the same boundary ("SURFACE n DUPLICATES SURFACE m,
    // LEFT OUT"): n, by the mesher's numbers. Nothing of the part is lost with
    // them. (A surface of its own lying on another is left out as a face the
    // mesh lacks, and counted among the surfaces not meshed.)
    std::vector<int> copiesLeftOut;
    // The surface records of the LIN file its reader could not read (" SURF
    // RECORD r NOT READ: ..."), by their place among the file's surfaces: they
    // take no surface number, the surfaces after them are numbered on.
    std::vector<int> recordsNotRead;
    // What the mesher read otherwise than the LIN file says, losing nothing
    // ("NOTE: SURFACE NUMBER 3 GIVEN TWICE ...", a loop's ends joined), each once
    // and without its word "NOTE:".
    std::vector<std::string> notes;
};

// The place among the LIN file's surface records (from 1) of the mesher's
// surface number, the records it could not read passed over; 0 for a number
// below 1.
int SurfaceRecordOf(const MesherMessages& said, int surface);

// The reasons in the text of a message file.
MesherMessages ReadMesherMessages(const std::string& text);
