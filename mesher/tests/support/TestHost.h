// A small stand-in for the mesher's tables that the per-surface and patch
// mesher tests mesh on: nodes, elements with their descriptors, the node
// tables of one surface and an analytic surface given as a function of (u, v).
#pragma once

#include "SurfaceHost.h"
#include "meshcheck.h"

#include <array>
#include <functional>
#include <string>
#include <set>
#include <vector>

namespace pellum::testing {

using SurfaceFn = std::function<std::array<float, 3>(float u, float v)>;

// x = u, y = v, z = 0.
SurfaceFn planeXY();
// Cylinder of radius r about the z axis: x = r cos u, y = r sin u, z = v.
SurfaceFn cylinder(float r);

class TestHost : public SurfaceHost {
public:
    explicit TestHost(SurfaceFn f, float umin = -1e6f, float umax = 1e6f, float vmin = -1e6f,
                      float vmax = 1e6f);

    // A boundary node (id at or below the node offset) on the surface at (u, v).
    int boundaryNode(float u, float v);
    // Sets the node offset to the current node count: later nodes are new.
    void startSurface() { nodoff_ = int(xyz_.size()) - 1; }

    // Elements alive: node lists.
    std::vector<std::vector<int>> liveElements() const;
    std::vector<std::string> messages;
    int mode = 0;
    float sizemin = 2.0f, sizemax = 40.0f;
    int surfaceFlag = 0;
    // Boundary nodes another surface holds too.
    std::set<int> sharedNodes;
    int elemCap = 500000;
    int newNodeCap = 10000;

    int sizeMode() const override { return mode; }
    float sizeMin() const override { return sizemin; }
    float sizeMax() const override { return sizemax; }
    float& segMax() override { return segmax_; }
    float& segRef() override { return segref_; }
    float* bsegLen() override { return bseg_.data(); }
    int surfFlag(int) const override { return surfaceFlag; }
    int nodeCount() const override { return int(xyz_.size()) - 1; }
    int nodeOffset() const override { return nodoff_; }
    float* xyz(int node) override { return xyz_[node].data(); }
    int nodeAttr(int node) const override { return attr_[node]; }
    int nodeStatus(int node) const override { return status_[node]; }
    bool sharedNode(int node) const override { return sharedNodes.count(node) > 0; }
    int addNode(int ns, const float p[3], float u, float v, int attr, int& id) override;
    void delNode(int node, int keep) override;
    int getNodeUV(int node, float& u, float& v) override;
    int setNodeUV(int node, float u, float v) override;
    int getNodeElms(int node, int list[10]) override;
    void linkElm(const int* nodes, int nn, int elem, int mode) override;
    int otherNbr(int node, int nbr) override;
    int elemCount() const override { return int(elm_.size()) - 1; }
    int addElm(const int* nodes, int nn, int part) override;
    int* elm(int e) override { return elm_[e].data(); }
    int elmNodeCount(int e) override { return nnod_[e]; }
    int elmPart(int e) override { return part_[e]; }
    void packElm(int e, int kind, int part, int nn) override;
    void evalSurf(int ns, float u, float v, float p[3]) override;
    int surfNormal(int ns, float u, float v, const float p[3], float n[3]) override;
    void surfBox(float& umin, float& umax, float& vmin, float& vmax) override;
    void setSurfBox(float umin, float umax, float vmin, float vmax) override;
    void surfRange(float& u0, float& u1, float& v0, float& v1) override;
    void setSurfRange(float u0, float u1, float v0, float v1) override;
    void surfGrid(int ns, const float* uvals, int nu, const float* vvals, int nv,
                  float* pts) override;
    int insideTrimmed(float, float, float) override { return 1; }
    int dividePoly(const float* pts, const float* par, int n, int m, float* out) override;
    void msgout(const std::string& text) override { messages.push_back(text); }

protected:
    bool takeBackSlots(int node) override;

private:
    SurfaceFn f_;
    float box_[4];
    float range_[4];
    float segmax_ = 0, segref_ = 0;
    std::array<float, 3002> bseg_{};
    int nodoff_ = 0;
    std::vector<std::array<float, 3>> xyz_{{0, 0, 0}};
    std::vector<float> u_{0}, v_{0};
    std::vector<int> attr_{0}, status_{0};
    std::vector<std::vector<int>> nodeElms_{{}};
    std::vector<std::array<int, 10>> elm_{{}};
    std::vector<int> nnod_{0}, part_{0};
};

// The live nodes and elements of the host, with the nodes' (u, v), for the mesh checker.
MeshData meshOf(TestHost& h);

}  // namespace pellum::testing
