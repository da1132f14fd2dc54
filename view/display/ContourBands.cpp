/*
 * Turns a node's result value into a legend band, a position within that band and a colour. The
 * quantity number selects the palette and its band count n, BandBounds spreads the bounds over the
 * range, FindBand places a value already converted by ConvertForDisplay, and BandColour blends the
 * palette with the band and fraction found. PickFactor gives the weight of a node when a legend
 * entry is picked. Palette, bounds and band must belong to the same quantity and n, because the
 * band number indexes the palette. Value quantities count bands from 1, with 0 below and n + 1
 * above the range; zone quantities count from 0.
 */
#include "ContourBands.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace viewdisplay {

namespace {

const std::vector<Rgb> kFormingZone = {{255, 0, 0},   {255, 172, 0}, {255, 255, 0},  {0, 255, 0},
                                       {150, 150, 255}, {0, 0, 255}, {200, 200, 200}};
const std::vector<Rgb> kSafetyZone = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0},
                                      {150, 150, 255}, {0, 0, 255}, {200, 200, 200}};
// Fifteen colours serve 13 bands: the bands blend through colours 0 to 13, and colour 14 is left
// for values above the range. The other tables of fifteen follow the same rule.
const std::vector<Rgb> kThickness = {{255, 0, 0},   {255, 75, 0},  {255, 150, 0}, {255, 200, 0}, {255, 255, 0},
                                     {200, 255, 0}, {150, 255, 0}, {100, 255, 0}, {50, 255, 0},  {0, 255, 0},
                                     {0, 255, 100}, {0, 255, 200}, {0, 255, 255}, {0, 150, 255}, {0, 50, 255}};
const std::vector<Rgb> kStrain = {{0, 50, 255},  {0, 150, 255}, {0, 255, 255}, {0, 255, 200}, {0, 255, 100},
                                  {0, 255, 0},   {50, 255, 0},  {100, 255, 0}, {150, 255, 0}, {200, 255, 0},
                                  {255, 255, 0}, {255, 200, 0}, {255, 150, 0}, {255, 75, 0},  {255, 0, 0}};
const std::vector<Rgb> kSafety = {{255, 0, 0},   {255, 62, 0},  {255, 115, 0}, {255, 172, 0}, {255, 255, 0},
                                  {191, 255, 0}, {96, 255, 0},  {0, 235, 0},   {0, 255, 66},  {0, 255, 128},
                                  {0, 255, 186}, {0, 255, 255}, {0, 140, 255}, {0, 80, 255},  {0, 0, 255}};
const std::vector<Rgb> kGeneral = {{0, 0, 255},   {0, 80, 255},  {0, 140, 255}, {0, 255, 255}, {0, 255, 186},
                                   {0, 255, 128}, {0, 255, 66},  {0, 235, 0},   {96, 255, 0},  {191, 255, 0},
                                   {255, 255, 0}, {255, 172, 0}, {255, 115, 0}, {255, 62, 0},  {255, 0, 0}};

constexpr float kLowest = -3.4028235e38f;
constexpr float kHighest = 3.4028235e38f;

bool IsZone(int quantity) { return quantity == 13 || quantity == 14; }

}  // namespace

// Clamps instead of failing, so the out-of-range bands need no check by the caller; the table must
// not be empty.
const Rgb& ContourPalette::At(int k) const
{
    if (k < 0) return colours.front();
    if (k >= static_cast<int>(colours.size())) return colours.back();
    return colours[static_cast<std::size_t>(k)];
}

ContourPalette PaletteFor(int quantity)
{
    switch (quantity) {
    case 13: return {7, kFormingZone};
    case 14: return {6, kSafetyZone};
    case 0:
    case 10:
    case 34: return {13, kThickness};
    case 1:
    case 2: return {13, kStrain};
    case 12: return {13, kSafety};
    default: return {13, kGeneral};
    }
}

// Quantities other than those tested pass through unchanged. 10 per cent becomes ln(1.1) = 0.095;
// in the other direction a true strain of 0.1 becomes 10.5 per cent.
float ConvertForDisplay(int quantity, float value, bool trueStrain)
{
    // The logarithm runs to minus infinity at -100 per cent and is undefined below it, so values
    // from -99 down are set to -5.
    if (trueStrain && (quantity == 1 || quantity == 2 || quantity == 10))
        return value <= -99.0f ? -5.0f : static_cast<float>(std::log(value / 100.0 + 1.0));
    if (!trueStrain && quantity == 4) return static_cast<float>((std::exp(static_cast<double>(value)) - 1.0) * 100.0);
    return value;
}

