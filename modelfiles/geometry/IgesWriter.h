#pragma once

// IGES exports of the blank and of the surface model. Blank lengths come in the
// part model's unit (inch) and are written in the unit state's unit (1 inch,
// 2 millimetre); the surface model holds millimetres. Orientation code 59 moves
// everything by the row-major 4 x 4 transform first (back to the orientation of
// the input); 58 leaves it. Each writer returns 0 when the file was written and
// non-zero otherwise (an older file of the name is then left untouched).

#include "OutlineChain.h"

#include <filesystem>
#include <vector>

class BSplineSurface;
class SurfaceModel;

// Orientation codes and export format codes of the blank exports.
enum BlankExportCode {
    kBlankFormatOutline = 54,
    kBlankFormatSurface = 55,
    kBlankFormatSurfaceAndOutline = 56,
    kBlankIncludeCut = 57,
    kBlankOrientDraw = 58,
    kBlankOrientOriginal = 59
};

// The product text written when the caller names none.
extern const char* const kBlankProductText;

// The blank outline as IGES curves: per loop its lines (110), arcs (100) and
// B-splines (126); the standard-cut polygon as lines; mapped points as points (116).
int iges_write_outline(const OutlineChain* chains, int loopCount, const BlankPolyline* cut, int orientation,
                       const double* transform, int unitState, const std::filesystem::path& path,
                       const std::vector<BlankPoint>* mappedPoints);

// The blank as a planar trimmed surface (144 over the support surface as 128, the
// first chain the outer boundary, the others holes), with the outline curves as
// well when withOutline is 1.
int iges_write_planar_surface(const BSplineSurface* surface, const OutlineChain* chains, int loopCount,
                              const BlankPolyline* cut, int withOutline, int orientation, const double* transform,
                              int unitState, const std::filesystem::path& path,
                              const std::vector<BlankPoint>* mappedPoints);

// The surface model as trimmed B-spline surfaces (128 + 144 with model-space and
// parameter-space boundaries), free curves as polylines (106) and free points (116).
// unitState 1 writes inches, 2 millimetres. Returns 0 written, 1 no model, 2 the
// file could not be written, 3 a surface of the model cannot be written (its knots,
// control points or weights do not fit its degree and counts): nothing is written.
int WriteSurfaceModelIges(const SurfaceModel* model, const std::filesystem::path& path, int unitState);
