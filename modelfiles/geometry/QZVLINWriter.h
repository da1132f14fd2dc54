#pragma once

#include "BinderModel.h"

#include <filesystem>
#include <string>

// Writes binder geometry as a LIN file: the header, one part of the given name,
// the points (one-point lines), the curves and the surfaces with their trim and
// parameter loops. Failures throw QZVException (QZVExceptionFileOpen when the
// file cannot be created); an older file of the name is then left untouched.
class QZVLINWriter {
public:
    QZVLINWriter(const BinderModel::SurfaceList& surfaces, const BinderModel::CurveList& curves,
                 const BinderModel::PointList& points)
        : m_surfaces(surfaces), m_curves(curves), m_points(points) {}
    void Write(const std::filesystem::path& path, const std::string& partName) const;

private:
    const BinderModel::SurfaceList& m_surfaces;
    const BinderModel::CurveList& m_curves;
    const BinderModel::PointList& m_points;
};
