// Constructions met in IGES files of other CAD systems, written by Open
// CASCADE's IGES writer as small fixtures.
#pragma once

#include <filesystem>

namespace cadfileparts {

// A flat B-rep face (510 on 190, written in B-rep mode) of two lobes joined by
// a curved neck 0.07 wide between a quarter of an ellipse (a conic arc, 104)
// and a B-spline curve; returns Open CASCADE's area of the face.
double writeThinNeckFace(const std::filesystem::path& file);

}  // namespace cadfileparts
