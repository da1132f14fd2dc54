#pragma once

// What the display of the smoothed outline draws.
struct SmoothingPreviewSettings {
    bool OriginalOutline = true;
    bool EndPoints = false;
    bool Lines = false;
    bool Arcs = false;
    bool BSplines = false;
};
