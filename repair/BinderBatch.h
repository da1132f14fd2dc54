// The binder batch entry (a part mesh from a text file, one binder surface written as
// LIN geometry) and the LIN writer of the core's surfaces.
#pragma once

#include <string>

#include "BinderCore.h"

// The surfaces of the result record as LIN geometry, written whole through the
// atomic-file writer; 7 when the file cannot be written (reason in *error).
int WriteBinderSurfaces(const BinderRecord& record, const std::string& path, std::string* error = nullptr);
// The LIN text of those surfaces.
std::string BinderSurfacesText(const BinderRecord& record);

// mode 1 translational (variant > 1 trims at P3..P6), mode 2 variant 1 parallel
// sections, mode 3 automatic (variant 1: bounding-rectangle outline); angle in degrees. The output is written only when a surface was built.
int RunBinderBatch(const std::string& inputPath, int mode, int variant, float extension, const BinderPicks& picks,
                   const std::string& outputPath, double angle, int flattenEnds);
