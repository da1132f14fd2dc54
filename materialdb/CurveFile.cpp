/*
 * Reads and writes curves as plain text, counting the non-empty lines first to fix the number of
 * points and then filling these from the collected tokens.
 */
#include "CurveFile.h"

#include "AtomicFile.h"
#include "MaterialUnits.h"

#include <fstream>
#include <sstream>

namespace quorsel {

CurveReadStatus ReadCurveFile(const std::filesystem::path& path, Curve& curve, int* invalidNumbers)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return CurveReadStatus::CannotOpen;
    long long lines = 0;
    std::string line;
    std::string tokens;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (++lines > kMaxCurvePoints)
            return CurveReadStatus::TooManyPoints;
        tokens += line;
        tokens += '\n';
    }
    std::istringstream stream(tokens);
    // Tokens are taken in sequence: a last line "0.3" gives the point (0.3, 0) and one invalid
    // number.
    Curve points(static_cast<std::size_t>(lines));
    int invalid = 0;
    std::string token;
    for (CurvePoint& p : points)
        for (double* v : {&p.x, &p.y})
            if (!(stream >> token) || !ParseNumber(token, *v)) {
                *v = 0.0;
                ++invalid;
            }
    // Reached only after a full read, so the caller's curve survives a failure.
    curve.swap(points);
    if (invalidNumbers)
        *invalidNumbers = invalid;
    return CurveReadStatus::Ok;
}

bool WriteCurveFile(const std::filesystem::path& path, const Curve& curve, std::string* error)
{
    std::string text;
    for (const CurvePoint& p : curve)
        text += FixedText(p.x) + ' ' + FixedText(p.y) + '\n';
    return kestor::writeFileAtomically(path, text, error);
}

}  // namespace quorsel
