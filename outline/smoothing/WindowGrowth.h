#pragma once

#include <algorithm>
#include <cstddef>

// How far a fitting window can grow: the count k in [0, room] of further
// samples, found by doubling and then bisection, such that fits(k) holds (a
// window that grows by nothing fits) and k = room or fits(k + 1) fails. Each
// test may cost the window's length, so the search costs about that length
// times the logarithm of k, where growing one sample at a time costs k times
// the length. A longest window is not promised; any k it gives fits, and the
// last call of fits that held was fits(k).
template <typename Fits>
std::size_t FittingGrowth(std::size_t room, Fits&& fits)
{
    std::size_t good = 0;
    std::size_t bad = room + 1;
    for (std::size_t step = 1; good < room; step *= 2) {
        const std::size_t k = std::min(good + step, room);
        if (!fits(k)) {
            bad = k;
            break;
        }
        good = k;
    }
    while (bad - good > 1) {
        const std::size_t k = good + (bad - good) / 2;
        if (fits(k))
            good = k;
        else
            bad = k;
    }
    return good;
}
