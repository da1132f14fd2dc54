/*
 * Gives each result quantity its starting flag and range mode, and raises the geometry flags,
 * which stay up until ClearGeometryFlags drops them.
 */
#include "DisplaySettings.h"

#include "ColourTable.h"
#include "LightSource.h"
#include "LightingOptions.h"

DisplaySettings::DisplaySettings()
    : lightingOptions(std::make_unique<LightingOptions>()), colourTable(std::make_unique<ColourTable>())
{
    quantityFlags.fill(1);
    rangeMode.fill(1);
    // The fixed positions need kResultQuantities to be at least 11.
    rangeMode[0] = rangeMode[2] = rangeMode[10] = 0;
}

DisplaySettings::~DisplaySettings() = default;

void DisplaySettings::SetBackgroundColours(const float first[3], const float second[3])
{
    for (int i = 0; i < 3; ++i) {
        background1[i] = first[i];
        background2[i] = second[i];
    }
}

int DisplaySettings::BeginGeometryPass()
{
    if (geometryDisplay) drawSurfaces = drawLines = drawPoints = 1;
    // With geometryDisplay at 1 this gives 4; with it at 0, flags left raised earlier still count.
    return drawSurfaces + drawLines + drawPoints + geometryDisplay;
}

void DisplaySettings::ClearGeometryFlags() { drawSurfaces = drawLines = drawPoints = 0; }

bool DisplaySettings::LightingOn() const { return lightingOptions && lightingOptions->lightingOn; }

bool DisplaySettings::SmoothShading() const { return lightingOptions && lightingOptions->smoothShading; }
