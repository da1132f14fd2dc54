// The per-surface mesher and the patch meshers reach the mesher's shared
// tables (nodes, elements, the node tables of the surface being meshed, the
// current surface and the run settings) through this one interface.  The
// program binds it to its state object; tests bind it to small fixtures.
#pragma once

#include <iterator>
#include <string>
#include <unordered_map>

namespace pellum {

class SurfaceHost {
public:
    virtual ~SurfaceHost() = default;

    // --- run settings (MESHCTL) -------------------------------------------
    virtual int sizeMode() const = 0;          // MODE
    virtual float sizeMin() const = 0;         // SIZEMIN
    virtual float sizeMax() const = 0;         // ESIZEMAX
    virtual float& segMax() = 0;               // SEGMAX
    virtual float& segRef() = 0;               // SEGREF
    virtual float* bsegLen() = 0;              // BSEGLEN, 3000 entries, 1-based
    virtual int surfFlag(int ns) const = 0;    // word 10 of the surface record

    // --- nodes (NODTAB) and the node tables of the surface (NODEUV) ---------
    virtual int nodeCount() const = 0;         // NNODE
    virtual int nodeOffset() const = 0;        // NODOFF
    virtual float* xyz(int node) = 0;          // three coordinates
    virtual int nodeAttr(int node) const = 0;  // NODATTR
    virtual int nodeStatus(int node) const = 0;  // label word mod 100
    // ADD_NODE: error 0 done, 1 surface table full, 2 node table full.
    virtual int addNode(int ns, const float p[3], float u, float v, int attr, int& id) = 0;
    virtual void delNode(int node, int keep) = 0;                    // DEL_NODE
    virtual int getNodeUV(int node, float& u, float& v) = 0;         // 0 ok, 1 unknown
    virtual int setNodeUV(int node, float u, float v) = 0;           // 0 ok, 1 not new
    virtual int getNodeElms(int node, int list[10]) = 0;             // count
    virtual void linkElm(const int* nodes, int nn, int elem, int mode) = 0;  // LINK_ELM
    virtual int otherNbr(int node, int nbr) = 0;                     // OTHER_NBR, 0 none
    // Whether a boundary node of the surface lies on another surface's boundary too.
    virtual bool sharedNode(int /*node*/) const { return false; }
    // Takes back the slots of the new nodes after `node` when all of them are deleted:
    // the next node added takes the slot after it.  Whether they were taken back.
    bool takeBackNodes(int node)
    {
        if (!takeBackSlots(node)) return false;
        for (auto it = merged_.begin(); it != merged_.end();)
            it = it->first > node || it->second > node ? merged_.erase(it) : std::next(it);
        return true;
    }

    // --- elements -----------------------------------------------------------
    virtual int elemCount() const = 0;         // NELEM
    // ADD_ELM of a kind-4 element with the run's quad-split flag; returns the
    // number of the (last) element stored, 0 when the element table is full.
    virtual int addElm(const int* nodes, int nn, int part) = 0;
    // ADD_ELM of a kind-4 element that a quad-split flag never splits.
    virtual int addElmWhole(const int* nodes, int nn, int part) { return addElm(nodes, nn, part); }
    // The run's quad-split flag (QSPLIT): 1 stores every quad as two triangles.
    virtual int quadSplit() const { return 0; }
    // Writes the mesh made so far into the current folder (a debugging aid
    // of surface number 10000).
    virtual void dumpMesh() {}

    // Where a node merged away went: the merge notes it, and the route renames
    // such a node in the loops it still holds.  Node ids are never reused.
    void noteMerged(int gone, int kept) { merged_[gone] = kept; }
    int mergedInto(int node) const
    {
        for (int step = 0; step < 64; ++step) {
            const auto it = merged_.find(node);
            if (it == merged_.end() || it->second == node) break;
            node = it->second;
        }
        return node;
    }
    virtual int* elm(int elem) = 0;            // ten words: label, second word, nodes
    virtual int elmNodeCount(int elem) = 0;    // ELM7_NNOD
    virtual int elmPart(int elem) = 0;         // ELM7_PART
    virtual void packElm(int elem, int kind, int part, int nn) = 0;  // PACK_ELM7

    // --- current surface (CURSURF) -----------------------------------------
    virtual void evalSurf(int ns, float u, float v, float p[3]) = 0;  // EVAL_SURF mode 1
    // SURF_NORMAL: status 0 unit normal; 1 no usable parameter range;
    // 2 no usable tangent; 3 parallel tangents.
    virtual int surfNormal(int ns, float u, float v, const float p[3], float n[3]) = 0;
    virtual void surfBox(float& umin, float& umax, float& vmin, float& vmax) = 0;
    virtual void setSurfBox(float umin, float umax, float vmin, float vmax) = 0;
    virtual void surfRange(float& u0, float& u1, float& v0, float& v1) = 0;
    virtual void setSurfRange(float u0, float u1, float v0, float v1) = 0;
    // SURF_GRID: the surface points of the grid uvals[0 .. nu-1] x vvals[0 .. nv-1];
    // point (i, j) (0-based) at pts[3 * (i * nv + j)].
    virtual void surfGrid(int ns, const float* uvals, int nu, const float* vvals, int nv,
                          float* pts) = 0;
    // Whether (u, v) lies in the trimmed region of the surface being meshed
    // (iso-line crossings with its (u,v) boundary loops); 1 inside or on it.
    virtual int insideTrimmed(float u, float v, float tol) = 0;

    // --- services -----------------------------------------------------------
    // DIVIDE_POLY on the polyline pts[0 .. 3n-1] with parameters par[0 .. n-1]:
    // writes the m + 1 division parameters to out[0 .. m]; 0 done, 1 nothing written.
    virtual int dividePoly(const float* pts, const float* par, int n, int m, float* out) = 0;
    virtual void msgout(const std::string& text) = 0;  // MSGOUT to "velt.msg"
    virtual void console(const std::string& /*line*/) {}  // a list-directed console line

    // CLEAN_ELMS in its acceptance mode: 1 when element e is not acceptable.
    // A host without the element clean-up (the test hosts) accepts every element.
    virtual int cleanElm(int /*ns*/, int /*e*/, float /*size*/) { return 0; }

protected:
    // The table's side of takeBackNodes: a host that cannot take slots back keeps them.
    virtual bool takeBackSlots(int /*node*/) { return false; }

private:
    std::unordered_map<int, int> merged_;
};

}  // namespace pellum
