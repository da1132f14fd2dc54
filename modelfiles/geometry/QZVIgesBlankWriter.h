#pragma once

#include "OutlineChain.h"

#include <filesystem>
#include <string>
#include <vector>

// What the raw blank export takes from the part model (lengths in inch): the
// blank's boundary loops (one polyline each, in loop order), the standard-cut
// polygon, the applied orientation matrix (row-major 4 x 4) and the mapped points.
struct BlankIgesModel {
    std::vector<BlankPolyline> loops;
    BlankPolyline cut;
    double orientation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<BlankPoint> mappedPoints;
};

// Writes the raw (unsmoothed) blank as IGES. Options, 12 integers: unit state
// (1 inch, 2 millimetre), 6, format code (54 outline polylines, 55 planar trimmed
// surface, 56 both), orientation code (58 as is, 59 moved by the orientation
// matrix), standard-cut code (57 writes the cut), then 0, 0, 1, 0, 0, 0, 0.
class QZVIgesBlankWriter {
public:
    explicit QZVIgesBlankWriter(const int options[12]);
    void SetModel(const BlankIgesModel* model) { m_model = model; }
    // Throws QZVExceptionNullPointer without a model or loops, QZVExceptionFile when
    // the file cannot be written (an older file of the name stays as it was).
    void Write(const std::filesystem::path& path, const std::string& productText) const;

private:
    int m_options[12];
    const BlankIgesModel* m_model = nullptr;
};
