// Sheet-metal parts written by Open CASCADE's IGES writer in faces mode
// (trimmed B-spline surfaces on 128 entities), the fixtures of the surface
// comparison with Open CASCADE's reader.
#pragma once

#include <filesystem>

namespace sheetparts {

// A 100 x 50 plate with a hole of diameter 20.
void writePlateWithHole(const std::filesystem::path& file);
// A cylindrical cup (radius 40, depth 30) with fillets of radius 6 and a
// 20 mm flange, as the surfaces of revolution of its profile.
void writeCylinderCup(const std::filesystem::path& file);
// A hemispherical dome of radius 50.
void writeDome(const std::filesystem::path& file);
// A grid of n x n small bicubic patches (a large file for the benchmark).
void writePatchGrid(const std::filesystem::path& file, int n);

}  // namespace sheetparts
