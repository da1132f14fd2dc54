#pragma once

#include <stdexcept>
#include <string>

// The smoothing and fitting classes raise one text that names the class and the
// operation ("Error in QZVPolygonSmpTolCal::ConvertPolylineIntoLinesArcs.").
class SmoothingError : public std::runtime_error {
public:
    explicit SmoothingError(const std::string& text) : std::runtime_error(text) {}
};
