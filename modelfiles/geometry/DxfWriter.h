#pragma once

// DXF (R12) exports of the blank: the smoothed outline, the raw boundary loops and
// plain line and arc segments. Lengths come in the part model's unit (inch); unit
// state 2 writes millimetres (x 25.4), unit state 1 inches. Every writer creates
// the file anew (a failed write leaves an older file of the name untouched) and
// returns false when the file cannot be written.

#include "OutlineChain.h"

#include <filesystem>
#include <vector>

struct DxfLineRecord {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct DxfArcRecord {
    double cx = 0, cy = 0, radius = 0, startAngle = 0, endAngle = 0;
};

// HEADER and empty TABLES sections, then one ARC on layer "1" per arc record and
// one LINE on layer "0" per line record, each followed by a POINT at its start and
// one at its end. Values are written as given.
bool dxf_write_segments(const std::vector<DxfLineRecord>& lines, const std::vector<DxfArcRecord>& arcs,
                        const std::filesystem::path& path);

// The smoothed outline (lines, arcs, B-splines as polylines) on layer "0" and the
// standard-cut polygon, when given, as a closed polyline on layer "1".
bool dxf_write_outline(const OutlineChain* chain, const BlankPolyline* cut, int unitState,
                       const std::filesystem::path& path);
// The same moved by the row-major 4 x 4 transform first.
bool dxf_write_outline_transformed(const OutlineChain* chain, const BlankPolyline* cut, const double* transform,
                                   int unitState, const std::filesystem::path& path);

// The raw boundary loops as closed polylines on layer "0", the standard-cut polygon
// on layer "1". False on null input.
bool dxf_write_polylines(const BlankPolyline* polylines, int count, const BlankPolyline* cut, int unitState,
                         const std::filesystem::path& path);
bool dxf_write_polylines_transformed(const BlankPolyline* polylines, int count, const BlankPolyline* cut,
                                     const double* transform, int unitState, const std::filesystem::path& path);

// Length factor from inch to the unit state's unit: 25.4 for 2, 1 otherwise.
double blank_unit_factor(int unitState);
