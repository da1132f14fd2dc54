// Binds the SurfaceHost interface of the per-surface mesher to the mesher's
// state object, so that its routines work on the one set of tables.
#pragma once

#include <algorithm>

#include "SurfaceHost.h"

#include "geom/BSpline.h"
#include "geom/EdgeGeom.h"
#include "geom/UvRegion.h"
#include "base/Messages.h"
#include "base/MesherState.h"
#include "quality/CleanElms.h"
#include "store/Nastran.h"
#include "store/NodeStore.h"
#include "store/NodeTables.h"

#include <vector>

namespace pellum {

// Most methods pass straight through to the tables of one Mesher, turning its output arguments
// into return values. Whatever a routine sets here, such as the surface box or the element kind,
// is therefore changed for the rest of the mesher as well. Only the grid buffers belong to this
// object.
class MesherHost final : public SurfaceHost {
public:
    explicit MesherHost(Mesher& m) : m_(m) {}

    int sizeMode() const override { return m_.ctl.MODE; }
    float sizeMin() const override { return m_.ctl.SIZEMIN; }
    float sizeMax() const override { return m_.ctl.ESIZEMAX; }
    // Returned by reference, as segRef is, so an assignment by the caller changes the mesher's own
    // value.
    float& segMax() override { return m_.ctl.SEGMAX; }
    float& segRef() override { return m_.drv.SEGREF; }
    float* bsegLen() override { return m_.drv.BSEGLEN.at(0); }
    // Surface numbers start at 1; a lower one gives 0 without reading the table.
    int surfFlag(int ns) const override { return ns >= 1 ? m_.srf.SURF[ns][10] : 0; }
    int nodeCount() const override { return m_.ctl.NNODE; }
    int nodeOffset() const override { return m_.uv.NODOFF; }
    // Points into the node table itself: writing through it moves the node.
    float* xyz(int node) override { return m_.nod.XYZ[node].data(); }
    int nodeAttr(int node) const override { return m_.nod.NODATTR[node]; }
    int nodeStatus(int node) const override { return IMOD100(m_.nod.NODLBL[node]); }
    int addNode(int ns, const float p[3], float u, float v, int attr, int& id) override
    {
        int status = 0;
        ADD_NODE(m_, ns, p, id, u, v, attr, status);
        // The return value is the status; the node's number comes back through id.
        return status;
    }
    void delNode(int node, int keep) override { DEL_NODE(m_, node, keep); }
    int getNodeUV(int node, float& u, float& v) override
    {
        int err = 0;
        GET_NODE_UV(m_, node, u, v, err);
        return err;
    }
    int setNodeUV(int node, float u, float v) override
    {
        int err = 0;
        SET_NODE_UV(m_, node, u, v, err);
        return err;
    }
    int getNodeElms(int node, int list[10]) override
    {
        int count = 0;
        GET_NODE_ELMS(m_, node, count, list);
        return count;
    }
    void linkElm(const int* nodes, int nn, int elem, int mode) override
    {
        LINK_ELM(m_, nodes, nn, elem, mode);
    }
    int otherNbr(int node, int nbr) override
    {
        int r = 0;
        OTHER_NBR(m_, node, nbr, r);
        return r;
    }
    bool sharedNode(int node) const override
    {
        const auto& held = m_.drv.CEHELD;
        // CEHELD may be shorter than the node table, so a node beyond its end counts as not shared
        // rather than being read.
        return node >= 0 && static_cast<std::size_t>(node) < held.size() && held[static_cast<std::size_t>(node)] > 1;
    }
    int elemCount() const override { return m_.ctl.NELEM; }
    bool takeBackSlots(int node) override { return TAKE_BACK_NODES(m_, node); }
    int addElm(const int* nodes, int nn, int part) override
    {
        int status = 0;
        // EKIND is shared state: it is set before the element is added and stays 4 afterwards.
        m_.ctl.EKIND = 4;
        ADD_ELM_CHK(m_, nodes, 4, part, nn, m_.ctl.QSPLIT, status);
        // Callers get the element count after the call as the element's number, and 0 for a
        // failure, the reverse of addNode, which returns the status.
        return status == 0 ? m_.ctl.NELEM : 0;
    }
    int addElmWhole(const int* nodes, int nn, int part) override
    {
        int status = 0;
        m_.ctl.EKIND = 4;
        // Passes 0 where addElm passes QSPLIT, so the mesher's split setting is not applied to
        // this element.
        ADD_ELM_CHK(m_, nodes, 4, part, nn, 0, status);
        return status == 0 ? m_.ctl.NELEM : 0;
    }
    int quadSplit() const override { return m_.ctl.QSPLIT; }
    void dumpMesh() override { WRITE_NASTRAN(m_, ""); }
    // A pointer into the element table, starting at the label; changes through it take effect in
    // the mesh at once.
    int* elm(int e) override { return &m_.nod.ELM[e].lbl; }
    int elmNodeCount(int e) override { return ELM7_NNOD(m_.nod.ELMDSC[e]); }
    int elmPart(int e) override { return ELM7_PART(m_.nod.ELMDSC[e]); }
    void packElm(int e, int kind, int part, int nn) override
    {
        PACK_ELM7(m_.nod.ELMDSC[e], kind, part, nn);
    }
    void evalSurf(int ns, float u, float v, float p[3]) override { EVAL_SURF(m_, ns, 1, u, v, p); }
    int surfNormal(int ns, float u, float v, const float p[3], float n[3]) override
    {
        int status = 0;
        SURF_NORMAL(m_, ns, u, v, p, n, status);
        return status;
    }
    void surfBox(float& umin, float& umax, float& vmin, float& vmax) override
    {
        umin = m_.cur.UMIN, umax = m_.cur.UMAX, vmin = m_.cur.VMIN, vmax = m_.cur.VMAX;
    }
    void setSurfBox(float umin, float umax, float vmin, float vmax) override
    {
        // The box stays as set until the next change, so a caller that needs it only for a while
        // has to read it with surfBox first and put it back.
        m_.cur.UMIN = umin, m_.cur.UMAX = umax, m_.cur.VMIN = vmin, m_.cur.VMAX = vmax;
    }
    void surfRange(float& u0, float& u1, float& v0, float& v1) override
    {
        u0 = m_.cur.U0, u1 = m_.cur.U1, v0 = m_.cur.V0, v1 = m_.cur.V1;
    }
    void setSurfRange(float u0, float u1, float v0, float v1) override
    {
        // insideTrimmed takes U0 and U1 as the ends of its line, so a change of the range reaches
        // that test too.
        m_.cur.U0 = u0, m_.cur.U1 = u1, m_.cur.V0 = v0, m_.cur.V1 = v1;
    }
    void surfGrid(int ns, const float* uvals, int nu, const float* vvals, int nv,
                  float* pts) override
    {
        // The grid is stored 200 values a row: room for the rows asked for.
        const std::size_t need = std::size_t(std::min(std::max(nv, 1), 200)) * 200;
        // The buffers grow and are kept for later calls: 30 rows need 6000 values each, and a
        // following call for 10 rows allocates nothing.
        if (gx_.size() < need) gx_.resize(need), gy_.resize(need), gz_.resize(need);
        float uv[202] = {}, vv[202] = {};
        // The values move up by one place, uvals[0] to uv[1], and slot 0 stays 0.
        for (int i = 0; i < nu && i < 201; ++i) uv[i + 1] = uvals[i];
        for (int j = 0; j < nv && j < 201; ++j) vv[j + 1] = vvals[j];
        // One less than the number of values: five values give 4.
        int iu = nu - 1, iv = nv - 1;
        SURF_GRID(m_, ns, iu, iv, gx_.data(), gy_.data(), gz_.data(), 3, uv, vv);
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                // The layout is turned round here: the grid runs along u within a row, while pts
                // runs along v first. With nv = 5, the point i = 2, j = 3 is read at 602 and
                // written from pts[39]. The caller provides room for 3 * nu * nv floats.
                const int k = j * 200 + i;
                float* p = &pts[3 * (i * nv + j)];
                p[0] = gx_[k], p[1] = gy_[k], p[2] = gz_[k];
            }
    }
    int insideTrimmed(float u, float v, float tol) override
    {
        auto& d = m_.drv;
        // With no boundary loops nothing is trimmed away, so every point counts as inside.
        if (d.NBDYL <= 0) return 1;
        float cross[100];
        int nc = 0, err = 0, ins = 0;
        // Collects where the line of constant v, from U0 to U1, crosses the boundary loops; the
        // loop tables are handed over from index 1. The inside test below then needs only u and
        // these crossings.
        ISO_CROSS(d.BDYU.at(1), d.BDYV.at(1), m_.cur.U0, m_.cur.U1, v, d.BDYPC, d.BDYLEND.at(1),
                  d.NBDYL, cross, nc, 1, err, tol);
        CROSS_PARITY_ON(u, cross, nc, ins);
        return ins;
    }
    int dividePoly(const float* pts, const float* par, int n, int mp, float* out) override
    {
        int status = 0;
        // Works on the caller's arrays alone and touches no mesher table.
        DIVIDE_POLY(pts, par, n, mp, out, status);
        return status;
    }
    // The clean-up's acceptance test: 1 when quad e is not acceptable.
    int cleanElm(int ns, int e, float size) override
    {
        int status = 0;
        // Hands over this object itself, so the clean-up reaches the mesh through the same
        // interface as the surface mesher.
        CLEAN_ELMS(*this, ns, e, size, 4, status, m_.ctl.QSPLIT);
        return status;
    }
    void msgout(const std::string& text) override { MSGOUT(m_, text); }
    void console(const std::string& line) override { conLine(m_, line); }

private:
    // Held by reference and not owned: the Mesher must outlive this object.
    Mesher& m_;
    // Working space of surfGrid; the contents mean nothing once that call has copied them out.
    std::vector<float> gx_, gy_, gz_;
};

}  // namespace pellum
