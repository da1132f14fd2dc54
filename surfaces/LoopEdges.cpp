#include "LoopEdges.h"

#include "BoundaryEdge.h"
#include "GeometryFunctions.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

void unlink_point(ModelPoint* p, ModelCurve* loop) {
    surface_model_remove_point(p, &loop->first, &loop->last);
    --loop->pointCount;
}

// The extent of the loop's points in u and in v.
struct ParameterExtent {
    double u = 0.0, v = 0.0;
};

ParameterExtent parameter_extent(const ModelCurve* loop) {
    if (!loop->first) return {};
    double umin = loop->first->u, umax = umin, vmin = loop->first->v, vmax = vmin;
    for (const ModelPoint* p = loop->first; p; p = p->next) {
        umin = std::min(umin, double(p->u)), umax = std::max(umax, double(p->u));
        vmin = std::min(vmin, double(p->v)), vmax = std::max(vmax, double(p->v));
    }
    return {umax - umin, vmax - vmin};
}

// Two neighbouring points of a loop that lie at one place in space but apart in
// (u, v), by more than a thousandth of the loop's extent in u or in v, bound a side
// of the loop that the surface collapses into a point (the apex of a cone whose loop
// runs along the apex from u = 2 to u = 0): a side of the parameter domain, not a
// point given twice.
bool collapsed_side(const ModelPoint* a, const ModelPoint* b, const ParameterExtent& extent) {
    return std::fabs(double(a->u) - b->u) > 1e-3 * extent.u || std::fabs(double(a->v) - b->v) > 1e-3 * extent.v;
}

}  // namespace

LoopEdges::LoopEdges(ModelCurve* loop, BSplineSurface* surface, SurfaceBoundary* owner)
    : surface_(surface), loop_(loop), owner_(owner) {
    Build();
}

LoopEdges::~LoopEdges() { DeleteEdges(); }

void LoopEdges::Rebind(ModelCurve* loop) {
    DeleteEdges();
    corners_.clear();
    cosines_.clear();
    loop_ = loop;
    surface_ = nullptr;
    Build();
}

void LoopEdges::Build() {
    try {
        FindCorners();
        BuildEdges();
        DropShortEdges();
    } catch (...) {
        DeleteEdges();
        throw;
    }
}

void LoopEdges::DeleteEdges() {
    for (BoundaryEdge* e = firstEdge_; e;) {
        BoundaryEdge* n = e->next;
        delete e;
        e = n;
    }
    firstEdge_ = nullptr;
    edgeCount_ = 0;
}

void LoopEdges::FindCorners() {
    if (!loop_) return;
    const ParameterExtent extent = parameter_extent(loop_);
    int walked = 0;
    ModelPoint* n = loop_->first;
    while (n && n->next) {
        ModelPoint* x = n->next;
        // Before the first point comes the one before the last (the last repeats the first).
        ModelPoint* p = n == loop_->first ? (loop_->last ? loop_->last->prev : nullptr) : n->prev;
        if (!p || p == n || p == x) {
            ++walked;
            n = x;
            continue;
        }
        double cosine = 0.0;
        const int code = cos_between_segments3d(n, x, p, n, &cosine);
        // A point given twice goes; the two ends of a collapsed side stay, each a corner
        // of the domain, where the loop's turn in space is not defined (cosine -1).
        // Dropping one of them, the loop in (u, v) cut across the domain from the
        // other to the next point, and the surface lost the part beyond the cut.
        if (code == 1 && !collapsed_side(n, x, extent)) {
            unlink_point(x, loop_);
            continue;
        }
        if (code == 2 && !collapsed_side(p, n, extent)) {
            unlink_point(p, loop_);
            continue;
        }
        if (code != 0) cosine = -1.0;
        if (cosine < 0.965925826) {
            corners_.push_back(n);
            cosines_.push_back(cosine);
        }
        ++walked;
        n = x;
    }
    if (n) ++walked;
    if (corners_.empty()) AddFallbackCorners(walked);
}

