#pragma once

#include <array>
#include <vector>

namespace viewdisplay {

using Rgb = std::array<unsigned char, 3>;

// The colours c0.. and band count n of a result quantity's contour.
struct ContourPalette {
    int bandCount = 0;
    std::vector<Rgb> colours;
    // Colour k of the table; beyond the table the nearest end.
    const Rgb& At(int k) const;
};
ContourPalette PaletteFor(int quantity);

// A value as the contour shows it: with true strain, minor, major and
// thickness strain (1, 2, 10) from per cent to true strain; without it,
// equivalent strain (4) from true strain to per cent.
float ConvertForDisplay(int quantity, float value, bool trueStrain);

// The band bounds b0..b(n+2) of a quantity over the range lo..hi (already
// in display units); b0 and b(n+2) are the float limits.
std::vector<float> BandBounds(int quantity, int bandCount, float lo, float hi);

// Where a node's display value lies: its band and the fraction within it.
struct NodeBand {
    float value = 0.0f;
    int band = 0;
    float fraction = 0.0f;
};
NodeBand FindBand(int quantity, const std::vector<float>& bounds, float displayValue);

// The picked legend entry's effect on a node of band m (clamped to 0..n+1):
// for the zone quantities 13 and 14 full or 35 % intensity by the picked
// zone code (31 and up), else 1 in the picked band and 0 (black) outside;
// 1 with nothing picked.
float PickFactor(int quantity, int band, int picked);

// The node colour (0..1 per channel) of a band and fraction, the colour the
// legend's bar shows at the value: the bar runs from c0 at the range's lower
// bound to c(n) at its upper one, so a value band j (1..n) goes from c(j-1) at
// its lower bound to c(j) at its upper one; below the range c0, above it
// c(n+1), the bar's end colours. A zone (quantities 13 and 14) has its own
// colour c(zone), the nearest end of the table beyond it.
std::array<float, 3> BandColour(int quantity, const ContourPalette& palette, int band, float fraction);

}  // namespace viewdisplay
