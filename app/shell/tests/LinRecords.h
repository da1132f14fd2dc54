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