void LoopEdges::AddFallbackCorners(int pointCount) {
    if (!loop_ || !loop_->first) return;
    corners_.push_back(loop_->first);
    cosines_.push_back(-1.0);
    const int k = int(pointCount * 0.5);
    ModelPoint* p = loop_->first;
    for (int i = 1; i < k && p->next; ++i) p = p->next;
    corners_.push_back(p);
    cosines_.push_back(-1.0);
}

BoundaryEdge* LoopEdges::NewEdge(ModelPoint* start, ModelPoint* end) {
    auto* e = new BoundaryEdge;
    e->start = start;
    e->end = end;
    e->surface = surface_;
    e->owner = owner_;
    e->loop = loop_;
    e->Measure();
    e->flag1 = e->flag2 = 1;
    return e;
}

void LoopEdges::BuildEdges() {
    if (!loop_ || !loop_->first) return;
    const std::size_t n = corners_.size();
    BoundaryEdge* last = nullptr;
    auto link = [&](BoundaryEdge* e) {
        e->prev = last;
        if (last)
            last->next = e;
        else
            firstEdge_ = e;
        last = e;
        ++edgeCount_;
    };
    if (n == 0) {
        link(NewEdge(loop_->first, loop_->first));
        return;
    }
    if (n == 1) {
        link(NewEdge(corners_[0], corners_[0]));
        return;
    }
    for (std::size_t i = 0; i < n; ++i) link(NewEdge(corners_[i], corners_[(i + 1) % n]));
}

double LoopEdges::TotalLength() const {
    double total = 0.0;
    for (const BoundaryEdge* e = firstEdge_; e; e = e->next) total += e->length;
    return total;
}

void LoopEdges::DropShortEdges() {
    const double limit = TotalLength() * 0.0005;
    for (BoundaryEdge* e = firstEdge_; e;) {
        BoundaryEdge* next = e->next;
        if (e->length < limit) {
            if (e->prev)
                e->prev->next = next;
            else
                firstEdge_ = next;
            if (next) next->prev = e->prev;
            delete e;
            --edgeCount_;
        }
        e = next;
    }
}

void LoopEdges::ReplaceEdge(BoundaryEdge* edge, BoundaryEdge* const* pieces, int count) {
    for (int i = 0; i < count; ++i) {
        pieces[i]->prev = i == 0 ? edge->prev : pieces[i - 1];
        pieces[i]->next = i + 1 == count ? edge->next : pieces[i + 1];
    }
    if (edge->prev)
        edge->prev->next = pieces[0];
    else
        firstEdge_ = pieces[0];
    if (edge->next) edge->next->prev = pieces[count - 1];
    delete edge;
    edgeCount_ += count - 1;
}

BoundaryEdge* LoopEdges::SplitEdge(BoundaryEdge* edge, ModelPoint* point, int which) {
    if (!edge || point == edge->start || point == edge->end) return edge;
    BoundaryEdge* pieces[2] = {NewEdge(edge->start, point), nullptr};
    try {
        pieces[1] = NewEdge(point, edge->end);
    } catch (...) {
        delete pieces[0];
        throw;
    }
    ReplaceEdge(edge, pieces, 2);
    return which == 1 ? pieces[0] : pieces[1];
}

void LoopEdges::SplitEdgeTwiceOut(BoundaryEdge*& edge, ModelPoint* first, ModelPoint* second,
                                  BoundaryEdge** head, BoundaryEdge** middle, BoundaryEdge** tail) {
    BoundaryEdge* pieces[3] = {nullptr, nullptr, nullptr};
    try {
        pieces[0] = NewEdge(edge->start, first);
        pieces[1] = NewEdge(first, second);
        pieces[2] = NewEdge(second, edge->end);
    } catch (...) {
        for (BoundaryEdge* p : pieces) delete p;
        throw;
    }
    ReplaceEdge(edge, pieces, 3);
    edge = pieces[1];
    if (head) *head = pieces[0];
    if (middle) *middle = pieces[1];
    if (tail) *tail = pieces[2];
}

BoundaryEdge* LoopEdges::SplitEdgeTwice(BoundaryEdge* edge, ModelPoint* first, ModelPoint* second) {
    SplitEdgeTwiceOut(edge, first, second, nullptr, nullptr, nullptr);
    return edge;
}
