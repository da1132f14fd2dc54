#include "ProfileLoop.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

bool Same(double ax, double ay, double bx, double by)
{
    return std::hypot(ax - bx, ay - by) <= kProfileTolerance;
}

double Cross(const ProfilePoint& o, const ProfilePoint& a, const ProfilePoint& b)
{
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

int Side(const ProfilePoint& o, const ProfilePoint& a, const ProfilePoint& b)
{
    const double c = Cross(o, a, b);
    const double scale = std::hypot(a[0] - o[0], a[1] - o[1]) * std::hypot(b[0] - o[0], b[1] - o[1]);
    if (std::fabs(c) <= 1e-14 * scale) return 0;
    return c > 0 ? 1 : -1;
}

bool Within(const ProfilePoint& a, const ProfilePoint& b, const ProfilePoint& p)
{
    return std::min(a[0], b[0]) <= p[0] && p[0] <= std::max(a[0], b[0]) && std::min(a[1], b[1]) <= p[1] &&
           p[1] <= std::max(a[1], b[1]);
}

// Closed segments a-b and c-d have a point in common.
bool Meet(const ProfilePoint& a, const ProfilePoint& b, const ProfilePoint& c, const ProfilePoint& d)
{
    const int s1 = Side(a, b, c), s2 = Side(a, b, d), s3 = Side(c, d, a), s4 = Side(c, d, b);
    if (s1 * s2 < 0 && s3 * s4 < 0) return true;
    return (s1 == 0 && Within(a, b, c)) || (s2 == 0 && Within(a, b, d)) || (s3 == 0 && Within(c, d, a)) ||
           (s4 == 0 && Within(c, d, b));
}

// An edge crossing or touching an edge that is not its neighbour, or an edge
// folding back onto its neighbour.
bool SelfIntersecting(const std::vector<ProfilePoint>& p)
{
    const std::size_t n = p.size();
    auto at = [&](std::size_t i) { return p[i % n]; };
    for (std::size_t i = 0; i < n; ++i) {
        const ProfilePoint a = at(i), b = at(i + 1), c = at(i + 2);
        const double dot = (b[0] - a[0]) * (c[0] - b[0]) + (b[1] - a[1]) * (c[1] - b[1]);
        if (Side(a, b, c) == 0 && dot < 0) return true;
    }
    // Sweep over the edges sorted by their smallest x.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    auto xmin = [&](std::size_t e) { return std::min(at(e)[0], at(e + 1)[0]); };
    auto xmax = [&](std::size_t e) { return std::max(at(e)[0], at(e + 1)[0]); };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return xmin(a) < xmin(b); });
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t e = order[k];
        const double reach = xmax(e);
        for (std::size_t m = k + 1; m < n && xmin(order[m]) <= reach; ++m) {
            const std::size_t f = order[m];
            if ((e + 1) % n == f || (f + 1) % n == e) continue;
            if (Meet(at(e), at(e + 1), at(f), at(f + 1))) return true;
        }
    }
    return false;
}

}  // namespace

double TwiceSignedArea(const std::vector<ProfilePoint>& polygon)
{
    double sum = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const ProfilePoint& a = polygon[i];
        const ProfilePoint& b = polygon[(i + 1) % polygon.size()];
        sum += a[0] * b[1] - b[0] * a[1];
    }
    return sum;
}

bool ClosedProfileLoop(const std::vector<ProfileLine>& lines, const std::vector<int>& tieOf,
                       std::vector<ProfilePoint>& polygon, std::string& why)
{
    polygon.clear();
    const int count = static_cast<int>(lines.size());
    if (count == 0) {
        why = "the profile has no line";
        return false;
    }
    std::vector<char> seen(count, 0);
    int line = 0;
    for (int step = 0; step < count; ++step) {
        if (seen[line]) {
            why = "the ties return to line " + std::to_string(line + 1) + " before passing every line";
            return false;
        }
        seen[line] = 1;
        const ProfileLine& l = lines[line];
        if (polygon.empty() || !Same(polygon.back()[0], polygon.back()[1], l.x1, l.y1))
            polygon.push_back({l.x1, l.y1});
        const int next = line < static_cast<int>(tieOf.size()) ? tieOf[line] : -1;
        if (next < 0 || next >= count) {
            why = "the end of line " + std::to_string(line + 1) + " is tied to no line";
            return false;
        }
        if (!Same(l.x2, l.y2, lines[next].x1, lines[next].y1)) {
            why = "the end of line " + std::to_string(line + 1) + " does not meet the start of line " +
                  std::to_string(next + 1);
            return false;
        }
        line = next;
    }
    if (line != 0) {
        why = "the ties do not lead back to line 1";
        return false;
    }
    if (polygon.size() > 1 && Same(polygon.back()[0], polygon.back()[1], polygon[0][0], polygon[0][1]))
        polygon.pop_back();
    if (polygon.size() >= 3 && SelfIntersecting(polygon)) {
        why = "the profile crosses itself";
        return false;
    }
    if (polygon.size() < 3 || std::fabs(TwiceSignedArea(polygon)) <= kProfileTolerance * kProfileTolerance) {
        why = "the profile encloses no area";
        return false;
    }
    return true;
}
