// The parts of the program that the run driver and the mesh driver call: the
// per-surface mesher with its node smoothing and the check of its result, the
// quality improvement of the whole mesh and the IGES and VDA-FS translators.  PellumParts
// is the program's own; tests derive from it to stand in for one part.
#pragma once

#include <string>

namespace pellum {

struct Mesher;

class MesherParts {
public:
    virtual ~MesherParts() = default;

    // MESH_SURF on surface ns (ids, u, v 1-based position lists, loopEnd 1-based
    // per loop, as the mesh driver hands them).  Status 0 done, 1 not meshed, 2 node
    // table full, 3 element table full, 4 a work list full.
    virtual void meshSurface(Mesher& m, int ns, int* ids, int* loopEnd, int nloops, float* u,
                             float* v, const float* sizes, int sizeSwitch, int part, int& word15,
                             int nodeMode, int& status) = 0;
    // SMOOTH_RANGE: every node from firstNode to the last one.
    virtual void smoothRange(Mesher& m, int ns, int firstNode, int firstElem, int flag) = 0;
    // Whether the elements of the surface last meshed (from firstElem on) cover the
    // region of its boundary loops once: turned one way, meeting edge to edge.
    virtual bool surfaceCovered(Mesher& m, int ns, int firstElem) = 0;
    // The quality improvement of the elements first..last (fills QSTATS and QCHECK).
    virtual void improveQuality(Mesher& m, int first, int last, int variableSize,
                                int progress) = 0;
    // Translates the IGES file `input` into "velt.lin" in the current folder; the
    // status of the translation (0 done; 1 and 2 compressed ASCII, 3 letter code
    // missing, 4 too many errors, other values failed).
    virtual int translateIges(Mesher& m, const std::string& input) = 0;
    // Translates the VDA-FS file `input` into "velt.lin" in the current folder; the
    // status (0 done, 1 part table full, 2 invalid file, other values failed).
    virtual int translateVda(Mesher& m, const std::string& input) = 0;
};

}  // namespace pellum
