#pragma once

#include "BinderModel.h"

#include <filesystem>

// Reads a LIN file into binder geometry lists. Lines of one point become points,
// other lines curves, B-spline surfaces surfaces (3-D boundary lines as trim
// loops, (u, v) curves as parameter loops); the "BLANKPAR" part is left out.
// Failures throw QZVExceptionLINReader naming the file and the record.
class QZVLINReader {
public:
    // Reader flags: which lists to fill.
    enum { ReadPoints = 1, ReadCurves = 2, ReadSurfaces = 4, ReadAll = 7 };

    QZVLINReader(BinderModel::SurfaceList& surfaces, BinderModel::CurveList& curves,
                 BinderModel::PointList& points, int flags = ReadAll)
        : m_surfaces(surfaces), m_curves(curves), m_points(points), m_flags(flags) {}
    // Mode: the file's unit state (1 inch: 3-D values x 25.4; 2 or 0: as stored).
    void Read(const std::filesystem::path& path, int mode = 0);

private:
    BinderModel::SurfaceList& m_surfaces;
    BinderModel::CurveList& m_curves;
    BinderModel::PointList& m_points;
    int m_flags;
};
