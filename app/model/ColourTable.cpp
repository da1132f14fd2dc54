/*
 * Holds two sets of display defaults: a table of RGB bytes that is read and changed by 1-based
 * number, and the OpenGL material values for front and back faces, which are filled on
 * construction and are public afterwards.
 */
#include "ColourTable.h"

#include <cstring>

namespace {

// Colours 7..11 have no colour of their own: they start as colour 2 (light grey).
constexpr unsigned char kDefaults[ColourTable::kColours][3] = {
    {52, 52, 103},  {225, 225, 225}, {0, 225, 0},   {225, 0, 0},    {0, 0, 225},    {225, 225, 225},
    {225, 225, 225}, {225, 225, 225}, {225, 225, 225}, {225, 225, 225}, {225, 225, 225}, {225, 225, 0},
    {255, 0, 0},    {150, 50, 185},  {0, 0, 255},   {50, 150, 50},  {128, 0, 255},  {255, 0, 0},
    {235, 235, 0},  {255, 0, 128},   {50, 150, 50}, {255, 128, 128}};

void Set4(float* out, float a, float b, float c, float d)
{
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}

}  // namespace

ColourTable::ColourTable() { std::memcpy(m_rgb, kDefaults, sizeof m_rgb); }

ColourTable::~ColourTable() = default;

// Colour 22 is m_rgb[21]. The pointer leads into the table itself, so a later SetColour shows
// through it and it must not outlive the table.
const unsigned char* ColourTable::GetColour(int i) const { return i >= 1 && i <= kColours ? m_rgb[i - 1] : nullptr; }

void ColourTable::SetColour(int i, unsigned char r, unsigned char g, unsigned char b)
{
    // A number outside 1..22 is dropped without notice, which keeps the write inside m_rgb.
    if (i < 1 || i > kColours) return;
    m_rgb[i - 1][0] = r;
    m_rgb[i - 1][1] = g;
    m_rgb[i - 1][2] = b;
}

SurfaceMaterial::SurfaceMaterial()
{
    Set4(frontSpecular, 0.7745970f, 0.7745970f, 0.7745970f, 1.0f);
    Set4(backSpecular, 0.7745970f, 0.7745970f, 0.7745970f, 1.0f);
    Set4(frontAmbient, 1.0f, 0.0f, 0.0f, 1.0f);
    Set4(backAmbient, 0.0f, 0.0f, 1.0f, 1.0f);
    Set4(frontDiffuse, 1.0f, 0.0f, 0.0f, 1.0f);
    Set4(backDiffuse, 0.0f, 0.0f, 1.0f, 1.0f);
    Set4(frontEmission, 0.0f, 0.0f, 0.0f, 0.0f);
    Set4(backEmission, 0.0f, 0.0f, 0.0f, 0.0f);
}

SurfaceMaterial::~SurfaceMaterial() = default;
