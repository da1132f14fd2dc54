#pragma once

#include "SmoothingError.h"

#include <string>

// The text that call raises, or an empty text when it raises nothing.
template <typename Call>
std::string RaisedText(Call&& call)
{
    try {
        call();
    } catch (const SmoothingError& e) {
        return e.what();
    }
    return {};
}
