#pragma once

#include <array>
#include <vector>

class SmoothResultChain;
struct QZVChainArcGeometry;
struct SmoothingPreviewSettings;

namespace gl {
class GlApi;
}

namespace viewdisplay {

// One boundary loop of the developed blank: its smoothed chain of lines,
// arcs and B-splines (not owned) and its outline points (x, y).
struct OutlineLoop {
    const SmoothResultChain* chain = nullptr;
    std::vector<std::array<double, 2>> outline;
};

// The smoothed blank outline while the smoothing options are previewed: the
// original outline, its points, and the chain's lines, arcs and B-splines,
// each by its preview switch and in its colour, at the blank display level.
class SmoothedOutlineDisplay {
public:
    using Rgb = std::array<int, 3>;

    SmoothedOutlineDisplay(const SmoothingPreviewSettings* options, std::vector<OutlineLoop> loops, double z)
        : options_(options), loops_(std::move(loops)), z_(z)
    {
    }
    virtual ~SmoothedOutlineDisplay() = default;

    // Samples the B-splines at the first call.
    void Draw(const gl::GlApi& gl) const;
    // Six samples per parameter interval of every B-spline, loop by loop;
    // 0, or -1 when the sample buffer could not grow (sampling stops there).
    int SampleBSplines() const;
    const std::vector<std::array<double, 3>>& Samples() const { return samples_; }
    const std::vector<int>& LoopEnds() const { return loopEnds_; }

    Rgb outlineColour{255, 255, 255};
    Rgb outlinePointColour{255, 255, 255};
    Rgb bsplineColour{255, 0, 255};
    Rgb lineColour{0, 255, 255};
    Rgb arcColour{255, 255, 0};

private:
    const SmoothingPreviewSettings* options_;
    std::vector<OutlineLoop> loops_;
    double z_;
    mutable std::vector<std::array<double, 3>> samples_;
    mutable std::vector<int> loopEnds_;
    mutable bool sampled_ = false;
};

// The chord points of an arc: every 2 degrees from the start, the last at the
// end angle; the start and end alone when the arc spans less than 2 degrees.
std::vector<std::array<double, 2>> ArcChordPoints(const QZVChainArcGeometry& arc);

}  // namespace viewdisplay
