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
};

// The reasons in the text of a message file.
MesherMessages ReadMesherMessages(const std::string& text);
