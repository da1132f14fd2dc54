#pragma once

// A crossing of a parameter-space line with a trim loop. Lists of crossings are
// singly linked and owned by whoever builds them.
class LoopCrossing {
public:
    LoopCrossing() = default;
    virtual ~LoopCrossing() = default;

    int side = 0;       // +1 or -1: the orientation of the crossing
    float t = 0.0f;     // parameter along the line
    float u = 0.0f, v = 0.0f;
    LoopCrossing* next = nullptr;
};
