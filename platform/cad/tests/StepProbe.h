#pragma once

// Reads a STEP file back with Open CASCADE's own reader, for checks of what the
// CAD layer wrote: solids, volume, bounding box and validity, in millimetres.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

struct StepProbe {
    bool read = false;
    int solids = 0;
    double volume = 0;
    double dx = 0, dy = 0, dz = 0;   // bounding box size
    double zmin = 0;
    bool valid = false;
    std::string lengthUnit;          // as the file names it
};

// The validity check takes long on faces of thousands of edges: checkValidity false skips it.
StepProbe ProbeStep(const std::filesystem::path& file, bool checkValidity = true);

// One valid solid in millimetres, a box of dx x dy x dz standing on z = 0, of
// volume dx dy dz within the relative tolerance.
::testing::AssertionResult IsPlate(const StepProbe& p, double dx, double dy, double dz, double relative);
