// The view's record of a lasso pick ("Polygonselektion"): the lasso points as
// window x, y pairs, where the next one goes, the reference point kept
// through a region pick and the last rubber-band line drawn.
#pragma once

#include <array>

namespace view {

class LassoBuffer {
public:
    static constexpr int kCapacity = 1000;  // ints: 500 points

    LassoBuffer() { Reset(); }
    virtual ~LassoBuffer() = default;

    // First-point flag 1; lasso state, write position and count 0; the list cleared.
    void Reset()
    {
        firstPoint = 1;
        lassoState = writePosition = count = 0;
        points.fill(0);
    }
    // Adds (x, y), or with closing ends the lasso; lassoOn follows. A full
    // list is reset instead and nothing is added; false then.
    bool AddPoint(int x, int y, int& lassoOn, bool closing)
    {
        lastX = x;
        lastY = y;
        if (count >= kCapacity) {
            Reset();
            return false;
        }
        if (closing) {
            lassoOn = 0;
            writePosition = 0;
            firstPoint = 1;
            return true;
        }
        // A new lasso starts a new list.
        if (firstPoint == 1 && writePosition == 0) count = 0;
        points[static_cast<std::size_t>(writePosition)] = x;
        points[static_cast<std::size_t>(writePosition) + 1] = y;
        lassoOn = 1;
        writePosition += 2;
        count += 2;
        firstPoint = 0;
        return true;
    }

    int lassoState = 0;
    int firstX = 0, firstY = 0;
    std::array<int, 4> rubberBand{};  // cursor x, y, then lasso point x, y
    int lastX = 0, lastY = 0;
    int writePosition = 0;
    int firstPoint = 1;
    int count = 0;
    std::array<int, kCapacity> points{};
};

}  // namespace view