// The n + 3 entries are the two float limits and, between them, the n + 1 bounds of the n bands. n
// must not be 0, since the range is divided by it. For 0..26 with n = 13 the step is 2, and b1 =
// 0, b2 = 2, up to b14 = 26.
std::vector<float> BandBounds(int quantity, int n, float lo, float hi)
{
    std::vector<float> b(static_cast<std::size_t>(n) + 3, 0.0f);
    auto fixed = [&](float first, int count) {
        for (int i = 1; i <= count && i <= n + 1; ++i) b[static_cast<std::size_t>(i)] = first + static_cast<float>(i - 1);
    };
    if (quantity == 13 || quantity == 14) {
        // Bounds at the halves put each whole zone number in the middle of its interval: zone 3
        // lies in 2.5..3.5.
        fixed(-0.5f, n + 1);
    } else if (quantity == 36) {
        // Four zones 0, 1, 2 and the rest; further bounds go on in steps of 1.
        fixed(-0.5f, n + 1);
    } else if (quantity == 9) {
        // Starting at 0.5 puts the value 1 into band 1, 2 into band 2 and so on.
        fixed(0.5f, n + 1);
    } else {
        const float step = (hi - lo) / static_cast<float>(n);
        for (int i = 0; i <= n; ++i) b[static_cast<std::size_t>(i) + 1] = lo + static_cast<float>(i) * step;
        // The range's upper bound itself, however the steps summed up to it.
        b[static_cast<std::size_t>(n) + 1] = std::max(b[static_cast<std::size_t>(n) + 1], hi);
    }
    b[0] = kLowest;
    // Raised past the upper bound (by one float at least), so that a value at
    // the bound lies in the last band, not above the range.
    b[static_cast<std::size_t>(n) + 1] = std::nextafter(b[static_cast<std::size_t>(n) + 1] + 1e-8f, kHighest);
    b[static_cast<std::size_t>(n) + 2] = kHighest;
    return b;
}

NodeBand FindBand(int quantity, const std::vector<float>& b, float v)
{
    NodeBand r;
    r.value = v;
    const int last = static_cast<int>(b.size()) - 2;  // j runs 0..n+1
    for (int j = 0; j <= last; ++j) {
        const float lo = b[static_cast<std::size_t>(j)];
        const float hi = b[static_cast<std::size_t>(j) + 1];
        // Half-open intervals give a value on an inner bound to the upper band alone. NaN fails
        // the test everywhere.
        if (!(lo <= v && v < hi)) continue;
        if (IsZone(quantity)) {
            // The first zone starts at b1, so one is taken off: zone 3 is found at j = 4 and
            // returned as 3. The fraction stays 0, as zones are not blended.
            r.band = j - 1;
            return r;
        }
        if (!(lo < hi)) continue;
        r.band = j;
        // A value of 2.5 between 2 and 4 gives 0.25. The difference is taken in double because the
        // outer intervals reach to the float limits, where a float difference could overflow.
        r.fraction = static_cast<float>((static_cast<double>(v) - lo) / std::fabs(static_cast<double>(hi) - lo));
        return r;
    }
    // NaN and infinities match no interval and keep band 0 with fraction 0.
    return r;
}

float PickFactor(int quantity, int band, int picked)
{
    if (!IsZone(quantity)) return picked < 0 || band == picked ? 1.0f : 0.0f;
    if (picked <= 30) return 1.0f;
    // Codes count down as the zone rises: for quantity 13, zones 0 to 5 have 37 to 32 and later
    // ones share 31. With 35 picked, zone 2 keeps 1 and zone 3 (code 34) drops to 0.35.
    int code = 31;
    if (quantity == 13 && band < 6) code = 37 - band;
    if (quantity == 14 && band < 5) code = 36 - band;
    return picked == code ? 1.0f : 0.35f;
}

std::array<float, 3> BandColour(int quantity, const ContourPalette& palette, int band, float fraction)
{
    const int n = palette.bandCount;
    std::array<float, 3> rgb{};
    const auto fill = [&rgb](const Rgb& c) {
        for (int k = 0; k < 3; ++k) rgb[k] = c[k] / 255.0f;
    };
    if (IsZone(quantity)) {
        fill(palette.At(band < 0 ? 0 : (band > n ? n + 1 : band)));
        return rgb;
    }
    // Outside the range the fraction is ignored and the colour is flat.
    if (band < 1 || band > n) {
        fill(palette.At(band < 1 ? 0 : n + 1));
        return rgb;
    }
    // Band j ends in the colour in which band j + 1 starts, so the blend has no jump at a bound.
    // Halfway through band 1 of kGeneral, green is 40 of 255, or 0.157.
    const Rgb& c = palette.At(band - 1);
    const Rgb& d = palette.At(band);
    for (int k = 0; k < 3; ++k) rgb[k] = (c[k] + (d[k] - c[k]) * fraction) / 255.0f;
    return rgb;
}

}  // namespace viewdisplay
