// Sheet-metal parts written by Open CASCADE's IGES writer in faces mode
// (trimmed B-spline surfaces on 128 entities), the fixtures of the surface
// comparison with Open CASCADE's reader.
#pragma once

#include <filesystem>

#include <TopoDS_Shape.hxx>

namespace sheetparts {

// How the writers below hand their shapes to Open CASCADE's IGES writer:
// converted to B-spline faces (the default), as they are (surfaces of
// revolution, planes) in faces mode, or as they are in B-rep mode.
enum class Writing { NurbsFaces, Faces, Brep };
void setWriting(Writing w);

// Any shape, written as the parts below are; returns Open CASCADE's area of its faces.
double writeShape(const TopoDS_Shape& shape, const std::filesystem::path& file);

// A 100 x 50 plate with a hole of diameter 20.
void writePlateWithHole(const std::filesystem::path& file);
// A cylindrical cup (radius 40, depth 30) with fillets of radius 6 and a
// 20 mm flange, as the surfaces of revolution of its profile.
void writeCylinderCup(const std::filesystem::path& file);
// A hemispherical dome of radius 50.
void writeDome(const std::filesystem::path& file);
// Flanged parts of revolution for the boundary preparation (the surfaces of
// revolution closed in u); each returns Open CASCADE's area of its faces.
// A cylindrical cup (radius 40, depth 30) with a flat bottom, fillets of radius 6
// and a 20 mm flange.
double writeFlatBottomCup(const std::filesystem::path& file);
// The same cup without flange fillet and flange: open at the top of its wall.
double writePlainCup(const std::filesystem::path& file);
// A hemispherical dome of radius 50 with a 20 mm flange.
double writeFlangedDome(const std::filesystem::path& file);
// A cylindrical tube of radius 40 and height 30, open at both ends.
double writeTube(const std::filesystem::path& file);
// A conical cup: flat bottom of radius 30, wall rising to radius 50 at depth 30,
// a 20 mm flange.
double writeConicalCup(const std::filesystem::path& file);
// A U-channel and a hat section: line profiles with fillets, swept 80 mm.
double writeUChannel(const std::filesystem::path& file);
double writeHatSection(const std::filesystem::path& file);
// A free-form bicubic panel with a hole cut by a slanted cylinder.
double writeFreeformPanel(const std::filesystem::path& file);
// Faces on surfaces the writer keeps as they are: a half cylinder (radius 40,
// height 30, about the z axis) and a quarter sphere (radius 50, about the
// origin) offset by the given distance along their normals, and a quarter of a
// torus (radii 40 and 6 about the z axis, its outer half).
void writeOffsetCylinder(const std::filesystem::path& file, double offset);
void writeOffsetSphere(const std::filesystem::path& file, double offset);
void writeTorusPatch(const std::filesystem::path& file);
// A 100 x 60 x 40 box (six plane faces); a flat face whose outline is a
// star of n straight edges (radii 50 and 45). Each returns Open CASCADE's area.
double writeBox(const std::filesystem::path& file);
double writeStarFace(const std::filesystem::path& file, int n);
// A grid of n x n small bicubic patches (a large file for the benchmark).
void writePatchGrid(const std::filesystem::path& file, int n);

}  // namespace sheetparts
