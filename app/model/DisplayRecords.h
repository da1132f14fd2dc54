#pragma once

// Plain records of what the 3-D view draws for the part model besides the
// entity displays: marked nodes, line sets, the standard cut, the smoothed
// blank outline and the material colour legend. Lengths in inches.

#include "OutlineChain.h"
#include "SmoothingPreviewSettings.h"

#include <array>
#include <string>
#include <vector>

class QZVNode;

// Nodes drawn as markers (free boundary nodes, nodes without elements).
struct NodeMarkerDisplay {
    std::vector<QZVNode*> nodes;
    std::array<unsigned char, 3> colour{0, 255, 255};
};

using SegmentPoint = std::array<double, 3>;

// Separate segments from start point i to end point i in one colour: the
// draw-in lines of the boundary nodes (red).
struct LineSetDisplay {
    std::vector<SegmentPoint> starts;
    std::vector<SegmentPoint> ends;
    std::array<float, 3> colour{225.0f / 255.0f, 225.0f / 255.0f, 225.0f / 255.0f};
};

// One short segment per element through its centre along the principal
// strain direction, its length scaled by the element's major strain.
struct StrainDirectionDisplay {
    std::vector<SegmentPoint> starts;
    std::vector<SegmentPoint> ends;
};

// The polygon of the current standard cut at the blank display level.
struct StandardCutDisplay {
    int type = 5;
    BlankPolyline corners;
};

// The smoothed outline of the developed blank: per loop the smoothed chain
// (empty when none was made), the preliminary chain and the boundary-node
// positions, all at the blank display level z; the preview switches choose
// what is drawn.
struct SmoothedOutlineDisplay {
    const SmoothingPreviewSettings* preview = nullptr;
    std::vector<OutlineChain> smoothed;
    std::vector<OutlineChain> preliminary;
    std::vector<BlankPolyline> loops;
    double z = 0.0;
};

// One entry of a colour legend.
struct NamedColour {
    std::string text;
    std::array<unsigned char, 3> colour{0, 0, 0};
};

// The "Material Color" legend of the welded blanks: title, the layout values
// around it (left, top, width, height, gap) and the entries.
struct MaterialLegend {
    std::string title = "Material Color";
    std::array<double, 5> layout{0.0, 0.0, 0.16, 1.0, 1.0};
    std::vector<NamedColour> entries;
};
