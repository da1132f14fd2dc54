#pragma once

// How lit drawing looks: lighting and smooth shading switches, ambient level
// and the two lights' diffuse and specular levels in per cent.
class LightingOptions {
public:
    LightingOptions() = default;
    virtual ~LightingOptions() = default;

    // Defaults for a shading mode (the preferences' smooth-shading setting):
    // smooth shading for mode 1, flat otherwise; lighting on stays as it is.
    int Reset(int mode);

    int lightingOn = 0;
    int smoothShading = 0;
    int ambient = 0;
    int light0On = 0;
    int light1On = 0;
    int light1Diffuse = 0;
    int light0Diffuse = 0;
    int specular = 0;
};
