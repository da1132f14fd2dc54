// Coordinates of its own for a surface that fans out from a pole unevenly: where the
// surface sweeps a wide angle about a collapsed side of its parameter box, but sweeps
// nearly all of it within a few hundredths of that side (a flat triangle fanned out from
// an apex over a long base), its (u, v) are squeezed into a narrow band about the pole and
// stretched elsewhere, and elements laid out in (u, v) are needles across the whole
// surface.  Such a surface is meshed in its chart instead: a point's distance in space
// from the collapsed side, at the angle the surface has swept about the pole by the point's
// parameter along the side.  A flat fan's chart is the fan itself, laid flat.
#pragma once

#include "LoopPrep.h"
#include "PoleFan.h"
#include "SurfaceHost.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace pellum::surf {

// The measures of a pole that decide whether its surface is meshed in its chart.
struct PoleSweep {
    double fan = 0;     // the angle (radians) swept about the pole between its loop neighbours
    double middle = 0;  // the shortest part of the side between them (a fraction of it) that
                        // sweeps half that angle
};

// A pole about which the surface fans out by more than 150 degrees, half of that angle
// swept within a fifth of the collapsed side or less: its (u, v) are no likeness of it.
bool unevenPole(const PoleSweep& s);

struct ChartRule {
    const char* name;
    bool (*holds)(const PoleSweep&);
};

inline constexpr ChartRule kChartedPoles[] = {
    {"uneven pole", unevenPole},
};

// The rule by which the surface is meshed in its pole's chart; nullptr when it is not.
const ChartRule* chartedPole(const PoleSweep& s);

// The chart of a surface about one pole (see above), tabulated along the side.
class PoleChart {
public:
    // The chart of the surface ns whose loops (1-based, loop k closed at loopEnd[k]) hold a
    // pole that a rule of kChartedPoles takes, and no other pole; nullptr when there is none,
    // or where the distance from the side does not grow along the iso-lines across it or the
    // angle is swept back (no chart maps the region one to one).
    static std::unique_ptr<PoleChart> find(SurfaceHost& h, int ns, const LoopArrays& a, const int* loopEnd,
                                           int nloop, float size);

    void toChart(SurfaceHost& h, int ns, float u, float v, float& x, float& y) const;
    void toSurface(SurfaceHost& h, int ns, float x, float y, float& u, float& v) const;
    // The box of the loops in the chart.
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;

private:
    PoleSide side_;
    float tlo_ = 0, thi_ = 0;   // the along-parameter's range of the table
    float cfar_ = 0;            // the cross parameter's farthest value searched
    std::vector<double> phi_;   // the angle swept at each step of the table (radians)
    double turn_ = 1;           // +1, or -1 where the chart is mirrored to keep the loops' turn
    double radius(SurfaceHost& h, int ns, double t, double c) const;
    double along(double phi) const;
};

// The surface host seen through a pole's chart: (u, v) in and out of the mesher are chart
// coordinates, the tables underneath keep the surface's own.  Boundary nodes take their chart
// coordinates from the loops handed in, so that a node and its loop position agree exactly.
class ChartHost : public SurfaceHost {
public:
    ChartHost(SurfaceHost& real, int ns, const PoleChart& chart, const LoopArrays& loops, const int* loopEnd,
              int nloop);

    int sizeMode() const override { return real_.sizeMode(); }
    float sizeMin() const override { return real_.sizeMin(); }
    float sizeMax() const override { return real_.sizeMax(); }
    float& segMax() override { return real_.segMax(); }
    float& segRef() override { return real_.segRef(); }
    float* bsegLen() override { return real_.bsegLen(); }
    int surfFlag(int ns) const override { return real_.surfFlag(ns); }
    int nodeCount() const override { return real_.nodeCount(); }
    int nodeOffset() const override { return real_.nodeOffset(); }
    float* xyz(int node) override { return real_.xyz(node); }
    int nodeAttr(int node) const override { return real_.nodeAttr(node); }
    int nodeStatus(int node) const override { return real_.nodeStatus(node); }
    int addNode(int ns, const float p[3], float u, float v, int attr, int& id) override;
    void delNode(int node, int keep) override { real_.delNode(node, keep); }
    int getNodeUV(int node, float& u, float& v) override;
    int setNodeUV(int node, float u, float v) override;
    int getNodeElms(int node, int list[10]) override { return real_.getNodeElms(node, list); }
    void linkElm(const int* nodes, int nn, int elem, int mode) override { real_.linkElm(nodes, nn, elem, mode); }
    int otherNbr(int node, int nbr) override { return real_.otherNbr(node, nbr); }
    bool sharedNode(int node) const override { return real_.sharedNode(node); }
    int elemCount() const override { return real_.elemCount(); }
    int addElm(const int* nodes, int nn, int part) override { return real_.addElm(nodes, nn, part); }
    int addElmWhole(const int* nodes, int nn, int part) override { return real_.addElmWhole(nodes, nn, part); }
    int quadSplit() const override { return real_.quadSplit(); }
    void dumpMesh() override { real_.dumpMesh(); }
    int* elm(int elem) override { return real_.elm(elem); }
    int elmNodeCount(int elem) override { return real_.elmNodeCount(elem); }
    int elmPart(int elem) override { return real_.elmPart(elem); }
    void packElm(int elem, int kind, int part, int nn) override { real_.packElm(elem, kind, part, nn); }
    void evalSurf(int ns, float u, float v, float p[3]) override;
    int surfNormal(int ns, float u, float v, const float p[3], float n[3]) override;
    void surfBox(float& umin, float& umax, float& vmin, float& vmax) override;
    void setSurfBox(float, float, float, float) override {}
    void surfRange(float& u0, float& u1, float& v0, float& v1) override { surfBox(u0, u1, v0, v1); }
    void setSurfRange(float, float, float, float) override {}
    void surfGrid(int ns, const float* uvals, int nu, const float* vvals, int nv, float* pts) override;
    int insideTrimmed(float u, float v, float tol) override;
    int dividePoly(const float* pts, const float* par, int n, int m, float* out) override
    {
        return real_.dividePoly(pts, par, n, m, out);
    }
    void msgout(const std::string& text) override { real_.msgout(text); }
    void console(const std::string& line) override { real_.console(line); }
    int cleanElm(int ns, int e, float size) override { return real_.cleanElm(ns, e, size); }

protected:
    bool takeBackSlots(int node) override
    {
        if (!real_.takeBackNodes(node)) return false;
        std::erase_if(at_, [node](const auto& a) { return a.first > node; });
        return true;
    }

private:
    SurfaceHost& real_;
    int ns_;
    const PoleChart& chart_;
    std::unordered_map<int, std::pair<float, float>> at_;  // chart coordinates of nodes met
};

// The loop positions first .. last of a in the chart (u, v written over).
void loopsToChart(SurfaceHost& h, int ns, const PoleChart& chart, LoopArrays& a, int first, int last);

}  // namespace pellum::surf
