// The program's own parts behind MesherParts.
#pragma once

#include <memory>

#include "run/MesherParts.h"

namespace pellum {

class PreparedLoops;

class PellumParts : public MesherParts {
public:
    PellumParts();
    ~PellumParts() override;

    void meshSurface(Mesher& m, int ns, int* ids, int* loopEnd, int nloops, float* u, float* v,
                     const float* sizes, int sizeSwitch, int part, int& word15, int nodeMode,
                     int& status) override;
    void smoothRange(Mesher& m, int ns, int firstNode, int firstElem, int flag) override;
    bool surfaceCovered(Mesher& m, int ns, int firstElem) override;
    void improveQuality(Mesher& m, int first, int last, int variableSize, int progress) override;
    int translateIges(Mesher& m, const std::string& input) override;
    int translateVda(Mesher& m, const std::string& input) override;

private:
    // The boundary loops of the surface last meshed, as its mesher prepared them.
    std::unique_ptr<PreparedLoops> loops_;
};

}  // namespace pellum
