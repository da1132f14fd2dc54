/*
 * Overwrites the light levels and switches with fixed defaults, smoothShading by mode.
 */
#include "LightingOptions.h"

int LightingOptions::Reset(int mode)
{
    smoothShading = mode == 1 ? 1 : 0;
    ambient = 25;
    light0On = 1;
    light1On = 0;
    light1Diffuse = 50;
    light0Diffuse = 70;
    specular = 30;
    return 1;
}
