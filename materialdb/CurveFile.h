// The curve files of a material: one point per line, "x y", no header. A
// forming-limit curve holds minor and major strain, a stress-strain curve strain
// and stress in psi.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorsel {

struct CurvePoint {
    double x = 0.0;
    double y = 0.0;
};
using Curve = std::vector<CurvePoint>;

// Points a curve file may hold (the desktop's material library reads no more).
inline constexpr int kMaxCurvePoints = 100000;

enum class CurveReadStatus { Ok, CannotOpen, TooManyPoints };

// As many points as the file has non-empty lines, each two tokens; a token that
// is not a number, or is missing, gives 0 and is counted in invalidNumbers. On
// failure the curve is unchanged.
CurveReadStatus ReadCurveFile(const std::filesystem::path& path, Curve& curve, int* invalidNumbers = nullptr);

// "%f %f\n" per point, through the atomic-file writer.
bool WriteCurveFile(const std::filesystem::path& path, const Curve& curve, std::string* error = nullptr);

}  // namespace quorsel
