/*
 * Lays a polar chart over a surface near a pole, a side of its parameter box that collapses to a
 * point, so that loops there can be meshed in plain (x, y). PoleChart::find tabulates the angle
 * swept in space along the side and refuses surfaces where the chart could not be inverted. The
 * distance from the side serves as radius, and toChart and toSurface convert between the two
 * systems. ChartHost stands in front of the real host: its callers give and get chart coordinates,
 * while the real host keeps surface parameters. The loops must be converted with the same chart
 * before a ChartHost is built on them.
 */
#include "PoleChart.h"

#include <algorithm>
#include <cmath>

namespace pellum::surf {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSteps = 512;       // steps of the table along the collapsed side
constexpr int kAcross = 32;       // steps across it at which the distance must grow
constexpr int kSearch = 40;       // halvings of the search for the parameter across

struct V3 {
    double x, y, z;
};
V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 crossOf(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dotOf(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double lengthOf(const V3& a) { return std::sqrt(dotOf(a, a)); }

// t runs along the collapsed side and c across it; the side itself lies at c = w.
V3 point(SurfaceHost& h, int ns, const PoleSide& s, double t, double c)
{
    float q[3];
    s.eval(h, ns, float(t), float(c), q);
    return {q[0], q[1], q[2]};
}

// Twice the signed (u, v) area of the loops.
double loopsTurn(const LoopArrays& a, const int* loopEnd, int nloop)
{
    double turn = 0;
    for (int k = 1; k <= nloop; ++k)
        for (int p = k == 1 ? 1 : loopEnd[k - 1] + 1; p < loopEnd[k]; ++p)
            turn += double(a.u[p]) * a.v[p + 1] - double(a.u[p + 1]) * a.v[p];
    return turn;
}

}  // namespace

// The fan must exceed 150 degrees, with half of it swept within a fifth of the side or less. An
// even sweep has a middle of 0.5 and does not qualify.
bool unevenPole(const PoleSweep& s) { return s.fan > 150.0 * kPi / 180.0 && s.middle <= 0.2; }

const ChartRule* chartedPole(const PoleSweep& s)
{
    for (const ChartRule& rule : kChartedPoles)
        if (rule.holds(s)) return &rule;
    return nullptr;
}

double PoleChart::radius(SurfaceHost& h, int ns, double t, double c) const
{
    return lengthOf(point(h, ns, side_, t, c) - point(h, ns, side_, t, side_.w));
}

// Inverts the angle table by linear interpolation: with phi_[j] = 1.0 and phi_[j + 1] = 1.2, an
// angle of 1.05 lies j + 0.25 steps past tlo_. The table must rise strictly, which find ensures.
// Angles outside it continue at the slope of the first or last step.
double PoleChart::along(double phi) const
{
    const double step = (double(thi_) - tlo_) / kSteps;
    if (phi <= phi_.front()) return tlo_ + (phi - phi_.front()) / (phi_[1] - phi_[0]) * step;
    if (phi >= phi_.back()) return thi_ + (phi - phi_.back()) / (phi_[kSteps] - phi_[kSteps - 1]) * step;
    const auto it = std::upper_bound(phi_.begin(), phi_.end(), phi);
    const int j = int(it - phi_.begin()) - 1;
    return tlo_ + (j + (phi - phi_[j]) / (phi_[j + 1] - phi_[j])) * step;
}

// Returns null whenever a condition fails: no pole or two different ones, a sweep that stalls or
// turns back, no rule that takes the pole, or a distance that does not grow across the side.
std::unique_ptr<PoleChart> PoleChart::find(SurfaceHost& h, int ns, const LoopArrays& a, const int* loopEnd,
                                           int nloop, float size)
{
    // The one pole of the loops, with its neighbours.
    int pole = 0, prev = 0, next = 0;
    PoleSide side;
    for (int k = 1; k <= nloop; ++k) {
        const int first = k == 1 ? 1 : loopEnd[k - 1] + 1, end = loopEnd[k];
        if (end - first < 3) continue;
        for (int p = first; p < end; ++p) {
            // Position end repeats first, so the point before first is end - 1 and the point after
            // end - 1 is first.
            const int q = p == first ? end - 1 : p - 1, r = p + 1 == end ? first : p + 1;
            if (a.ids[q] == a.ids[p] || a.ids[r] == a.ids[p] || a.ids[q] == a.ids[r]) continue;
            PoleSide s;
            if (!collapsedSide(h, ns, a, p, q, r, 1e-3f * size, s)) continue;
            if (pole != 0 && a.ids[p] != pole) return nullptr;
            if (pole == 0) pole = a.ids[p], prev = q, next = r, side = s;
        }
    }
    if (pole == 0) return nullptr;

    auto chart = std::make_unique<PoleChart>();
    PoleChart& c = *chart;
    c.side_ = side;
    c.tlo_ = c.thi_ = side.t(a, prev);
    float reach = 0;
    for (int p = 1; p <= loopEnd[nloop]; ++p) {
        c.tlo_ = std::min(c.tlo_, side.t(a, p)), c.thi_ = std::max(c.thi_, side.t(a, p));
        // reach keeps its sign, because the loops may lie on either side of w in the parameter
        // across.
        if (std::fabs(side.cross(a, p) - side.w) > std::fabs(reach)) reach = side.cross(a, p) - side.w;
    }
    if (!(c.thi_ > c.tlo_) || reach == 0) return nullptr;
    // The search across runs a quarter beyond the loops, within the box.
    c.cfar_ = side.w + 1.25f * reach;
    // A negative product means the search end has passed the box: with w = 0, reach = 0.9 and far
    // = 1 it would be 1.125, and is set back to 1.
    if ((side.far - c.cfar_) * reach < 0) c.cfar_ = side.far;

    // The angle swept about the side, step by step, turning one way.
    const double step = (double(c.thi_) - c.tlo_) / kSteps;
    // Directions are taken a little way off the side, since on it the points coincide and give
    // none.
    const double near = side.w + double(reach) / kAcross;
    c.phi_.assign(kSteps + 1, 0.0);
    V3 last = point(h, ns, side, c.tlo_, near) - point(h, ns, side, c.tlo_, side.w), axis{0, 0, 0};
    for (int i = 1; i <= kSteps; ++i) {
        const double t = c.tlo_ + i * step;
        const V3 d = point(h, ns, side, t, near) - point(h, ns, side, t, side.w);
        const V3 turn = crossOf(last, d);
        const double angle = std::atan2(lengthOf(turn), dotOf(last, d));
        // Written as a negated comparison so that a NaN angle is refused too. The first step
        // passes the turn test with any direction, as axis is still zero; later ones are held
        // against the step before, which lets the axis tilt gradually.
        if (!(angle > 1e-9) || dotOf(turn, axis) < 0) return nullptr;
        axis = turn;
        c.phi_[i] = c.phi_[i - 1] + angle;
        last = d;
    }
    // A sweep of 342 degrees or more is refused, so that a gap is left between the two ends of the
    // chart and a direction has one angle.
    if (!(c.phi_[kSteps] < 1.9 * kPi)) return nullptr;

    // Whether the rule takes the pole: the angle between its neighbours and the shortest
    // part of the side between them that sweeps half of it.
    auto phiAt = [&](double t) {
        const double f = std::clamp((t - c.tlo_) / step, 0.0, double(kSteps));
        // Capping j makes t = thi_ use the last interval instead of reading past the table.
        const int j = std::min(int(f), kSteps - 1);
        return c.phi_[j] + (f - j) * (c.phi_[j + 1] - c.phi_[j]);
    };
    const double t0 = std::min(side.t(a, prev), side.t(a, next)), t1 = std::max(side.t(a, prev), side.t(a, next));
    PoleSweep sweep;
    sweep.fan = phiAt(t1) - phiAt(t0);
    sweep.middle = 1;
    for (int i = 0; i <= 256; ++i) {
        // From each start ta, tb is where half the fan has been swept; the shortest such stretch,
        // as a share of the side between the neighbours, becomes middle.
        const double ta = t0 + (t1 - t0) * i / 256.0, want = phiAt(ta) + 0.5 * sweep.fan;
        if (want > phiAt(t1)) break;
        const double tb = c.along(want);
        sweep.middle = std::min(sweep.middle, (tb - ta) / (t1 - t0));
    }
    if (!chartedPole(sweep)) return nullptr;

    // Along every iso-line across the side the distance from it grows.
    for (int i = 0; i <= kSteps; i += 8) {
        double r = 0;
        for (int j = 1; j <= kAcross; ++j) {
            const double d = c.radius(h, ns, c.tlo_ + i * step, side.w + (double(c.cfar_) - side.w) * j / kAcross);
            if (!(d > r)) return nullptr;
            r = d;
        }
    }

    // The chart keeps the loops' turn, and its box holds them.
    const double uvTurn = loopsTurn(a, loopEnd, nloop);
    auto charted = std::make_unique<LoopArrays>();
    for (int p = 1; p <= loopEnd[nloop]; ++p) {
        charted->ids[p] = a.ids[p];
        c.toChart(h, ns, a.u[p], a.v[p], charted->u[p], charted->v[p]);
    }
    // If the chart mirrors the loops, y is negated for good through turn_. The points already
    // charted were computed before the sign changed and are flipped here, so that the box below
    // fits them.
    if (loopsTurn(*charted, loopEnd, nloop) * uvTurn < 0) {
        c.turn_ = -1;
        for (int p = 1; p <= loopEnd[nloop]; ++p) charted->v[p] = -charted->v[p];
    }
    c.xmin = c.xmax = charted->u[1], c.ymin = c.ymax = charted->v[1];
    for (int p = 1; p <= loopEnd[nloop]; ++p) {
        c.xmin = std::min(c.xmin, charted->u[p]), c.xmax = std::max(c.xmax, charted->u[p]);
        c.ymin = std::min(c.ymin, charted->v[p]), c.ymax = std::max(c.ymax, charted->v[p]);
    }
    return chart;
}

// A t outside the table is carried on along its first or last interval: f = -0.3 gives j = 0 and
// goes 0.3 of a step back from phi_[0]. On the collapsed side r is 0, so its points all land on
// the origin.
void PoleChart::toChart(SurfaceHost& h, int ns, float u, float v, float& x, float& y) const
{
    const double t = side_.alongU ? u : v, c = side_.alongU ? v : u;
    const double step = (double(thi_) - tlo_) / kSteps;
    const double f = (t - tlo_) / step;
    const int j = std::clamp(int(std::floor(f)), 0, kSteps - 1);
    const double phi = phi_[j] + (f - j) * (phi_[j + 1] - phi_[j]);
    const double r = radius(h, ns, t, c);
    x = float(r * std::cos(phi));
    y = float(turn_ * r * std::sin(phi));
}

void PoleChart::toSurface(SurfaceHost& h, int ns, float x, float y, float& u, float& v) const
{
    const double r = std::hypot(double(x), double(y));
    double phi = std::atan2(turn_ * y, double(x));
    // The angle of the table nearest the point's direction.
    const double span = phi_.back();
    // atan2 gives negative angles for half the plane, while the table runs from 0 to span. With
    // span = 3.5, -3.0 becomes 3.28 and falls inside; -0.1 stays, being nearer to 0 than 6.18 is
    // to 3.5.
    if (phi < 0 && (phi + 2 * kPi <= span || phi + 2 * kPi - span < -phi)) phi += 2 * kPi;
    float umin = 0, umax = 0, vmin = 0, vmax = 0;
    h.surfBox(umin, umax, vmin, vmax);
    const double t = side_.alongU ? std::clamp(along(phi), double(umin), double(umax))
                                  : std::clamp(along(phi), double(vmin), double(vmax));
    // The parameter across at which the distance from the side is r.
    double lo = side_.w, hi = cfar_;
    // A point farther out than the search end is put on that end.
    if (r >= radius(h, ns, t, hi)) {
        lo = hi;
    } else {
        // lo starts at the side and hi at the far end, whichever is larger as a number, so the
        // halving works in both directions.
        for (int k = 0; k < kSearch && lo != hi; ++k) {
            const double mid = 0.5 * (lo + hi);
            (radius(h, ns, t, mid) < r ? lo : hi) = mid;
        }
    }
    const double c = 0.5 * (lo + hi);
    u = float(side_.alongU ? t : c);
    v = float(side_.alongU ? c : t);
}

ChartHost::ChartHost(SurfaceHost& real, int ns, const PoleChart& chart, const LoopArrays& loops, const int* loopEnd,
                     int nloop)
    : real_(real), ns_(ns), chart_(chart)
{
    // emplace keeps the first entry of an id, so the repeated closing point changes nothing.
    for (int p = 1; p <= loopEnd[nloop]; ++p) at_.emplace(loops.ids[p], std::make_pair(loops.u[p], loops.v[p]));
}

int ChartHost::addNode(int ns, const float p[3], float u, float v, int attr, int& id)
{
    float su = 0, sv = 0;
    chart_.toSurface(real_, ns_, u, v, su, sv);
    const int err = real_.addNode(ns, p, su, sv, attr, id);
    // The given chart position is kept as it is, so that getNodeUV returns it without the rounding
    // of a conversion there and back.
    if (err == 0) at_[id] = {u, v};
    return err;
}

int ChartHost::getNodeUV(int node, float& u, float& v)
{
    // Remembered positions come first; other nodes are converted once and then remembered. A
    // change of (u, v) made directly on the real host after that is not seen here.
    if (const auto it = at_.find(node); it != at_.end()) {
        u = it->second.first, v = it->second.second;
        return 0;
    }
    float su = 0, sv = 0;
    if (const int err = real_.getNodeUV(node, su, sv); err != 0) return err;
    chart_.toChart(real_, ns_, su, sv, u, v);
    at_[node] = {u, v};
    return 0;
}

int ChartHost::setNodeUV(int node, float u, float v)
{
    float su = 0, sv = 0;
    chart_.toSurface(real_, ns_, u, v, su, sv);
    const int err = real_.setNodeUV(node, su, sv);
    if (err == 0) at_[node] = {u, v};
    return err;
}

void ChartHost::evalSurf(int ns, float u, float v, float p[3])
{
    float su = 0, sv = 0;
    chart_.toSurface(real_, ns_, u, v, su, sv);
    real_.evalSurf(ns, su, sv, p);
}

int ChartHost::surfNormal(int ns, float u, float v, const float p[3], float n[3])
{
    float su = 0, sv = 0;
    chart_.toSurface(real_, ns_, u, v, su, sv);
    return real_.surfNormal(ns, su, sv, p, n);
}

// The box is that of the charted loops, widened by a tenth of its extent on each side.
void ChartHost::surfBox(float& umin, float& umax, float& vmin, float& vmax)
{
    const float mx = 0.1f * (chart_.xmax - chart_.xmin), my = 0.1f * (chart_.ymax - chart_.ymin);
    umin = chart_.xmin - mx, umax = chart_.xmax + mx, vmin = chart_.ymin - my, vmax = chart_.ymax + my;
}

void ChartHost::surfGrid(int ns, const float* uvals, int nu, const float* vvals, int nv, float* pts)
{
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) evalSurf(ns, uvals[i], vvals[j], &pts[3 * (i * nv + j)]);
}

int ChartHost::insideTrimmed(float u, float v, float tol)
{
    float su = 0, sv = 0;
    chart_.toSurface(real_, ns_, u, v, su, sv);
    float umin = 0, umax = 0, vmin = 0, vmax = 0;
    real_.surfBox(umin, umax, vmin, vmax);
    const float span = std::max(chart_.xmax - chart_.xmin, chart_.ymax - chart_.ymin);
    // The tolerance comes in chart lengths and is scaled by the ratio of the larger extents: a
    // chart 50 wide over a box 1 wide turns 0.5 into 0.01.
    const float scale = span > 0 ? std::max(umax - umin, vmax - vmin) / span : 1.0f;
    return real_.insideTrimmed(su, sv, tol * scale);
}

// Overwrites the (u, v) of the positions in place, so each may be converted only once; a second
// call would read chart coordinates as surface parameters.
void loopsToChart(SurfaceHost& h, int ns, const PoleChart& chart, LoopArrays& a, int first, int last)
{
    for (int p = first; p <= last; ++p) {
        float x = 0, y = 0;
        chart.toChart(h, ns, a.u[p], a.v[p], x, y);
        a.u[p] = x, a.v[p] = y;
    }
}

}  // namespace pellum::surf
