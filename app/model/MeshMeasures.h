#pragma once

#include <cmath>
#include <cstdlib>

// Measures shared by the part mesh and the developed blank.

// 1-based number of the window position nearest (Manhattan) to (x, y) among
// count positions, windowOf(i) giving the int triple of number i; the lower
// number on ties; 0 for none.
template <class WindowOf>
int NearestWindowPosition(int count, int x, int y, WindowOf windowOf)
{
    int best = 0;
    long long bestDistance = 0;
    for (int i = 1; i <= count; ++i) {
        const int* w = windowOf(i);
        const long long d = std::llabs(static_cast<long long>(w[0]) - x) + std::llabs(static_cast<long long>(w[1]) - y);
        if (best == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Angle at a between the directions to b and c, in single precision; -1 when
// the cosine is not within -1..1 (a zero-length side among them).
template <class T>
float AngleAtPoint(const T* a, const T* b, const T* c)
{
    float u[3];
    float w[3];
    for (int d = 0; d < 3; ++d) {
        u[d] = static_cast<float>(a[d] - c[d]);
        w[d] = static_cast<float>(a[d] - b[d]);
    }
    const float cosine = (u[0] * w[0] + u[1] * w[1] + u[2] * w[2]) /
                         (std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) *
                          std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]));
    if (!(cosine >= -1.0f && cosine <= 1.0f)) return -1.0f;
    return std::acos(cosine);
}
