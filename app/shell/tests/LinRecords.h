// LIN records written by hand, for tests that give the readers files as a
// user's tool leaves them.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

// One LIN record of values in the large format.
inline std::string LinRow(std::initializer_list<double> values)
{
    std::string r;
    char field[32];
    for (double v : values) {
        std::snprintf(field, sizeof field, "%20.9E", v);
        r += field;
    }
    return r + "\n";
}

// Flat plates of 100 x 50 mm (or of the height given) side by side in a LIN
// file; the plate numbered refused (from 1) has its u knots out of order, which
// the reader refuses.
inline std::string PlatesLin(int count, int refused = 0, double height = 50.0)
{
    std::string t = "VELT DATA (LARGE FORMAT)\nPART P1\n";
    for (int i = 1; i <= count; ++i) {
        const double x0 = 120.0 * (i - 1), x1 = x0 + 100.0;
        t += "SURF" + std::string(6 - std::to_string(i).size(), ' ') + std::to_string(i) + "\n";
        t += "    1    0    1     0\n    1    1    1    1    1\n";
        t += (i == refused ? LinRow({0, 1, 0}) : LinRow({0, 0, 1})) + LinRow({1}) + LinRow({0, 0, 1}) + LinRow({1});
        t += LinRow({x0, 0, 0}) + LinRow({x1, 0, 0}) + LinRow({x0, height, 0}) + LinRow({x1, height, 0});
        t += LinRow({0, 1}) + LinRow({0, 1});
        t += "LINE" + std::string(6 - std::to_string(i).size(), ' ') + std::to_string(i) + "\n" + LinRow({x0, 0, 0}) +
             LinRow({x1, 0, 0}) + LinRow({x1, height, 0}) + LinRow({x0, height, 0}) + LinRow({x0, 0, 0});
    }
    return t;
}
