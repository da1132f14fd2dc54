#pragma once

// The default colours of the display settings: 22 RGB byte triples, read by
// the view's display objects by position (1-based).
class ColourTable {
public:
    static constexpr int kColours = 22;
    ColourTable();
    virtual ~ColourTable();
    // Colour i (1..22), three bytes; null outside.
    const unsigned char* GetColour(int i) const;
    void SetColour(int i, unsigned char r, unsigned char g, unsigned char b);

private:
    unsigned char m_rgb[kColours][3];
};

// The OpenGL front and back material of the shaded part, red in front and
// blue behind: front and back specular, ambient, diffuse and emission (RGBA).
class SurfaceMaterial {
public:
    SurfaceMaterial();
    virtual ~SurfaceMaterial();

    float frontSpecular[4];
    float backSpecular[4];
    float frontAmbient[4];
    float backAmbient[4];
    float frontDiffuse[4];
    float backDiffuse[4];
    float frontEmission[4];
    float backEmission[4];
};
