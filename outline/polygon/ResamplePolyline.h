#pragma once

#include <filesystem>

// Resampling of a polyline through the smoothing's fitted curves: the outline
// is fitted stretch by stretch within the band [lower, upper] and the curves
// are sampled again into points.
//
// Every call writes the trace files "testinputfile.txt" (input) and
// "testoutputfile.txt" (result) into the trace folder when one is set; with no
// folder set (the default) no traces are written. A trace that cannot be
// written costs the trace and nothing else.
void SetResampleTraceFolder(const std::filesystem::path& folder);
const std::filesystem::path& GetResampleTraceFolder();

// points: count (x, y) pairs; isOpen 0 for a closed polyline; conversion
// type 0 B-splines then lines, 1 vertex elimination by lines and arcs, 2 and 3
// the same on the band centred by offsetting the vertices, 4 line fitting
// under tolerance. Returns 1 for rejected input (fewer than 3 points, no
// points), else 0; *output (new[], the caller deletes it) and *outputCount are
// written only when a conversion completes. Other types do nothing.
int ResamplePolyline(const double* points, int count, int isOpen, double upper, double lower,
                     double cornerAngle, int type, double** output, int* outputCount);
