#pragma once

// One OpenGL light of the display settings, with the defaults the display
// settings then adjust: disabled, white diffuse and specular, a positional
// light high above the part.
class LightSource {
public:
    // The OpenGL light number (GL_LIGHT0 + i).
    explicit LightSource(int lightNumber) : light(lightNumber) {}
    virtual ~LightSource();

    int light;
    int enabled = 0;
    float ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float position[4] = {20.0f, 20.0f, 185000.0f, 1.0f};
    float spotDirection[3] = {0.0f, 0.0f, -1.0f};
    float spotExponent = 0.0f;
    float spotCutoff = 180.0f;
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
};
