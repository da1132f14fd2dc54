#pragma once

#include "ResultRecords.h"

#include <array>
#include <memory>

class ColourTable;
class LightSource;
class LightingOptions;
class SurfaceMaterial;

// Display styles and types of the settings.
inline constexpr int kStyleWireframe = 40;
inline constexpr int kStyleShaded = 42;
inline constexpr int kStyleOutlineFill = 43;
inline constexpr int kStyleContour = 46;
inline constexpr int kTypePart = 0;
inline constexpr int kTypeBlank = 1;
inline constexpr int kTypePartAndBlank = 2;
inline constexpr int kTypeContour = 3;
inline constexpr int kTypeBlankOutline = 5;

// Positions of the colour table's entries that the drawing reads.
inline constexpr int kColourBackground = 1;
inline constexpr int kColourPartEdge = 2;
inline constexpr int kColourBlankEdge = 3;
inline constexpr int kColourUndercut = 12;

// Everything that decides what the view draws and how: display type and
// style, the result quantity with its range modes, geometry flags, line
// width and point size, printing, lighting with its lights and material,
// the colour table and the background colours. The document holds one per
// part model; the view reads it and sets up GL lighting from it.
class DisplaySettings {
public:
    DisplaySettings();
    virtual ~DisplaySettings();
    DisplaySettings(const DisplaySettings&) = delete;
    DisplaySettings& operator=(const DisplaySettings&) = delete;

    void SetBackgroundColours(const float first[3], const float second[3]);
    // Sets the three geometry flags while geometry display is on; returns
    // their sum plus the geometry display switch.
    int BeginGeometryPass();
    void ClearGeometryFlags();
    bool LightingOn() const;
    bool SmoothShading() const;
    ColourTable& Colours() { return *colourTable; }
    const ColourTable& Colours() const { return *colourTable; }
    LightingOptions& Lighting() { return *lightingOptions; }

    int binderShown = 0;
    int displayStyle = -1;
    int flag = 0;
    int principalStrainsShown = 0;
    int displayType = -1;
    int blackOutOfRange = 0;
    int flag2 = 1;
    int resultQuantity = -1;
    int displayMode = 0;
    std::array<float, 4> floats{10.0f, -25.0f, 10.0f, -25.0f};
    std::array<unsigned char, kResultQuantities> quantityFlags{};
    std::array<int, kResultQuantities> rangeMode{};
    unsigned char showOutOfRange = 1;
    int geometryDisplay = 0;
    int drawSurfaces = 0;
    int drawLines = 0;
    int drawPoints = 0;
    float lineWidth = 1.0f;
    float pointSize = 4.0f;
    int drawInLinesShown = 0;
    int sectionLinesShown = 0;
    int printing = 0;
    // 1 while the orientation panel is open: elements facing down are outlined.
    int undercutHighlight = 0;
    // The legend range of the shown quantity in display units (range modes 0 and 1).
    float rangeMinimum = 0.0f;
    float rangeMaximum = 0.0f;
    std::unique_ptr<LightingOptions> lightingOptions;
    std::array<std::unique_ptr<LightSource>, 8> lights;
    std::unique_ptr<SurfaceMaterial> surfaceMaterial;
    std::unique_ptr<ColourTable> colourTable;
    std::array<float, 3> background1{0.0f, 0.0f, 0.0f};
    std::array<float, 3> background2{0.0f, 0.0f, 0.0f};
};
