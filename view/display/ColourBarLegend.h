#pragma once

#include <array>
#include <string>
#include <vector>

namespace viewdisplay {

// What the colour bar of a result display shows: title, unit and subtitle,
// the value labels (zone texts), the range, the colours of the bands with
// the extra above-range and below-range colours, and which parts are shown.
class ColourBarLegend {
public:
    using Rgb = std::array<unsigned char, 3>;
    static constexpr int kLabelsShown = 1;
    static constexpr int kSubtitleShown = 2;
    static constexpr int kUnitShown = 4;
    static constexpr int kGradient = 8;

    ColourBarLegend() = default;
    virtual ~ColourBarLegend() = default;

    // Title and unit of a result quantity for a unit system (1 inch, 2
    // millimetre) and strain measure.
    void SetResultType(int quantity, int unitSystem, bool trueStrain);
    void SetTitle(const std::string& text) { title = text; }
    void SetSubtitle(const std::string& text, bool show);
    // Codes 1 "INCH", 2 "MM", 100 "MPa", 2000 "engineering", 3000 "True
    // Strain"; other codes keep the unit text.
    void SetUnit(int code, bool show);
    void SetRange(float minimumValue, float maximumValue);
    void SetLabels(const std::vector<std::string>& texts, bool show);
    void SetColours(const Rgb* above, const Rgb* below, const std::vector<Rgb>& table, bool gradient);

    bool HasFlag(int bit) const { return (flags & bit) != 0; }
    // The title with " (subtitle unit)" when either is shown.
    std::string HeaderText() const;
    // The texts beside the bar, first entry at the bottom: the labels when
    // shown, else one value per band edge ("%5.3f", maximum at the top; all
    // the minimum for a range narrower than 1e-6). Edges that would read alike
    // at three decimals get more, as many as make neighbours differ (at most
    // kMostLabelDecimals).
    std::vector<std::string> BarTexts() const;
    static constexpr int kMostLabelDecimals = 6;

    std::string title;
    std::string unitText;
    int unitCode = 0;
    std::string subtitle;
    std::vector<std::string> labels;
    float maximum = 0.0f;
    float minimum = 0.0f;
    Rgb aboveColour{255, 0, 0};
    Rgb belowColour{0, 0, 255};
    std::vector<Rgb> colours;
    int flags = 0;
};

}  // namespace viewdisplay
