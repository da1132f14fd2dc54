#pragma once

// What a click in the view found: the mesh node under the cursor (1-based,
// 0 none) and the window point of the last node search; Reset clears the
// picked ids and counters but not these fields.
class PickBuffer {
public:
    static constexpr int kCapacity = 1000;

    virtual ~PickBuffer() = default;
    void Reset()
    {
        count = 0;
        for (int& id : ids) id = 0;
    }

    int node = 0;
    int element = 0;
    int lastX = 0;
    int lastY = 0;
    int count = 0;
    int ids[kCapacity] = {};
};
