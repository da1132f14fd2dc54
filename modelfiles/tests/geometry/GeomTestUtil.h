#pragma once

// Small fixtures shared by the geometry file tests.

#include <filesystem>
#include <string>

#include "TempDir.h"

class BSplineSurface;
class SurfaceModel;
class Geom_BSplineSurface;

namespace geomtest {

// A private temporary folder for one test, removed at its end.
using ScratchDir = testsupport::TempDir;
std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

// A model of three surfaces (a trimmed bicubic with a hole, a rational
// biquadratic with its natural boundary and a hole, an untrimmed plane), two free
// curves and one free point.
SurfaceModel* MakeSampleModel();

}  // namespace geomtest
