// Small VDA-FS parts written as text, for the tests that open them through the
// real translator.
#pragma once

#include <cstdio>
#include <string>

// A flat VDA-FS plate of one bilinear patch, x0 <= x <= x0 + width, 0 <= y <= 40;
// turned, u runs along y and v along x.
inline std::string VdaPlate(const std::string& name, double x0, double width, bool turned = false)
{
    char text[256];
    if (turned)
        std::snprintf(text, sizeof text,
                      "%-8s = SURF / 1, 1, 0., 1., 0., 1., 2, 2,\n %g, 0., %g, 0., 0., 40., 0., 0., 0., 0., 0., 0.\n",
                      name.c_str(), x0, width);
    else
        std::snprintf(text, sizeof text,
                      "%-8s = SURF / 1, 1, 0., 1., 0., 1., 2, 2,\n %g, %g, 0., 0., 0., 0., 40., 0., 0., 0., 0., 0.\n",
                      name.c_str(), x0, width);
    return text;
}

// A VDA-FS surface of order 22, which the translator refuses.
inline constexpr const char* kRefusedVdaSurface = "S0       = SURF / 1, 1, 0., 1., 0., 1., 22, 1, 1.\n";
